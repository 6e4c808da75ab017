/*
 * Fills one modal help window with either a contents page of links or a single text. Each page
 * change clears the text box, adds children at offsets from its position and then sums their
 * heights for the scroll range. A click on a link calls showPage or showBuildingHelp again, so the
 * player moves between pages inside the same dialog. The static openers find that dialog through
 * gpMap, fill it first and show it afterwards.
 */
#include "menus/ui_help_dialog.h"
#include "app/localisation.h"

#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_skin.h"
#include "app/ui/ui_text_link.h"
#include "buildings/catalogue.h"
#include "menus/menu_textures.h"
#include "platform/gl_functions.h"
#include "settings/settings.h"
#include "text/help_topics.h"
#include "world/map_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const vec3 kHelpTitleColour(0.2f, 0.2f, 0.2f);
const vec3 kHelpLinkHover(0.484375f, 0.328125f, 0.25f);
const vec3 kBuildingsColour(0.1953125f, 0.1953125f, 0.1953125f);

float helpPx(float v) { return gpMorvena->scaled(v); }

// Any other language, or none loaded, counts as not Ukrainian, and the dialog then takes the
// English topics.
bool ukrainianSelected()
{
    return gpMorvena && gpMorvena->m_pLanguage && gpMorvena->m_pLanguage->m_sName == "Ukrainian";
}

// By 16-bit units as unsigned numbers, a prefix first: the same order on
// every system, whatever its locale.
bool titleBefore(const wstr& a, const wstr& b)
{
    const char16_t* pa = a.c_str();
    const char16_t* pb = b.c_str();
    return std::lexicographical_compare(pa, pa + a.length(), pb, pb + b.length());
}

} // namespace

uiHelpTextStatic::uiHelpTextStatic(const vec2& position, const vec2& size) : uiStatic(position, size, wstr(), true) {}

// Runs the same layout as draw() but with the last flag set, and keeps the height it returns.
// Width and font must stay the same in both calls, or the box would no longer fit the text it
// draws.
void uiHelpTextStatic::setText(const wstr& text)
{
    m_sText = text;
    morvena& ui = *gpMorvena;
    m_vSize.y = ui.drawTextBox(m_sText, m_vPosition, m_vSize.x, false, m_vColor, ui.m_fontBig, true, true);
}

void uiHelpTextStatic::draw()
{
    if (!m_bVisible) return;
    morvena& ui = *gpMorvena;
    ui.drawTextBox(m_sText, m_vPosition, m_vSize.x, false, m_vColor, ui.m_fontBig, true, false);
}

// Sums heights instead of looking for the lowest edge, so it relies on the children being stacked
// without overlap; the starting 50 covers gaps between them. Before scaling, 10 topics, the
// heading and 30 buildings give 50 + 200 + 40 + 600 = 890, while the last link ends at 860.
void uiHelpScrollableBox::updateContentHeight()
{
    float height = helpPx(50);
    for (uiBox* child : m_aChildren)
        if (!isScrollBar(child)) height += child->m_vSize.y;
    m_vFixedContentSize.y = height;
    resetScroll();
}

const char* uiHelpDialog::backgroundName(float uiScale)
{
    return uiScale <= 1.0f ? "ui_options_bg_1080.png" : "ui_options_bg_4k.png";
}

uiHelpDialog::uiHelpDialog(const vec2& framePosition, const vec2& frameSize) : uiModalDialog(framePosition, frameSize)
{
    // Names the base class to go past this class's own override, which would move the focus to the
    // map while the dialog is still being built.
    uiModalDialog::setVisible(false);
    m_iBackground = loadMenuTexture(backgroundName(gSettings.flUIScale));

    const vec2 p = framePosition;
    const vec2 w = frameSize;
    auto* close = new uiMenuButton(vec2(p.x + w.x / 2 - helpPx(72) - helpPx(1), p.y + w.y - helpPx(60)),
                                   gpMorvena->scaledSize(vec2(145, 42)), translated("Close"));
    close->setOnClick([this](uiBox*) { setVisible(false); });
    addChild(close);

    m_pTextBox = new uiHelpScrollableBox(vec2(p.x + helpPx(40), p.y + helpPx(100)),
                                         vec2(w.x - helpPx(80) + helpPx(12), w.y - helpPx(180)));
    m_pTextBox->m_vFixedContentSize = vec2(w.x - helpPx(80), w.y - helpPx(200));
    addChild(m_pTextBox);

    m_topics.m_sName = str(ukrainianSelected() ? "Ukrainian" : "English");
    m_topics.addRecords(ukrainianSelected() ? gaHelpTopicsUkrainian : gaHelpTopicsEnglish);
    // Opened with no page asked for, it shows the contents.
    showPage(str(helpPage::CONTENTS));
}

void uiHelpDialog::setVisible(bool visible)
{
    uiModalDialog::setVisible(visible);
    // Keys go back to the town once help is closed.
    if (!visible && gpMap && gpMorvena) gpMorvena->setFocus(gpMap);
}

void uiHelpDialog::clearPage()
{
    m_pTextBox->clear();
    // The page text was one of the children just cleared, so the pointer must not outlive it.
    m_pTextBox->m_pText = nullptr;
    m_pTextBox->updateContentHeight();
}

void uiHelpDialog::addLink(const vec2& offset, const vec2& size, const wstr& text, callback onClick)
{
    auto* link = new uiTextLink(m_pTextBox->m_vPosition + offset, size);
    link->m_sText = text;
    link->m_bBigFont = true;
    link->m_vLinkColor = vec3(0, 0, 0);
    link->m_vHoverColor = kHelpLinkHover;
    link->setOnClick(std::move(onClick));
    m_pTextBox->addChild(link);
}

void uiHelpDialog::showText(const wstr& title, const wstr& text)
{
    clearPage();
    m_wsTitle = title;
    auto* page = new uiHelpTextStatic(m_pTextBox->m_vPosition, vec2(m_pTextBox->m_vSize.x - helpPx(22), helpPx(20)));
    m_pTextBox->addChild(page);
    // Replaces the 20 high placeholder size with the wrapped height. The link below is placed by
    // that height, so the text has to be set before addLink.
    page->setText(text);
    m_pTextBox->m_pText = page;
    // The link rebuilds the contents, which deletes the link itself: the UI
    // system defers that deletion until the click has been handled.
    addLink(vec2(0, page->m_vSize.y), gpMorvena->scaledSize(vec2(200, 20)), translated("< To contents"),
            [this](uiBox*) { showPage(str(helpPage::CONTENTS)); });
    m_pTextBox->updateContentHeight();
}

// A topic's title and body are both looked up before showText clears the old page. Only the
// contents page is built here from links.
void uiHelpDialog::showPage(const str& name)
{
    if (!(name == helpPage::CONTENTS)) {
        wstr title;
        wstr body;
        m_topics.translate(title, name, str(""));
        m_topics.getBody(body, name);
        showText(title, body);
        return;
    }
    clearPage();
    m_wsTitle = translated("Help");
    const float width = m_pTextBox->m_vSize.x - helpPx(22);
    const int n = m_topics.m_aRecords.size();
    for (int k = 0; k < n; ++k) {
        // Copied for the lambda, which runs long after this loop variable is gone.
        const str key = m_topics.m_aRecords[k].m_sKey;
        addLink(vec2(0, helpPx(20.0f * static_cast<float>(k))), vec2(width, helpPx(20)), m_topics.m_aRecords[k].m_sText,
                [this, key](uiBox*) { showPage(key); });
    }
    auto* heading = new uiStatic(m_pTextBox->m_vPosition + vec2(0, helpPx(20.0f * static_cast<float>(n) + 20)),
                                 vec2(width, helpPx(40)), translated("Buildings:"), true);
    heading->m_vColor = kBuildingsColour;
    m_pTextBox->addChild(heading);

    // Sorts pointers, so the catalogue itself keeps its order; the stable sort leaves entries with
    // equal titles in that order.
    std::vector<const catalogue_entry*> sorted;
    for (const catalogue_entry& entry : gaCatalogue) sorted.push_back(&entry);
    std::stable_sort(sorted.begin(), sorted.end(), [](const catalogue_entry* a, const catalogue_entry* b) {
        return titleBefore(a->m_sTitle, b->m_sTitle);
    });
    int j = 0;
    for (const catalogue_entry* entry : sorted) {
        // An entry without an English help text gets no link, whatever the language. Since j
        // counts just the links made, a skipped entry leaves no gap.
        if (entry->m_sHelpTextEn.isEmpty()) continue;
        // With 10 topics the heading starts at 220 and is 40 high, so the first building link
        // lands at 200 + 60 = 260 and the next at 280, before scaling.
        const float y = helpPx(20.0f * static_cast<float>(n) + 60 + 20.0f * static_cast<float>(j));
        ++j;
        const str type = entry->m_sName;
        addLink(vec2(0, y), vec2(width, helpPx(20)), entry->m_sTitle, [this, type](uiBox*) { showBuildingHelp(type); });
    }
    m_pTextBox->updateContentHeight();
}

void uiHelpDialog::showBuildingHelp(const str& typeName)
{
    showText(getCatalogueTitle(typeName), getCatalogueHelpText(typeName));
}

namespace {

// Null without a map, or when the map's dialog is of another type; both openers then do nothing.
uiHelpDialog* worldHelpDialog() { return gpMap ? dynamic_cast<uiHelpDialog*>(gpMap->m_pHelpDialog) : nullptr; }

// Shown twice, the dialog would wait below itself on the modal stack and
// take the clicks after it is closed.
void showOnce(uiHelpDialog& help)
{
    if (!help.m_bVisible) help.setVisible(true);
}

} // namespace

void uiHelpDialog::open(const char* page)
{
    uiHelpDialog* help = worldHelpDialog();
    if (!help) return;
    help->showPage(str(page));
    showOnce(*help);
}

void uiHelpDialog::openForBuilding(const str& typeName)
{
    uiHelpDialog* help = worldHelpDialog();
    if (!help) return;
    help->showBuildingHelp(typeName);
    showOnce(*help);
}

void uiHelpDialog::draw()
{
    if (!m_bVisible) return;
    morvena& ui = *gpMorvena;
    ui.bindSkinTexture(kSkinWhite);
    ui.drawRect(m_vPosition, m_vSize, vec3(0, 0, 0), 0.5f);
    if (m_iBackground != -1) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_iBackground));
        ui.drawImage(m_vFramePosition, m_vFrameSize, 0, 1.0f);
    }
    const float width = ui.getTextWidth(m_wsTitle, ui.m_fontTitle);
    ui.drawText(m_wsTitle, m_vFramePosition.x + (m_vFrameSize.x - width) * 0.5f, m_vFramePosition.y + helpPx(27),
                kHelpTitleColour, ui.m_fontTitle, false);
    // The children come last so that they lie over the dimming, the picture and the title.
    uiBox::draw();
}
