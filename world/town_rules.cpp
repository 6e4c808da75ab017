#include "world/town_rules.h"

#include <algorithm>

#include "buildings/building.h"
#include "core/random.h"
#include "ent/family.h"
#include "world/economy_stats.h"
#include "world/map_view.h"

namespace {

// The building list may hold entities that only answer isBuilding.
ent::building* asBuilding(ent::base* e) { return dynamic_cast<ent::building*>(e); }

bool isOperational(const ent::building& b) { return b.m_eState == ent::building::ACTIVE; }

// Charges a family when it can pay: the charge must stay below its money.
void chargeBelowMoney(uiMapView& world, ent::family& f, float amount, int kind)
{
    if (amount < f.m_flMoney) {
        f.spendMoney(amount);
        world.addMoneyFlow(amount, kind);
    }
}

} // namespace

void uiMapView::updateTownRulesBeforeMerge()
{
    updateMonthChange();
    updateHayStock();
    updateNewYear();
    // Citizens count themselves again during the entity pass.
    resetJobSeekers();
}

void uiMapView::updateTownRulesAfterEntities()
{
    drawJobSeeker();
    payWagesAndTaxes();
    updateForesterCount();
    regrowFishingSpots();
    recountResourceTotals();
}

void uiMapView::updateNewYear()
{
    if (getYear() != m_moneyThisYear.m_iYear) rollOverYear();
}

void uiMapView::payWagesAndTaxes()
{
    const double now = getGameTime();
    if (m_dLastWageTime == -1.0) {
        m_dLastWageTime = now;
        return;
    }
    const double elapsed = now - m_dLastWageTime;
    if (elapsed <= WAGE_INTERVAL) return;

    for (ent::base* e : m_aBuildings)
        if (ent::building* b = asBuilding(e); b && isOperational(*b)) b->payWages(elapsed);

    const float perElapsed = static_cast<float>(PER_MONTH * elapsed);
    for (ent::base* e : m_aBuildings) {
        ent::building* b = asBuilding(e);
        if (!b || !b->m_pFamily) continue;
        ent::family& f = *b->m_pFamily;
        if (b->isHata()) {
            chargeBelowMoney(*this, f, m_flHouseRent * perElapsed, MONEY_HOUSING_RENT);
            if (!b->isFenceless())
                chargeBelowMoney(*this, f, m_flLandTax * 0.01f * b->getPlotArea() * perElapsed, MONEY_LAND_TAX);
            if (m_flWealthTax > 0.0f && f.m_flMoney > 100.0f) {
                const float wealth = m_flWealthTax * perElapsed;
                f.spendMoney(wealth);
                addMoneyFlow(wealth, MONEY_WEALTH_TAX);
            }
        } else if (b->isTavern() && f.m_flMoney > 0.0f && m_flTavernTax > 0.0f) {
            const float tax = m_flTavernTax * perElapsed;
            f.spendMoney(tax);
            addMoneyFlow(tax, MONEY_TAVERNS_TAX);
        }
    }
    m_dLastWageTime = now;
}

void uiMapView::updateMonthChange()
{
    const int month = getMonth();
    // With seasonal hiring off the month seen here stands still, so switching
    // it on runs the seasonal update at once.
    if (month != m_iLastMonth && m_bSeasonalHiring) {
        for (ent::base* e : m_aBuildings)
            if (ent::building* b = asBuilding(e)) b->updateSeasonalHiring();
        m_iLastMonth = month;
    }
    if (month != m_iLastFamilyMonth) {
        for (ent::base* e : m_aBuildings) {
            ent::building* b = asBuilding(e);
            if (!b || !b->isBaseLiving() || !b->m_pFamily) continue;
            ent::family& f = *b->m_pFamily;
            f.m_flIncomeLastMonth = f.m_flIncomeThisMonth;
            f.m_flSpentLastMonth = f.m_flSpentThisMonth;
            f.m_flIncomeThisMonth = 0.0f;
            f.m_flSpentThisMonth = 0.0f;
        }
        m_iLastFamilyMonth = month;
    }
}

void uiMapView::updateHayStock()
{
    const float half = ent::resource::getCarryAmount(ent::resource::HAY) * 0.5f;
    m_flHayStock = 0.0f;
    for (ent::base* e : m_aBuildings) {
        ent::building* b = asBuilding(e);
        if (!b || !b->isHayDryer() || !isOperational(*b)) continue;
        const float hay = b->getResourceAmount(ent::resource::HAY, true, false);
        if (hay >= half) m_flHayStock += hay;
    }
}

void uiMapView::resetJobSeekers()
{
    if (m_bPaused) return;
    m_iJobSeekers = m_iJobSeekersMen = m_iJobSeekersWomen = 0;
}

void uiMapView::drawJobSeeker()
{
    m_iJobSeekerDraw = m_iJobSeekers != 0 ? randomInt(0, m_iJobSeekers) : 0;
}

void uiMapView::updateForesterCount()
{
    m_iForesterCount = 0;
    for (ent::building* b = findNextBuildingByName("building_forestry", nullptr, false); b;
         b = findNextBuildingByName("building_forestry", b, false)) {
        m_iForesterCount = std::max(m_iForesterCount, static_cast<int>(b->m_aWorkers.size()));
        if (m_iForesterCount > 1) break;
    }
}

void uiMapView::regrowFishingSpots()
{
    const float growth = static_cast<float>(m_dFrameTime * PER_MONTH * 3.0);
    // Only fished-out spots grow back: a taken spot waits for its boat and a
    // covered one for its removal.
    for (fishingSpot& spot : m_aFishingSpots)
        if (spot.m_flStock >= 0.0f && spot.m_flStock < fishingSpot::READY)
            spot.m_flStock = std::min(fishingSpot::READY, spot.m_flStock + growth);
}

void uiMapView::recountResourceTotals()
{
    for (resourceTotal& total : m_aResourceTotals)
        total.m_flTotal = getResourceTotal(static_cast<ent::resource::type>(total.m_iResource), true);
}
