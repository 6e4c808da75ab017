#include "world/town_rules.h"

#include "buildings/building.h"
#include "ent/family.h"
#include "world/economy_stats.h"
#include "world/map_view.h"

namespace {

ent::building* asBuilding(ent::base* e)
{
    return e && e->isBuilding() ? static_cast<ent::building*>(e) : nullptr;
}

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
    updateNewYear();
}

void uiMapView::updateTownRulesAfterEntities()
{
    payWagesAndTaxes();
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
