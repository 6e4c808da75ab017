/*
 * Draws the rows of the map and save lists and creates the textures they show. Each drawRow takes
 * the running y, places its row there, paints background, text and pictures, and then moves y on
 * by the list's row height, so the rows stack in the order they are drawn. Textures are passed as
 * ints with -1 for none: the upload functions return it when there is no GL context, and
 * drawTexture skips it.
 */
#include "menus/ui_list_items.h"

#include "app/localisation.h"
#include "app/morvena.h"
#include "app/ui/ui_skin.h"
#include "app/ui/ui_tree_list.h"
#include "core/archive.h"
#include "core/file.h"
#include "menus/menu_textures.h"
#include "menus/save_header.h"
#include "platform/gl_functions.h"
#include "render/gl_gpu_seam.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kPreviewSide = 1024;
// 1024 * 1024 * 3 = 3,145,728 bytes; with the 4 byte header a preview file needs at least
// 3,145,732.
constexpr int32_t kPreviewBytes = kPreviewSide * kPreviewSide * 3;
constexpr int32_t kPreviewHeader = 4;

const vec3 kRowNameGrey(0.859375f, 0.859375f, 0.859375f);
const vec3 kCaptionGrey(0.9765625f, 0.9765625f, 0.9765625f);
const vec3 kDetailGrey(0.703125f, 0.703125f, 0.703125f);
const vec3 kNewFileGreen(0.5859375f, 0.78125f, 0.5859375f);
const vec3 kProblemRed(0.8984375f, 0.390625f, 0.390625f);
const vec3 kSelectedGrey(0.078125f, 0.078125f, 0.078125f);

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

float listPx(float v) { return gpMorvena->scaled(v); }

bool hasGl() { return glGpuSeam().hasContext(); }

void drawRowBackground(const uiTreeItem& row)
{
    morvena& ui = *gpMorvena;
    ui.bindSkinTexture(kSkinButtonHover);
    ui.drawRect(row.m_vPosition, row.m_vSize, row.m_bSelected ? kSelectedGrey : vec3(0, 0, 0), 0.45f);
}

void drawTexture(int texture, const vec2& position, float side)
{
    if (texture == -1) return;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    gpMorvena->drawImage(position, vec2(side, side), 0, 1.0f);
}

// A row without a list counts from x = 0, and advanceRow then leaves y as it is.
float rowX(const uiTreeItem& row) { return (row.m_pList ? row.m_pList->m_vPosition.x : 0) + row.indentation(); }

void advanceRow(const uiTreeItem& row, float& y) { y += row.m_pList ? row.m_pList->rowHeight() : 0; }

} // namespace

void uiMapItem::drawRow(float& y)
{
    const float x = rowX(*this);
    m_vPosition = vec2(x, y);
    drawRowBackground(*this);
    morvena& ui = *gpMorvena;
    ui.drawText(m_wsName, x + listPx(205), y + listPx(21), kRowNameGrey, ui.m_fontSmall, false);
    drawTexture(loadMenuTexture("ui_save_bg.png"), vec2(x + listPx(2), y + listPx(2)), listPx(196));
    if (m_fnLoadPreview) {
        m_iPreviewTexture = m_fnLoadPreview();
        // Cleared after the first call, so a preview that failed to load is not tried again on
        // each draw.
        m_fnLoadPreview = nullptr;
    }
    // Lies 2 units inside the frame picture on each side: 196 - 2 * 2 = 192.
    drawTexture(m_iPreviewTexture, vec2(x + listPx(4), y + listPx(4)), listPx(192));
    advanceRow(*this, y);
}

uiSaveItem::~uiSaveItem()
{
    // Deleting needs a live GL context. m_iLevelPreview is left alone, since only the thumbnail
    // belongs to the row.
    if (m_iThumbnail != -1 && hasGl()) {
        const GLuint texture = static_cast<GLuint>(m_iThumbnail);
        glDeleteTextures(1, &texture);
    }
}

const char* uiSaveItem::problemText() const
{
    // Has to come first: a new-file row may still have the default version -1 and would otherwise
    // count as corrupted.
    if (m_bNewFile) return nullptr;
    if (m_iVersion == -1) return "File is corrupted";
    // Both ends of the range are accepted: version 20 is listed, 19 is refused, and so is anything
    // above SAVE_VERSION.
    if (m_iVersion < kFirstListedVersion || m_iVersion > SAVE_VERSION) return "Wrong file version";
    return nullptr;
}

wstr gameTimeText(float gameTime)
{
    // The header reader refuses damaged times; this keeps any other caller's
    // float out of the integer conversions too.
    const float latest = static_cast<float>(kSaveYearLength * kMaxSaveYear);
    // A NaN fails the comparison and becomes 0, just as a negative time does.
    gameTime = gameTime >= 0 ? std::min(gameTime, latest) : 0.0f;
    // A year has 20000 units, so 0.0006 is 12 / 20000 and 0.00005 is 1 / 20000. A time of 51000
    // gives 30.6, month 30 % 12 = 6 or July, and 2.55, year 2 + 1721 = 1723.
    const int month = static_cast<int>(std::floor(gameTime * 0.0006f)) % 12;
    const int year = static_cast<int>(std::floor(gameTime * 0.00005f)) + 1721;
    wstr yearText;
    yearText.format(" %i", year);
    return translated("Game time: ") + translated(kMonthNames[month < 0 ? month + 12 : month]) + yearText;
}

void uiSaveItem::drawRow(float& y)
{
    const float x = rowX(*this);
    m_vPosition = vec2(x, y);
    drawRowBackground(*this);
    morvena& ui = *gpMorvena;
    const float textX = x + listPx(105);
    ui.drawText(m_sText, textX, y, kCaptionGrey, ui.m_fontBig, false);
    ui.drawText(m_wsDate, textX, y + listPx(21), kRowNameGrey, ui.m_fontSmall, false);
    if (m_bNewFile) {
        ui.drawText(translated("Save in new file"), textX, y + listPx(42), kNewFileGreen, ui.m_fontSmall, false);
        drawTexture(loadMenuTexture("ui_save.png"), vec2(x + listPx(2), y + listPx(2)), listPx(96));
    } else if (const char* problem = problemText()) {
        ui.drawText(translated(problem), textX, y + listPx(42), kProblemRed, ui.m_fontSmall, false);
    } else {
        wstr population;
        // The translated text itself is the format string, so a translation has to keep its %i.
        population.format(translated("Population: %i").c_str(), m_iPopulation);
        ui.drawText(population, textX, y + listPx(45), kDetailGrey, ui.m_fontSmall, false);
        ui.drawText(gameTimeText(m_flGameTime), textX, y + listPx(64), kDetailGrey, ui.m_fontSmall, false);
        drawTexture(loadMenuTexture("ui_save_bg.png"), vec2(x + listPx(2), y + listPx(2)), listPx(96));
        // The thumbnail is drawn over the level preview at the same place and size, so the preview
        // shows when the save has no thumbnail.
        drawTexture(m_iLevelPreview, vec2(x + listPx(4), y + listPx(4)), listPx(92));
        drawTexture(m_iThumbnail, vec2(x + listPx(4), y + listPx(4)), listPx(92));
    }
    advanceRow(*this, y);
}

int loadMapPreview(const wstr& level)
{
    if (!hasGl()) return -1;
    file f(wstr(u"maps/") + level + wstr(u".minimap"), FILE_READ_LOOSE, true);
    if (!f.isOpen()) return -1;
    // A preview cut short is no preview: better no picture than a torn one.
    if (f.bytesLeft() < kPreviewHeader + kPreviewBytes) return -1;
    std::vector<unsigned char> pixels(static_cast<size_t>(kPreviewBytes));
    // A failed read returns before a texture name is made, so there is nothing to delete.
    try {
        f.skip(kPreviewHeader);
        f.readBytes(pixels.data(), kPreviewBytes);
    } catch (...) {
        return -1;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kPreviewSide, kPreviewSide, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // The alignment is state of the whole context, so GL's default of 4 is put back for later
    // uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenerateMipmap(GL_TEXTURE_2D);
    return static_cast<int>(texture);
}

int uploadThumbnail(const std::vector<unsigned char>& rgba)
{
    // The size must match exactly, because glTexImage2D reads 512 * 512 * 4 = 1,048,576 bytes from
    // the pointer. A header read without its thumbnail has an empty vector and gives -1 here.
    if (!hasGl() || rgba.size() != static_cast<size_t>(kThumbnailBytes)) return -1;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kThumbnailSide, kThumbnailSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenerateMipmap(GL_TEXTURE_2D);
    return static_cast<int>(texture);
}
