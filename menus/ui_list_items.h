#pragma once

#include "app/ui/ui_tree_item.h"
#include "core/str.h"

#include <cstdint>
#include <functional>
#include <vector>

// A level of the new-game page with its map preview.
class uiMapItem : public uiTreeItem {
public:
    int m_iPreviewTexture = -1;
    // Gives the preview when the row is first drawn: a player who never
    // opens the new-game page keeps the previews out of memory.
    std::function<int()> m_fnLoadPreview;
    wstr m_wsName;

    using uiTreeItem::uiTreeItem;
    void drawRow(float& y) override;
};

// A saved game of the load and save pages, or the save page's new-file row.
class uiSaveItem : public uiTreeItem {
public:
    int m_iThumbnail = -1;
    int m_iLevelPreview = -1;
    int m_iVersion = -1;
    int m_iPopulation = 0;
    float m_flGameTime = 0;
    wstr m_wsDate;
    bool m_bNewFile = false;
    int64_t m_iWriteTime = 0;

    using uiTreeItem::uiTreeItem;
    // The thumbnail belongs to the row, so rebuilding a page leaks no texture.
    ~uiSaveItem() override;
    void drawRow(float& y) override;

    // What the row's third line says instead of the population and game time,
    // or null for a listed save.
    const char* problemText() const;
};

// The level's preview "maps/" + level + ".minimap" as a texture, or -1 when
// the file is missing, shorter than a whole preview, or there is no GL.
int loadMapPreview(const wstr& level);

// A 512 x 512 RGBA thumbnail as a mipmapped texture; -1 without GL.
int uploadThumbnail(const std::vector<unsigned char>& rgba);

// The translated "Game time: " line of a save row for a game time.
wstr gameTimeText(float gameTime);
