/*
 * Fills the menu's map and save lists with rows and wires their clicks to the menu's actions. A
 * save row is put together from two sources: the folder listing gives name and write time, and the
 * file's header gives version, population, game time, level and thumbnail. The lists are rebuilt
 * whole, never patched, so a deletion simply fills the save list again. Row handlers hold a
 * reference to the menu, which must outlive the rows.
 */
#include "menus/menu_lists.h"

#include "app/game_front_end.h"
#include "app/localisation.h"
#include "app/morvena.h"
#include "app/save_time.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_tree_item.h"
#include "core/globals.h"
#include "core/utf.h"
#include "menus/save_folder.h"
#include "menus/save_header.h"
#include "menus/ui_list_items.h"
#include "menus/ui_main_menu.h"
#include "world/map_view.h"

#include <algorithm>
#include <ctime>
#include <system_error>

namespace {

constexpr float kSaveRowHeight = 21;

// The level's preview, read the first time a row asks for it; a level
// without one asks again at the next page.
int mapPreviewOf(uiMainMenu& menu, int level)
{
    // -1 marks a preview not loaded yet; any other value is kept, so returning to the page does
    // not load it again.
    if (menu.m_aMapPreviews[level] == -1) menu.m_aMapPreviews[level] = loadMapPreview(wstr(kMenuLevels[level]));
    return menu.m_aMapPreviews[level];
}

} // namespace

uiSaveList::uiSaveList(const vec2& position, const vec2& size) : uiTreeList(position, size)
{
    m_flRowHeight = kSaveRowHeight;
}

// Works in two passes: collect the save rows behind the leading ones and sort them, then write
// them back into the same places. With count 1 and times new, 10, 30, 20 the order becomes new,
// 30, 20, 10. Children of other types keep their index.
void uiSaveList::sortByTime(const int& count)
{
    std::vector<uiSaveItem*> rows;
    int leading = 0;
    for (uiBox* child : m_aChildren)
        if (auto* row = dynamic_cast<uiSaveItem*>(child)) {
            if (leading < count)
                ++leading;
            else
                rows.push_back(row);
        }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const uiSaveItem* a, const uiSaveItem* b) { return a->m_iWriteTime > b->m_iWriteTime; });
    // The sorted rows take the places the unsorted ones had, in their new order.
    size_t next = 0;
    int skipped = 0;
    // This pass must skip exactly the rows the first one skipped, or next would run out of step
    // with the collected rows.
    for (int i = 0; i < m_aChildren.size(); ++i)
        if (dynamic_cast<uiSaveItem*>(m_aChildren[i])) {
            if (skipped < count)
                ++skipped;
            else
                m_aChildren[i] = rows[next++];
        }
}

void fillMapList(uiMainMenu& menu)
{
    uiTreeList& list = *menu.m_pMapList;
    list.clear();
    for (int i = 0; i < 6; ++i) {
        const char* level = kMenuLevels[i];
        auto* row = new uiMapItem(&list, gpMorvena->scaledSize(vec2(390, 200)));
        // "level06" is shown as "Map 6".
        row->m_wsName = translated("Map") + wstr(" ") + wstr(level + 6);
        row->m_sText = row->m_wsName;
        row->m_fnLoadPreview = [&menu, i] { return mapPreviewOf(menu, i); };
        list.addItem(row);
        // The handler keeps its own copy of the name, since it runs long after this loop has
        // ended.
        const str name(level);
        row->setOnClick([&menu, name](uiBox*) { menu.startLevel(name); });
    }
}

wstr newSaveName(int year, int month, int day, int hour, int minute)
{
    wstr name;
    // The numbers are not padded: 7 March 2024 at 9:05 gives "game-2024-3-7-9-5". Two saves within
    // one minute get the same proposal.
    name.format("game-%i-%i-%i-%i-%i", year, month, day, hour, minute);
    return name;
}

std::time_t (*gpSaveListClock)() = [] { return std::time(nullptr); };

namespace {

int levelPreviewOf(uiMainMenu& menu, const str& level)
{
    // A level that is not on the new-game page has no preview slot and gives -1.
    for (int i = 0; i < 6; ++i)
        if (level == kMenuLevels[i]) return mapPreviewOf(menu, i);
    return -1;
}

uiSaveItem* addSaveRow(uiTreeList& list)
{
    auto* row = new uiSaveItem(&list, gpMorvena->scaledSize(vec2(390, 100)));
    list.addItem(row);
    return row;
}

} // namespace

void fillSaveList(uiMainMenu& menu, const bool& saving)
{
    uiSaveList& list = *menu.m_pSaveList;
    list.clear();
    list.resetScroll();
    uiTreeItem* first = nullptr;
    if (saving) {
        const std::time_t now = gpSaveListClock();
        std::tm local{};
        localtime_r(&now, &local);
        uiSaveItem* row = addSaveRow(list);
        row->m_bNewFile = true;
        // std::tm counts years from 1900 and months from 0.
        row->m_sText = newSaveName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
        // The name is taken from the row at the double click, not captured now, so the row's text
        // at that moment decides the file.
        row->setOnDoubleClick([&menu](uiBox* clicked) { menu.saveUnder(clicked->m_sText); });
        first = row;
    }
    const std::vector<saveFileEntry> saves = listSaveFiles();
    for (const saveFileEntry& save : saves) {
        uiSaveItem* row = addSaveRow(list);
        row->m_sText = save.sName;
        // The level name only picks a preview; it is never part of a path.
        const saveHeader header = readSaveHeader(gUserDirectory + wstr(u"/save/") + save.sName + wstr(u".save"), true);
        row->m_iVersion = header.iVersion;
        row->m_iPopulation = header.iPopulation;
        row->m_flGameTime = header.flGameTime;
        row->m_iLevelPreview = levelPreviewOf(menu, header.sLevel);
        row->m_iThumbnail = uploadThumbnail(header.aThumbnail);
        row->m_iWriteTime = save.iWriteTime;
        row->m_wsDate = formatSaveTime(save.iWriteTime, true);
        if (saving)
            row->setOnDoubleClick([&menu](uiBox* clicked) { menu.saveUnder(clicked->m_sText); });
        else
            row->setOnDoubleClick([&menu](uiBox* clicked) { menu.loadAndClose(clicked->m_sText + wstr(u".save")); });
        // iListed is the place in name order, so 0 is the first name whatever its time. When
        // saving, first is already the new-file row and stays that.
        if (!first && save.iListed == 0) first = row;
    }
    // When saving, the count of 1 keeps the new-file row on top.
    if (!saves.empty()) list.sortByTime(saving ? 1 : 0);
    // The first file of the listing is selected, not the newest.
    if (first) list.select(first);
}

void loadLastSave(uiMainMenu& menu)
{
    const std::vector<saveFileEntry> saves = listSaveFiles();
    // The listing comes newest first, so front() is the latest save; with no saves nothing
    // happens.
    if (!saves.empty()) menu.loadAndClose(saves.front().sName + wstr(u".save"));
}

void deleteSaveFile(uiMainMenu& menu, const wstr& name)
{
    std::error_code error;
    // The name is checked before a path is made from it; a refused name never reaches remove(). A
    // file that is already gone makes remove() return false too, so it ends in the same message.
    const bool removed = isPlainSaveName(name) &&
                         std::filesystem::remove(saveFolderPath() / wideToUtf8(name + wstr(u".save")).c_str(), error);
    if (removed) {
        fillSaveList(menu, false);
        return;
    }
    if (gpMap) gameUi::postMessage(*gpMap, MESSAGE_WARNING, name + translated(": failed to delete file"));
}
