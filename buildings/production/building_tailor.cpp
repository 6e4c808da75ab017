/*
 * Decides between two kinds of sewing and explains in the status text why neither can go on. Both
 * recipes are defined once as constants, used by the workshop traits and by the task choice alike.
 * The choice compares how full the two products are and asks for a production step, with the
 * general building task as the last resort. Saves with a single supply request are brought up to
 * the present set of goods.
 */
#include "buildings/production/building_tailor.h"

namespace ent {

namespace {

constexpr float kSewTime = 222.7778f;
constexpr float kCloth = 10.0f;
constexpr production::input kTailorTextile[] = {{resource::TEXTILE, kCloth, kCloth}};
constexpr production::input kTailorWarm[] = {{resource::BROADCLOTH, kCloth, kCloth},
                                             {resource::SHEEPSKIN, kCloth, kCloth}};
// The recipes have names of their own because getNextTask plans each one separately; the array
// below hands copies of both to the traits.
constexpr production::recipe kClothes{resource::CLOTHES, 10.0f, kTailorTextile, kSewTime};
constexpr production::recipe kWarmClothes{resource::WARM_CLOTHES, 10.0f, kTailorWarm, kSewTime};
constexpr production::recipe kTailorRecipes[] = {kClothes, kWarmClothes};
constexpr stockDefault kTailorLimits[] = {{resource::CLOTHES, 500.0f}, {resource::WARM_CLOTHES, 500.0f}};
constexpr stockDefault kTailorRequests[] = {
    {resource::TEXTILE, 500.0f}, {resource::BROADCLOTH, 500.0f}, {resource::SHEEPSKIN, 500.0f}};

} // namespace

const workshopTraits building_tailor::kTraits{
    .model = "building_tailor.tst",
    .buildModel = "building_tailor.build",
    .maxWorkers = 4,
    .skill = 9,
    .limits = kTailorLimits,
    .requests = kTailorRequests,
    .entrance = vec3(20.0f, 0.0f, -20.0f),
    .yard = {vec3(-50.0f, 0.0f, -45.0f), vec3(50.0f, 0.0f, -45.0f), vec3(50.0f, 0.0f, 50.0f),
             vec3(-50.0f, 0.0f, 50.0f)},
    .alwaysSource = true,
    .recipes = kTailorRecipes,
};

building_tailor::building_tailor() : workshop(kTraits) {}

std::shared_ptr<ai::task> building_tailor::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    // While warm clothes cannot be made, clothes are made whatever their fill.
    const float warmFill =
        production::hasInputs(*this, kWarmClothes) ? production::fillRatio(*this, resource::WARM_CLOTHES) : 1.0f;
    // Equal fills favour clothes. At 0.2 for clothes and 0.5 for warm clothes a clothes step is
    // planned; if that yields no plan, warm clothes are still tried.
    if (production::fillRatio(*this, resource::CLOTHES) <= warmFill)
        if (std::shared_ptr<ai::task> plan = production::planStep(*this, kClothes)) return plan;
    if (std::shared_ptr<ai::task> plan = production::planStep(*this, kWarmClothes)) return plan;
    return building::getNextTask(c);
}

wstr building_tailor::ownStatus()
{
    // Clothes come first: while they are below their limit, nothing is said about warm clothes,
    // even when textile is plentiful. No textile at all and too little for a step give different
    // texts, so a stock of 4 against the 10 needed reads as not enough.
    if (production::isBelowLimit(*this, resource::CLOTHES)) {
        const float textile = production::availableStock(*this, resource::TEXTILE);
        if (textile == 0.0f) return workshopText("No textile for clothes production");
        if (production::hasAvailable(*this, resource::TEXTILE, kCloth)) return {};
        return workshopText("Not enough textile to start production");
    }
    // Reached only when clothes are at their limit. Broadcloth is then checked before sheepskin,
    // and the first lack is the one reported.
    if (!production::isBelowLimit(*this, resource::WARM_CLOTHES)) return {};
    const float broadcloth = production::availableStock(*this, resource::BROADCLOTH);
    if (broadcloth == 0.0f) return workshopText("No broadcloth for warm clothes production");
    if (!production::hasAvailable(*this, resource::BROADCLOTH, kCloth))
        return workshopText("Not enough broadcloth to start warm clothes production");
    const float sheepskin = production::availableStock(*this, resource::SHEEPSKIN);
    if (sheepskin == 0.0f) return workshopText("No sheepskin for warm clothes production");
    if (production::hasAvailable(*this, resource::SHEEPSKIN, kCloth)) return {};
    return workshopText("Not enough sheepskin to start warm clothes production");
}

void building_tailor::upgradeLoaded()
{
    // A single request marks a tailor that knew only textile. After the two pushes the list holds
    // three, so a second call changes nothing. The amounts repeat those in kTailorRequests and
    // kTailorLimits.
    if (m_aSupplyRequests.size() != 1) return;
    for (const resource::type type : {resource::BROADCLOTH, resource::SHEEPSKIN}) {
        supply_request r;
        r.m_eType = type;
        r.m_flAmount = 500.0f;
        m_aSupplyRequests.push(r);
    }
    m_aStockLimits.push(resource{resource::WARM_CLOTHES, 500.0f, false, false});
}

} // namespace ent
