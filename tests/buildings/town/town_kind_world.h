#pragma once
// A headless town for the storage and market kinds: real kinds made by their
// creators, standing ACTIVE with nodes of the world's graph, citizens to work
// them, and saving and loading through a fresh world.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "buildings/entity_creators.h"
#include "core/archive.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "tests/buildings/construction_site.h"
#include "tests/core/temp_folder.h"

// A kind made by its creator, placed, set up and standing in the state; its
// nodes are made by the kind itself, and the queued adds join the graph.
template <class Kind>
Kind* placeKind(headlessMapView& hw, const char* kindName, const vec3& at, int32_t state = ent::building::ACTIVE)
{
    const entityCreator create = findEntityCreator(kindName);
    EXPECT_TRUE(create) << kindName;
    auto* b = dynamic_cast<Kind*>(create());
    EXPECT_TRUE(b) << kindName;
    b->setPosition(at);
    hw.spawn(b);
    b->createNodes();
    releaseQueuedRequests(hw.world());
    b->m_eState = state;
    return b;
}

inline ent::citizen* hireWorker(headlessMapView& hw, ent::building& b)
{
    ent::citizen* c = hw.spawn(new ent::citizen());
    c->m_iSex = 1;
    b.m_aWorkers.push(c);
    return c;
}

// Numbers every entity and node as the saver does and hands the lists to
// the archive.
inline void numberForSave(uiMapView& w, archive& ar)
{
    for (int i = 0; i < w.m_aEnts.size(); ++i) w.m_aEnts[i]->m_iSaveIndex = i;
    for (int i = 0; i < w.m_aNodes.size(); ++i) w.m_aNodes[i]->iSaveIndex = i;
    ar.setEntList(&w.m_aEnts);
    ar.m_nodeRefs.setList(&w.m_aNodes);
    ar.m_wallRefs.setList(&w.m_aWalls);
}

inline wstr kindSavePath(const std::filesystem::path& p) { return utf8ToWide(str(p.string().c_str())); }

inline std::vector<unsigned char> saveKind(ent::base& b, const std::filesystem::path& path)
{
    {
        archive out(kindSavePath(path), FILE_WRITE);
        numberForSave(*gpMap, out);
        b.save(out);
        EXPECT_TRUE(out.close());
    }
    return readBytesFrom(path);
}

// Loads the bytes into a fresh object of the kind; throws what the reader
// throws. The world the record refers to is the current one.
inline void loadKind(ent::base& into, const std::filesystem::path& path)
{
    archive in(kindSavePath(path), FILE_READ);
    numberForSave(*gpMap, in);
    into.load(in);
    in.resolveRefs();
    EXPECT_TRUE(in.atEnd());
}

inline void writeKindBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every cut of the record is refused with the stream's exception and never
// crashes; the whole record loads.
inline void expectEveryCutRefused(const std::vector<unsigned char>& bytes, const std::filesystem::path& path,
                                  const std::function<ent::base*()>& make)
{
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        writeKindBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        ent::base* fresh = make();
        bool refused = false;
        try {
            archive in(kindSavePath(path), FILE_READ);
            numberForSave(*gpMap, in);
            fresh->load(in);
        } catch (int) {
            refused = true;
        }
        EXPECT_TRUE(refused) << "cut at " << cut;
        delete fresh;
    }
}
