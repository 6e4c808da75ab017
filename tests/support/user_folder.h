#pragma once
// The game's user folder (saved games, settings) moved to a folder of the
// caller's while this stands, its save/ made; the one before comes back
// after.

#include <filesystem>
#include <string>

#include "core/globals.h"
#include "core/utf.h"

class scopedUserFolder {
public:
    explicit scopedUserFolder(const std::filesystem::path& folder) : m_folder(folder), m_previous(gUserDirectory)
    {
        std::filesystem::create_directories(folder / "save");
        gUserDirectory = utf8ToWide(str(folder.string().c_str()));
    }
    ~scopedUserFolder() { gUserDirectory = m_previous; }
    scopedUserFolder(const scopedUserFolder&) = delete;
    scopedUserFolder& operator=(const scopedUserFolder&) = delete;

    // Where the game keeps a saved game of this name.
    std::filesystem::path save(const std::string& name) const { return m_folder / "save" / name; }

private:
    std::filesystem::path m_folder;
    wstr m_previous;
};
