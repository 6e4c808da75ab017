#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "core/archive.h"
#include "core/utf.h"
#include "tests/buildings/construction_site.h"
#include "tests/core/temp_folder.h"
#include "tests/support/captured_log.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/temp_path.h"
#include "world/vehicle_orders.h"

// A headless world whose nodes and walls posted for the graph (to join it or
// to leave it) are in its lists at the end, as the navigation thread would
// have had them, so the world frees each once.
struct townWorld : headlessMapView {
    ~townWorld()
    {
        uiMapView& w = world();
        for (NavRequest& r : w.m_qNavRequests) {
            if (r.m_pNodeDelete && !w.m_aNodes.contains(r.m_pNodeDelete)) w.m_aNodes.push(r.m_pNodeDelete);
            if (r.m_pWallAdd && r.m_pWallAdd->m_pWall && !w.m_aWalls.contains(r.m_pWallAdd->m_pWall))
                w.m_aWalls.push(r.m_pWallAdd->m_pWall);
        }
        releaseQueuedRequests(w);
    }
};

// A world a town building's record is written from and read back into: its
// entities and nodes are numbered as the saver numbers them, and a record is
// read against the same lists.
struct townRecordRoom {
    townWorld hw;
    tempFolder folder;
    int written = 0;
    // The world map's deals a record's references are read against.
    const chunk_array<deal*>* deals = nullptr;

    void number()
    {
        uiMapView& w = hw.world();
        for (int i = 0; i < w.m_aEnts.size(); ++i) w.m_aEnts[i]->m_iSaveIndex = i;
        for (int i = 0; i < w.m_aNodes.size(); ++i) w.m_aNodes[i]->iSaveIndex = i;
        for (int i = 0; i < w.m_aOrders.size(); ++i) w.m_aOrders[i]->m_iSaveIndex = i;
    }

    std::filesystem::path nextPath() { return folder / ("record" + std::to_string(written++) + ".bin"); }

    static std::vector<char> bytesOf(const std::filesystem::path& path) { return fileBytesOf(path.string()); }

    // The building's record as a file of the version holds it.
    std::vector<char> save(ent::building& b, int32_t version = SAVE_VERSION)
    {
        number();
        const std::filesystem::path path = nextPath();
        {
            archive out(utf8ToWide(str(path.string().c_str())), FILE_WRITE);
            out.m_iVersion = version;
            b.save(out);
            out.close();
        }
        return bytesOf(path);
    }

    // Reads the record into a new object of the class, as a file of the
    // version wrote it; it is then set up as a loaded building is (init
    // after the references resolve).
    // The record cut at every length short of whole: each is refused.
    template <class T>
    void expectEveryCutRefused(const std::vector<char>& bytes)
    {
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            const std::vector<char> shorter(bytes.begin(), bytes.begin() + static_cast<long>(cut));
            EXPECT_THROW(load<T>(shorter), int) << "cut at " << cut;
        }
    }

    template <class T>
    T* load(const std::vector<char>& bytes, int32_t version = SAVE_VERSION)
    {
        const std::filesystem::path path = nextPath();
        {
            std::ofstream out(path, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        auto* loaded = new T();
        archive in(utf8ToWide(str(path.string().c_str())), FILE_READ_LOOSE);
        in.m_iVersion = version;
        in.setEntList(&hw.world().m_aEnts);
        in.m_nodeRefs.setList(&hw.world().m_aNodes);
        if (deals) in.m_dealRefs.setList(deals);
        in.m_orderRefs.setList(&hw.world().m_aOrders);
        try {
            loaded->load(in);
            loaded->setTypeName();
            in.resolveRefs();
        } catch (...) {
            delete loaded;
            throw;
        }
        loaded->m_bRestored = true;
        loaded->init();
        hw.world().m_aNewEnts.push(loaded);
        hw.world().mergeNewEntities();
        return loaded;
    }

    // Whether reading the first `cut` bytes of the record into `into` stops
    // with an error, as a damaged file must.
    bool cutRecordIsRefused(const std::vector<char>& whole, size_t cut, ent::building& into)
    {
        const std::filesystem::path path = nextPath();
        std::ofstream(path, std::ios::binary).write(whole.data(), static_cast<std::streamsize>(cut));
        archive in(utf8ToWide(str(path.string().c_str())), FILE_READ_LOOSE);
        in.setEntList(&hw.world().m_aEnts);
        in.m_nodeRefs.setList(&hw.world().m_aNodes);
        in.m_orderRefs.setList(&hw.world().m_aOrders);
        try {
            capturedLogOf([&] { into.load(in); });
        } catch (...) {
            return true;
        }
        return false;
    }
};

// The node stands at this ground point.
inline void expectNodeAt(const NavNode* node, float x, float z)
{
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(node->vPos.x, x, 0.01f);
    EXPECT_NEAR(node->vPos.z, z, 0.01f);
}
