/*
 * Builds and draws the dialog that sets how a building is supplied: who carries, how much of each
 * good to stock and take per year, and which fuel to burn. The constructor moves y down in
 * unscaled units, adds controls for what the building has, and sets the frame's height from where
 * it ends. Edits go straight into the building through the handlers, with no step to confirm. draw
 * paints the bar, headings and row texts around those controls, so its offsets must match the
 * constructor's.
 */
#include "hud/ui_supply_options.h"

#include "app/morvena.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_radio.h"
#include "buildings/building.h"
#include "buildings/fuel_choice.h"
#include "buildings/supply_request.h"
#include "core/number_text.h"
#include "ent/stock.h"
#include "hud/hud_drawing.h"

#include <algorithm>
#include <cmath>

namespace {

const vec3 kHeadingGrey{0.15625f, 0.15625f, 0.15625f};
const vec3 kTitleGrey{0.1953125f, 0.1953125f, 0.1953125f};
const vec3 kWarnRed{0.625f, 0.0f, 0.0f};
const vec3 kBarBack{0.078125f, 0.0f, 0.0f};
const vec3 kBarFill{0.69140625f, 0.61328125f, 0.48828125f};
const vec3 kWhite{1.0f, 1.0f, 1.0f};
// Serves both the limit in stockCap and the note beside the name, which keeps the two equal.
const int kHayCap = 500;

// Centres within the frame less 10 units on each side: at scale 1, a text 100 wide in a frame 280
// wide starts 90 from the left.
void centred(const wstr& text, const vec2& frame, const vec2& size, float y, const vec3& colour, bool shadow = false)
{
    const float left = frame.x + hud::scaled(10);
    const float width = size.x - hud::scaled(20);
    hud::text(text, left + (width - hud::textWidth(text)) * 0.5f, frame.y + hud::scaled(y), colour, hud::SMALL_FONT,
              shadow);
}

wstr wholeNumber(float v)
{
    wstr text;
    text.format("%i", static_cast<int>(v));
    return text;
}

} // namespace

uiSupplyOptions::uiSupplyOptions(const vec2& framePosition, const vec2& frameSize, ent::building* building)
    : uiOptionDialog(framePosition, frameSize, building)
{
    // The handlers capture this reference, which names the building itself and not the
    // constructor's parameter, so they work for as long as the building exists.
    ent::building& b = *building;
    float y = 75.0f;
    if (b.m_bHasTransportOptions) {
        // Without worker posts these two boxes are left out and the ones below move up.
        if (b.m_iMaxWorkers > 0) {
            addCheck(20, y, "Worker by hands", b.m_bWorkerByHands, [&b](bool on) { b.m_bWorkerByHands = on; });
            addCheck(20, y + 20, "Worker by cart", b.m_bWorkerByCart, [&b](bool on) { b.m_bWorkerByCart = on; });
            y += 40;
        }
        addCheck(20, y, "Laborer by hands", b.m_bLaborerByHands, [&b](bool on) { b.m_bLaborerByHands = on; });
        addCheck(20, y + 20, "Laborer by cart", b.m_bLaborerByCart, [&b](bool on) { b.m_bLaborerByCart = on; });
        addCheck(20, y + 40, "Carter", b.m_bByCarter, [&b](bool on) { b.m_bByCarter = on; });
        addCheck(20, y + 60, "By wagon", b.m_bByWagon, [&b](bool on) { b.m_bByWagon = on; });
        y += 80;
    }
    if (b.m_bHasSupplyRequests) {
        // Kept for drawTable, which starts its headings here and repeats the 20 units of heading
        // and 25 per row used below.
        m_flTableTop = y;
        y += 20;
        for (int i = 0; i < b.m_aSupplyRequests.size(); ++i) {
            const supply_request& r = b.m_aSupplyRequests[i];
            // Clamped before the cast, since converting a float too large for an int is undefined.
            uiEditBox* stock = addNumberBox(155, y + 2, static_cast<int>(std::clamp(r.m_flAmount, 0.0f, 1e7f)), true);
            // The handler holds the row's index and not a reference to the request, because the
            // list can be replaced as a whole; the index is checked again at each edit.
            stock->setOnEdit([this, i](uiEditBox* box) { onStockReport(i, box); });
            uiEditBox* yearly = addNumberBox(230, y + 2, static_cast<int>(std::clamp(r.m_flLimit, 0.0f, 1e7f)), true);
            yearly->setTooltip(hud::tr("0 = unlimited"), wstr());
            yearly->setOnEdit([this, i](uiEditBox* box) { onYearlyReport(i, box); });
            y += 25;
        }
    }
    if (b.m_bUsesFuel) y = addFuelChoice(y);
    // A forestry's supply is its own: its settings are not copied around.
    if (b.getTypeName() != "building_forestry") {
        addApplyToAll(y + 10, [this] { applyToAll(); });
        y += 35;
    }
    // Set last, when y is final. Two requests with no transport options or fuel give 75 + 20 + 50,
    // then 35 for the button and 20 of margin: 200 units.
    m_vFrameSize.y = hud::scaled(y + 20);
}

int uiSupplyOptions::stockCap(int type) { return type == ent::resource::HAY ? kHayCap : 100000; }

float uiSupplyOptions::storedAmount(const ent::building& b)
{
    return ent::stock::total(b.m_aResources, true, false, true);
}

// True once what is left of the yearly limit is at most half a carry load: with a limit of 100 and
// a load of 10, from 95 received on. A limit of 0 means unlimited and gives no warning.
bool uiSupplyOptions::receivedWarns(const supply_request& r)
{
    return r.m_flLimit != 0.0f && r.m_flLimit - r.m_flReceived <= 0.5f * ent::resource::getCarryAmount(r.m_eType);
}

// Writes the clamped number back into the box, so that it shows what was stored: 700 typed for hay
// becomes 500.
void uiSupplyOptions::onStockReport(int row, uiEditBox* box)
{
    if (row >= m_pBuilding->m_aSupplyRequests.size()) return;
    supply_request& r = m_pBuilding->m_aSupplyRequests[row];
    const int value = std::clamp(box->getInt(), 0, stockCap(r.m_eType));
    r.m_flAmount = static_cast<float>(value);
    const wstr text = wholeNumber(static_cast<float>(value));
    box->setEditText(text);
    // The new text may be shorter than the old, so caret and selection are all moved to its end.
    box->m_iCaret = box->m_iSelStart = box->m_iSelEnd = text.length();
}

// Negative input becomes 0, which means no limit.
void uiSupplyOptions::onYearlyReport(int row, uiEditBox* box)
{
    if (row < m_pBuilding->m_aSupplyRequests.size())
        m_pBuilding->m_aSupplyRequests[row].m_flLimit = static_cast<float>(std::max(0, box->getInt()));
}

float uiSupplyOptions::addFuelChoice(float y)
{
    addText(20, y + 20, 200, 20, hud::tr("Type of fuel to use:"));
    auto* radio = new uiRadio(at(20, y + 40));
    // The position in the radio is what setFuelOption receives, so this order has to agree with
    // the numbers used there and in fuelOption.
    for (ent::resource::type fuel : {ent::resource::FIREWOOD, ent::resource::CHARCOAL}) {
        ent::resource record;
        record.m_eType = fuel;
        radio->addOption(ent::resource::getName(record));
    }
    // Selected before the handler is attached, so showing the present choice does not write to the
    // building.
    radio->setSelected(fuelOption(*m_pBuilding));
    ent::building* b = m_pBuilding;
    radio->setOnChange([b](uiBox*, const int& option) { setFuelOption(*b, option); });
    addChild(radio);
    m_pFuelChoice = radio;
    // The radio's height is already at the UI scale; the rest of the layout is not.
    return y + 40 + radio->m_vSize.y / hud::scale() + 25;
}

void uiSupplyOptions::applyToAll()
{
    const ent::building& source = *m_pBuilding;
    applyToSameType(*m_pBuilding, [&source](ent::building& t) {
        // The list is copied whole, but just to buildings that have requests themselves.
        if (t.m_bHasSupplyRequests) t.m_aSupplyRequests = source.m_aSupplyRequests;
        t.m_bWorkerByHands = source.m_bWorkerByHands;
        t.m_bWorkerByCart = source.m_bWorkerByCart;
        t.m_bLaborerByHands = source.m_bLaborerByHands;
        t.m_bLaborerByCart = source.m_bLaborerByCart;
        t.m_bByCarter = source.m_bByCarter;
        t.m_bByWagon = source.m_bByWagon;
    });
}

// The children come last so that the edit boxes lie on top of the row backgrounds.
void uiSupplyOptions::draw()
{
    if (!m_bVisible) return;
    drawFrameAndTitle(hud::tr("Resource supply"));
    if (!m_pBuilding->m_bNoStorage) drawStorage();
    if (m_pBuilding->m_bHasSupplyRequests) drawTable();
    uiBox::draw();
}

void uiSupplyOptions::drawStorage()
{
    const ent::building& b = *m_pBuilding;
    centred(hud::tr("Storage capacity:"), m_vFramePosition, m_vFrameSize, 35, kTitleGrey);
    const float stored = storedAmount(b);
    const int skin = morvena::kSkinButtonHover;
    const vec2 bar(m_vFramePosition.x + m_vFrameSize.x * 0.5f - hud::scaled(50), m_vFramePosition.y + hud::scaled(55));
    hud::rect(bar, hud::scaledSize(100, 16), kBarBack, 1.0f, skin);
    // No capacity counts as full, which also avoids dividing by zero. 30 of 120 fills 25 of the
    // 100 units; an overfull store stops at the bar's end, while the figures still show the real
    // amounts.
    const float share = b.m_flStorageCapacity > 0.0f ? std::clamp(stored / b.m_flStorageCapacity, 0.0f, 1.0f) : 1.0f;
    hud::rect(bar, vec2(static_cast<float>(std::round(share * 100.0f * hud::scale())), hud::scaled(16)), kBarFill, 1.0f,
              skin);
    wstr figures;
    figures.format("%i/%i", static_cast<int>(stored), static_cast<int>(b.m_flStorageCapacity));
    centred(figures, m_vFramePosition, m_vFrameSize, 55, kWhite, true);
}

void uiSupplyOptions::drawTable()
{
    const float t = m_vFramePosition.y + hud::scaled(m_flTableTop);
    const float x = m_vFramePosition.x;
    hud::text(hud::tr("Stock"), x + hud::scaled(160), t, kHeadingGrey);
    hud::text(hud::tr("Yearly"), x + hud::scaled(220), t, kHeadingGrey);
    const int skin = morvena::kSkinButtonHover;
    float row = t + hud::scaled(20);
    for (const supply_request& r : m_pBuilding->m_aSupplyRequests) {
        hud::rect(vec2(x + hud::scaled(10), row), hud::scaledSize(260, 22), hud::kBlack, 0.15f, skin);
        hud::image(resourceIconTexture(r.m_eType), vec2(x + hud::scaled(12), row + hud::scaled(2)),
                   hud::scaledSize(20, 20));
        ent::resource record;
        record.m_eType = r.m_eType;
        wstr name = ent::resource::getName(record);
        if (r.m_eType == ent::resource::HAY) name += formattedNumber(" (max. %i)", kHayCap);
        hud::text(name, x + hud::scaled(35), row + hud::scaled(4), hud::kBlack);
        // The slash ends at 228, just before the yearly box at 230, so text and box read together
        // as received/limit.
        wstr received = formatAmount(r.m_flReceived);
        received += wstr(u"/");
        hud::text(received, x + hud::scaled(228) - hud::textWidth(received), row + hud::scaled(4),
                  receivedWarns(r) ? kWarnRed : hud::kBlack);
        row += hud::scaled(25);
    }
}
