/*
 * Fills, draws and runs the livestock rows of a building's panel. A list turns its agents into
 * rows; a row reads name, icon and age from its animal at each draw, but gets its boxes and button
 * when it is built, and a change to its relocating form comes from rebuilding the panel. Clicks
 * write straight to the animal. A drag asks the row which buildings it accepts, and the drop sets
 * the animal's destination, enters it in the target's list and rebuilds the panel. Rows hold bare
 * pointers, so forgetAnimalRows has to be called when an animal goes.
 */
#include "hud/ui_animal_list.h"

#include <cmath>
#include <cstdlib>

#include "app/game_front_end.h"
#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_static.h"
#include "buildings/farming/animal_herd.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_pigsty.h"
#include "buildings/logistics/building_stable.h"
#include "buildings/logistics/building_wagon_shed.h"
#include "buildings/production/building_saltworks.h"
#include "core/number_text.h"
#include "ent/livestock_animal.h"
#include "hud/building_drag.h"
#include "hud/hud_drawing.h"
#include "world/map_messages.h"
#include "world/map_view.h"

// The five row kinds; the saltworks' row (DRAFT) serves oxen and horses.
enum class animalRow { COW, PIG, SHEEP, HORSE, DRAFT };

// Where a kind's controls stand in its row, before the UI scale.
struct animalRowStyle {
    // Picks the texts, the cursor and the rules for dragging and slaughter; the offsets below are
    // measured from the row's top left corner.
    animalRow m_eKind;
    vec2 m_vRelocatingAt;
    vec2 m_vSlaughterAt;
    // No "Protect" box when negative.
    vec2 m_vProtectAt;
};

namespace {

constexpr float kRowWidth = 340.0f;
constexpr float kRowHeight = 25.0f;
// Rows are 25 high, so a step of 27 leaves a gap of 2 between them.
constexpr float kAnimalRowStep = 27.0f;
constexpr float kContentWidth = 260.0f;
// The skin image the list and row backgrounds are drawn through.
constexpr int kListSkin = 1;
constexpr float kMinDraftHorseAge = 2.0f;
// The refusal text in makeDraftHorse spells out 4 horseshoes and 1 tack, as the age text does 2
// years, so these limits and the texts must change together.
constexpr float kShoesPerDraftHorse = 4.0f;
constexpr float kTackPerDraftHorse = 1.0f;

// clang-format off
const animalRowStyle kCowRows{animalRow::COW, vec2(200, 4), vec2(120, 5), vec2(195, 5)};
// Lists and rows keep a reference to their style and not a copy, so a style has to outlive them,
// as these constants do.
const animalRowStyle kPigRows{animalRow::PIG, vec2(200, 5), vec2(170, 5), vec2(245, 5)};
const animalRowStyle kSheepRows{animalRow::SHEEP, vec2(200, 4), vec2(120, 5), vec2(195, 5)};
const animalRowStyle kHorseRows{animalRow::HORSE, vec2(200, 4), vec2(170, 5), vec2(-1, -1)};
const animalRowStyle kDraftRows{animalRow::DRAFT, vec2(200, 5), vec2(170, 5), vec2(-1, -1)};
// clang-format on

vec2 scaledPoint(const vec2& v) { return vec2(hud::scaled(v.x), hud::scaled(v.y)); }

bool isCow(const ent::livestock_animal* a) { return dynamic_cast<const ent::cow*>(a) != nullptr; }

// False for pigs and sheep, and for a null pointer, since both casts then fail.
bool isDraft(const ent::livestock_animal* a)
{
    if (const auto* c = dynamic_cast<const ent::cow*>(a)) return c->m_bDraft;
    if (const auto* h = dynamic_cast<const ent::horse*>(a)) return h->m_bDraft;
    return false;
}

// Does nothing for an animal that is neither cow nor horse. The sex is left as it was, so an ox
// still counts as male.
void setDraft(ent::livestock_animal* a)
{
    if (auto* c = dynamic_cast<ent::cow*>(a)) c->m_bDraft = true;
    if (auto* h = dynamic_cast<ent::horse*>(a)) h->m_bDraft = true;
}

void postRefusal(const char* refusal)
{
    if (gpMap) gameUi::postMessage(*gpMap, MESSAGE_WARNING, hud::tr(refusal));
}

// The open panel shows the animal's new state once it is built again.
void rebuildPanel()
{
    if (gpMap) gpMap->onSelectionChanged();
}

bool isKind(const ent::building& b, const char* type) { return b.getTypeName() == type; }

// The grain farm takes an ox while its ploughs lack one; the saltworks while
// its wheel is empty or turned by one animal of the same kind.
bool takesOx(ent::building& b)
{
    if (isKind(b, "building_cowshed")) return true;
    if (auto* farm = dynamic_cast<ent::building_grain_farm*>(&b)) return farm->needsOxen();
    if (auto* salt = dynamic_cast<ent::building_saltworks*>(&b)) return salt->isOxDriven();
    return false;
}

bool takesDraftHorse(ent::building& b)
{
    // A stable takes a draft horse whatever it holds; the shed and the saltworks are asked for
    // their present need.
    if (isKind(b, "building_stable")) return true;
    if (auto* shed = dynamic_cast<ent::building_wagon_shed*>(&b)) return shed->needsDraftHorses();
    if (auto* salt = dynamic_cast<ent::building_saltworks*>(&b)) return salt->isHorseDriven();
    return false;
}

// The caller names T because the buildings' lists hold base pointers: agents in most, ent::base in
// the grain farm's. A second drop of the same animal adds no second entry.
template <class T>
void pushOnce(chunk_array<T*>& list, T* e)
{
    if (!list.contains(e)) list.push(e);
}

// The target's list of animals sent to it and still on their way.
void awaitAnimal(ent::building& target, ent::livestock_animal* animal)
{
    // The first cast that fits wins, so one animal enters one list. A new kind of target needs a
    // branch here as well as in accepts, or its animal would get a destination without being
    // awaited there.
    if (auto* herd = dynamic_cast<ent::animal_herd*>(&target))
        pushOnce<ent::agent>(herd->m_aIncomingAnimals, animal);
    else if (auto* stable = dynamic_cast<ent::building_stable*>(&target))
        pushOnce<ent::agent>(stable->m_aIncomingAnimals, animal);
    else if (auto* shed = dynamic_cast<ent::building_wagon_shed*>(&target))
        pushOnce<ent::agent>(shed->m_aIncomingAnimals, animal);
    else if (auto* farm = dynamic_cast<ent::building_grain_farm*>(&target))
        pushOnce<ent::base>(farm->m_aIncomingAnimals, animal);
    else if (auto* salt = dynamic_cast<ent::building_saltworks*>(&target))
        pushOnce<ent::agent>(salt->m_aAnimalsOnTheWay, animal);
    else if (auto* pen = dynamic_cast<ent::building_pigsty*>(&target))
        pushOnce<ent::agent>(pen->m_aIncomingAnimals, animal);
}

const char* tooltipOf(animalRow kind, const ent::livestock_animal* a)
{
    switch (kind) {
    case animalRow::COW:
        return isDraft(a) ? "Drag and drop on another cowshed or farm to relocate"
                          : "Drag and drop on another cowshed to relocate";
    case animalRow::PIG: return "Drag and drop on another pigsty to relocate";
    case animalRow::HORSE:
        return isDraft(a) ? "Drag and drop on another stable or wagon shed to relocate"
                          : "Drag and drop on another stable to relocate";
    default: return "Drag and drop on another building to relocate";
    }
}

const char* cursorOf(animalRow kind, const ent::livestock_animal* a)
{
    switch (kind) {
    case animalRow::COW: return "drag_cow";
    case animalRow::PIG: return "drag_pig";
    case animalRow::SHEEP: return "drag_sheep";
    case animalRow::HORSE: return "drag_horse";
    // A saltworks row may hold an ox or a horse, so the animal itself decides, not the row's kind.
    default: return isCow(a) ? "drag_cow" : "drag_horse";
    }
}

} // namespace

// ---- Rows -------------------------------------------------------------------

uiLivestockItem::uiLivestockItem(const vec2& position, const vec2& size, ent::livestock_animal* animal,
                                 ent::building* owner, const animalRowStyle& style)
    : uiBox(position, size), m_pAnimal(animal), m_pOwner(owner), m_style(style)
{
    addControls();
}

// Chooses the row's form from the animal's state at this moment. A relocating row stops early and
// gets no Protect box, action button or drag tooltip.
void uiLivestockItem::addControls()
{
    const ent::livestock_animal& a = *m_pAnimal;
    const animalRow kind = m_style.m_eKind;
    m_bRelocating = a.m_pDestination != nullptr;
    // An order counts as relocating for cows and horses, and being taken for slaughter does so for
    // horses; pigs, sheep and the saltworks' animals go by the destination alone.
    if (kind == animalRow::COW) m_bRelocating = m_bRelocating || a.m_pOrder;
    if (kind == animalRow::HORSE) m_bRelocating = m_bRelocating || a.m_pOrder || a.m_bTakenForSlaughter;

    if (m_bRelocating)
        addChild(new uiStatic(m_vPosition + scaledPoint(m_style.m_vRelocatingAt), hud::scaledSize(100, 15),
                              hud::tr("relocating"), false));
    // A horse taken for slaughter still shows its (locked) box.
    const bool slaughterBox = kind == animalRow::HORSE ? !a.m_pDestination && !a.m_pOrder : !m_bRelocating;
    // A horse has its own test because being taken for slaughter already makes its row relocating.
    // With that flag set and neither destination nor order, m_bRelocating is true and the box is
    // still made.
    if (slaughterBox) {
        m_pSlaughter = new uiCheckBox(m_vPosition + scaledPoint(m_style.m_vSlaughterAt), hud::tr("Slaughter"));
        m_pSlaughter->setChecked(a.m_bMarkedForSlaughter);
        ent::livestock_animal* animal = m_pAnimal;
        m_pSlaughter->setOnClick([this, animal, kind](uiBox*) {
            // An animal already taken stays taken: the box snaps back.
            if (kind != animalRow::COW && kind != animalRow::SHEEP && animal->m_bTakenForSlaughter) {
                m_pSlaughter->setChecked(true);
                return;
            }
            // The animal holds the state and the box is set from it afterwards, so the two agree
            // whatever the click did to the box.
            animal->m_bMarkedForSlaughter = !animal->m_bMarkedForSlaughter;
            // Marking takes the protection away, except in horse rows, and unmarking does not
            // bring it back: a protected cow clicked twice ends up neither marked nor protected.
            if (animal->m_bMarkedForSlaughter && kind != animalRow::HORSE) animal->m_bProtected = false;
            m_pSlaughter->setChecked(animal->m_bMarkedForSlaughter);
            // m_pProtect is made after this handler and stays null in rows without that box, so it
            // is looked up at the click and tested.
            if (m_pProtect) m_pProtect->setChecked(animal->m_bProtected);
        });
        addChild(m_pSlaughter);
    }
    if (m_bRelocating) return;

    if (m_style.m_vProtectAt.x >= 0.0f) {
        m_pProtect = new uiCheckBox(m_vPosition + scaledPoint(m_style.m_vProtectAt), hud::tr("Protect"));
        m_pProtect->setChecked(a.m_bProtected);
        ent::livestock_animal* animal = m_pAnimal;
        m_pProtect->setOnClick([this, animal, kind](uiBox*) {
            // A pig already taken for slaughter cannot be protected any more, so its box is forced
            // back to unchecked.
            if (kind == animalRow::PIG && animal->m_bTakenForSlaughter) {
                m_pProtect->setChecked(false);
                return;
            }
            animal->m_bProtected = !animal->m_bProtected;
            m_pProtect->setChecked(animal->m_bProtected);
        });
        addChild(m_pProtect);
    }
    addActionButton();
    setTooltip(hud::tr(tooltipOf(kind, m_pAnimal)), wstr());
}

// Adds a button in two cases: a bull that is not yet an ox, and a horse of either sex that is not
// yet a draft horse. Otherwise m_pAction stays null.
void uiLivestockItem::addActionButton()
{
    ent::livestock_animal* animal = m_pAnimal;
    if (m_style.m_eKind == animalRow::COW && animal->m_bMale && !isDraft(animal)) {
        auto* ox = new uiButton(m_vPosition + scaledPoint(vec2(280, 2)), hud::scaledSize(45, 22), hud::tr("ox"));
        makeStandardButton(*ox);
        ox->setTooltip(hud::tr("Make this bull an ox"), wstr());
        // The row is corrected in place, without a rebuild: the button hides and the tooltip now
        // offers farms too, while name and icon follow by themselves because draw asks for them
        // anew.
        ox->setOnClick([this, animal](uiBox* button) {
            setDraft(animal);
            button->setVisible(false);
            setTooltip(hud::tr(tooltipOf(animalRow::COW, animal)), wstr());
        });
        m_pAction = ox;
        addChild(ox);
    } else if (m_style.m_eKind == animalRow::HORSE && !isDraft(animal)) {
        auto* draft = new uiButton80(m_vPosition + scaledPoint(vec2(290, 2)));
        draft->m_vSize = hud::scaledSize(22, 22);
        draft->m_iIcon = hud::texture("resource_icons/resource_horse_tack.png");
        draft->setTooltip(hud::tr("Prepare this horse to be used as a draft animal"), wstr());
        // Captures the animal and not the row, because a successful makeDraftHorse rebuilds the
        // panel and this row with it.
        draft->setOnClick([animal](uiBox*) { makeDraftHorse(animal); });
        m_pAction = draft;
        addChild(draft);
    }
}

// The draft test comes before the sex, so an ox or a draft horse gets the ox icon. Null for a
// saltworks row makes draw leave the icon out.
const char* uiLivestockItem::iconName() const
{
    const ent::livestock_animal* a = m_pAnimal;
    switch (m_style.m_eKind) {
    case animalRow::DRAFT: return nullptr;
    case animalRow::COW:
    case animalRow::HORSE:
        if (isDraft(a)) return "ui_ox.png";
        [[fallthrough]];
    default: return a->m_bMale ? "ui_mars.png" : "ui_venus.png";
    }
}

const char* uiLivestockItem::nameKey() const
{
    const ent::livestock_animal* a = m_pAnimal;
    switch (m_style.m_eKind) {
    // Draft is tested first; an ox is still male and would otherwise be called a bull.
    case animalRow::COW: return isDraft(a) ? "Ox" : a->m_bMale ? "Bull" : "Cow";
    case animalRow::PIG: return a->m_bMale ? "Pig (boar)" : "Pig";
    case animalRow::SHEEP: return a->m_bMale ? "Ram" : "Sheep";
    case animalRow::HORSE: return isDraft(a) ? "Draft horse" : a->m_bMale ? "Male" : "Female";
    default: return isCow(a) ? "Ox" : "Draft horse";
    }
}

wstr uiLivestockItem::line() const
{
    // "Male" and "Female" are general words, so a horse that is not a draft horse passes the
    // "horse@" context to the translation. The other names stand on their own.
    const bool horseWord = m_style.m_eKind == animalRow::HORSE && !isDraft(m_pAnimal);
    return hud::tr(nameKey(), horseWord ? "horse@" : "") + wstr(u", ") + formatAge(m_pAnimal->m_flAge, true, false);
}

void uiLivestockItem::draw()
{
    // The animal is null once forgetAnimalRows has struck it from the row.
    if (!m_bVisible || !m_pAnimal) return;
    hud::rect(m_vPosition, m_vSize, hud::kBlack, 0.2f, kListSkin);
    if (const char* icon = iconName())
        hud::image(hud::texture(icon), m_vPosition + scaledPoint(vec2(2, 2)), hud::scaledSize(23, 23));
    hud::text(line(), m_vPosition.x + hud::scaled(27), m_vPosition.y + hud::scaled(2), hud::kBlack);
    uiBox::draw();
}

// Asked when a drag begins and again at each move, since the animal's state can change while the
// pointer is down. An animal with a destination stays put; the switch adds what else holds back
// its kind.
bool uiLivestockItem::canDrag() const
{
    const ent::livestock_animal& a = *m_pAnimal;
    if (a.m_pDestination) return false;
    switch (m_style.m_eKind) {
    case animalRow::COW: return !a.m_pOrder;
    case animalRow::PIG:
    case animalRow::DRAFT: return !a.m_bTakenForSlaughter;
    case animalRow::HORSE: return !a.m_pOrder && !a.m_bTakenForSlaughter && !a.m_bMarkedForSlaughter;
    default: return true;
    }
}

// Goes by the animal's present draft state, not by what the row was built with, so a bull just
// made an ox can go to a farm or saltworks at once.
bool uiLivestockItem::accepts(ent::building& target) const
{
    const ent::livestock_animal* a = m_pAnimal;
    switch (m_style.m_eKind) {
    case animalRow::COW: return isDraft(a) ? takesOx(target) : isKind(target, "building_cowshed");
    case animalRow::PIG: return isKind(target, "building_pigsty");
    case animalRow::SHEEP: return isKind(target, "building_sheep_farm");
    case animalRow::HORSE: return isDraft(a) ? takesDraftHorse(target) : isKind(target, "building_stable");
    default: return isCow(a) ? takesOx(target) : takesDraftHorse(target);
    }
}

// Null for an animal without a home, except in the saltworks' rows, which start from the list's
// owner.
ent::building* uiLivestockItem::dragSource() const
{
    if (m_style.m_eKind == animalRow::DRAFT) return m_pOwner;
    return m_pAnimal->m_pHome ? m_pAnimal->m_pHome->toBuilding() : nullptr;
}

bool uiLivestockItem::onLeftDragBegin(const vec2&)
{
    if (!gpMap || !m_pAnimal || !canDrag()) return true;
    // The test passed along refers to this row, so the drag must be over before the row is
    // replaced; onLeftDragEnd keeps that order.
    buildingDrag::begin(*gpMap, dragSource(), cursorOf(m_style.m_eKind, m_pAnimal),
                        [this](ent::building& b) { return accepts(b); });
    return true;
}

bool uiLivestockItem::onLeftDragMove(const vec2&, const vec2& pointer, const vec2&)
{
    // The panel that holds the list: passing back over it keeps the target.
    uiBox* panel = m_pParent ? m_pParent->m_pParent : nullptr;
    // The row's parent is the list and the list's parent the panel. While the pointer is over that
    // panel the drag is not followed.
    if (!gpMap || !m_pAnimal || (panel && panel->contains(pointer)) || !canDrag()) return true;
    buildingDrag::follow(*gpMap, pointer);
    return true;
}

bool uiLivestockItem::onLeftDragEnd(const vec2&)
{
    if (!gpMap) return true;
    uiMapView& w = *gpMap;
    // Read before buildingDrag::end closes the drag.
    ent::building* target = w.m_pDropTarget;
    ent::livestock_animal* animal = m_pAnimal;
    // Checked again at the drop, because the animal may have been given a destination during the
    // drag. Without this a second target would replace the first, while the first still listed the
    // animal as coming.
    const bool startsNow =
        target && animal && !animal->m_pDestination && !(m_style.m_eKind == animalRow::COW && animal->m_pOrder);
    if (startsNow) {
        // The workers of the animal's own building plan the walk from here.
        animal->m_pDestination = target;
        if (m_style.m_eKind == animalRow::COW || m_style.m_eKind == animalRow::SHEEP) animal->m_bOnTheWay = false;
        awaitAnimal(*target, animal);
    }
    // Runs for a drop on nothing as well, so the drag ends on either path.
    buildingDrag::end(w);
    if (!startsNow) return true;
    // The rebuild replaces this row; nothing of it is read after.
    rebuildPanel();
    // The panel pointer is read after the rebuild, so the focus goes to the panel that stands now.
    if (gpMorvena && w.m_pBuildingProperties) gpMorvena->setFocus(w.m_pBuildingProperties);
    return true;
}

// Searches the panel's direct children for lists and goes through all their rows. The row is
// emptied and hidden but stays in the list, so the count and the places of the other rows do not
// change until the next setAnimals.
void forgetAnimalRows(uiBox* panel, const ent::base* animal)
{
    if (!panel || !animal) return;
    for (uiBox* child : panel->m_aChildren) {
        auto* list = dynamic_cast<uiLivestockList*>(child);
        if (!list) continue;
        for (int i = 0; i < list->m_iItemCount; ++i) {
            uiLivestockItem* row = list->m_apItems[i];
            if (row->m_pAnimal != animal) continue;
            row->m_pAnimal = nullptr;
            row->setVisible(false);
        }
    }
}

// Makes all its checks before it takes anything, so a refusal leaves stock and horse untouched.
// With 3 horseshoes and 1 tack, for instance, nothing is deducted.
void makeDraftHorse(ent::livestock_animal* horse)
{
    if (!horse) return;
    if (horse->m_flAge < kMinDraftHorseAge) {
        postRefusal("A horse needs to be at least 2 years old");
        return;
    }
    ent::base* home = horse->m_pHome;
    // A horse without a home counts as having no stock and is refused below, which is also what
    // keeps the null home from being used in the deductions.
    const float shoes = home ? home->getResourceAmount(ent::resource::HORSESHOE, false, false) : 0.0f;
    const float tack = home ? home->getResourceAmount(ent::resource::HORSE_TACK, false, false) : 0.0f;
    if (shoes < kShoesPerDraftHorse || tack < kTackPerDraftHorse) {
        postRefusal("Need 4 horseshoes and 1 tack");
        return;
    }
    home->addResource(ent::resource::HORSESHOE, -kShoesPerDraftHorse);
    home->addResource(ent::resource::HORSE_TACK, -kTackPerDraftHorse);
    setDraft(horse);
    // Comes last, as the rebuild replaces the row whose button started this.
    rebuildPanel();
}

// ---- Lists ------------------------------------------------------------------

uiLivestockList::uiLivestockList(const vec2& position, const vec2& size, ent::building* owner,
                                 const animalRowStyle& style, const char* emptyText)
    : uiBox(position, size), m_pOwner(owner), m_szEmptyText(emptyText), m_style(style)
{
}

// Frees just the array of pointers; the rows are children of the box. A list that never had a row
// passes null, which free accepts.
uiLivestockList::~uiLivestockList() { std::free(m_apItems); }

// Runs backwards so that a child leaving the array does not shift those still to be visited.
// Scroll bars stay, and the pointer array keeps its capacity for the next filling.
void uiLivestockList::clearRows()
{
    for (int i = m_aChildren.size() - 1; i >= 0; --i)
        if (!isScrollBar(m_aChildren[i])) hud::deleteBox(m_aChildren[i]);
    m_iItemCount = 0;
}

void uiLivestockList::appendRow(uiLivestockItem* row)
{
    // Grows by 64 places at a time, so the 65th row raises the capacity to 128. The first call
    // passes null to realloc, which then allocates.
    if (m_iItemCount == m_iItemCapacity) {
        m_iItemCapacity += 64;
        m_apItems = static_cast<uiLivestockItem**>(
            std::realloc(m_apItems, sizeof(uiLivestockItem*) * static_cast<size_t>(m_iItemCapacity)));
    }
    m_apItems[m_iItemCount++] = row;
    addChild(row);
}

void uiLivestockList::setAnimals(const chunk_array<ent::agent*>& animals)
{
    clearRows();
    for (ent::agent* a : animals) {
        auto* animal = dynamic_cast<ent::livestock_animal*>(a);
        if (!animal) continue;
        // Places the row as already scrolled, by the offset in force, and by the count of rows so
        // far, so a skipped agent leaves no gap. The step is rounded as a whole: row 3 at scale
        // 1.5 stands at 121.5, rounded to 122, and errors do not add up.
        const vec2 at(m_vPosition.x - m_vScrollOffset.x,
                      m_vPosition.y - m_vScrollOffset.y +
                          std::round(static_cast<float>(m_iItemCount) * kAnimalRowStep * hud::scale()));
        appendRow(new uiLivestockItem(at, hud::scaledSize(kRowWidth, kRowHeight), animal, m_pOwner, m_style));
    }
}

vec2 uiLivestockList::getContentSize()
{
    return vec2(hud::scaled(kContentWidth), hud::scaled(kAnimalRowStep * static_cast<float>(m_iItemCount)));
}

void uiLivestockList::setScrollOffset(const vec2& offset)
{
    // Old minus new, so scrolling down from 0 to 27 moves the rows up by 27. The stored offset
    // must change after this, and setAnimals relies on it matching the rows.
    const vec2 delta = m_vScrollOffset - offset;
    for (int i = 0; i < m_iItemCount; ++i) m_apItems[i]->setPosition(m_apItems[i]->m_vPosition + delta);
    m_vScrollOffset = offset;
}

void uiLivestockList::draw()
{
    if (!m_bVisible) return;
    hud::rect(m_vPosition, m_vSize, hud::kBlack, 0.1f, kListSkin);
    if (m_iItemCount == 0) {
        const wstr empty = hud::tr(m_szEmptyText);
        hud::text(empty, m_vPosition.x + m_vSize.x * 0.5f - hud::textWidth(empty) * 0.5f,
                  m_vPosition.y + hud::scaled(2), hud::kBlack);
    }
    // Clips rows that are scrolled partly out of the list. It has to be lifted again after the
    // children, or later drawing would be cut to this box.
    setScissor();
    uiBox::draw();
    disableScissor();
}

uiCowList::uiCowList(const vec2& position, const vec2& size, ent::building* owner)
    : uiLivestockList(position, size, owner, kCowRows, "No livestock")
{
}

uiPigList::uiPigList(const vec2& position, const vec2& size, ent::building* owner)
    : uiLivestockList(position, size, owner, kPigRows, "No livestock")
{
}

uiSheepList::uiSheepList(const vec2& position, const vec2& size, ent::building* owner)
    : uiLivestockList(position, size, owner, kSheepRows, "No livestock")
{
}

uiHorseList::uiHorseList(const vec2& position, const vec2& size, ent::building* owner)
    : uiLivestockList(position, size, owner, kHorseRows, "No livestock")
{
}

// Shares the list code with the other kinds, but its rows start drags from the owner and its empty
// text speaks of draft animals.
uiAnimalList::uiAnimalList(const vec2& position, const vec2& size, ent::building* owner)
    : uiLivestockList(position, size, owner, kDraftRows, "No draft animals")
{
}
