#pragma once
// A small real world for placement and input: planar ground over every
// chunk, a camera looking straight down so that a pixel names a ground point,
// one building kind registered in the catalogue, and the front end, sound and
// kinds replaced by recorders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/catalogue.h"
#include "core/geometry.h"
#include "settings/hotkey.h"
#include "tests/buildings/building_geometry_fixture.h"
#include "tests/support/recording_seams.h"
#include "world/terrain/view_matrices.h"
#include "world/world_seams.h"

namespace placement_test {

// The placed kind: its check answers what the test says and it counts the
// commits the world makes of it.
class ghostKind : public geometry_test::kind {
public:
    explicit ghostKind(std::string typeName = "building_test") : kind(std::move(typeName)) {}
    bool checkPlacement(placementFlags& flags) override
    {
        for (int f : m_aRaise) flags[f] = true;
        return building::checkPlacement(flags);
    }
    chunk_array<chunk_array<vec3>> getYardPolygons() override { return m_aYard; }
    chunk_array<chunk_array<vec3>> getGroundOutlines() override
    {
        return m_aOutlines.isEmpty() ? building::getGroundOutlines() : m_aOutlines;
    }
    chunk_array<chunk_array<vec3>> m_aOutlines;
    bool isHata() const override { return m_sKind == "building_house"; }
    bool isShop() const override { return m_sKind == "building_shop"; }
    bool isConstructionDepartment() const override { return m_bDepartment; }
    base* getOwner() override { return m_pOwnerBuilding; }
    bool m_bDepartment = false;
    base* m_pOwnerBuilding = nullptr;
    std::vector<int> m_aRaise;
    chunk_array<chunk_array<vec3>> m_aYard;
};

// Sounds, queued projects and the camp button also go into one log, in the
// order they happen.
class loggedAudio : public recordingAudio {
public:
    explicit loggedAudio(std::vector<std::string>& log) : m_log(log) {}
    void playSound(const char* file) override
    {
        recordingAudio::playSound(file);
        m_log.push_back(std::string("sound ") + file);
    }

private:
    std::vector<std::string>& m_log;
};

class loggedFrontEnd : public recordingFrontEnd {
public:
    explicit loggedFrontEnd(std::vector<std::string>& log) : m_log(log) {}
    void addToBuildQueue(ent::building* b) override
    {
        recordingFrontEnd::addToBuildQueue(b);
        m_log.push_back("queued " + std::string(b->m_sTypeName.c_str()));
    }
    void showCampButton(bool shown) override
    {
        recordingFrontEnd::showCampButton(shown);
        m_log.push_back(shown ? "camp button shown" : "camp button hidden");
    }

private:
    std::vector<std::string>& m_log;
};

class world : public geometry_test::world {
protected:
    void SetUp() override
    {
        m_savedCatalogue = gaCatalogue;
        m_savedHotkeys = gHotkeys;
        gHotkeys = initDefaultHotkeys();
        registerKind("building_test");
        registerKind("building_camp_hover");
        registerKind("building_house");
        registerKind("building_shop");
        registerKind("building_fence");
        registerKind("building_paved_road");
        registerKind("building_tree");
        planarGround(10.0f);
        allChunks();
        lookDown(vec3(0, 0, 0));
        map().m_bLevelStarted = true;
    }
    void TearDown() override
    {
        map().cancelPlacement();
        gaCatalogue = m_savedCatalogue;
        gHotkeys = m_savedHotkeys;
    }

    void registerKind(const char* name)
    {
        catalogue_entry entry;
        entry.m_sName = str(name);
        const std::string typeName = name;
        entry.m_fnCreator = [typeName]() -> ent::base* { return new ghostKind(typeName); };
        gaCatalogue.push(entry);
    }

    // An orthographic camera 1000 units above the point, one unit a pixel;
    // the ray starts at the middle depth, 400 units above the ground.
    void lookDown(const vec3& centre)
    {
        mat4 projection, view;
        const vec2 screen = hw.input().m_vScreen;
        makeOrtho(&projection, -screen.x / 2, screen.x / 2, -screen.y / 2, screen.y / 2, 1.0f, 1200.0f);
        makeLookAt(&view, centre + vec3(0, 1000, 0), centre, vec3(0, 0, -1));
        map().m_matViewProj = projection * view;
    }

    // The pixel over a ground point, and the pointer moved there.
    vec2 pixelOf(const vec3& ground)
    {
        const vec3 s = worldToScreen(ground, map().m_matViewProj, hw.input().m_vScreen.x, hw.input().m_vScreen.y);
        return vec2(s.x, s.y);
    }
    void pointAt(const vec3& ground)
    {
        hw.input().m_vPointer = pixelOf(ground);
        map().onMouseMove(hw.input().m_vPointer);
    }
    void clickAt(const vec3& ground)
    {
        pointAt(ground);
        map().onLeftDown();
        map().onLeftUp();
    }
    void rightClick()
    {
        map().onRightDown();
        map().onRightUp();
    }
    ghostKind* ghost() { return static_cast<ghostKind*>(map().m_pHover); }

    std::vector<std::string> m_aLog;
    loggedFrontEnd m_frontEnd{m_aLog};
    loggedAudio m_audio{m_aLog};
    recordingKinds m_kinds;
    recordingDraw m_draw;
    scopedSeam<frontEndSeam> m_useFrontEnd{map().m_seams, m_frontEnd};
    scopedSeam<audioSeam> m_useAudio{map().m_seams, m_audio};
    scopedSeam<kindSeam> m_useKinds{map().m_seams, m_kinds};
    scopedSeam<drawSeam> m_useDraw{map().m_seams, m_draw};
    chunk_array<catalogue_entry> m_savedCatalogue;
    chunk_array<hotkey> m_savedHotkeys;
};

} // namespace placement_test
