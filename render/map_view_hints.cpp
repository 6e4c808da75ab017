/*
 * Turns the state of the world into short lists of translated rows and draws them over the map.
 * Control starts in the drawing functions: each asks a list function what applies right now,
 * measures a dark box from the number of rows or wrapped lines, and writes the texts into it
 * through the global UI object. Nothing is kept between calls, so a hint or reminder vanishes as
 * soon as its condition no longer holds. The list functions need no UI object, while measuring and
 * drawing text do nothing without one. Drawing the bottom panel also changes the world's widgets,
 * as it shows or hides the build bar and copy button.
 */
#include "render/map_view_hints.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "app/localisation.h"
#include "app/morvena.h"
#include "buildings/building.h"
#include "buildings/catalogue.h"
#include "buildings/town/building_grave.h"
#include "core/number_text.h"
#include "ent/base_cart.h"
#include "ent/resource.h"
#include "hud/hud_drawing.h"
#include "settings/hotkey.h"
#include "world/map_view.h"

namespace {

// A cart counts as worn strictly below this condition; one at exactly 0.2 does not yet raise the
// reminder.
constexpr float kWornCart = 0.2f;
// The stock limits are strict too: with 300 nails there is no reminder, with 299 there is.
constexpr int kLowNails = 300;
constexpr int kLowThatch = 500;
constexpr int kLowIron = 200;

const vec3 kHintKeyColour{1.0f, 1.0f, 1.0f};
const vec3 kHintKeyHighlight{1.0f, 1.0f, 200.0f / 256.0f};
const vec3 kHintTextColour{200.0f / 256.0f, 200.0f / 256.0f, 200.0f / 256.0f};
const vec3 kHintTextHighlight{230.0f / 256.0f, 230.0f / 256.0f, 150.0f / 256.0f};
const vec3 kWhite{1.0f, 1.0f, 1.0f};

// An action without a binding is named as key 0, so its row still gets an entry and the number of
// keys in a row never depends on the player's settings.
wstr hotkeyName(const char* action)
{
    const hotkey* binding = findHotkey(gHotkeys, action, static_cast<int>(std::strlen(action)));
    return translated(getKeyName(binding ? binding->m_iKey : 0).c_str());
}

// An empty prefix stays an empty string and is not sent through translation; drawBottomPanel
// relies on that to leave out the space between prefix and keys. The hotkeys are action names,
// looked up on each call, so a changed binding shows at once.
placementHint row(const char* prefix, std::initializer_list<const char*> hotkeys, const char* description,
                  bool highlighted = false)
{
    placementHint h;
    if (prefix[0]) h.m_sPrefix = translated(prefix);
    for (const char* action : hotkeys) h.m_aKeys.push_back(hotkeyName(action));
    h.m_sDescription = translated(description);
    h.m_bHighlighted = highlighted;
    return h;
}

// For keys that are not taken from the hotkey settings: the key's text is shown exactly as given,
// neither looked up nor translated.
placementHint fixedKeyRow(const char* prefix, const char16_t* key, const char* description)
{
    placementHint h = row(prefix, {}, description);
    h.m_aKeys.push_back(wstr(key));
    return h;
}

// Takes the first entry for the resource and cuts its fraction off, so 299.9 nails count as 299
// and 0.9 wood as none. A resource without an entry counts as 0, which the reminders treat as
// having run out.
int totalOf(const uiMapView& world, int resource)
{
    for (const resourceTotal& t : world.m_aResourceTotals)
        if (t.m_iResource == resource) return static_cast<int>(t.m_flTotal);
    return 0;
}

bool present(uiMapView& world, const char* type) { return world.findNextBuildingByName(str(type), nullptr, false); }

// The translated text is itself the format string, so every translation must keep exactly one %i
// for the value.
wstr numbered(const char* text, int value)
{
    wstr out;
    out.format(translated(text).c_str(), value);
    return out;
}

void add(std::vector<reminder>& list, const char* text, const char* icon, wstr sub = wstr())
{
    list.push_back({translated(text), sub, icon});
}

// Without a UI program the box is skipped, but the callers still write their texts at the same
// places.
void drawDarkBox(const vec2& position, const vec2& size)
{
    if (gpMorvena && gpMorvena->m_iUIProgram >= 0) gpMorvena->drawDarkFrame(position, size);
}

} // namespace

// The comma follows the first key when there are at least two, which fits the rows built here, as
// none has more than two keys. A row without keys gives an empty text, as for a building that
// can't be rotated.
wstr placementHint::keyText() const
{
    wstr out;
    for (size_t i = 0; i < m_aKeys.size(); ++i) {
        out += wstr(u"[");
        out += m_aKeys[i];
        out += wstr(i == 0 && m_aKeys.size() >= 2 ? u"], " : u"]");
    }
    return out;
}

// Placing something or editing a yard wins over picking a destination: the prompt appears only
// when both stages are below 1 and no yard is being edited.
bottomPanel bottomPanelOf(const uiMapView& world)
{
    if (world.m_iHoverStage < 1 && world.m_iFieldStage < 1 && !world.m_bEditingYard)
        return world.m_pDestinationSource ? BOTTOM_DESTINATION : BOTTOM_NONE;
    return BOTTOM_KEY_HINTS;
}

// The order of the pushes is the order on the screen from top to bottom, and the number of rows
// sets the height of the panel. Before the camp is founded just the two closing yard rows can
// appear.
std::vector<placementHint> keyHintRows(const uiMapView& world)
{
    std::vector<placementHint> rows;
    // Null when nothing hovers or when the hovering thing is not a building; the rows about the
    // ghost are then skipped, while the yard rows still come.
    auto* ghost = dynamic_cast<ent::building*>(world.m_pHover);
    const bool yard = world.m_bEditingYard;
    if (world.m_bCampFounded && ghost) {
        const bool field = ghost->isGrainField();
        if (!field && !yard) rows.push_back(row("Hold", {"Place multiple buildings"}, "Place multiple buildings"));
        // A grain field gets neither the rotation rows nor the note that it can't be rotated; its
        // entry is turned instead, in the row further down, once its first stage has begun.
        if (!field && !ghost->canRotate()) {
            rows.push_back(row("", {}, "This building can't be rotated"));
        } else if (!field) {
            rows.push_back(row("Hold", {"Rotate building CW", "Rotate building CCW"}, "Rotate building"));
            rows.push_back(fixedKeyRow("Hold", u"Ctrl", "Rotate slower"));
            rows.push_back(row("", {"Rotate building 90 degrees"}, "Rotate building 90 degrees"));
        }
        if (field && world.m_iFieldStage > 0)
            rows.push_back(row("", {"Rotate building CW", "Rotate building CCW"}, "Rotate field entry"));
        // A shop is tested first and offers two customising keys, even while a yard is edited. The
        // others offer one key, and not during yard editing. These rows are highlighted.
        if (ghost->isShop())
            rows.push_back(row("", {"Customize group 1", "Customize group 2"}, "Customize building", true));
        else if (((ghost->isHata() && !ghost->isFenceless()) || ghost->isOrchard()) && !yard)
            rows.push_back(row("", {"Customize group 1"}, "Customize building", true));
    }
    if (world.m_bCampFounded && yard) rows.push_back(row("Click on points", {}, "Modify placement"));
    if (world.m_bCampFounded && ghost && (ghost->isHata() || ghost->isFence() || ghost->isOrchard()))
        rows.push_back(row("Hold", {"Disable snapping"}, "Disable snapping"));
    // These two rows take the place of the click lines that drawBottomPanel adds under the rows
    // when no yard is being edited.
    if (yard) {
        rows.push_back(fixedKeyRow("", u"Enter", "Start construction"));
        rows.push_back(fixedKeyRow("", u"Esc", "Cancel"));
    }
    return rows;
}

// One pass over the entities gathers the facts, then the texts are chosen in two parts: an else-if
// chain that adds at most one reminder, and separate checks after it that can each add their own.
// The result can therefore be empty or hold several entries.
std::vector<reminder> reminderList(uiMapView& world)
{
    std::vector<reminder> list;
    if (!world.m_bLevelStarted) return list;
    const int wood = totalOf(world, ent::resource::WOOD);
    const int nails = totalOf(world, ent::resource::NAIL);
    const int thatch = totalOf(world, ent::resource::THATCH);
    // Not const, because the loop below adds the iron held in the smithies to the world's total.
    // Each smithy's amount is cut to whole units before it is added.
    int iron = totalOf(world, ent::resource::IRON);
    bool wornCart = false;
    int tentFamilies = 0;
    bool freePlot = false;
    for (const ent::base* e : world.m_aEnts) {
        if (const auto* grave = dynamic_cast<const ent::building_grave*>(e))
            freePlot = freePlot || (grave->m_eState == ent::building::ACTIVE && !grave->isTaken());
        if (const auto* cart = dynamic_cast<const ent::base_cart*>(e); cart && cart->isCart())
            wornCart = wornCart || cart->m_flCondition < kWornCart;
        // Counts tents that have a family, not people; empty tents do not hold up the rest of the
        // chain.
        if (const auto* b = dynamic_cast<const ent::building*>(e); b && b->isTent() && b->m_pFamily) ++tentFamilies;
        if (e->isType(str("building_smithy")))
            iron += static_cast<int>(e->getResourceAmount(ent::resource::IRON, false, true));
    }
    const bool camp = world.m_bCampFounded;
    ent::building* forestry = world.findNextBuildingByName(str("building_forestry"), nullptr, false);
    // A reminder the player cannot act on would hide the next one for good.
    const catalogue_entry* forestryKind = findCatalogueEntry(str("building_forestry"));
    // Without a catalogue entry or a creator the forestry step is passed over, and the chain goes
    // on to the tents, nails and carts.
    const bool forestryBuildable = forestryKind && forestryKind->m_fnCreator;
    const bool smithy = present(world, "building_smithy");

    // The order is the order of urgency, as the first true condition hides the rest. With the camp
    // and a forestry standing, no family in tents and 120 nails, the smithy reminder shows "Nails
    // left: 120"; once a smithy stands, the same 120 nails lead to the charcoal pile reminder, and
    // after that the carts get their turn.
    if (!camp)
        add(list, "Choose a location for your settlers camp", "ui_reminder_camp.png");
    else if (!forestry && forestryBuildable)
        add(list, "Build a forestry for wood production", "ui_reminder_forestry.png");
    else if (tentFamilies > 0)
        add(list, "Build houses for all families in the camp before winter comes", "ui_reminder_houses.png",
            numbered("Families still in tents: %i", tentFamilies));
    else if (nails < kLowNails && !smithy)
        add(list, "You're running out of nails. Need to build smithy", "ui_reminder_smithy.png",
            numbered("Nails left: %i", nails));
    else if (nails < kLowNails && !present(world, "building_charcoal_pile"))
        add(list, "Your smithy requires fuel to work. Build a charcoal pile", "ui_reminder_charcoal_pile.png");
    else if (wornCart && !present(world, "building_carpenter"))
        add(list, "Your carts are wearing out. Build a carpentry to repair them", "ui_reminder_carpentery.png");

    // From here on the checks are independent of the chain and of one another. The test for the
    // forestry must come before its workers are read, since the pointer is null while none stands.
    if (tentFamilies > 0 && wood == 0 && forestry && forestry->m_aWorkers.size() < 2)
        add(list, "Hire at least two workers at your forestry", "ui_reminder_forestry.png",
            numbered("Currently hired: %i", forestry->m_aWorkers.size()));
    if (tentFamilies > 0 && thatch < kLowThatch && !present(world, "building_thatchery"))
        add(list, "Build a thatchery to produce thatch for your houses", "ui_reminder_thatchery.png",
            numbered("Thatch left: %i", thatch));
    // The clay pit waits until a forestry stands, so it is not asked for alongside the forestry
    // itself.
    if (tentFamilies > 0 && !present(world, "building_clay_pit") && forestry)
        add(list, "Create a clay pit to dig clay for your houses", "ui_reminder_clay_pit.png");
    if (camp && iron < kLowIron && !present(world, "building_trading_post"))
        add(list, "You're running out of iron. Build a trading post to be able to import it",
            "ui_reminder_trading_post.png", numbered("Iron left: %i", iron));
    // A free plot takes the oldest burial in its next update, so the reminder
    // only stands while the dead truly have nowhere to go.
    if (!world.m_aDeaths.isEmpty() && !freePlot) add(list, "No plot for burial", "ui_reminder_graves.png");
    return list;
}

// The widgets are switched before the early return, so the build bar comes back in the first frame
// without a panel, even though nothing is drawn then.
void drawBottomPanel(uiMapView& world)
{
    const bottomPanel panel = bottomPanelOf(world);
    const bool showBars = panel == BOTTOM_NONE && world.m_bCampFounded;
    // With no panel and no camp yet the bars are left as they are, so this function does not fight
    // over them with whoever set them. Otherwise setVisible is called just when the state really
    // changes.
    if (panel != BOTTOM_NONE || world.m_bCampFounded) {
        if (world.m_pBuildBar && world.m_pBuildBar->m_bVisible != showBars) world.m_pBuildBar->setVisible(showBars);
        if (world.m_pCopyButton && world.m_pCopyButton->m_bVisible != showBars)
            world.m_pCopyButton->setVisible(showBars);
    }
    if (panel == BOTTOM_NONE || !gpMorvena) return;
    morvena& ui = *gpMorvena;
    const float centre = hud::screenWidth() / 2.0f;
    const float bottom = hud::screenHeight();
    if (panel == BOTTOM_DESTINATION) {
        const bool resource = world.m_iMoveResource != 0;
        // The box grows by one line of 22 for the moved resource. At scale 1 it is 97 high, with
        // the texts 20, 42 and 62 below its top; without a resource it is 75 high, with texts at
        // 20 and 40.
        const vec2 size(hud::scaled(520), hud::scaled(75) + (resource ? hud::scaled(22) : 0.0f));
        const vec2 at(centre - size.x / 2.0f, bottom - hud::scaled(25) - size.y);
        drawDarkBox(at, size);
        float y = at.y + hud::scaled(20);
        ui.drawTextCentered(world.m_sPrompt, 0.0f, y, hud::screenWidth(), kHintTextColour, ui.m_fontBig);
        if (resource) {
            y += hud::scaled(22);
            const wstr line = ent::resource::getNameByValue(static_cast<ent::resource::type>(world.m_iMoveResource)) +
                              wstr(u" ") + formatAmount(world.m_flMoveAmount);
            ui.drawTextCentered(line, 0.0f, y, hud::screenWidth(), kHintTextColour, ui.m_fontSmall);
        }
        y += hud::scaled(20);
        ui.drawTextCentered(translated("Right click to cancel"), 0.0f, y, hud::screenWidth(), kHintTextColour,
                            ui.m_fontBig);
        return;
    }
    const std::vector<placementHint> rows = keyHintRows(world);
    const bool yard = world.m_bEditingYard;
    // Ten units of padding above and below, 22 for each row and two more lines for the click texts
    // outside yard editing. At scale 1 three rows give 20 + 66 + 44 = 130, or 86 while a yard is
    // edited. Anyone adding a line below must add it here too.
    const float height = hud::scaled(20) + hud::scaled(22) * static_cast<float>(rows.size()) +
                         (yard ? 0.0f : hud::scaled(22) + hud::scaled(22));
    const vec2 at(centre - hud::scaled(520) / 2.0f, bottom - height);
    drawDarkBox(at, vec2(hud::scaled(520), height));
    float y = at.y + hud::scaled(10);
    for (const placementHint& h : rows) {
        // Keys end 15 left of the middle and descriptions start at the middle, so the two columns
        // line up whatever the length of the texts.
        const wstr keys = h.m_sPrefix.isEmpty() ? h.keyText() : h.m_sPrefix + wstr(u" ") + h.keyText();
        ui.drawTextRight(keys, centre - hud::scaled(15), y, h.m_bHighlighted ? kHintKeyHighlight : kHintKeyColour,
                         ui.m_fontBig);
        ui.drawText(h.m_sDescription, centre, y, h.m_bHighlighted ? kHintTextHighlight : kHintTextColour, ui.m_fontBig,
                    false);
        y += hud::scaled(22);
    }
    if (!yard) {
        ui.drawTextCentered(translated("Left click to place"), 0.0f, y, hud::screenWidth(), kHintTextColour,
                            ui.m_fontBig);
        ui.drawTextCentered(translated("Right click to cancel"), 0.0f, y + hud::scaled(22), hud::screenWidth(),
                            kHintTextColour, ui.m_fontBig);
    }
}

namespace {

// The words of a reminder's text in lines no wider than the room; a word
// wider than the room stands on a line of its own.
std::vector<wstr> reminderTextLines(const wstr& text, float room, font& face)
{
    chunk_array<wstr> words;
    text.split(u' ', words);
    std::vector<wstr> lines;
    wstr line;
    for (const wstr& word : words) {
        const wstr longer = line.isEmpty() ? word : line + wstr(u" ") + word;
        // Measures the line with the next word already added and breaks before that word if it no
        // longer fits. With a room of 100, "Build a" at 60 stays and "forestry" moves down if the
        // three words together take 130. The test for an empty line keeps a too wide word from
        // leaving a blank line above itself.
        if (!line.isEmpty() && gpMorvena->getTextWidth(longer, face) > room) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    // An empty text still yields one empty line. reminderBoxes and drawReminders subtract 1 from
    // the unsigned number of lines, which would wrap to a huge value at 0.
    if (!line.isEmpty() || lines.empty()) lines.push_back(line);
    return lines;
}

} // namespace

std::vector<reminderBox> reminderBoxes(const uiMapView& world, const std::vector<reminder>& reminders)
{
    std::vector<reminderBox> boxes;
    if (!gpMorvena) return boxes;
    morvena& ui = *gpMorvena;
    // Margin, icon and gap. drawReminders places its texts at the same x, so the two sums must
    // change together.
    const float textLeft = hud::scaled(10 + 50 + 10);
    // The boxes end short of the top bar in the screen's top middle.
    float right = hud::screenWidth() - hud::scaled(10);
    if (const uiBox* bar = world.m_pStateBar; bar && bar->m_bVisible) right = bar->m_vPosition.x - hud::scaled(10);
    // With the bar at x 500 and scale 1, right is 490 and the room is 490 - 70 - 10 = 410. The
    // lower limit of 50 keeps the room positive when the bar stands far to the left; the boxes may
    // then reach past it.
    const float room = std::max(right - textLeft - hud::scaled(10), hud::scaled(50));
    float y = hud::scaled(10);
    for (const reminder& r : reminders) {
        reminderBox box;
        box.m_aLines = reminderTextLines(r.m_sText, room, ui.m_fontBig);
        float widest = 0.0f;
        for (const wstr& line : box.m_aLines) widest = std::max(widest, ui.getTextWidth(line, ui.m_fontBig));
        const float more = hud::scaled(kReminderLineHeight) * static_cast<float>(box.m_aLines.size() - 1);
        box.m_vPosition = vec2(hud::scaled(10), y);
        // The 70 added to the widest line are the 60 between the box's edge and its text plus 10
        // after it. The height is 54 for one line and 20 more for each further one, so three lines
        // give 94.
        box.m_vSize = vec2(widest + hud::scaled(50) + hud::scaled(20), hud::scaled(54) + more);
        box.m_sSubText = r.m_sSubText;
        box.m_pIcon = r.m_pIcon;
        boxes.push_back(box);
        y += box.m_vSize.y + hud::scaled(10);
    }
    return boxes;
}

// List and boxes are worked out anew on each call, and the texts are placed from the same line
// height that sized the boxes.
void drawReminders(uiMapView& world)
{
    if (!gpMorvena) return;
    morvena& ui = *gpMorvena;
    const float x = hud::scaled(10 + 50 + 10);
    const float lineHeight = hud::scaled(kReminderLineHeight);
    for (const reminderBox& box : reminderBoxes(world, reminderList(world))) {
        const float y = box.m_vPosition.y;
        drawDarkBox(box.m_vPosition, box.m_vSize);
        const float more = lineHeight * static_cast<float>(box.m_aLines.size() - 1);
        // A text without a subtext starts lower, at 16 instead of 8, to sit in the middle of the
        // box. The subtext moves down with the extra lines: at scale 1 it is 31 below the top
        // after one line and 51 after two.
        float lineY = y + hud::scaled(box.m_sSubText.isEmpty() ? 16 : 8);
        for (const wstr& line : box.m_aLines) {
            ui.drawTextShadow(line, x, lineY, kWhite, ui.m_fontBig);
            lineY += lineHeight;
        }
        if (!box.m_sSubText.isEmpty())
            ui.drawTextShadow(box.m_sSubText, x, y + hud::scaled(31) + more, kWhite, ui.m_fontSmall);
        // Rounded to whole pixels so that the icon is not drawn at a fractional offset. At scale 1
        // the 50 high icon has 2 pixels above and below it in a 54 high box.
        const float inset = std::round(2.0f * hud::scale());
        hud::image(hud::texture(box.m_pIcon), vec2(hud::scaled(10) + inset, y + inset), hud::scaledSize(50, 50));
    }
}

// Both lines end 10 from the right edge and are placed from the bottom of the screen, so they keep
// their corner at any window size.
void drawVersionLabel()
{
    if (!gpMorvena) return;
    morvena& ui = *gpMorvena;
    const float right = hud::screenWidth() - hud::scaled(10);
    ui.drawTextRight(widenText(kReleaseName), right, hud::screenHeight() - hud::scaled(40), kWhite, ui.m_fontBig);
    ui.drawTextRight(widenText(kVersionText), right, hud::screenHeight() - hud::scaled(20), kWhite, ui.m_fontSmall);
}
