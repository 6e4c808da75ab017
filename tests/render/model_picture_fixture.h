#pragma once
// The game's own generated models drawn through the world's entity pass in
// an offscreen context: a small world standing in the game's folder, its
// models loaded and textured, the object program built, the GL draw seam and
// (for buildings) the GPU building renderer in place. The sun stands behind
// the eye and no shadow maps are sampled, so the sides the views show are
// lit. Every frame drawn is kept as a picture under build/<preset>/frames/
// for a person to look at.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/model.h"
#include "buildings/building.h"
#include "buildings/entity_creators.h"
#include "core/mat4.h"
#include "core/vec.h"
#include "render/gl_building_renderer.h"
#include "render/gl_draw_seam.h"
#include "tests/render/world_gl_fixture.h"
#include "world/world_seams.h"

class modelPictureGLTest : public worldGLTest {
protected:
    using background = std::array<float, 4>;
    static constexpr background kSky{0.55f, 0.7f, 0.85f, 1.0f};
    static constexpr background kBlack{0.0f, 0.0f, 0.0f, 0.0f};

    bool keepsContextForSuite() const override { return true; }
    static void TearDownTestSuite();

    void SetUp() override;
    void TearDown() override;

    // Before the models load, once for the suite's world: the clock, the
    // ground, the frame's length.
    virtual void prepareWorld(headlessMapView&) {}
    // Whether the skeletons load after the models.
    virtual bool wantsSkeletons() const { return false; }
    // Textures for the models the test draws; every model's by default.
    virtual void loadTextures(uiMapView& w);
    // Whether buildings draw through the GPU building renderer.
    virtual bool wantsBuildingRenderer() const { return true; }

    // One model's texture, as the game loads it.
    static void loadTexture(uiMapView& w, model& m);

    // Draws the world's entities in the main pass through this view, keeps
    // the frame as `keepAs`.png (unless empty) and answers how many pixels
    // something covers, whatever colour it has.
    int drawnPixels(const mat4& viewProj, const std::string& keepAs);

    // Shown in the pass, near the eye.
    static void showNear(ent::base& e);
    // A finished building of `kind` at the origin, shown near the eye.
    template <class Kind>
    Kind* standing(const char* kind)
    {
        auto* b = dynamic_cast<Kind*>(findEntityCreator(kind)());
        m_world->spawn(b);
        b->setPosition(vec3());
        b->updateTransforms();
        b->m_eState = ent::building::ACTIVE;
        showNear(*b);
        return b;
    }
    // The first part's lower half of construction stages standing, the rest
    // not begun, and the building a site.
    static void standHalfBuilt(ent::building& b, const std::string& what = {});

    background m_background = kSky;
    std::filesystem::path m_previousFolder;
    vec3 m_previousSun;
    std::unique_ptr<glDrawSeam> m_pDraw;
    std::unique_ptr<scopedSeam<drawSeam>> m_pSeam;
    std::unique_ptr<glBuildingRenderer> m_pRenderer;

private:
    // How much of each kind the world holds that placing, updating or
    // drawing an entity may add to.
    using holdings = std::vector<std::pair<const char*, int>>;
    static holdings heldBy(const uiMapView& w);

    void loadSuiteWorld();
    // Frees what the test placed and hands the world back to the suite,
    // unless the test left something in it that cannot be freed.
    void returnSuiteWorld();

    static inline std::unique_ptr<headlessMapView> s_world;
    static inline holdings s_loaded;
    static inline double s_frameTime = 0.0;
};
