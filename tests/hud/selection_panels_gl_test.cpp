// One frame of the selection panels on an offscreen GL context, saved as a
// PNG for a person to look at: the building panel of a store with stock,
// limits, workers and actions, the agent panel of a citizen, and an alert
// and a needs box over a small scene.
#include "tests/hud/hud_gl_frame.h"
#include "tests/support/checkerboard_texels.h"

#include "ent/citizen.h"
#include "hud/hud_drawing.h"
#include "hud/ui_agent_properties.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_info_box.h"

#include <vector>

namespace {

constexpr int kPanelShotWidth = 1920;
constexpr int kPanelShotHeight = 1080;

class SelectionScreenshot : public hudGLFrame {
protected:
    SelectionScreenshot() : hudGLFrame(kPanelShotWidth, kPanelShotHeight) {}
};

void addStock(ent::building& b, ent::resource::type t, float amount)
{
    ent::resource r;
    r.m_eType = t;
    r.m_flAmount = amount;
    b.m_aResources.push(r);
}

TEST_F(SelectionScreenshot, BothPanelsAndTheBoxesOverTheTownHoldDrawnPixels)
{
    uiMapView& w = m_h->world();
    auto* store = m_h->spawn(new hudSite("building_warehouse"));
    store->finished();
    store->m_iMaxWorkers = 4;
    store->m_iWantedWorkers = 3;
    for (int i = 0; i < 2; ++i) {
        ent::citizen* c = person();
        store->m_aWorkers.push(c);
        c->m_pWorkplace = store;
    }
    for (int t = 16; t < 30; ++t) {
        // Roof shingles and tiles have no icon file: they show the checkerboard.
        if (t == ent::resource::ROOF_SHINGLE || t == ent::resource::ROOF_TILE) continue;
        addStock(*store, static_cast<ent::resource::type>(t), static_cast<float>(t));
    }
    ent::resource limit;
    limit.m_eType = ent::resource::WOOD;
    limit.m_flAmount = 20;
    store->m_aStockLimits.push(limit);
    limit.m_flAmount = 100;
    store->m_aStockLimitRanges.push(limit);

    auto* panel = new uiBuildingProperties(vec2(kPanelShotWidth, 190), vec2(418, 781));
    w.addChild(panel);
    panel->setBuilding(store, true);
    panel->setVisible(true);
    auto* agents = new uiAgentProperties(vec2(kPanelShotWidth, 207), vec2(420, 666));
    w.addChild(agents);
    ent::citizen* c = person();
    c->m_flPregnancy = 0.3f;
    c->m_flClothes = 3.0f;
    agents->setAgent(c);
    agents->setVisible(true);
    for (int i = 0; i < 120; ++i) {
        m_ui->m_dFrameTime = 0.05;
        panel->update();
        agents->update();
    }
    // The agent panel beside the building panel, so both show whole.
    agents->uiBox::setPosition(vec2(panel->m_vPosition.x - 430, agents->m_vPosition.y));

    uiInfoBox alert(store);
    alert.m_iProblem = ALERT_STORAGE_FULL;
    alert.m_vPosition = vec2(300, 300);
    alert.m_vSize = vec2(40, 40);
    uiInfoBoxResources needs;
    needs.m_pBuilding = store;
    needs.m_aResources.push(ent::resource::WOOD);
    needs.m_aResources.push(ent::resource::FISH);
    needs.m_vPosition = vec2(300, 420);

    panel->draw();
    agents->draw();
    alert.drawAlert();
    needs.drawNeeds();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const content::Image image = readFrame();
    const auto drawnIn = [&](const vec2& p, const vec2& s) { return drawnPixels(image, p, s); };
    EXPECT_GT(drawnIn(panel->m_vPosition, panel->m_vSize), 300000) << "the building panel";
    EXPECT_GT(drawnIn(agents->m_vPosition, agents->m_vSize), 250000) << "the agent panel";
    EXPECT_GT(drawnIn(vec2(290, 290), vec2(53, 72)), 2000) << "the alert";
    EXPECT_GT(drawnIn(needs.m_vPosition, needs.m_vSize), 1500) << "the needs box";

    // Every picture of both panels and the boxes is there: no checkerboard.
    EXPECT_EQ(countCheckerboardTexels(image), 0);

    save(image, "selection_panels_frame.png");
    panel->setBuilding(nullptr, false);
}

} // namespace
