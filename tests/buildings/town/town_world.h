#pragma once
// A small world for the town's own kinds: kinds made by their creators and
// set down at a place, and one entity's record saved and read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "buildings/building.h"
#include "buildings/entity_creators.h"
#include "core/archive.h"
#include "core/utf.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/temp_path.h"

namespace townTest {

// Makes a kind through its creator, placed, initialised and merged.
template <class T = ent::building>
T* make(headlessMapView& hw, const char* kind, const vec3& at = vec3())
{
    const entityCreator create = findEntityCreator(str(kind));
    if (!create) {
        ADD_FAILURE() << kind << " has no creator";
        return nullptr;
    }
    auto* made = dynamic_cast<T*>(create());
    EXPECT_NE(made, nullptr) << kind;
    if (!made) return nullptr;
    made->setPosition(at);
    made->m_matWorld.setTranslation(at);
    return hw.spawn(made);
}

// Numbers the world's entities as the saver does.
inline void numberEntities(uiMapView& w)
{
    for (int i = 0; i < w.m_aEnts.size(); ++i) w.m_aEnts[i]->m_iSaveIndex = i;
    for (int i = 0; i < w.m_aNodes.size(); ++i) w.m_aNodes[i]->iSaveIndex = i;
}

inline std::vector<char> fileBytes(const std::filesystem::path& p) { return fileBytesOf(p.string()); }

inline wstr widePath(const std::filesystem::path& p) { return utf8ToWide(str(p.string().c_str())); }

// The entity's record as the saver writes it.
inline std::vector<char> recordOf(ent::base& e, uiMapView& w, const std::filesystem::path& path)
{
    numberEntities(w);
    {
        archive out(widePath(path), FILE_WRITE);
        e.save(out);
        EXPECT_TRUE(out.close());
    }
    return fileBytes(path);
}

// Reads a record into a fresh entity of the world, references resolved
// against its lists, then runs what the loader runs after it.
inline void readRecord(ent::base& into, uiMapView& w, const std::filesystem::path& path)
{
    numberEntities(w);
    archive in(widePath(path), FILE_READ);
    in.setEntList(&w.m_aEnts);
    in.m_nodeRefs.setList(&w.m_aNodes);
    in.m_wallRefs.setList(&w.m_aWalls);
    into.load(in);
    in.resolveRefs();
    EXPECT_TRUE(in.atEnd());
    into.postLoad();
    into.m_bRestored = true;
    into.init();
}

} // namespace townTest
