#pragma once
// A record's version gates tried as a player's file runs them: the whole
// world is written by the game's writer at a version chosen through
// saveOptions::m_iVersion, and read back by the loader's first pass, which
// takes the version from the file's header. A gate that the archive's version
// alone would pass (the writer or the reader forgetting to hand it on) fails
// here.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/archive.h"
#include "core/globals.h"
#include "core/utf.h"
#include "save/saved_game_items.h"
#include "save/saved_game_writer.h"
#include "tests/support/town_record_fixture.h"

class writerRoundTrip {
public:
    explicit writerRoundTrip(townRecordRoom& room) : m_room(room) {}

    // The copy of `b` in a game of the world written at `version` and read
    // back; null (with a test failure) when the game does not write or read.
    // The copy lives until the next call or the end of this object.
    template <class T>
    T* copyOf(T& b, int32_t version)
    {
        m_staged.reset();
        const std::filesystem::path folder = m_room.folder / ("game" + std::to_string(m_room.written++));
        std::filesystem::create_directories(folder / "save");
        const wstr previousUser = gUserDirectory;
        gUserDirectory = utf8ToWide(str(folder.string().c_str()));
        saveOptions options;
        options.m_iVersion = version;
        const bool written = writeSavedGame(m_room.hw.world(), wstr(u"gate.save"), options);
        gUserDirectory = previousUser;
        if (!written) {
            ADD_FAILURE() << "the game of version " << version << " was not written";
            return nullptr;
        }
        const int index = b.m_iSaveIndex;
        archive in(utf8ToWide(str((folder / "save" / "gate.save").string().c_str())), FILE_READ_LOOSE);
        m_staged = std::make_unique<saved::stagedGame>();
        str error;
        if (!saved::readSavedGame(in, *m_staged, error)) {
            ADD_FAILURE() << "the game of version " << version << " did not read back: " << error.c_str();
            return nullptr;
        }
        in.resolveEntityRefs();
        if (index < 0 || index >= m_staged->m_aEnts.size()) {
            ADD_FAILURE() << "the building was not written";
            return nullptr;
        }
        T* copy = dynamic_cast<T*>(m_staged->m_aEnts[index]);
        EXPECT_NE(copy, nullptr) << "the record at the building's place is of another kind";
        return copy;
    }

private:
    townRecordRoom& m_room;
    std::unique_ptr<saved::stagedGame> m_staged;
};
