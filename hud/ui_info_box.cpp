/*
 * Shows alert bubbles and resource stocks over the buildings on the map. uiAlertLayer::update
 * gives buildings their boxes, linked both ways: the box points to its building and the building
 * to its box. In its own update an alert box asks chooseAlert for the one problem to show, renews
 * its tooltip and moves to the building's place on screen. The needs boxes appear only under the
 * local market overlay. Drawing starts from the layer, which walks the buildings and calls
 * drawAlert and drawNeeds; these rely on the visibility and position set by the preceding update.
 */
#include "hud/ui_info_box.h"

#include "app/morvena.h"
#include "buildings/building.h"
#include "core/geometry.h"
#include "core/number_text.h"
#include "core/tables.h"
#include "ent/family.h"
#include "hud/hud_drawing.h"
#include "world/map_view.h"
#include "world/spatial_lookups.h"

#include <algorithm>

namespace {

using ent::building;
using ent::resource;

// One 24th of a year without clothes makes the family lack them.
constexpr double kClothesDue = 833.3333333333334;

const vec3 kEmptyStock{0.99609375f, 0.390625f, 0.390625f};
const vec3 kStock{0.99609375f, 0.99609375f, 0.99609375f};

bool isActive(const building& b) { return b.m_eState == building::ACTIVE; }
bool isSite(const building& b) { return b.m_eState == building::CONSTRUCTION; }

// Unreserved stock of a type, incoming included; unlimited records count
// as unlimited.
float unreservedOf(const building& b, int type)
{
    float sum = 0.0f;
    for (const resource& r : b.m_aResources) {
        if (r.m_eType != type || r.m_bReserved) continue;
        // An unlimited record settles the answer at once, since its amount is a marker and not a
        // quantity to add up.
        if (r.m_flAmount == resource::UNLIMITED) return resource::UNLIMITED;
        sum += r.m_flAmount;
    }
    return sum;
}

int foodRecords(const building& b)
{
    int count = 0;
    for (const resource& r : b.m_aResources)
        if (!r.m_bReserved && gaFoodResources.contains(r.m_eType)) ++count;
    return count;
}

float allStock(const building& b)
{
    float sum = 0.0f;
    for (const resource& r : b.m_aResources) sum += r.m_flAmount;
    return sum;
}

// The order of the tests is the order of urgency, and the first that holds hides the rest. A
// family with money, two food records, water and firewood gets the variety alert; with no food
// record at all it gets the food alert. The building must have a family, which chooseAlert checks
// before the call.
int familyAlert(const building& b, double now)
{
    const ent::family& f = *b.m_pFamily;
    if (f.m_bMovingOut) return ALERT_MOVING_OUT;
    if (f.m_flMoney <= 0.1f) return ALERT_NO_MONEY;
    const int foods = foodRecords(b);
    if (foods == 0) return ALERT_NO_FOOD;
    if (!(unreservedOf(b, resource::DRINKING_WATER) > 0.0f)) return ALERT_NO_WATER;
    if (!(unreservedOf(b, resource::FIREWOOD) + unreservedOf(b, resource::CHARCOAL) > 0.0f)) return ALERT_NO_FIREWOOD;
    if (foods < 3) return ALERT_FOOD_VARIETY;
    // Clothing is looked at only for a family with at least 40 in money and a full food factor.
    // With the last clothes at time 1000, nothing shows at 1800 (800 passed), but at 1850 (850
    // passed) the alert is due.
    if (f.m_flMoney >= 40.0f && f.getFoodFactor() >= 1.0f) {
        if (now - f.m_flLastClothes > kClothesDue) return ALERT_NO_CLOTHES;
        if (now - f.m_flLastWarmClothes > kClothesDue) return ALERT_NO_WARM_CLOTHES;
        if (now - f.m_flLastShoes > kClothesDue) return ALERT_NO_SHOES;
    }
    return ALERT_NONE;
}

// The site the builders serve, or one they pass over for a material nobody
// has: either tells what keeps it from rising.
bool isWatchedSite(building& b, uiMapView& world)
{
    if (!isSite(b)) return false;
    return world.getNextProject(false, false) == &b || (!b.m_bPaused && b.waitsForAbsentMaterials());
}

} // namespace

// Returns a single problem, so the order of the tests sets the priority and moving one changes
// what the player sees. missing is written only together with ALERT_MISSING_MATERIAL; with another
// result it keeps what the caller had in it.
int chooseAlert(building& b, uiMapView& world, resource::type& missing)
{
    if (!world.aOverlays[uiMapView::OVERLAY_PROBLEMS]) return ALERT_NONE;
    const bool active = isActive(b);
    if (active && b.isFieldInactive()) return ALERT_FIELD;
    if (active && b.isSoilExhausted()) return ALERT_SOIL_EXHAUSTED;
    if (b.lacksRotationManager()) return ALERT_NO_ROTATION_MANAGER;
    if (b.hasHarvestToThresh()) return ALERT_NO_THRESHERS;
    if (b.isOxSupplyOff()) return ALERT_OX_SUPPLY_OFF;
    // Asks for exactly one worker: a forestry with none, or with two, does not get this alert
    // however few logs it holds.
    if (b.isForestry() && b.m_aWorkers.size() == 1) {
        float logs = 0.0f;
        for (const resource& r : b.m_aResources)
            if (r.m_eType == resource::LOGS && r.isFree()) logs += r.m_flAmount;
        if (logs < b.getStockLimit(resource::LOGS)) return ALERT_FEW_CHOPPERS;
    }
    if (b.isBaseLiving() && b.m_pFamily) {
        const int problem = familyAlert(b, world.getGameTime());
        // A family without a problem does not end the search; the house can still get a later
        // alert, such as the one for being on hold.
        if (problem != ALERT_NONE) return problem;
    }
    // Shares ALERT_FIELD with the inactive field above; alertText tells the two apart by asking
    // the building.
    if (b.hasAnimals() && b.m_aWorkers.isEmpty()) return ALERT_FIELD;
    if (b.m_bEmptying && allStock(b) == 0.0f) return ALERT_EMPTIED;
    if (!b.m_bNoFullAlert && b.isStorageFull()) return ALERT_STORAGE_FULL;
    if (isWatchedSite(b, world)) {
        // Applies when materials are still needed but none can be delivered. Only the first needed
        // one is looked up, and a total of up to 0.001 counts as none, so a tiny remainder does
        // not hide the alert. If there is some of it, the search goes on to the test for builders.
        if (!b.m_aNeededResources.isEmpty() && b.getDeliverableNeeds(false) == 0) {
            const resource::type first = b.m_aNeededResources[0].m_eType;
            if (world.getResourceTotal(first, false) <= 0.001f) {
                missing = first;
                return ALERT_MISSING_MATERIAL;
            }
        }
        if (collectConstructionWorkers().isEmpty()) return ALERT_NO_BUILDERS;
    }
    if (active && b.isTradingDock() && b.isTradeLinkMissing()) return ALERT_NO_TRADE_ROUTE;
    if (active && b.isOrchard() && b.hasRipeFruitUnpicked()) return ALERT_FRUIT_UNPICKED;
    if (active && b.isBaseLiving() && b.isOnHold()) return ALERT_ON_HOLD;
    return ALERT_NONE;
}

wstr alertText(int problem, resource::type missing, building* b)
{
    switch (problem) {
    case ALERT_FIELD:
        // b may be null, which gives the field text. A grain field gets that text too, even if it
        // has animals.
        return b && b->hasAnimals() && !b->isGrainField() ? hud::tr("No workers to take care of animals")
                                                          : hud::tr("Field is not activated");
    case ALERT_MOVING_OUT: return hud::tr("Family is moving out");
    case ALERT_NO_MONEY: return hud::tr("Family is out of money");
    case ALERT_NO_ROTATION_MANAGER: return hud::tr("No manager to handle crop rotation");
    case ALERT_NO_THRESHERS: return hud::tr("No workers to thresh harvest");
    case ALERT_NO_FOOD: return hud::tr("Family is out of food");
    case ALERT_NO_WATER: return hud::tr("Family is out of water");
    case ALERT_NO_FIREWOOD: return hud::tr("Family is out of firewood");
    case ALERT_FOOD_VARIETY: return hud::tr("Not enough food variety");
    case ALERT_EMPTIED: return hud::tr("Emptying completed");
    case ALERT_MISSING_MATERIAL: {
        // A type that is not valid leaves the name empty, so that it is not looked up.
        const wstr name = resource::isValidType(missing) ? resource::getNameByValue(missing) : wstr();
        return hud::tr("Can't find ") + name + hud::tr(" anywhere");
    }
    case ALERT_NO_BUILDERS: return hud::tr("No builders hired");
    case ALERT_FEW_CHOPPERS: return hud::tr("Not enough workers to chop trees");
    case ALERT_OX_SUPPLY_OFF: return hud::tr("Supply for oxen is disabled");
    case ALERT_SOIL_EXHAUSTED: return hud::tr("Soil is exhausted");
    case ALERT_STORAGE_FULL: return hud::tr("Storage is full");
    case ALERT_NO_CLOTHES: return hud::tr("Family is lacking clothes");
    case ALERT_NO_WARM_CLOTHES: return hud::tr("Family is lacking warm clothes");
    case ALERT_NO_SHOES: return hud::tr("Family is lacking shoes");
    case ALERT_NO_TRADE_ROUTE: return hud::tr("Not connected to trade routes");
    case ALERT_FRUIT_UNPICKED: return hud::tr("No workers to harvest fruit");
    case ALERT_ON_HOLD: return hud::tr("On hold");
    default: return wstr();
    }
}

// Null comes back for a missing material, so a caller has to handle that case before asking for a
// texture, as drawAlert does. Problems without a case of their own, such as exhausted soil, share
// the field picture.
const char* alertImage(int problem)
{
    switch (problem) {
    case ALERT_MOVING_OUT: return "ui_info_box_moving_out.png";
    case ALERT_NO_MONEY: return "ui_info_box_money.png";
    case ALERT_NO_ROTATION_MANAGER: return "ui_info_box_crop_rotation.png";
    case ALERT_NO_FOOD: return "ui_info_box_food.png";
    case ALERT_NO_WATER: return "ui_info_box_water.png";
    case ALERT_NO_FIREWOOD: return "ui_info_box_firewood.png";
    case ALERT_FOOD_VARIETY: return "ui_info_box_variety.png";
    case ALERT_EMPTIED: return "ui_info_box_emptied.png";
    case ALERT_NO_BUILDERS: return "ui_queue_item_no_builders.png";
    case ALERT_STORAGE_FULL: return "ui_info_box_storage_is_full.png";
    case ALERT_NO_CLOTHES: return "resource_icons/resource_clothes.png";
    case ALERT_NO_WARM_CLOTHES: return "resource_icons/resource_warm_clothes.png";
    case ALERT_NO_SHOES: return "resource_icons/resource_shoes.png";
    case ALERT_MISSING_MATERIAL: return nullptr; // the resource's own icon
    default: return "ui_info_box_field.png";
    }
}

namespace {

// Where a box over the building goes this frame; false when the building
// is behind the camera or too close to it.
bool placeOver(uiBox& box, building& b, float lift)
{
    if (!gpMap) return false;
    const vec3 centre = b.getCenter();
    const vec3 p = worldToScreen(centre, gpMap->m_matViewProj, hud::screenWidth(), hud::screenHeight());
    // Depth has to lie strictly between 0 and 1. Written as a negated test, it turns away a NaN
    // depth as well.
    if (!(p.z > 0.0f && p.z < 1.0f)) return false;
    // Screen y grows downwards, so subtracting the lift raises the box: at a scale of 1, a centre
    // at (400, 300) with a lift of 80 puts the box at (400, 220).
    box.setPosition(vec2(p.x, p.y - hud::scaled(lift)));
    return true;
}

// The building pointer is copied into the click handler here, so the owner must have its building
// before its first update makes this box. Setting m_pBuilding later would not change where the
// click leads.
uiBox* makeClickBox(uiBox& owner, ent::building* b)
{
    auto* click = new uiBox(owner.m_vPosition, owner.m_vSize);
    click->m_iZBias = -1;
    click->setOnClick([b](uiBox*) {
        if (gpMap && b) gpMap->selectBuilding(b);
    });
    owner.addChild(click);
    return click;
}

} // namespace

// --- the alert

uiInfoBox::uiInfoBox(ent::building* building) : m_pBuilding(building) { m_bNoAutoScrollBars = true; }

void uiInfoBox::update()
{
    m_bVisible = true;
    m_vSize = hud::scaledSize(40, 40);
    // The click box is made in the first update and must be the first child: if something else
    // were added before it, this test would fail and m_pClickBox would not be set for the next
    // line.
    if (m_aChildren.isEmpty()) m_pClickBox = makeClickBox(*this, m_pBuilding);
    m_pClickBox->m_vSize = m_vSize;
    m_iProblem = ALERT_NONE;
    if (m_pBuilding && gpMap) {
        m_iProblem = chooseAlert(*m_pBuilding, *gpMap, m_eMissingResource);
        // The text is made again only when the problem changes.
        const bool changed = m_iProblem != m_iTooltipProblem || m_eMissingResource != m_eTooltipResource;
        // The remembered problem is not cleared when the alert goes away, so the same problem
        // coming back finds its tooltip still in place.
        if (m_iProblem != ALERT_NONE && changed) {
            m_pClickBox->setTooltip(alertText(m_iProblem, m_eMissingResource, m_pBuilding), wstr());
            m_iTooltipProblem = m_iProblem;
            m_eTooltipResource = m_eMissingResource;
        }
    }
    // Without a building or a map the problem is still ALERT_NONE, so the test stops before it
    // dereferences m_pBuilding.
    if (m_iProblem == ALERT_NONE || !placeOver(*this, *m_pBuilding, 80)) {
        m_bVisible = false;
        return;
    }
    uiBox::update();
}

// The frame goes first so that the icon lies on top of it. A missing material takes its icon from
// the map's table, indexed by resource type; a type outside the table leaves the frame without an
// icon.
void uiInfoBox::drawAlert()
{
    if (!m_bVisible || m_iProblem == ALERT_NONE) return;
    const float x = m_vPosition.x, y = m_vPosition.y;
    const vec2 frame(x - hud::scaled(10), y - hud::scaled(10));
    hud::image(hud::texture("ui_info_box.png"), frame, hud::scaledSize(53, 72.75f));
    if (m_iProblem == ALERT_NO_BUILDERS) {
        hud::image(hud::texture(alertImage(m_iProblem)), frame + hud::scaledSize(12, 12), hud::scaledSize(30, 30));
    } else if (m_iProblem == ALERT_MISSING_MATERIAL) {
        const int type = m_eMissingResource;
        if (gpMap && type >= 0 && type < gpMap->m_aResourceIcons.size())
            hud::image(gpMap->m_aResourceIcons[type].m_iTexture, m_vPosition, hud::scaledSize(33.5f, 33.5f));
    } else {
        hud::image(hud::texture(alertImage(m_iProblem)), m_vPosition, hud::scaledSize(33.5f, 33.5f));
    }
    uiBox::draw();
}

// --- the needs box

float needsStock(const building& b, int type)
{
    // Counts the records for which isFree() holds, where unreservedOf looks at the reserved flag
    // alone. Here too one unlimited record ends the sum.
    float stock = 0.0f;
    for (const resource& r : b.m_aResources) {
        if (r.m_eType != type || !r.isFree()) continue;
        if (r.m_flAmount == resource::UNLIMITED) return resource::UNLIMITED;
        stock += r.m_flAmount;
    }
    return stock;
}

// Only a stock of exactly 0 takes the empty colour; 0.01 is already drawn as ordinary stock.
vec3 needsColour(float stock) { return stock == 0.0f ? kEmptyStock : kStock; }

// Three resources give a width of 2 + 3 * 32 = 98 and a height of 40, before scaling.
vec2 needsSize(int count)
{
    return vec2(hud::scaled(2) + static_cast<float>(count) * hud::scaled(32), hud::scaled(40));
}

uiInfoBoxResources::uiInfoBoxResources() { m_bNoAutoScrollBars = true; }

void uiInfoBoxResources::update()
{
    if (m_aChildren.isEmpty()) m_pClickBox = makeClickBox(*this, m_pBuilding);
    // Hidden unless there are resources to list, the overlay is on and placeOver finds a spot on
    // screen.
    m_bVisible = false;
    if (!m_aResources.isEmpty() && gpMap && gpMap->aOverlays[uiMapView::OVERLAY_LOCAL_MARKET] && m_pBuilding)
        m_bVisible = placeOver(*this, *m_pBuilding, 20);
    if (m_bVisible) uiBox::update();
}

void uiInfoBoxResources::drawNeeds()
{
    if (!m_bVisible || !m_pBuilding) return;
    const int n = m_aResources.size();
    const float cell = hud::scaled(32);
    // The size follows the number of resources at each draw, and the click box is kept equal to it
    // so that the whole strip can be clicked.
    m_vSize = needsSize(n);
    if (m_pClickBox) m_pClickBox->m_vSize = m_vSize;
    drawDarkFrame(m_vPosition, m_vSize);
    const float x = m_vPosition.x, y = m_vPosition.y;
    for (int i = 0; i < n; ++i) {
        const int type = m_aResources[i];
        // At a scale of 1, the second cell (i = 1) has its icon from x + 35 to x + 61, and its
        // amount ends at right = x + 3 + 64 - 4 = x + 63. Subtracting the text's width aligns the
        // numbers to the right, whatever their length.
        const float left = x + static_cast<float>(i) * cell + hud::scaled(3);
        if (gpMap && type >= 0 && type < gpMap->m_aResourceIcons.size())
            hud::image(gpMap->m_aResourceIcons[type].m_iTexture, vec2(left, y + hud::scaled(2)),
                       hud::scaledSize(26, 26));
        const float stock = needsStock(*m_pBuilding, type);
        const wstr amount = formatAmount(stock);
        const float right = x + hud::scaled(3) + static_cast<float>(i + 1) * cell - hud::scaled(4);
        hud::text(amount, right - hud::textWidth(amount), y + hud::scaled(2) + hud::scaled(30) - hud::scaled(8),
                  needsColour(stock), hud::SMALL_FONT, true);
    }
    uiBox::draw();
}

// --- the layer

uiAlertLayer::uiAlertLayer(uiMapView& world) : m_world(world)
{
    // The boxes catch their own clicks; the layer lets every other one
    // through to the map.
    m_bClipHitTest = false;
    m_bNoAutoScrollBars = true;
}

uiAlertLayer::~uiAlertLayer()
{
    // Buildings that outlive the HUD must not free its boxes again.
    for (uiBox* child : m_aChildren) {
        if (auto* alert = dynamic_cast<uiInfoBox*>(child)) {
            // The link is cleared only if the building still points to this very box, so a box set
            // in its place is left alone.
            if (alert->m_pBuilding && alert->m_pBuilding->m_pInfoBox == alert) alert->m_pBuilding->m_pInfoBox = nullptr;
        } else if (auto* needs = dynamic_cast<uiInfoBoxResources*>(child)) {
            if (needs->m_pBuilding && needs->m_pBuilding->m_pExtraInfoBox == needs)
                needs->m_pBuilding->m_pExtraInfoBox = nullptr;
        }
    }
}

// The null tests make this cheap to repeat: a building gets its box once, on the first update that
// meets it. One already marked as trash gets no new box.
void uiAlertLayer::update()
{
    for (ent::base* e : m_world.m_aBuildings) {
        if (!e || !e->isBuilding() || e->m_bTrash) continue;
        auto* b = static_cast<building*>(e);
        if (!b->m_pInfoBox) {
            b->m_pInfoBox = new uiInfoBox(b);
            addChild(b->m_pInfoBox);
        }
        if (!b->m_pExtraInfoBox && (b->isShop() || b->isForestry())) {
            auto* needs = new uiInfoBoxResources();
            // Has to be set before the box's first update, when makeClickBox copies the pointer.
            needs->m_pBuilding = b;
            b->m_pExtraInfoBox = needs;
            addChild(needs);
        }
    }
    uiBox::update();
}

// Walks the buildings and not its own children, so the boxes are drawn in the order of the
// building list, with a building's alert before its needs. The cast in the market branch gives
// null for an empty pointer or another kind of box, which is then skipped.
void uiAlertLayer::draw()
{
    if (!m_bVisible) return;
    const bool market = m_world.aOverlays[uiMapView::OVERLAY_LOCAL_MARKET];
    for (ent::base* e : m_world.m_aBuildings) {
        if (!e || !e->isBuilding()) continue;
        auto* b = static_cast<building*>(e);
        if (b->m_pInfoBox) b->m_pInfoBox->drawAlert();
        if (market && (b->isShop() || b->isForestry()))
            if (auto* needs = dynamic_cast<uiInfoBoxResources*>(b->m_pExtraInfoBox)) needs->drawNeeds();
    }
}
