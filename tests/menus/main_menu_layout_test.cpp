#include "menu_fixture.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_static.h"
#include "app/ui/ui_text_link.h"
#include "hud/ui_mini_map.h"
#include "render/map_view_hints.h"

#include <string>
#include <vector>

namespace {

struct windowCase {
    int width, height;
    bool ukrainian;
};

std::string describe(const windowCase& c)
{
    return std::to_string(c.width) + "x" + std::to_string(c.height) + (c.ukrainian ? " uk" : " en");
}

struct area {
    std::string what;
    vec2 position, size;
};

bool overlap(const area& a, const area& b)
{
    return a.position.x < b.position.x + b.size.x && b.position.x < a.position.x + a.size.x &&
           a.position.y < b.position.y + b.size.y && b.position.y < a.position.y + a.size.y;
}

bool inside(const area& inner, const area& outer)
{
    return inner.position.x >= outer.position.x && inner.position.y >= outer.position.y &&
           inner.position.x + inner.size.x <= outer.position.x + outer.size.x &&
           inner.position.y + inner.size.y <= outer.position.y + outer.size.y;
}

std::string layoutUtf8(const wstr& text) { return std::string(wideToUtf8(text).c_str()); }

// The main menu at the common window sizes the options offer, in both
// languages: every page's widgets, the credits and the map view's version
// label each keep a place of their own on screen.
class MainMenuLayout : public menuTest, public ::testing::WithParamInterface<windowCase> {
protected:
    void SetUp() override
    {
        m_iWindowWidth = GetParam().width;
        m_iWindowHeight = GetParam().height;
        m_bUkrainian = GetParam().ukrainian;
        menuTest::SetUp();
    }

    area window() const
    {
        return {"window", vec2(0, 0), vec2(static_cast<float>(m_iWindowWidth), static_cast<float>(m_iWindowHeight))};
    }
    // As the map view draws it: right-aligned in the lower right corner.
    area versionLabel()
    {
        const float width = std::max(m_ui.getTextWidth(widenText(kReleaseName), m_ui.m_fontBig),
                                     m_ui.getTextWidth(widenText(kVersionText), m_ui.m_fontSmall));
        const float right = static_cast<float>(m_iWindowWidth) - 10.0f;
        return {"version label", vec2(right - width, static_cast<float>(m_iWindowHeight) - 40.0f), vec2(width, 35.0f)};
    }
    // The menu's visible widgets and the credits, the link kept apart: it
    // belongs inside the credits.
    std::vector<area> shownAreas()
    {
        std::vector<area> out;
        for (uiBox* child : menu().m_aChildren) {
            if (!child->m_bVisible || child == menu().m_pBugReportLink) continue;
            // A link's width follows its text once it is updated.
            if (auto* link = dynamic_cast<uiTextLink*>(child)) link->update();
            vec2 size = child->m_vSize;
            // A label takes the line its text covers, not its nominal box.
            if (auto* label = dynamic_cast<uiStatic*>(child)) {
                font& f = label->m_bBigFont ? m_ui.m_fontBig : m_ui.m_fontSmall;
                size = vec2(m_ui.getTextWidth(label->m_sText, f), static_cast<float>(f.nominalSize() + 3));
            }
            out.push_back({layoutUtf8(child->m_sText) + " " + layoutUtf8(child->m_sTooltip), child->m_vPosition, size});
        }
        out.push_back({"credits", menu().m_credits.position, menu().m_credits.size});
        out.push_back(versionLabel());
        return out;
    }
    void expectOwnPlaces(const std::string& page)
    {
        SCOPED_TRACE(page);
        const std::vector<area> areas = shownAreas();
        for (size_t i = 0; i < areas.size(); ++i) {
            EXPECT_TRUE(inside(areas[i], window())) << areas[i].what;
            for (size_t j = i + 1; j < areas.size(); ++j)
                EXPECT_FALSE(overlap(areas[i], areas[j])) << areas[i].what << " and " << areas[j].what;
        }
        uiTextLink& link = *menu().m_pBugReportLink;
        link.update();
        EXPECT_TRUE(inside({"link", link.m_vPosition, link.m_vSize}, areas[areas.size() - 2])) << "the link";
    }
};

TEST_P(MainMenuLayout, EveryPageKeepsItsWidgetsTheCreditsAndTheVersionLabelOnScreenApart)
{
    uiMainMenu& m = menu();
    struct pageCase {
        const char* name;
        chunk_array<uiBox*>* widgets;
    };
    const pageCase pages[] = {{"title", &m.m_aTitlePage},     {"new game", &m.m_aNewGamePage},
                              {"load", &m.m_aLoadPage},       {"save", &m.m_aSavePage},
                              {"options", &m.m_aOptionsPage}, {"key bindings", &m.m_aKeyBindingsPage},
                              {"audio", &m.m_aAudioPage}};
    for (const pageCase& p : pages) {
        m.showTitlePage();
        if (p.widgets != &m.m_aTitlePage) {
            setPageVisible(m.m_aTitlePage, false);
            setPageVisible(*p.widgets, true);
        }
        expectOwnPlaces(p.name);
    }
}

// The save folder's label shows a path far longer than itself with its
// middle left out; the tooltip has it whole.
TEST_P(MainMenuLayout, TheSaveFolderLabelFitsItsBox)
{
    uiBox* label = menu().m_aLoadPage[0];
    EXPECT_LE(m_ui.getTextWidth(label->m_sText, m_ui.m_fontSmall), label->m_vSize.x);
    EXPECT_EQ(layoutUtf8(label->m_sTooltip), layoutUtf8(gUserDirectory + wstr(u"/save/")));
}

// The copy button clears the minimap's button column however narrow the
// window.
TEST_P(MainMenuLayout, TheCopyButtonStandsClearOfTheMinimapColumn)
{
    uiBox& copy = *world().m_pCopyButton;
    const area button{"copy", copy.m_vPosition, copy.m_vSize};
    EXPECT_TRUE(inside(button, window()));
    auto& miniMap = *static_cast<uiMiniMap*>(world().m_pMiniMap);
    for (uiButton* column : miniMap.m_apButtons)
        EXPECT_FALSE(overlap(button, {"column", column->m_vPosition, column->m_vSize}));
    EXPECT_FALSE(overlap(button, {"build bar", world().m_pBuildBar->m_vPosition, world().m_pBuildBar->m_vSize}));
}

INSTANTIATE_TEST_SUITE_P(CommonWindows, MainMenuLayout,
                         ::testing::Values(windowCase{1280, 720, false}, windowCase{1280, 800, false},
                                           windowCase{1280, 720, true}, windowCase{1280, 800, true},
                                           windowCase{1920, 1080, false}),
                         [](const ::testing::TestParamInfo<windowCase>& suite) {
                             std::string name = describe(suite.param);
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

} // namespace
