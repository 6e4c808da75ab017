/*
 * Selects a windmill and a smeltery in turn and checks the captions and progress bars the
 * selection panel shows for each. The fixture finds widgets by walking the panel's children, so
 * bars are numbered in child order. Production values are set on the building first, and
 * followBuilding() has to carry them into the bars before the bar values are read.
 */
#include "tests/hud/selection_panels_world.h"

#include <vector>

#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/production/building_smeltery.h"
#include "buildings/production/building_windmill.h"

namespace {

class MillPanels : public selectionPanels {
protected:
    std::vector<uiProgressBar*> bars()
    {
        std::vector<uiProgressBar*> out;
        for (uiBox* child : panel().m_aChildren)
            if (auto* bar = dynamic_cast<uiProgressBar*>(child)) out.push_back(bar);
        return out;
    }
    // The text goes through hud::tr() before it is compared, and the first match wins. Null means
    // no such caption, so callers assert on it before reading its position.
    uiStatic* caption(const char* text)
    {
        for (uiBox* child : panel().m_aChildren)
            if (auto* s = dynamic_cast<uiStatic*>(child); s && s->m_sText == hud::tr(text)) return s;
        return nullptr;
    }
};

TEST_F(MillPanels, TheWindmillShowsItsBatchProgressUpToFull)
{
    auto* mill = active<ent::building_windmill>();
    mill->m_flBatchProgress = 0.4f;
    select(mill);
    uiStatic* text = caption("Current batch progress:");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_vPosition, at(45, 120));
    const std::vector<uiProgressBar*> shown = bars();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], mill->m_pProgressBar);
    EXPECT_EQ(shown[0]->m_vPosition, at(45, 136));
    EXPECT_EQ(shown[0]->m_vSize, vec2(325, 10));
    panel().followBuilding();
    EXPECT_FLOAT_EQ(shown[0]->m_flValue, 0.4f);
}

TEST_F(MillPanels, TheSmelteryShowsItsChargeAndIronInThreeBars)
{
    auto* s = active<ent::building_smeltery>();
    s->m_flIronOre = 500.0f;
    s->m_flCharcoal = 1500.0f;
    s->m_flIron = 25.0f;
    select(s);
    // Values are shares of a full load: 500 ore shows 0.5, 25 iron shows 0.25, and 1500 charcoal
    // is held at 1.0.
    const struct {
        const char* text;
        float y;
        float value;
    } rows[] = {{"Iron ore loaded:", 200, 0.5f}, {"Charcoal loaded:", 236, 1.0f}, {"Iron smelted:", 272, 0.25f}};
    panel().followBuilding();
    const std::vector<uiProgressBar*> shown = bars();
    ASSERT_EQ(shown.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].text);
        uiStatic* text = caption(rows[i].text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->m_vPosition, at(45, rows[i].y));
        EXPECT_EQ(shown[i]->m_vPosition, at(45, rows[i].y + 16));
        EXPECT_FLOAT_EQ(shown[i]->m_flValue, rows[i].value);
    }
    EXPECT_EQ(shown[0], s->m_pOreBar);
    EXPECT_EQ(shown[2], s->m_pIronBar);
}

} // namespace
