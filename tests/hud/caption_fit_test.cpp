#include "tests/hud/selection_panels_world.h"

#include "app/localisation.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_static.h"
#include "core/number_text.h"
#include "hud/build_bar_types.h"
#include "menus/menu_lists.h"
#include "menus/ui_main_menu.h"
#include "text/translation_table.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/png_writer.h"

#include <algorithm>
#include <filesystem>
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

// The HUD and the menus as the game builds them at scale 1, in English or
// in Ukrainian, with the game's own faces at their game sizes.
class CaptionFit : public selectionPanels, public ::testing::WithParamInterface<bool> {
protected:
    std::vector<caption> m_aCaptions;

    void SetUp() override
    {
        gpMorvena = &m_ui;
        if (GetParam()) {
            m_ui.m_aLanguages.push(new language(str("Ukrainian")));
            m_ui.loadLanguage("Ukrainian", gaTranslationTable);
            m_ui.selectLanguage("Ukrainian");
            setTranslateHook(&::translate);
        }
        selectionPanels::SetUp();
    }
    void TearDown() override
    {
        selectionPanels::TearDown();
        setTranslateHook(nullptr);
    }
    const char* languageName() const { return GetParam() ? "Ukrainian" : "English"; }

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
                titleLines(title, kBuildingTitleWidth, [](const wstr& t) { return hud::textWidth(t); });
            EXPECT_LE(lines.size(), 3u) << narrow(title);
            // Lines wrap at 90 px; a word that cannot wrap still has the
            // button's width.
            for (const wstr& line : lines) add("build bar: " + narrow(title), line, m_ui.m_fontSmall, 103.0f);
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
        const std::filesystem::path folder = std::filesystem::path(VADREL_GAME_DIR).parent_path();
        const std::string name = std::string("caption_fit_") + (GetParam() ? "uk" : "en") + ".png";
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

INSTANTIATE_TEST_SUITE_P(BothLanguages, CaptionFit, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& suite) {
    return std::string(suite.param ? "Ukrainian" : "English");
});

} // namespace
