// Both pages of the control panel drawn over a small town and kept as
// pictures: the economy page with its stock rows, the population page with
// its age chart, its rows and the migration status.
#include "tests/hud/hud_gl_frame.h"
#include "tests/support/checkerboard_texels.h"

#include "ent/resource.h"
#include "hud/ui_control_panel.h"
#include "hud/ui_resource_stats.h"

namespace {

constexpr int kPanelWidth = 1280;
constexpr int kPanelHeight = 720;

class ControlPanelFrame : public hudGLFrame {
protected:
    ControlPanelFrame() : hudGLFrame(kPanelWidth, kPanelHeight) {}

    uiControlPanel* openPage(int page)
    {
        const vec2 frameSize(1081, 709);
        const vec2 framePosition(kPanelWidth / 2.0f - 540.5f, kPanelHeight / 2.0f - 354.5f);
        auto* panel = new uiControlPanel(framePosition, frameSize);
        panel->m_iPage = page;
        if (page == uiControlPanel::ECONOMY) panel->build();
        m_h->world().addChild(panel);
        panel->setVisible(true);
        panel->update();
        return panel;
    }

    content::Image drawPage(uiControlPanel* panel, const char* name)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        panel->draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << name;
        const content::Image image = readFrame();
        save(image, name);
        return image;
    }

    // Pixels of the rectangle dark enough to be writing on the paper.
    static int writing(const content::Image& image, const vec2& p, const vec2& s)
    {
        int dark = 0;
        for (int y = static_cast<int>(p.y); y < static_cast<int>(p.y + s.y); ++y)
            for (int x = static_cast<int>(p.x); x < static_cast<int>(p.x + s.x); ++x) {
                const content::Colour c = image.get(x, y);
                dark += c.r + c.g + c.b < 200;
            }
        return dark;
    }
};

TEST_F(ControlPanelFrame, BothPagesShowTheirPaperChartAndRows)
{
    // Three children of 5, two adults of 30 and one elder of 62.
    for (float age : {5.5f, 5.2f, 5.8f, 30.1f, 30.6f, 62.0f}) {
        auto* c = m_h->spawn(new ent::citizen());
        c->m_flAge = age;
        c->m_iSex = ent::citizen::MALE;
        c->m_bResident = true;
    }

    uiMapView& w = m_h->world();
    w.m_aResourceTotals.push(resourceTotal{ent::resource::WOOD, 120.0f});
    w.m_aResourceTotals.push(resourceTotal{ent::resource::NAIL, 40.0f});
    w.m_aResourceTotals.push(resourceTotal{ent::resource::THATCH, 300.0f});

    uiControlPanel* economy = openPage(uiControlPanel::ECONOMY);
    const content::Image economyImage = drawPage(economy, "control_panel_economy.png");
    EXPECT_EQ(countCheckerboardTexels(economyImage), 0) << "every picture of the page is there";
    EXPECT_GT(drawnShare(economyImage, economy->m_vPosition, economy->m_vSize), 0.99f);
    const uiBox* rows = economy->m_pResourceStats;
    ASSERT_NE(rows, nullptr);
    EXPECT_GT(writing(economyImage, rows->m_vPosition, rows->m_vSize), 500) << "the stock rows";
    // The headings stand over their columns: "Stored" over the stock
    // amounts, the last year label left of the money box.
    const vec2 frame(kPanelWidth / 2.0f - 540.5f, kPanelHeight / 2.0f - 354.5f);
    EXPECT_GT(writing(economyImage, frame + vec2(150, 90), vec2(45, 15)), 20) << "Stored";
    EXPECT_GT(writing(economyImage, frame + vec2(650, 108), vec2(40, 15)), 20) << "this year of Imported";
    EXPECT_EQ(writing(economyImage, frame + vec2(690, 108), vec2(28, 15)), 0) << "nothing runs on to the money box";
    economy->setVisible(false);

    uiControlPanel* population = openPage(uiControlPanel::POPULATION);
    const content::Image populationImage = drawPage(population, "control_panel_population.png");
    EXPECT_EQ(countCheckerboardTexels(populationImage), 0);
    // The chart: 100 columns of 9.6 pixels over 200 pixels of height, the
    // tallest (the children's) filling it.
    const float left = frame.x + 60.0f, baseline = frame.y + 320.0f, step = 9.6f;
    const auto barAt = [&](int age, float height) {
        const content::Colour c = populationImage.get(static_cast<int>(left + (static_cast<float>(age) + 0.5f) * step),
                                                      static_cast<int>(baseline - height));
        return c.r > c.g + 40 && c.r > c.b + 40;
    };
    EXPECT_TRUE(barAt(5, 190)) << "the children's column reaches the top";
    EXPECT_TRUE(barAt(30, 120)) << "the adults' stands two thirds high";
    EXPECT_FALSE(barAt(30, 150));
    EXPECT_TRUE(barAt(62, 50));
    EXPECT_FALSE(barAt(62, 80));
    EXPECT_FALSE(barAt(20, 20)) << "no one of 20";
    EXPECT_GT(writing(populationImage, frame + vec2(40, 360), vec2(300, 240)), 500) << "the census rows";
    EXPECT_GT(writing(populationImage, frame + vec2(400, 470), vec2(400, 60)), 100) << "the migration status";
    population->setVisible(false);
}

} // namespace
