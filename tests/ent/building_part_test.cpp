/*
 * Builds building parts from models and point lists pushed straight into the world's asset store,
 * then checks what the constructor derives from them. Build steps come from the stages of the
 * build model, and the floor and snow lists are found by names made from the model's own name. The
 * last test checks that an entity frees the parts in its list.
 */
#include <gtest/gtest.h>

#include <memory>

#include "assets/model.h"
#include "assets/point_list.h"
#include "ent/building_part.h"
#include "tests/support/headless_world.h"

namespace {

// Adds a model with the given number of build stages and returns its index in the store, which is
// how a part refers to it. The stages get face counts of 1, 2, 3 and so on.
int addModel(worldState& w, const char* name, int stages = 0)
{
    auto* m = new model(0, 0, 0, str("house.png"), str(name));
    for (int i = 0; i < stages; ++i) {
        buildStage stage;
        stage.m_iFaceCount = i + 1;
        m->m_aBuildStages.push(stage);
    }
    w.m_assets.m_aModels.push(m);
    return w.m_assets.m_aModels.size() - 1;
}

int addPointList(worldState& w, const char* name)
{
    auto* list = new pointList();
    list->m_sName = str(name);
    w.m_assets.m_aPointLists.push(list);
    return w.m_assets.m_aPointLists.size() - 1;
}

} // namespace

TEST(BuildingParts, StepsInstancesAndCompanions)
{
    headlessWorld h;
    worldState& w = h.world();
    const int house = addModel(w, "house.tst");
    const int houseBuild = addModel(w, "house.build", 12);
    const int duck = addModel(w, "animal_duck.tst");
    const int odd = addModel(w, "mill.tst2");
    const int floor = addPointList(w, "house.floor");
    const int snow = addPointList(w, "house.snowblock");
    const int duckStem = addPointList(w, "animal_duck.tst");
    // The stem "mill." followed by ".floor" gives the two dots.
    const int millStem = addPointList(w, "mill..floor");

    buildingPart staged(house, houseBuild, 1, vec3(1, 2, 3), 45.0f, -1);
    ASSERT_EQ(staged.m_aBuildSteps.size(), 12);
    for (int i = 0; i < 12; ++i) {
        // A step points at the stage inside the model and holds no copy, so the model has to
        // outlive the part.
        EXPECT_EQ(staged.m_aBuildSteps[i].m_pStage, w.getModel(houseBuild)->m_aBuildStages.at(i));
        EXPECT_EQ(staged.m_aBuildSteps[i].m_iState, buildStep::NOT_BUILT);
        EXPECT_EQ(staged.m_aBuildSteps[i].m_flProgress, 0.0f);
        EXPECT_EQ(staged.m_aBuildSteps[i].m_pBuilderNode, nullptr);
    }
    ASSERT_EQ(staged.m_aInstances.size(), 1);
    EXPECT_EQ(staged.m_aInstances[0], 0.0f);
    EXPECT_EQ(staged.m_iFloorList, floor);
    EXPECT_EQ(staged.m_iSnowList, snow);
    EXPECT_EQ(staged.m_vPos, vec3(1, 2, 3));
    EXPECT_EQ(staged.m_flAngle, 45.0f);
    EXPECT_EQ(staged.m_iLowModel, -1);
    EXPECT_EQ(staged.m_iStagesDrawn, -1);
    EXPECT_TRUE(staged.m_bVisible);
    EXPECT_FALSE(staged.m_bPickable);

    // Without a snow block the snow list falls back to the stem + ".tst".
    buildingPart body(duck, -1, 3, vec3(), 0.0f, 2);
    EXPECT_EQ(body.m_aBuildSteps.size(), 0);
    EXPECT_EQ(body.m_aInstances.size(), 3);
    // No floor list carries the duck's stem, and unlike the snow list the floor has no second name
    // to try, so it stays -1.
    EXPECT_EQ(body.m_iFloorList, -1);
    EXPECT_EQ(body.m_iSnowList, duckStem);
    EXPECT_EQ(body.m_iHeightSource, 2);

    // Four characters go whatever the ending: "mill.tst2" has the stem "mill.".
    buildingPart mill(odd, -1, 1, vec3(), 0.0f, -1);
    EXPECT_EQ(mill.m_iFloorList, millStem);

    // An index of -1 means no model, so there is no name to look up and both lists stay -1; a
    // count of 0 gives no instances.
    buildingPart none(-1, -1, 0, vec3(), 0.0f, -1);
    EXPECT_EQ(none.m_iFloorList, -1);
    EXPECT_EQ(none.m_iSnowList, -1);
    EXPECT_EQ(none.m_aInstances.size(), 0);

    // A model index the store never loaded is no model.
    buildingPart missing(99, 99, 1, vec3(), 0.0f, -1);
    EXPECT_EQ(missing.m_aBuildSteps.size(), 0);
}

TEST(BuildingParts, TheEntityOwnsItsParts)
{
    headlessWorld h;
    auto* e = h.spawn(new testEntity());
    // The parts are made with new and never deleted here: the entity takes them over when they
    // enter its list.
    e->m_aParts.push(new buildingPart(-1, -1, 1, vec3(), 0.0f, -1));
    e->m_aParts.push(new buildingPart(-1, -1, 4, vec3(), 0.0f, -1));
    e->m_bTrash = true;
    h.tick(); // freeing the entity frees its parts; the sanitizer sees any leak
    EXPECT_EQ(h.world().m_aEnts.size(), 0);
}
