#include "tests/hud/selection_panels_world.h"

#include "app/localisation.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_static.h"
#include "core/number_text.h"
#include "hud/build_bar_types.h"
#include "hud/ui_mini_map.h"
#include "menus/menu_lists.h"
#include "menus/ui_main_menu.h"
#include "render/map_view_hints.h"
#include "settings/first_start.h"
#include "text/translation_table.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/png_writer.h"

#include "tests/support/test_paths.h"
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// One text of a fixed box: the room the box leaves it and its own width
// in the game's font.
struct caption {
    std::string where;
    wstr text;
    font* face;
    float width;
    float room;
};

// A screen the HUD is checked on, in one language, at the UI scale a first
// start takes for it.
struct layoutCase {
    bool ukrainian;
    int width, height;
};

// The HUD and the menus as the game builds them, in English or in Ukrainian,
// with the game's own faces at their game sizes.
class CaptionFit : public selectionPanels, public ::testing::WithParamInterface<layoutCase> {
protected:
    std::vector<caption> m_aCaptions;

    void SetUp() override
    {
        gpMorvena = &m_ui;
        if (GetParam().ukrainian) {
            m_ui.m_aLanguages.push(new language(str("Ukrainian")));
            m_ui.loadLanguage("Ukrainian", gaTranslationTable);
            m_ui.selectLanguage("Ukrainian");
            setTranslateHook(&::translate);
        }
        start(GetParam().width, GetParam().height, uiScaleFittingScreen(GetParam().width, GetParam().height));
    }
    void TearDown() override
    {
        selectionPanels::TearDown();
        setTranslateHook(nullptr);
    }
    const char* languageName() const { return GetParam().ukrainian ? "Ukrainian" : "English"; }

    void add(const std::string& where, const wstr& text, font& f, float room)
    {
        if (text.isEmpty()) return;
        m_aCaptions.push_back({where, text, &f, m_ui.getTextWidth(text, f), room});
    }
    font& fontOf(bool big) { return big ? m_ui.m_fontBig : m_ui.m_fontSmall; }

    // The build bar's titles, wrapped as its buttons wrap them.
    void addBuildBarTitles()
    {
        std::vector<wstr> titles;
        for (const buildBarType& row : gaBuildBarTable) titles.push_back(hud::tr(row.m_szTitle));
        titles.push_back(hud::tr("Next", "page@"));
        titles.push_back(hud::tr("Previous", "page@"));
        for (const wstr& title : titles) {
            const std::vector<wstr> lines =
                titleLines(title, hud::scaled(kBuildingTitleWidth), [](const wstr& t) { return hud::textWidth(t); });
            EXPECT_LE(lines.size(), 3u) << narrow(title);
            // Lines wrap at 90 px; a word that cannot wrap still has the
            // button's width.
            for (const wstr& line : lines)
                add("build bar: " + narrow(title), line, m_ui.m_fontSmall, hud::scaled(103.0f));
        }
    }
    // The buttons and one-line labels of every menu page; a check box or a
    // link sizes itself to its caption.
    void addMenuWidgets()
    {
        auto& menu = *static_cast<uiMainMenu*>(world().m_pMainMenu);
        for (uiBox* child : menu.m_aChildren) {
            if (dynamic_cast<uiCheckBox*>(child)) continue;
            if (auto* button = dynamic_cast<uiButton*>(child))
                add("menu button", button->m_sText, fontOf(button->m_bBigFont), button->m_vSize.x - 4.0f);
            else if (auto* label = dynamic_cast<uiStatic*>(child); label && !label->m_bRightAligned)
                add("menu label", label->m_sText, fontOf(label->m_bBigFont), label->m_vSize.x);
        }
        // A binding's name ends at its right edge and must not reach left of
        // the list; its key fills the button beside it.
        for (uiBox* row : menu.m_pHotkeysList->m_aChildren)
            for (uiBox* child : row->m_aChildren) {
                if (auto* label = dynamic_cast<uiStatic*>(child))
                    add("key binding", label->m_sText, fontOf(label->m_bBigFont),
                        label->m_vPosition.x - menu.m_pHotkeysList->m_vPosition.x);
                else if (auto* key = dynamic_cast<uiButton*>(child))
                    add("key button", key->m_sText, fontOf(key->m_bBigFont), key->m_vSize.x - 4.0f);
            }
    }
    // The captioned buttons of the building panel for a few kinds, and of
    // the control panel's economy page.
    void addPanelButtons()
    {
        const auto buttonsOf = [&](const char* where, const uiBox& box) {
            for (uiBox* child : box.m_aChildren)
                if (auto* button = dynamic_cast<uiButton*>(child); button && !dynamic_cast<uiCheckBox*>(child))
                    add(where, button->m_sText, fontOf(button->m_bBigFont), button->m_vSize.x - 4.0f);
        };
        for (const char* type : {"building_warehouse", "building_smithy", "building_granary", "building_house"}) {
            panelBuilding* b = building(type);
            b->m_bHasTransportOptions = true;
            b->m_iMaxWorkers = 2;
            b->stock(ent::resource::WOOD, 3);
            select(b);
            buttonsOf(type, panel());
        }
        buttonsOf("economy page", *world().aControlPanels[0]);
    }

    // The tightest texts in their boxes, drawn with the game's glyphs, for a
    // person to look at beside the build tree.
    void saveContactSheet(std::vector<caption> tightest) const
    {
        std::sort(tightest.begin(), tightest.end(),
                  [](const caption& a, const caption& b) { return a.room - a.width < b.room - b.width; });
        tightest.resize(std::min<size_t>(tightest.size(), 24));
        const int rowHeight = 28;
        content::Image sheet(420, rowHeight * static_cast<int>(tightest.size()) + 8, 4,
                             content::Colour{235, 228, 212, 255});
        for (size_t i = 0; i < tightest.size(); ++i) {
            const caption& c = tightest[i];
            const int top = 4 + static_cast<int>(i) * rowHeight;
            const int room = static_cast<int>(c.room);
            sheet.frameRect(8, top, 9 + room, top + rowHeight - 3, 1, content::Colour{150, 120, 90, 255});
            int pen = 8 + std::max(0, (room - static_cast<int>(c.width)) / 2);
            const int baseline = top + 4 + c.face->nominalSize();
            for (int k = 0; k < c.text.length(); ++k) {
                glyphCell cell;
                rasterizeGlyph(c.face->m_face, c.text.c_str()[k], c.face->cellSide(), cell);
                for (int y = 0; y < cell.side; ++y)
                    for (int x = 0; x < cell.side; ++x) {
                        const int px = pen + cell.left + x;
                        const int py = baseline - (cell.top - 4) + y;
                        const int cover = cell.pixels[static_cast<size_t>(y * cell.side + x)];
                        if (cover > 0)
                            sheet.blend(px, py, content::Colour{20, 20, 20, 255}, static_cast<float>(cover) / 255.0f);
                    }
                pen += cell.advance;
            }
        }
        const std::filesystem::path folder = std::filesystem::path(testGameDir()).parent_path();
        const std::string name = std::string("caption_fit_") + (GetParam().ukrainian ? "uk" : "en") + "_" +
                                 std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) + ".png";
        EXPECT_TRUE(content::writePng(folder, name, sheet));
    }
};

TEST_P(CaptionFit, EveryCaptionTitleAndLabelFitsItsBox)
{
    addBuildBarTitles();
    addMenuWidgets();
    addPanelButtons();
    ASSERT_GT(m_aCaptions.size(), 150u);
    std::string tooWide;
    for (const caption& c : m_aCaptions)
        if (c.width > c.room)
            tooWide += c.where + ": \"" + narrow(c.text) + "\" " + std::to_string(static_cast<int>(c.width)) +
                       " px in " + std::to_string(static_cast<int>(c.room)) + "\n";
    EXPECT_TRUE(tooWide.empty()) << languageName() << " texts wider than their boxes:\n" << tooWide;
    saveContactSheet(m_aCaptions);
}

// A frame of the HUD as it stands on the screen, named for a failure message.
struct hudFrameSeen {
    std::string name;
    vec2 position, size;
    bool meets(const hudFrameSeen& o) const
    {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
};

// Every reminder the chain can show, as the first down the left side.
std::vector<reminder> everyReminder()
{
    const char* const texts[] = {"Choose a location for your settlers camp",
                                 "Build a forestry for wood production",
                                 "Build houses for all families in the camp before winter comes",
                                 "You're running out of nails. Need to build smithy",
                                 "Your smithy requires fuel to work. Build a charcoal pile",
                                 "Your carts are wearing out. Build a carpentry to repair them",
                                 "Hire at least two workers at your forestry",
                                 "Build a thatchery to produce thatch for your houses",
                                 "Create a clay pit to dig clay for your houses",
                                 "You're running out of iron. Build a trading post to be able to import it",
                                 "No plot for burial"};
    std::vector<reminder> list;
    for (const char* text : texts)
        list.push_back({translated(text), translated("Thatch left: %i"), "ui_reminder_camp.png"});
    return list;
}

// A level running with its camp founded, sites in the build queue, any one
// reminder first down the left side and a building's or a citizen's panel
// open: no frame or control covers another, and each stays on the screen.
TEST_P(CaptionFit, NoPanelBarOrReminderCoversAnotherOrRunsOffTheScreen)
{
    uiMapView& w = world();
    w.m_bLevelStarted = true;
    w.m_bCampFounded = true;
    w.onCampFounded();
    for (uiBox* shown : {w.m_pMiniMap, w.m_pStateBar}) shown->setVisible(true);
    for (const char* type : {"building_hata", "building_well", "building_forestry", "building_clay_pit"})
        queue().addItem(site(type));
    settle();

    const auto frame = [](const std::string& name, const uiBox* box) {
        return hudFrameSeen{name, box->m_vPosition, box->m_vSize};
    };
    // The minimap's frame holds its map and the column of its buttons.
    std::vector<hudFrameSeen> hud{frame("build bar", w.m_pBuildBar), frame("copy button", w.m_pCopyButton),
                                  frame("state bar", w.m_pStateBar)};
    for (uiButton* button : static_cast<uiMiniMap*>(w.m_pMiniMap)->m_apButtons)
        hud.push_back(frame("minimap button \"" + narrow(button->m_sTooltip) + "\"", button));
    for (int i = 0; i < queue().itemCount(); ++i) hud.push_back(frame("build queue item", queue().item(i)));
    select(building("building_warehouse"));
    hud.push_back(frame("building panel", &panel()));
    select(citizen());
    hud.push_back(frame("citizen panel", &agentPanel()));

    const vec2 screen(static_cast<float>(GetParam().width), static_cast<float>(GetParam().height));
    std::set<std::string> faults;
    for (const reminder& r : everyReminder()) {
        const std::vector<reminderBox> boxes = reminderBoxes(w, {r});
        ASSERT_EQ(boxes.size(), 1u);
        const reminderBox& box = boxes[0];
        for (const wstr& line : box.m_aLines)
            if (m_ui.getTextWidth(line, m_ui.m_fontBig) > box.m_vSize.x - hud::scaled(70))
                faults.insert("a reminder's line runs off its box: " + narrow(line));
        std::vector<hudFrameSeen> frames = hud;
        frames.push_back({"reminder \"" + narrow(r.m_sText) + "\"", box.m_vPosition, box.m_vSize});
        for (size_t i = 0; i < frames.size(); ++i) {
            const hudFrameSeen& a = frames[i];
            if (a.position.x < 0 || a.position.y < 0 || a.position.x + a.size.x > screen.x ||
                a.position.y + a.size.y > screen.y)
                faults.insert(a.name + " runs off the screen");
            // Only one side panel is open at a time.
            for (size_t j = i + 1; j < frames.size(); ++j)
                if (a.meets(frames[j]) && !(a.name == "building panel" && frames[j].name == "citizen panel"))
                    faults.insert(a.name + " covers " + frames[j].name);
        }
    }
    std::string listed;
    for (const std::string& fault : faults) listed += fault + "\n";
    EXPECT_TRUE(faults.empty()) << languageName() << " at " << GetParam().width << " x " << GetParam().height
                                << ", UI scale " << m_ui.m_flUIScale << ":\n"
                                << listed;
}

// The full-HD screen the art is made for, and 1280 x 800, where a first
// start takes a smaller UI scale to fit the panels.
INSTANTIATE_TEST_SUITE_P(BothLanguages, CaptionFit,
                         ::testing::Values(layoutCase{false, 1920, 1080}, layoutCase{true, 1920, 1080},
                                           layoutCase{false, 1280, 800}, layoutCase{true, 1280, 800}),
                         [](const ::testing::TestParamInfo<layoutCase>& suite) {
                             return std::string(suite.param.ukrainian ? "Ukrainian" : "English") +
                                    std::to_string(suite.param.width) + "x" + std::to_string(suite.param.height);
                         });

} // namespace
