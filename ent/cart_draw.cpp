/*
 * Draws the cart's body and wheels, then one cargo model that stands for its load. The cargo table
 * is searched in order for a resource aboard; a load found in no row is shown as crates. The
 * amount decides how many of the model's layers appear, and model indices are cached in the cart
 * by table position.
 */
#include "ent/cart.h"

#include <algorithm>
#include <cstring>

#include "assets/model.h"
#include "ent/building_part.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Divisor 0: the resource's cart capacity; -1: all layers at once. At most
// 0: no cap.
struct cargoRow {
    resource::type m_eType;
    const char* m_szModel;
    float m_flDivisor;
    int m_iAtMost;
};

// Order is priority: a cart with wood and flour shows wood. The 18 rows index m_aiCargoModels,
// which has 19 entries, the last for a model named in no row; more rows need a larger array.
const cargoRow kCargoRows[] = {
    {resource::WOOD, "cart_wood.tst", 0.0f, 0},     {resource::FIREWOOD, "cart_firewood.tst", 0.0f, 0},
    {resource::CLAY, "cart_clay.tst", 0.0f, 2},     {resource::CHARCOAL, "cart_charcoal.tst", 0.0f, 2},
    {resource::BRICK, "cart_brick.tst", 100.0f, 0}, {resource::LIMESTONE, "cart_limestone.tst", 200.0f, 2},
    {resource::FISH, "cart_fish.tst", 0.0f, 2},     {resource::NAIL, "cart_crates.tst", 0.0f, 7},
    {resource::HAY, "cart_hay.tst", 0.0f, 5},       {resource::WHEAT, "cart_sacks.tst", 0.0f, 3},
    {resource::FLOUR, "cart_sacks.tst", 0.0f, 3},   {resource::BUCKWHEAT, "cart_sacks.tst", 0.0f, 3},
    {resource::THATCH, "cart_thatch.tst", 0.0f, 4}, {resource::DRIED_FISH, "cart_dried_fish.tst", 0.0f, 4},
    {resource::BEEF, "cart_beef.tst", 0.0f, 4},     {resource::IRON, "cart_iron.tst", 0.0f, 6},
    {resource::POTATO, "cart_potato.tst", 0.0f, 2}, {resource::PIG, "cart_pig.tst", -1.0f, 0},
};
constexpr const char* kOtherCargo = "cart_crates.tst";
constexpr int kOtherCargoAtMost = 7;

int layersShown(int layers, float amount, float divisor, int atMost)
{
    if (divisor < 0.0f) return layers;
    // With 8 layers, an amount of 150 and a divisor of 200 the fill is 6, which a cap of 2 cuts to
    // 2. An amount of 5 gives 0.2 and is raised to one layer, so a small load still shows. A
    // divisor of 0 also gives one layer and avoids the division.
    const float fill = divisor > 0.0f ? static_cast<float>(layers) * amount / divisor : 1.0f;
    int shown = static_cast<int>(std::max(1.0f, fill));
    if (atMost > 0) shown = std::min(shown, atMost);
    return shown;
}

int modelLayers(const char* name)
{
    if (!gpWorld) return 0;
    const int index = gpWorld->m_assets.getModelIndex(str(name));
    // An unknown model answers 0 layers instead of reading outside the list.
    if (index < 0 || index >= gpWorld->m_assets.m_aModels.size()) return 0;
    return gpWorld->m_assets.m_aModels[index]->m_aBuildStages.size();
}

} // namespace

cartCargo cart::chooseCargo(int (*layersOf)(const char* model)) const
{
    float amount = 0.0f;
    for (const cargoRow& row : kCargoRows) {
        if (!carries(row.m_eType, amount)) continue;
        const float divisor = row.m_flDivisor == 0.0f ? resource::getCartCapacity(row.m_eType) : row.m_flDivisor;
        return {row.m_szModel, layersShown(layersOf(row.m_szModel), amount, divisor, row.m_iAtMost)};
    }
    // Reached only when no table row is aboard. Incoming goods are left out, so a cart that is
    // merely promised a load stays empty.
    float total = 0.0f;
    for (const resource& r : m_aResources)
        if (!r.m_bIncoming) total += r.m_flAmount;
    if (total <= 0.0f || m_aResources.isEmpty()) return {};
    const resource::type first = m_aResources[0].m_eType;
    carries(first, amount);
    return {kOtherCargo,
            layersShown(layersOf(kOtherCargo), amount, resource::getCartCapacity(first), kOtherCargoAtMost)};
}

void cart::draw(const mat4& view, const mat4& projection)
{
    if (m_aParts.size() < 2) return;
    drawSeam& d = seams::draw();
    d.drawVehiclePart(m_aParts[0]->m_iModel, m_aParts[0]->m_matWorld, -1, m_flSnowCover, view, projection);
    // The low shadow pass gets the body alone, without wheels or cargo.
    if (d.isLowShadowPass()) return;
    d.drawVehiclePart(m_aParts[1]->m_iModel, m_aParts[1]->m_matWorld, -1, m_flSnowCover, view, projection);
    const cartCargo cargo = chooseCargo(&modelLayers);
    if (!cargo.m_szModel) return;
    int slot = 0;
    for (const cargoRow& row : kCargoRows) {
        // Rows that share a model stop at the first of them, so wheat, flour and buckwheat use one
        // slot, and the crates of other cargo use the nail row's.
        if (std::strcmp(row.m_szModel, cargo.m_szModel) == 0) break;
        ++slot;
    }
    const int model = modelNamed(m_aiCargoModels[slot], cargo.m_szModel);
    // The cargo takes the body's matrix and so tilts with it; it is drawn with no snow.
    if (model >= 0) d.drawVehiclePart(model, m_aParts[0]->m_matWorld, cargo.m_iLayers, 0.0f, view, projection);
}

} // namespace ent
