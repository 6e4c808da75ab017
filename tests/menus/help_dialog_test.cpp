/*
 * Checks the help dialog's contents page, its pages for topics and buildings, and the links
 * between them. The fixture replaces the global building catalogue with five made-up entries after
 * the menu has been built, and the dialog picks them up when it builds a page. Tests open pages by
 * name or by a click, then read the title and the page's boxes without the scroll bar. The
 * catalogue is shared by the whole process, so TearDown puts the saved copy back.
 */
#include "menu_fixture.h"

#include "app/ui/ui_text_link.h"
#include "buildings/catalogue.h"
#include "menus/ui_help_dialog.h"
#include "text/help_topics.h"

#include <cmath>

namespace {

std::string helpUtf8(const wstr& text) { return std::string(wideToUtf8(text).c_str()); }

catalogue_entry helpEntry(const char* name, const wstr& title, const char16_t* helpEn)
{
    catalogue_entry entry;
    entry.m_sName = str(name);
    entry.m_sTitle = title;
    entry.m_sHelpTextEn = wstr(helpEn);
    // The entries all have Ukrainian help, including the one whose English text is empty, so its
    // absence from the contents page depends on the English text alone.
    entry.m_sHelpTextUk = wstr(u"довідка");
    return entry;
}

class HelpDialog : public menuTest {
protected:
    void SetUp() override
    {
        menuTest::SetUp();
        m_savedCatalogue = gaCatalogue;
        gaCatalogue.clear();
        // The entries are pushed out of order, and neither this order nor the names gives the
        // expected list; the titles do. Compared by code unit, "Z" (90) comes before "a" (97), and
        // "К" (1050) after both.
        gaCatalogue.push(helpEntry("building_z", wstr(u"Zebra stable"), u"Zebras."));
        gaCatalogue.push(helpEntry("building_a2", wstr(u"apple press"), u"Apples."));
        gaCatalogue.push(helpEntry("building_a1", wstr(u"apple"), u"Apple."));
        gaCatalogue.push(helpEntry("building_cyr", utf8ToWide(str("Кузня")), u"Forge."));
        gaCatalogue.push(helpEntry("building_quiet", wstr(u"Aardvark pen"), u""));
        m_pHelp = dynamic_cast<uiHelpDialog*>(world().m_pHelpDialog);
        ASSERT_NE(m_pHelp, nullptr);
    }
    void TearDown() override
    {
        gaCatalogue = m_savedCatalogue;
        menuTest::TearDown();
    }
    // The scroll bar is a child of the text box too. Leaving it out lets tests count boxes and
    // pick them by index.
    std::vector<uiBox*> pageBoxes()
    {
        std::vector<uiBox*> out;
        for (uiBox* child : m_pHelp->m_pTextBox->m_aChildren)
            if (!m_pHelp->m_pTextBox->isScrollBar(child)) out.push_back(child);
        return out;
    }
    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (uiBox* box : pageBoxes()) out.push_back(helpUtf8(box->m_sText));
        return out;
    }
    chunk_array<catalogue_entry> m_savedCatalogue;
    uiHelpDialog* m_pHelp = nullptr;
};

TEST_F(HelpDialog, ContentsListTopicsThenBuildingsSortedByUnits)
{
    m_pHelp->showPage(str("index"));
    EXPECT_EQ(helpUtf8(m_pHelp->m_wsTitle), "Help");
    EXPECT_EQ(texts(), (std::vector<std::string>{"Moving resources", "Seasonal hiring", "Reporting bugs",
                                                 "Buildings:", "Zebra stable", "apple", "apple press", "Кузня"}))
        << "upper case before lower, a prefix first, Cyrillic last, no kind without English help";
    const float top = m_pHelp->m_pTextBox->m_vPosition.y;
    const std::vector<uiBox*> boxes = pageBoxes();
    EXPECT_FLOAT_EQ(boxes[1]->m_vPosition.y - top, m_ui.scaled(20));
    EXPECT_FLOAT_EQ(boxes[3]->m_vPosition.y - top, m_ui.scaled(80));
    EXPECT_FLOAT_EQ(boxes[4]->m_vPosition.y - top, m_ui.scaled(120));
}

TEST_F(HelpDialog, PagesForTopicsBuildingsAndUnknownNames)
{
    struct row {
        const char* what;
        std::function<void()> open;
        std::string title;
        std::string text;
    };
    const row rows[] = {
        {"topic", [&] { m_pHelp->showPage(str("Seasonal hiring")); }, "Seasonal hiring", ""},
        {"unknown page", [&] { m_pHelp->showPage(str("No such page")); }, "No such page", "No such page"},
        {"building", [&] { m_pHelp->showBuildingHelp(str("building_z")); }, "Zebra stable", "Zebras."},
        {"unknown type", [&] { m_pHelp->showBuildingHelp(str("building_none")); }, "", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        r.open();
        EXPECT_EQ(helpUtf8(m_pHelp->m_wsTitle), r.title);
        const std::vector<std::string> shown = texts();
        // A page consists of its text and the link back, even for an unknown name. The check must
        // stop the test, since the lines below index both boxes.
        ASSERT_EQ(shown.size(), 2u);
        // An empty text in the table means that the page's text is not compared.
        if (!r.text.empty()) {
            EXPECT_EQ(shown[0], r.text);
        }
        EXPECT_EQ(shown[1], "< To contents");
        ASSERT_NE(m_pHelp->m_pTextBox->m_pText, nullptr);
        EXPECT_FLOAT_EQ(pageBoxes()[1]->m_vPosition.y,
                        m_pHelp->m_pTextBox->m_vPosition.y + m_pHelp->m_pTextBox->m_pText->m_vSize.y);
    }
}

TEST_F(HelpDialog, ToContentsRebuildsFromItsOwnLinkAndClosingReturnsTheKeys)
{
    m_pHelp->showBuildingHelp(str("building_a1"));
    m_pHelp->setVisible(true);
    // The click replaces the page's boxes, the clicked link among them. Pointers from before it
    // are stale, so pageBoxes is asked again for the next click.
    click(*pageBoxes()[1]);
    EXPECT_EQ(helpUtf8(m_pHelp->m_wsTitle), "Help");
    // Three topics, the heading and four buildings make eight.
    EXPECT_EQ(texts().size(), 8u);
    click(*pageBoxes()[0]);
    EXPECT_EQ(helpUtf8(m_pHelp->m_wsTitle), "Moving resources");
    m_pHelp->setVisible(false);
    EXPECT_EQ(m_ui.m_pFocused, &world());
}

TEST_F(HelpDialog, BackgroundByScaleAndTopicsByLanguage)
{
    EXPECT_STREQ(uiHelpDialog::backgroundName(1.0f), "ui_options_bg_1080.png");
    EXPECT_STREQ(uiHelpDialog::backgroundName(1.25f), "ui_options_bg_4k.png");

    // The dialog chooses its topics while it is constructed. The language is set just for that
    // moment and cleared before the local object goes away, and the dialog built earlier keeps its
    // English topics.
    language ukrainian(str("Ukrainian"));
    m_ui.m_pLanguage = &ukrainian;
    uiHelpDialog dialog(vec2(100, 100), vec2(503, 715));
    m_ui.m_pLanguage = nullptr;
    ASSERT_EQ(dialog.m_topics.m_aRecords.size(), gaHelpTopicsUkrainian.size());
    EXPECT_EQ(helpUtf8(dialog.m_topics.m_aRecords[0].m_sText), helpUtf8(gaHelpTopicsUkrainian[0].m_sText));
    EXPECT_EQ(helpUtf8(m_pHelp->m_topics.m_aRecords[0].m_sText), "Moving resources");
}

TEST_F(HelpDialog, TheBugReportLinkOpensItsTopic)
{
    {
        // The handler is called directly and not through click, so the dispatch scope is opened by
        // hand. It ends before the checks are made.
        morvena::dispatchScope dispatch(m_ui);
        menu().m_pBugReportLink->onLeftUp();
    }
    EXPECT_TRUE(m_pHelp->m_bVisible);
    EXPECT_EQ(helpUtf8(m_pHelp->m_wsTitle), "Reporting bugs");
}

} // namespace
