/*
 * Keeps a list of named mouse cursors, each decoded from a .cur file, and switches between them
 * through SDL. addCursor loads and appends an entry, setCursor makes one current by name, and
 * reloadCursors rebuilds the entries at the size the settings now ask for. m_pCursor points into
 * the list itself, so code that grows the list must set it again.
 */
#include "app/morvena.h"

#include "core/file.h"
#include "core/log.h"
#include "platform/color_cursor.h"
#include "platform/cursor_file.h"
#include "platform/game_window.h"
#include "settings/settings.h"

#include <SDL_events.h>

#include <string>
#include <vector>

namespace {

constexpr int kCursorSize = 32;
constexpr int kBigCursorSize = 48;

// The whole file, or nothing when it cannot be read.
std::vector<uint8_t> readCursorFile(const wstr& path)
{
    std::vector<uint8_t> bytes;
    try {
        file in(path, FILE_READ);
        if (!in.isOpen()) return bytes;
        bytes.resize(static_cast<size_t>(in.m_iSize));
        if (!bytes.empty()) in.readBytes(bytes.data(), in.m_iSize);
    } catch (int) {
        // A throw can come after the resize, so the buffer is emptied and loadCursor treats the
        // file like a missing one.
        bytes.clear();
    }
    return bytes;
}

} // namespace

int morvena::cursorLoadSize() const { return gSettings.bBigCursor ? kBigCursorSize : kCursorSize; }

// Overwrites the handle without freeing it, so a caller reloading an entry must save the old
// handle first, as reloadCursors does. On failure the entry keeps an empty image and a null
// handle.
void morvena::loadCursor(namedCursor& cursor) const
{
    cursor.m_image = cursorImage();
    cursor.m_hCursor = nullptr;
    wstr path = wstr("cursors\\cursor_") + wstr(cursor.m_sName.c_str()) + wstr(".cur");
    std::vector<uint8_t> bytes = readCursorFile(path);
    if (bytes.empty()) return;
    std::string error;
    if (!decodeCursorFile(bytes, cursorLoadSize(), cursor.m_image, error)) {
        logLine("WARNING: cursor %s: %s", cursor.m_sName.c_str(), error.c_str());
        cursor.m_image = cursorImage();
        return;
    }
    cursor.m_hCursor = createColorCursor(cursor.m_image);
}

void morvena::addCursor(const str& name)
{
    namedCursor cursor;
    cursor.m_sName = name;
    loadCursor(cursor);
    // Growing the list may move it; the current cursor is found again by place.
    int32_t current = m_pCursor ? static_cast<int32_t>(m_pCursor - &m_aCursors[0]) : -1;
    m_aCursors.push(cursor);
    if (current >= 0) m_pCursor = &m_aCursors[current];
}

void morvena::setCursor(const str& name)
{
    for (namedCursor& cursor : m_aCursors) {
        if (cursor.m_sName == name) {
            m_pCursor = &cursor;
            if (cursor.m_hCursor) SDL_SetCursor(cursor.m_hCursor);
            SDL_ShowCursor(cursor.isLoaded() ? SDL_ENABLE : SDL_DISABLE);
            return;
        }
    }
    logLine("cursor not found: %s", name.c_str());
    if (name == "arrow") return;
    // The arrow is tried only if it is listed, so the nested call finds it; otherwise the current
    // cursor stays.
    for (const namedCursor& cursor : m_aCursors)
        if (cursor.m_sName == "arrow") {
            setCursor("arrow");
            return;
        }
}

void morvena::setArrowCursor() { setCursor("arrow"); }

void morvena::reloadCursors()
{
    std::vector<SDL_Cursor*> old;
    for (namedCursor& cursor : m_aCursors) {
        old.push_back(cursor.m_hCursor);
        loadCursor(cursor);
    }
    if (m_pCursor) setCursor(str(m_pCursor->m_sName));
    // Freed only after setCursor has had its turn, because SDL falls back to its default cursor
    // when the active one is freed.
    for (SDL_Cursor* cursor : old)
        if (cursor) SDL_FreeCursor(cursor);
}

void morvena::confineCursor(const bool& confine) { confinePointer(m_hWnd, confine); }
