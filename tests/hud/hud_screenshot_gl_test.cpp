// One frame of the HUD on an offscreen GL context, saved as a PNG for a
// person to look at: the state bar, the build bar with an open category and
// a hovered building's information panel, queue items in several states and
// message rows of the three kinds.
#include "tests/hud/hud_gl_frame.h"
#include "tests/support/checkerboard_texels.h"

#include <vector>

namespace {

constexpr int kShotWidth = 1280;
constexpr int kShotHeight = 720;

class HudScreenshot : public hudGLFrame {
protected:
    HudScreenshot() : hudGLFrame(kShotWidth, kShotHeight) {}
};

TEST_F(HudScreenshot, OneFrameOfEveryPanelHoldsDrawnPixels)
{
    uiMapView& w = m_h->world();
    auto* stateBar = new uiStateBar(vec2(640 - 228.5f, 0), vec2(457, 42));
    w.addChild(stateBar);
    w.m_pStateBar = stateBar;
    auto* queue = new uiBuildQueue(vec2(1170, 10), vec2(84, 84));
    w.addChild(queue);
    w.m_pBuildQueue = queue;
    auto* messages = new uiMessageQueue(vec2(440, 50), vec2(400, 0));
    w.addChild(messages);
    w.m_pMessageQueue = messages;
    auto* bar = new uiBuildBar(vec2(640 - 375, 720 - 87), vec2(751, 87));
    w.addChild(bar);
    w.m_pBuildBar = bar;
    bar->addCategories();

    const char* types[] = {"building_hata", "building_well", "building_smithy", "building_granary"};
    std::vector<hudSite*> sites;
    for (const char* type : types) {
        sites.push_back(m_h->spawn(new hudSite(type)));
        sites.back()->building();
        queue->addItem(sites.back());
    }
    sites[1]->m_bPaused = true;
    sites[2]->m_bDemolishing = true;
    sites[2]->finished();
    sites[3]->m_aTreesToRemove.push(3);
    w.m_pSelected = sites[0];
    messages->addMessage(0, wstr(u"Not enough workers"), nullptr, -1);
    messages->addMessage(1, wstr(u"Resource list applied"), nullptr, -1);
    messages->addMessage(2, wstr(u"Construction completed: Well"), sites[1], -1);

    bar->selectCategory(2);
    for (int i = 0; i < 120; ++i) {
        m_ui->m_dFrameTime = 0.05;
        w.uiBox::update();
    }
    uiBuildingButton* hovered = bar->m_aPages[2][0][13]; // the smithy
    m_ui->m_vPointer = hovered->m_vPosition + vec2(50, 50);
    w.uiBox::update();
    // Showing the Help and Find buttons looked for the hovered box again, in
    // a root without the world.
    m_ui->m_pHovered = hovered;
    stateBar->draw();
    messages->draw();
    bar->draw();
    bar->m_pPopup->draw();
    queue->draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const content::Image image = readFrame();
    // Every panel's rectangle holds something other than the clear colour.
    const auto drawnIn = [&](const uiBox* box) { return drawnPixels(image, box->m_vPosition, box->m_vSize); };
    EXPECT_GT(drawnIn(stateBar), 1000);
    EXPECT_GT(drawnIn(bar), 1000);
    EXPECT_GT(drawnIn(bar->m_pPopup), 10000);
    EXPECT_GT(drawnIn(messages), 1000);
    for (int i = 0; i < queue->itemCount(); ++i) EXPECT_GT(drawnIn(queue->item(i)), 500) << i;
    // Its left edge, beside the message rows it covers.
    const uiBox infoPanel(vec2(640 - 225, bar->m_pPopup->m_vPosition.y - 103), vec2(24, 103));
    EXPECT_GT(drawnIn(&infoPanel), 2000) << "the information panel";

    // Every picture the panels load is there: no texel of the checkerboard.
    EXPECT_EQ(countCheckerboardTexels(image), 0);

    save(image, "hud_frame.png");
}

} // namespace
