#pragma once
// A small real world for the geometry of buildings: models made for the
// case, a planar terrain chosen by the test and a building kind whose kind
// answers the test sets. Requests posted to the navigation queue are read
// back as short texts; the nodes and walls they carry go to the world's lists
// at the end, so the world frees them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/model.h"
#include "buildings/building.h"
#include "ent/building_part.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "tests/support/headless_map_view.h"
#include "world/terrain/terrain_grid.h"

namespace geometry_test {

// A building whose kind answers are the test's.
class kind : public ent::building {
public:
    explicit kind(std::string typeName = "building_test") : m_sKind(std::move(typeName)) {}
    const char* className() const override { return m_sKind.c_str(); }
    bool isWaterside() override { return m_bWaterside; }
    bool isBridge() const override { return m_bBridge; }
    bool isDeposit() const override { return m_bDeposit; }

    std::string m_sKind;
    bool m_bWaterside = false;
    bool m_bBridge = false;
    bool m_bDeposit = false;
};

inline std::string fmt(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::round(v * 100.0f) / 100.0f + 0.0f); // no "-0"
    return text;
}

inline std::string fmt(const vec3& p) { return "(" + fmt(p.x) + "," + fmt(p.y) + "," + fmt(p.z) + ")"; }

class world : public ::testing::Test {
protected:
    ~world() override { drainQueue(); }

    uiMapView& map() { return hw.world(); }

    // A model of the world's list; the index is its handle.
    int addModel(const char* name, const std::function<void(model&)>& fill = {})
    {
        auto* m = new model(0, 0, 0, str(""), str(name));
        if (fill) fill(*m);
        map().m_assets.m_aModels.push(m);
        return map().m_assets.m_aModels.size() - 1;
    }

    // Ground on the plane h = a + b x + c z: the grid's triangles give it exactly.
    void planarGround(float a, float b = 0.0f, float c = 0.0f)
    {
        map().m_pTerrain = std::make_unique<terrainVertex[]>(terrain::VERTEX_COUNT);
        for (int i = 0; i < terrain::GRID_VERTICES; ++i)
            for (int j = 0; j < terrain::GRID_VERTICES; ++j) {
                const float x = terrain::GRID_ORIGIN + terrain::CELL_SIZE * static_cast<float>(i);
                const float z = terrain::GRID_ORIGIN + terrain::CELL_SIZE * static_cast<float>(j);
                map().m_pTerrain[i * terrain::GRID_VERTICES + j].m_vPosition = vec3(x, a + b * x + c * z, z);
            }
    }

    // Every chunk of the map, so that nodes and points have chunk numbers.
    void allChunks() { addBareChunks(map().m_aChunks); }

    // A building of one part per model at the position, its transforms made.
    kind* place(const vec3& pos, std::vector<int> models, std::string typeName = "building_test", float angle = 0.0f,
                int buildModel = -1)
    {
        auto* b = hw.spawn(new kind(std::move(typeName)));
        b->m_vPos = pos;
        b->m_flAngle = angle;
        for (size_t i = 0; i < models.size(); ++i)
            b->m_aParts.push(new buildingPart(models[i], i == 0 ? buildModel : -1, 1, vec3(), 0.0f, -1));
        // As for a ghost, the building's own floors are not its ground.
        ent::base* hover = map().m_pHover;
        map().m_pHover = b;
        b->updateTransforms();
        map().m_pHover = hover;
        return b;
    }

    // The queued requests as texts, in order; the queue keeps them.
    std::vector<std::string> requests()
    {
        std::vector<std::string> out;
        for (const NavRequest& r : map().m_qNavRequests) {
            if (r.m_pNodeAdd)
                out.push_back(std::string("node ") + fmt(r.m_pNodeAdd->m_pNode->vPos) +
                              (r.m_pNodeAdd->m_bLink ? " linked" : " unlinked"));
            else if (r.m_pWallAdd)
                out.push_back("wall " + fmt(r.m_pWallAdd->m_pWall->p1) + "-" + fmt(r.m_pWallAdd->m_pWall->p2) +
                              (r.m_pWallAdd->m_bRestartPaths ? " reroute" : ""));
            else if (r.m_pInterconnect)
                out.push_back("link " + fmt(r.m_pInterconnect->m_pNodeA->vPos) + "-" +
                              fmt(r.m_pInterconnect->m_pNodeB->vPos));
            else if (r.m_pWallsDelete)
                out.push_back("delete " + std::to_string(r.m_pWallsDelete->size()) + " walls");
            else if (r.m_pNodeDelete)
                out.push_back("delete node " + fmt(r.m_pNodeDelete->vPos));
            else
                out.push_back("other");
        }
        return out;
    }

    // Hands what the queue carries to the world's lists and empties it.
    void drainQueue()
    {
        for (NavRequest& r : map().m_qNavRequests) {
            if (r.m_pNodeAdd && !map().m_aNodes.contains(r.m_pNodeAdd->m_pNode))
                map().m_aNodes.push(r.m_pNodeAdd->m_pNode);
            if (r.m_pWallAdd && !map().m_aWalls.contains(r.m_pWallAdd->m_pWall))
                map().m_aWalls.push(r.m_pWallAdd->m_pWall);
        }
        map().m_qNavRequests.clear();
    }

    headlessMapView hw;
};

} // namespace geometry_test
