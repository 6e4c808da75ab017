/*
 * Lets the player choose amounts for a new deal with a town of the world map and hands the result
 * to the map. open() sets town, direction and good, then derives the rows, their maxima and the
 * price from them; the edit boxes change the amounts within those maxima, and onDeal() passes them
 * to addDeal. Livestock species take up to three rows, laid out by one table that the labels, the
 * items of the deal and the animal counts must all follow in order. figures() works out the town's
 * own numbers and the warning afresh at each call.
 */
#include "trade/ui_deal_dialog.h"

#include <cmath>

#include "app/ui/ui_button.h"
#include "app/ui/ui_edit_box.h"
#include "ent/livestock_animal.h"
#include "text/translated.h"
#include "world/map_messages.h"
#include "world/map_view.h"

namespace {

using res = ent::resource;

// A species and the kinds that go with it, one row each.
struct speciesRows {
    res::type m_eSpecies;
    // Counts the kinds in use. rowKind reads past this count, so unused places must hold NONE,
    // which open() takes as a row without a box.
    int m_iRows;
    res::type m_aKinds[uiDealDialog::MAX_ROWS];
};

// clang-format off
const speciesRows kSpecies[] = {
    {res::COW,   3, {res::COW,   res::BULL,         res::OX}},
    {res::HORSE, 3, {res::HORSE, res::HORSE_FEMALE, res::DRAFT_HORSE}},
    {res::PIG,   2, {res::PIG,   res::PIG_BOAR,     res::NONE}},
    {res::SHEEP, 2, {res::SHEEP, res::SHEEP_RAM,    res::NONE}},
};
// clang-format on

const speciesRows* speciesOf(int resource)
{
    // Matches the species itself and not its companions: COW finds a row set, BULL gives null and
    // is left to soldWithSpecies.
    for (const speciesRows& s : kSpecies)
        if (s.m_eSpecies == resource) return &s;
    return nullptr;
}

float wholePart(float v) { return std::trunc(v); }

} // namespace

uiDealDialog::uiDealDialog(const vec2& framePosition, const vec2& frameSize, uiWorldMap& map, uiMapView& world,
                           float scale)
    : uiModalDialog(framePosition, frameSize), m_map(map), m_world(world), m_flUIScale(scale)
{
    // Hidden without touching the modal stack: the map may be shown.
    m_bVisible = false;
    // Measured from the frame's lower edge, and already scaled, so it is added to at() instead of
    // being passed through it.
    const float buttonY = frameSize.y - scaled(50);
    m_pDealButton = new uiButton(at(100, 0) + vec2(0, buttonY), vec2(scaled(120), scaled(30)), translated("Deal!"));
    makeStandardButton(*m_pDealButton);
    m_pDealButton->setOnClick([this](uiBox*) { onDeal(); });
    addChild(m_pDealButton);
    m_pCancelButton = new uiButton(at(300, 0) + vec2(0, buttonY), vec2(scaled(120), scaled(30)), translated("Cancel"));
    makeStandardButton(*m_pCancelButton);
    m_pCancelButton->setOnClick([this](uiBox*) { uiModalDialog::setVisible(false); });
    addChild(m_pCancelButton);
    m_pAmountEdit = makeAmountEdit(140, 0);
    m_pAmountEdit2 = makeAmountEdit(165, 1);
    m_pAmountEdit3 = makeAmountEdit(190, 2);
}

// Rounds to whole pixels: 22 at a scale of 1.25 is 27.5 and becomes 28.
float uiDealDialog::scaled(float v) const { return std::round(v * m_flUIScale); }

vec2 uiDealDialog::at(float x, float y) const { return m_vFramePosition + vec2(scaled(x), scaled(y)); }

uiEditBox* uiDealDialog::makeAmountEdit(float y, int row)
{
    auto* box = new uiEditBox(at(155, y), vec2(scaled(60), scaled(22)), false);
    box->m_bNumeric = true;
    box->m_bNotifyOnEdit = true;
    box->setOnEdit([this, row](uiEditBox*) { onAmountEdited(row); });
    showNumber(*box, 0);
    addChild(box);
    return box;
}

void uiDealDialog::showNumber(uiEditBox& box, int value)
{
    wstr text;
    text.format("%i", value);
    box.setEditText(text);
    box.m_iCaret = box.m_iSelStart = box.m_iSelEnd = text.length();
}

// A companion kind sold alone reports MAX_ROWS rows, though rowKind gives a kind to row 0 alone
// and rowLabel leaves the later ones blank.
int uiDealDialog::rowCount() const
{
    if (const speciesRows* s = speciesOf(m_eResource)) return s->m_iRows;
    return soldWithSpecies(m_eResource) ? MAX_ROWS : 1;
}

res::type uiDealDialog::rowKind(int row) const
{
    if (row < 0 || row >= MAX_ROWS) return res::NONE;
    if (const speciesRows* s = speciesOf(m_eResource)) return s->m_aKinds[row];
    return row == 0 ? m_eResource : res::NONE;
}

wstr uiDealDialog::rowLabel(int row) const
{
    // This check also guards the label arrays below, which are indexed by row and hold exactly
    // three texts.
    if (row < 0 || row >= rowCount()) return wstr();
    switch (m_eResource) {
    case res::COW: {
        const wstr labels[] = {translated("Cows"), translated("Bulls"), translated("Oxen")};
        return labels[row];
    }
    case res::HORSE: {
        const wstr labels[] = {translated("Horses (male)"), translated("Horses (female)"), translated("Draft horses")};
        return labels[row];
    }
    case res::PIG: return row == 0 ? translated("Pigs") : translated("Pigs (boars)");
    case res::SHEEP: return row == 0 ? translated("Sheep", "plural@") : translated("Sheep (rams)");
    default: break;
    }
    if (row > 0) return wstr();
    res named;
    named.m_eType = m_eResource;
    return res::getName(named);
}

uiEditBox* uiDealDialog::amountEdit(int row) const
{
    return row == 2 ? m_pAmountEdit3 : row == 1 ? m_pAmountEdit2 : m_pAmountEdit;
}

// One price serves the three rows: 3 cows and 2 bulls at 40 come to 200.
float uiDealDialog::sum() const { return m_flPrice * (m_flAmount + m_flAmount2 + m_flAmount3); }

// Buying looks in the town's offers, selling in its demands. The first entry of the kind decides,
// so a second one is not added to it; a negative amount counts as 0 and a missing kind gives 0.
// The town index must be valid, which open() checks first.
float uiDealDialog::firstOfKind(const res::type& kind) const
{
    const worldMapTown& town = m_map.m_aTowns[m_iTown];
    for (const res& entry : m_bBuy ? town.m_aOffers : town.m_aDemands)
        if (entry.m_eType == kind) return wholePart(std::max(0.0f, entry.m_flAmount));
    return 0.0f;
}

void uiDealDialog::open(const int& town, const res& item, const bool& bBuy)
{
    // An unknown town changes nothing, and the dialog is not shown.
    if (!m_map.isTown(town)) return;
    m_iTown = town;
    m_bBuy = bBuy;
    // Must be set before the loop, as rowKind works from it.
    m_eResource = item.m_eType;
    for (int row = 0; row < MAX_ROWS; ++row) {
        const res::type kind = rowKind(row);
        // A row of its own kind only: a companion sold alone fills row 1.
        const bool boxed = kind != res::NONE;
        maxAmountOf(row) = boxed ? firstOfKind(kind) : 0.0f;
        // The first row starts at its maximum, so it must follow the line that sets the maximum:
        // 12.7 cows on offer open as 12, with bulls and oxen at 0.
        amountOf(row) = row == 0 ? maxAmount(row) : 0.0f;
        amountEdit(row)->setVisible(row == 0 || boxed);
        showNumber(*amountEdit(row), static_cast<int>(amount(row)));
    }
    m_flPrice = priceOf(m_eResource);
    updateDealButton();
    uiModalDialog::setVisible(true);
}

void uiDealDialog::onAmountEdited(int row)
{
    uiEditBox& box = *amountEdit(row);
    const float typed = static_cast<float>(box.getInt());
    // With a maximum of 12, typing 30 stores 12; the box is then rewritten so that it shows what
    // the deal would carry.
    amountOf(row) = wholePart(std::min(typed, maxAmount(row)));
    showNumber(box, static_cast<int>(amount(row)));
    updateDealButton();
}

void uiDealDialog::updateDealButton()
{
    const bool any = m_flAmount != 0.0f || m_flAmount2 != 0.0f || m_flAmount3 != 0.0f;
    m_pDealButton->m_bEnabled = any;
    if (any)
        m_pDealButton->setTooltip(wstr(), wstr());
    else
        m_pDealButton->setTooltip(
            m_bBuy ? translated("Specify an amount to buy") : translated("Specify an amount to sell"), wstr());
}

void uiDealDialog::onDeal()
{
    if (m_flAmount == 0.0f && m_flAmount2 == 0.0f && m_flAmount3 == 0.0f) return;
    chunk_array<res> items;
    // Species rows are sent even at amount 0, so the items keep the table's order and number.
    // Other goods send an empty list and are described by the whole amount alone.
    if (const speciesRows* s = speciesOf(m_eResource)) {
        for (int row = 0; row < s->m_iRows; ++row) {
            res item;
            item.m_eType = s->m_aKinds[row];
            item.m_flAmount = amount(row);
            items.push(item);
        }
    }
    // Covers the first row only: for 3 cows and 2 bulls this is 3, and the bulls travel in the
    // items.
    const int whole = static_cast<int>(std::lround(m_flAmount));
    m_map.addDeal(m_iTown, m_eResource, whole, m_flPrice, false, m_bBuy, items);
    uiModalDialog::setVisible(false);
}

// The price of one unit, the same for buying and selling and for any town; goods not named here
// cost 0.1.
float uiDealDialog::priceOf(int resource)
{
    switch (resource) {
    case res::HORSE: return 60.0f;
    case res::COW: return 40.0f;
    case res::PIG:
    case res::SHEEP: return 35.0f;
    case res::LIVE_CHICKEN: return 12.0f;
    case res::HORSE_TACK: return 3.0f;
    case res::METAL_PARTS:
    case res::HORSESHOE: return 0.5f;
    case res::WARM_CLOTHES: return 0.4f;
    case res::SHOES: return 0.32f;
    case res::CLOTHES:
    case res::LEATHER:
    case res::SHEEPSKIN: return 0.25f;
    case res::LIME:
    case res::TEXTILE:
    case res::BROADCLOTH: return 0.2f;
    case res::SUNFLOWER_OIL: return 0.18f;
    case res::FLOUR:
    case res::DRIED_FISH: return 0.15f;
    case res::IRON: return 0.12f;
    case res::POTATO:
    case res::HEMP:
    case res::ONIONS:
    case res::RASPBERRY:
    case res::APPLES: return 0.08f;
    case res::CHARCOAL: return 0.07f;
    case res::NAIL:
    case res::IRON_ORE: return 0.05f;
    default: return 0.1f;
    }
}

bool uiDealDialog::soldWithSpecies(int resource)
{
    switch (resource) {
    case res::BULL:
    case res::OX:
    case res::PIG_BOAR:
    case res::HORSE_FEMALE:
    case res::DRAFT_HORSE:
    case res::SHEEP_RAM: return true;
    default: return false;
    }
}

// Live chickens are in neither list, so they do not count as livestock here, although figures()
// counts them as animals.
bool uiDealDialog::isLivestock(int resource) { return speciesOf(resource) || soldWithSpecies(resource); }

dealDialogFigures uiDealDialog::figures() const
{
    dealDialogFigures f;
    // Species and chickens walk the town as agents and must be counted one by one; other goods
    // have a stock total to ask for.
    if (speciesOf(m_eResource) || m_eResource == res::LIVE_CHICKEN)
        countAnimals(f);
    else
        f.m_aiOurs[0] = static_cast<int>(m_world.getResourceTotal(m_eResource, false));
    // The town is checked before it is used as an index, so the figures can be asked for with no
    // valid town chosen; the river flag is then false.
    const bool river = m_map.isTown(m_iTown) && m_map.m_aTowns[m_iTown].m_bRiver;
    f.m_iExportStock = static_cast<int>(m_world.getExportableTotal(m_eResource, river));
    f.m_sWarning = warning();
    return f;
}

void uiDealDialog::countAnimals(dealDialogFigures& f) const
{
    // Made once: a name made for every agent looked at would cost an
    // allocation each, and the dialog counts every frame it is open.
    static const str kChick("chick"), kCow("cow"), kHorse("horse"), kPig("pig"), kSheep("sheep");
    const str* kind = nullptr;
    switch (m_eResource) {
    case res::LIVE_CHICKEN: kind = &kChick; break;
    case res::COW: kind = &kCow; break;
    case res::HORSE: kind = &kHorse; break;
    case res::PIG: kind = &kPig; break;
    case res::SHEEP: kind = &kSheep; break;
    default: return;
    }
    for (ent::base* e : m_world.m_aAgents) {
        if (!e || !e->isType(*kind)) continue;
        if (m_eResource == res::LIVE_CHICKEN) {
            ++f.m_aiOurs[0];
            continue;
        }
        // The sex is a member of livestock_animal, so an agent of the right type name that is not
        // one is left out.
        const auto* animal = dynamic_cast<const ent::livestock_animal*>(e);
        if (!animal) continue;
        const bool male = animal->m_bMale;
        switch (m_eResource) {
        case res::COW:
            // Follows the table's order of cow, bull, ox: a female goes to row 0 whatever her
            // draft flag, a male to row 2 if he is a draft animal and to row 1 otherwise.
            if (const auto* c = dynamic_cast<const ent::cow*>(e)) ++f.m_aiOurs[!male ? 0 : c->m_bDraft ? 2 : 1];
            break;
        case res::HORSE:
            // Here the draft flag comes first, so draft horses of either sex go to row 2; of the
            // others, mares go to row 1 and males to row 0.
            if (const auto* h = dynamic_cast<const ent::horse*>(e)) ++f.m_aiOurs[h->m_bDraft ? 2 : !male ? 1 : 0];
            break;
        default: ++f.m_aiOurs[male ? 1 : 0]; break;
        }
    }
}

wstr uiDealDialog::warning() const
{
    // The species and live chickens each name the building that houses them; other goods,
    // companions sold alone among them, return early without a warning.
    const char* building = nullptr;
    wstr text;
    switch (m_eResource) {
    case res::COW:
        building = "building_cowshed";
        text = translated("Warning: no cowshed built in our town!");
        break;
    case res::PIG:
        building = "building_pigsty";
        text = translated("Warning: no pigsty built in our town!");
        break;
    case res::SHEEP:
        building = "building_sheep_farm";
        text = translated("Warning: no sheep farm built in our town!");
        break;
    case res::LIVE_CHICKEN:
        building = "building_chick_farm";
        text = translated("Warning: no chicken coop built in our town!");
        break;
    case res::HORSE:
        building = "building_stable";
        text = translated("Warning: no stable built in our town!");
        break;
    default: return wstr();
    }
    // One building of that name is enough to drop the warning.
    return m_world.findNextBuildingByName(str(building), nullptr, false) ? wstr() : text;
}
