/*
 * Runs the bar of building categories and the popup that slides up above it. addCategories makes
 * the buttons of all categories and pages beforehand, hidden, as children of the popup; selecting
 * a category sizes the popup for its first page and shows that page, and the page buttons swap one
 * page for another. Clicking a building closes the popup and hands its type to the map for
 * placement. The constructor must come first, since it creates the popup and the page array that
 * addCategories fills, and m_iOpenCategory, -1 when closed, tells the methods which pages to act
 * on.
 */
#include "hud/ui_build_bar.h"

#include "app/localisation.h"
#include "app/morvena.h"
#include "app/ui/ui_easing.h"
#include "buildings/catalogue.h"
#include "buildings/construction_variants.h"
#include "core/number_text.h"
#include "hud/build_bar_types.h"
#include "hud/hud_drawing.h"
#include "menus/ui_help_dialog.h"
#include "save/level_settings.h"
#include "world/map_view.h"
#include "world/spatial_lookups.h"

#include <algorithm>
#include <cmath>

namespace {

const vec3 kBrown{0.3125f, 0.12890625f, 0.05859375f};
const vec3 kCategoryGrey{0.2f, 0.2f, 0.2f};
const vec3 kBuiltGrey{0.1953125f, 0.1953125f, 0.1953125f};

bool startsWithAny(const str& type, std::initializer_list<const char*> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const char* p) { return type.startsWith(str(p)); });
}

// A scale of exactly 1 still takes the smaller picture.
const char* sized(const char* at1080, const char* at4k) { return hud::scale() <= 1.0f ? at1080 : at4k; }

// Makes a small button at the owner's right edge, with three pictures named from the stem. It
// starts hidden; the owner's update shows it while the pointer is inside the owner.
uiButton* makeCornerButton(uiBuildingButton& owner, float y, const char* stem, const char* tip)
{
    const float side = std::round(24.5f * hud::scale());
    auto* button = new uiButton(owner.m_vPosition + vec2(owner.m_vSize.x - hud::scaled(26), hud::scaled(y)),
                                vec2(side, side), wstr());
    const str base(stem);
    button->setTexture(hud::texture(base + str(".png")));
    button->setHoverTexture(hud::texture(base + str("_hover.png")));
    button->setPressedTexture(hud::texture(base + str("_pressed.png")));
    button->setTooltip(hud::tr(tip), wstr());
    button->setVisible(false);
    owner.addChild(button);
    return button;
}

} // namespace

// Gives the second line the longest run of last words that fits, and the first line the rest,
// which may still be too wide. Counting letters with a width of 10, "Storage house for grain"
// becomes "Storage house" and "for grain".
void splitTitle(const wstr& title, float width, const std::function<float(const wstr&)>& measure, wstr& first,
                wstr& second)
{
    first = title;
    second = wstr();
    int split = title.find(u' ');
    // A title that fits, or a single word of any width, stays whole and leaves the second line
    // empty.
    if (measure(title) <= width || split < 0) return;
    // Each step moves the split one word on, so it always ends.
    for (;;) {
        second = title.substr(split + 1, title.length());
        const int next = title.find(u' ', split + 1);
        // Also stops at the last word, which becomes the second line even when it is too wide.
        if (measure(second) <= width || next < 0) break;
        split = next;
    }
    first = title.left(split);
}

// Returns one to three lines. When the first line of a split is still too wide it is split once
// more: "Storage house" and "for grain" at width 10 become "Storage", "house" and "for grain".
std::vector<wstr> titleLines(const wstr& title, float width, const std::function<float(const wstr&)>& measure)
{
    wstr first, second;
    splitTitle(title, width, measure, first, second);
    if (second.isEmpty() || measure(first) <= width)
        return second.isEmpty() ? std::vector<wstr>{first} : std::vector<wstr>{first, second};
    wstr top, middle;
    splitTitle(first, width, measure, top, middle);
    // The first line is one long word that cannot be split, so two lines remain.
    if (middle.isEmpty()) return {first, second};
    return {top, middle, second};
}

// The two bench types are counted together for either button: 3 of one and 2 of the other give 5.
int builtCountFor(const str& type)
{
    if (type.startsWith(str("building_bench")))
        return countBuildingsOfType(str("building_bench-building_bench")) +
               countBuildingsOfType(str("building_bench-building_bench2"));
    return countBuildingsOfType(type);
}

// --- category button

uiBuildBarButton::uiBuildBarButton(const vec2& position, const vec2& size, const wstr& caption)
    : uiButton(position, size, caption)
{
}

void uiBuildBarButton::draw()
{
    if (!m_bVisible) return;
    const bool hovered = hud::isHovered(this);
    // The icon rises by up to 4 scaled units as the animation nears 1, and sinks back at the lower
    // rate. Just the drawing is moved, so the button's own position stays the same under the
    // pointer.
    easeTowardsOnFrame(m_flAnimation, hovered ? 1.0f : 0.0f, hovered ? 10.0f : 5.0f);
    hud::image(m_iIcon, vec2(m_vPosition.x, m_vPosition.y - hud::scaled(4) * m_flAnimation), m_vSize);
    uiBox::draw();
}

// --- building button

uiBuildingButton::uiBuildingButton(const vec2& position, const vec2& size, const wstr& title)
    : uiButton(position, size, title)
{
    std::vector<wstr> lines =
        titleLines(title, hud::scaled(kBuildingTitleWidth), [](const wstr& t) { return hud::textWidth(t); });
    // Fills missing lines with empty strings, so the reads below are in range; draw tells the
    // number of lines by which of them are empty.
    lines.resize(3);
    const auto centredX = [&](const wstr& line) { return size.x * 0.5f - hud::textWidth(line) * 0.5f; };
    m_sText = lines[0];
    m_wsSecondLine = lines[1];
    m_wsThirdLine = lines[2];
    m_vTextOffset.x = centredX(lines[0]);
    m_flSecondLineX = centredX(lines[1]);
    m_flThirdLineX = centredX(lines[2]);
}

// Page buttons stand for no building. The types are compared by prefix, so longer names that begin
// the same way go without a panel too.
bool uiBuildingButton::hasInfoPanel() const
{
    return !m_bPageButton &&
           !startsWithAny(m_sType, {"building_fence", "building_tree", "building_arc", "building_bell_post"});
}

void uiBuildingButton::update()
{
    // Tests the bounds and not the hover state, so the corner buttons stay shown while the pointer
    // is on one of them.
    const bool inside = gpMorvena && contains(gpMorvena->m_vPointer);
    for (int i = 0; i < m_aChildren.size(); ++i) m_aChildren[i]->setVisible(inside);
    uiBox::update();
}

void uiBuildingButton::draw()
{
    if (!m_bVisible) return;
    const bool hovered = hud::isHovered(this);
    hud::image(hud::texture(hovered ? "ui_buildbar_icon_bg_hover.png" : "ui_buildbar_icon_bg.png"), m_vPosition,
               m_vSize);
    if (m_bPageButton)
        hud::image(m_iIcon, m_vPosition + vec2(hud::scaled(32), hud::scaled(30.2f)), hud::scaledSize(40, 40));
    else
        hud::image(m_iIcon, m_vPosition + vec2(hud::scaled(12), hud::scaled(10.2f)), hud::scaledSize(80.5f, 80.5f));
    // One line stands a little lower; more lines end at the same bottom line.
    const float bottom = m_vPosition.y + m_vSize.y;
    if (m_wsSecondLine.isEmpty()) {
        hud::text(m_sText, m_vPosition.x + m_vTextOffset.x, bottom - hud::scaled(28), kBrown);
    } else {
        // Lines are 11 units apart and the last stands 23 above the bottom: two lines at 34 and
        // 23, three at 45, 34 and 23.
        const float top = m_wsThirdLine.isEmpty() ? 34.0f : 45.0f;
        hud::text(m_sText, m_vPosition.x + m_vTextOffset.x, bottom - hud::scaled(top), kBrown);
        hud::text(m_wsSecondLine, m_vPosition.x + m_flSecondLineX, bottom - hud::scaled(top - 11), kBrown);
        if (!m_wsThirdLine.isEmpty())
            hud::text(m_wsThirdLine, m_vPosition.x + m_flThirdLineX, bottom - hud::scaled(23), kBrown);
    }
    if (hovered && hasInfoPanel()) drawInfoPanel();
    uiBox::draw();
}

// Draws the description, the materials and the number built in a panel centred on the screen. Its
// lower edge meets the top of the popup, so it follows the popup while that slides.
void uiBuildingButton::drawInfoPanel()
{
    const float W = hud::screenWidth();
    const vec2 size = hud::scaledSize(450, 103);
    const float popupY = m_pParent ? m_pParent->m_vPosition.y : m_vPosition.y;
    const vec2 panel(W * 0.5f - size.x * 0.5f, popupY - size.y);
    hud::image(hud::texture(sized("ui_buildbar_popup_info_1080.png", "ui_buildbar_popup_info_4k.png")), panel, size);
    const wstr description = getCatalogueDescription(m_sType);
    hud::text(description, W * 0.5f - hud::textWidth(description) * 0.5f, panel.y + hud::scaled(18), kBrown);

    const chunk_array<ent::resource> materials = getConstructionResources(m_sType);
    const float rowY = panel.y + hud::scaled(18) + hud::scaled(22);
    const float b = hud::scaled(52), g = hud::scaled(4);
    const int n = materials.size();
    // Centres n boxes of 52 with gaps of 4: three take 3 * 52 + 2 * 4 = 164 units, so the first
    // starts 82 left of the middle.
    float x = W * 0.5f - (static_cast<float>(n - 1) * g + static_cast<float>(n) * b) * 0.5f;
    // Amounts for these types are shown with a "~" in front, as approximate.
    const bool approximate = m_sType.startsWith(str("building_hata"));
    for (const ent::resource& material : materials) {
        hud::rect(vec2(x, rowY), vec2(b, b), hud::kBlack, 0.1f, morvena::kSkinButtonHover);
        // The type is used as an index, so it is checked against the icon array first; a material
        // outside it still gets its box and amount.
        if (gpMap && material.m_eType >= 0 && material.m_eType < gpMap->m_aResourceIcons.size())
            hud::image(gpMap->m_aResourceIcons[material.m_eType].m_iTexture,
                       vec2(x + hud::scaled(8), rowY + hud::scaled(4)), hud::scaledSize(35, 35));
        if (material.m_flAmount != 0.0f) {
            const wstr amount = (approximate ? wstr(u"~") : wstr()) + formatAmount(material.m_flAmount);
            hud::text(amount, x + b - hud::scaled(4) - hud::textWidth(amount), rowY + b - hud::scaled(17), hud::kBlack);
        }
        x += b + g;
    }
    const int built = builtCountFor(m_sType);
    if (built > 0) {
        // The translated text serves as the format string, so a translation has to keep exactly
        // one %i.
        wstr line = hud::tr("Built: %i");
        wstr formatted;
        formatted.format(line.c_str(), built);
        hud::text(formatted, panel.x + hud::scaled(450) - hud::scaled(20) - hud::textWidth(formatted),
                  rowY + b - hud::scaled(17), kBuiltGrey);
    }
}

// --- popup

uiBuildBarPopup::uiBuildBarPopup(const vec2& position, const vec2& size) : uiBox(position, size)
{
    // Starts at rest: the target is the present place until setVisible sets another.
    m_flTargetY = position.y;
    m_bNoAutoScrollBars = true;
}

// Sets just the target and leaves the movement to update. The height must be final before a call
// that shows the popup: one row is 212 high, so on a screen of 1080 at scale 1 the target is 1080
// - 100 - 212 = 768. Hiding takes effect at once and aims one pixel below the screen.
void uiBuildBarPopup::setVisible(bool show)
{
    m_bSliding = true;
    m_flTargetY = show ? hud::screenHeight() - hud::scaled(100) - m_vSize.y : hud::screenHeight() + 1.0f;
    uiBox::setVisible(show);
}

void uiBuildBarPopup::update()
{
    if (m_bSliding) {
        if (m_vPosition.y != m_flTargetY) {
            float y = m_vPosition.y;
            easeTowardsOnFrame(y, m_flTargetY, 15.0f);
            // A frame that takes no time moves nothing, and walking every
            // button of the popup to move it by nothing is dear.
            if (y != m_vPosition.y) setPosition(vec2(m_vPosition.x, y));
        }
        // The slide ends on exact equality, so it counts on the easing to land on the target
        // itself.
        if (m_vPosition.y == m_flTargetY) m_bSliding = false;
    }
    uiBox::update();
}

void uiBuildBarPopup::draw()
{
    if (!m_bVisible) return;
    const float x = std::round(m_vPosition.x), w = m_vSize.x;
    float y = m_vPosition.y;
    hud::image(hud::texture(sized("ui_buildbar_popup_header_1080.png", "ui_buildbar_popup_header_4k.png")), vec2(x, y),
               vec2(w, hud::scaled(62)));
    y += hud::scaled(62);
    const int middle = hud::texture(sized("ui_buildbar_popup_middle_1080.png", "ui_buildbar_popup_middle_4k.png"));
    // Draws one middle piece per row, and one even with no rows, which leaves room for the "Work
    // in progress" text.
    for (int row = 0; row < std::max(1, m_iRows); ++row, y += hud::scaled(135))
        hud::image(middle, vec2(x, y), vec2(w, hud::scaled(135)));
    hud::image(hud::texture(sized("ui_buildbar_popup_footer_1080.png", "ui_buildbar_popup_footer_4k.png")), vec2(x, y),
               vec2(w, hud::scaled(15)));
    if (m_bOpen)
        hud::text(m_sTitle, x + w * 0.5f - hud::textWidth(m_sTitle, hud::TITLE_FONT) * 0.5f, m_vPosition.y + 10,
                  kCategoryGrey, hud::TITLE_FONT);
    if (m_iRows == 0) {
        const wstr wip = hud::tr("Work in progress");
        hud::text(wip, x + w * 0.5f - hud::textWidth(wip, hud::BIG_FONT) * 0.5f, m_vPosition.y + 112, hud::kParchment,
                  hud::BIG_FONT);
    }
    uiBox::draw();
}

// --- bar

uiBuildBar::uiBuildBar(const vec2& position, const vec2& size) : uiBox(position, size)
{
    // addCategories and selectCategory index this array by category, so it needs its full size
    // from the start.
    m_aPages.resize(kBuildBarCategories);
    m_iTexture = hud::texture("ui_buildbar.png");
    const float width = hud::scaled(588);
    m_pPopup =
        new uiBuildBarPopup(vec2(hud::screenWidth() * 0.5f - width * 0.5f, hud::screenHeight() + 1.0f), vec2(width, 0));
    // Calls the base version on purpose: the popup's own setVisible would start a slide.
    m_pPopup->uiBox::setVisible(false);
    if (gpMap) gpMap->addChild(m_pPopup);
}

uiBuildBar::~uiBuildBar()
{
    // The popup belongs to the world; a world going first has freed it.
    m_pPopup = nullptr;
}

// The position is on the screen, but the button is a child of the popup and moves along when the
// popup slides. It stays hidden until showPage shows its page.
uiBuildingButton* uiBuildBar::makeButton(const vec2& position, const wstr& title)
{
    auto* button = new uiBuildingButton(position, hud::scaledSize(105, 126), title);
    button->setVisible(false);
    m_pPopup->addChild(button);
    return button;
}

// Fills the pages from the building table, limited to the types the level allows, then adds the
// category buttons. Pages and category buttons are appended without clearing, so a second call on
// the same bar would add them twice.
void uiBuildBar::addCategories()
{
    gaBuildBarTypes.clear();
    giBuildBarRows = buildBarRowsFor(hud::screenHeight(), hud::scale());
    const int perPage = giBuildBarRows * 5;
    // The popup's place at this moment. The buttons are laid out relative to it and keep that
    // distance as it moves.
    const vec2 origin = m_pPopup->m_vPosition;
    // Columns are 115 apart and rows 136: at scale 1, column 2 in row 1 stands 240 right of the
    // popup's corner and 208 below it.
    const auto slotAt = [&](int col, int row) {
        return origin + vec2(hud::scaled(10) + std::round(static_cast<float>(col) * 115 * hud::scale()),
                             hud::scaled(72) + std::round(static_cast<float>(row) * 136 * hud::scale()));
    };
    for (const buildBarType& entry : gaBuildBarTable) gaBuildBarTypes.push(str(entry.m_szType));
    // Without a level nothing is allowed, and all categories stay empty. It must live as long as
    // the reference taken on the next line.
    const chunk_array<str> none;
    const chunk_array<str>& allowed = gpMap && gpMap->m_pLevel ? gpMap->m_pLevel->m_aAllowedTypes : none;

    for (int c = 0; c < kBuildBarCategories; ++c) {
        chunk_array<page>& pages = m_aPages[c];
        // A category gets a first page even if it admits no types; selectCategory reads page 0
        // without a check.
        pages.push(page());
        // Collected beforehand so that the loop below knows how many types are still to come when
        // a page is almost full.
        chunk_array<int> admitted;
        for (int i = 0; i < kBuildBarTypeCount; ++i)
            if (gaBuildBarTable[i].m_iCategory == c && stringList::contains(allowed, str(gaBuildBarTable[i].m_szType)))
                admitted.push(i);
        int slot = 0;
        for (int a = 0; a < admitted.size(); ++a) {
            const int index = admitted[a];
            const str type(gaBuildBarTable[index].m_szType);
            const int col = slot % 5, row = slot / 5;
            uiBuildingButton* button = makeButton(slotAt(col, row), hud::tr(gaBuildBarTable[index].m_szTitle));
            // onBuildingButtonClick reads the type back from this text.
            button->setEditText(widenText(type.c_str()));
            button->m_sType = type;
            button->m_iIcon = hud::texture(str("buildbar_buildings/") + type + str(".png"));
            button->setOnClick([this](uiBox* b) { onBuildingButtonClick(static_cast<uiBuildingButton*>(b)); });
            // Types without a help text get no help button, and m_pHelpButton is left as it was.
            if (!getCatalogueHelpText(type).isEmpty()) {
                button->m_pHelpButton = makeCornerButton(*button, 1, "ui_help_button2", "Help");
                button->m_pHelpButton->setOnClick([type](uiBox*) { uiHelpDialog::openForBuilding(type); });
            }
            button->m_pFindButton = makeCornerButton(*button, 25, "ui_search_button", "Find");
            button->m_pFindButton->setOnClick([type](uiBox*) {
                if (gpMap) gpMap->selectNextBuildingOfType(-1, type);
            });
            pages[pages.size() - 1].push(button);
            ++slot;
            const int remaining = admitted.size() - a - 1;
            // The last slot becomes "Next" if two or more types remain; a single one takes the
            // slot itself. With 10 slots, 10 types fit on one page, while 11 put 9 on the first
            // and 2 on the second.
            if (slot + 1 == perPage && remaining >= 2) {
                const int pageIndex = pages.size() - 1;
                // A page holds a multiple of five, so the button just made is in the fourth column
                // and "Next" goes one step to its right.
                uiBuildingButton* next =
                    makeButton(slotAt(col, row) + vec2(std::round(115 * hud::scale()), 0), hud::tr("Next", "page@"));
                next->m_iIcon = hud::texture("ui_button_80_continue.png");
                next->m_bPageButton = true;
                next->setOnClick([this, pageIndex](uiBox*) { showNextPage(pageIndex); });
                pages[pageIndex].push(next);
                pages.push(page());
                uiBuildingButton* previous = makeButton(slotAt(0, 0), hud::tr("Previous", "page@"));
                previous->m_iIcon = hud::texture("ui_button_80_continue_reverse.png");
                previous->m_bPageButton = true;
                previous->setOnClick([this, pageIndex](uiBox*) { showPreviousPage(pageIndex + 1); });
                pages[pageIndex + 1].push(previous);
                // "Previous" holds slot 0 of the new page, so its buildings start at slot 1.
                slot = 1;
            }
        }
    }
    for (int i = 0; i < kBuildBarCategories; ++i) {
        auto* button = new uiBuildBarButton(
            m_vPosition + vec2(std::round((3 + 83 * static_cast<float>(i)) * hud::scale()), hud::scaled(3)),
            hud::scaledSize(80, 80), wstr());
        char name[40];
        // The picture files are numbered from 1, the categories from 0.
        std::snprintf(name, sizeof name,
                      hud::scale() <= 1.0f ? "buildbar_icons/%i_80.png" : "buildbar_icons/%i_160.png", i + 1);
        button->m_iIcon = hud::texture(name);
        button->setOnClick([this, i](uiBox*) { selectCategory(i); });
        // selectCategory takes the popup's title from this tooltip.
        button->setTooltip(hud::tr(gaBuildBarCategoryNames[i]), wstr());
        m_aCategoryButtons.push(button);
        addChild(button);
    }
}

// Ignores a category or page out of range, so the page buttons do nothing harmful when no category
// is open and m_iOpenCategory is -1.
void uiBuildBar::showPage(int category, int pageIndex, bool shown)
{
    if (category < 0 || category >= m_aPages.size() || pageIndex < 0 || pageIndex >= m_aPages[category].size()) return;
    for (uiBuildingButton* button : m_aPages[category][pageIndex]) button->setVisible(shown);
}

void uiBuildBar::hideOpenCategory()
{
    if (m_iOpenCategory < 0) return;
    // Hides all pages, as the category may have been left on a later one.
    for (int p = 0; p < m_aPages[m_iOpenCategory].size(); ++p) showPage(m_iOpenCategory, p, false);
}

void uiBuildBar::selectCategory(const int& index)
{
    hideOpenCategory();
    // Choosing the open category again closes it, and so does an index out of range.
    if (index == m_iOpenCategory || index < 0 || index >= kBuildBarCategories) {
        m_iOpenCategory = -1;
        m_pPopup->m_bOpen = false;
        m_pPopup->setVisible(false);
        return;
    }
    m_iOpenCategory = index;
    // Counts the page button too and rounds up: 7 buttons give (7 + 4) / 5 = 2 rows, and an empty
    // category gives 0. Later pages are no longer than the first, so the popup keeps this height
    // for them.
    const int onFirstPage = m_aPages[index][0].size();
    m_pPopup->m_iRows = std::min((onFirstPage + 4) / 5, giBuildBarRows);
    // Header, rows and footer as draw lays them out. This must come before setVisible, which works
    // out the target from the height.
    m_pPopup->m_vSize.y =
        static_cast<float>(std::max(1, m_pPopup->m_iRows)) * hud::scaled(135) + hud::scaled(62) + hud::scaled(15);
    m_pPopup->m_sTitle = m_aCategoryButtons.size() > index ? m_aCategoryButtons[index]->m_sTooltip : wstr();
    m_pPopup->m_bOpen = true;
    m_pPopup->setVisible(true);
    showPage(index, 0, true);
    // Opening a category gives up a building that was being placed.
    if (gpMap) gpMap->cancelPlacement();
}

void uiBuildBar::showNextPage(int pageIndex)
{
    showPage(m_iOpenCategory, pageIndex, false);
    showPage(m_iOpenCategory, pageIndex + 1, true);
}

void uiBuildBar::showPreviousPage(int pageIndex)
{
    showPage(m_iOpenCategory, pageIndex, false);
    showPage(m_iOpenCategory, pageIndex - 1, true);
}

void uiBuildBar::onBuildingButtonClick(uiBuildingButton* button)
{
    char type[256] = {};
    // The buffer holds 255 characters and the terminator; a longer name is not copied and the type
    // stays empty.
    if (button->m_sEditText.length() < static_cast<int>(sizeof type)) button->m_sEditText.toNarrow(type);
    m_pPopup->setVisible(false);
    // Has to run before m_iOpenCategory is reset, since it reads from there which pages to hide.
    hideOpenCategory();
    m_iOpenCategory = -1;
    m_pPopup->m_bOpen = false;
    if (gpMap) gpMap->startHoverBuilding(str(type));
}

void uiBuildBar::draw()
{
    if (!m_bVisible) return;
    hud::image(m_iTexture, m_vPosition, m_vSize);
    uiBox::draw();
}
