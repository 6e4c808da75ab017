/*
 * Draws the wagon body, its load and its horse. The draw method places the fixed parts by their
 * index in the part list, then asks chooseLoad which cargo model to show and how many of its
 * layers. That choice counts only goods already aboard, which carriesFree sums by type. The horse
 * is drawn separately by drawAnimated, positioned from the front part. Model indexes that are not
 * in the part list are looked up on first use and kept.
 */
#include "ent/horse_wagon.h"

#include <algorithm>

#include "assets/model.h"
#include "ent/building_part.h"
#include "ent/livestock_kit.h"
#include "ent/wagon_pose.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float HORSE_AHEAD = 20.0f;
constexpr const char* kGenericLoad = "viz_back_cargo_generic.tst";

struct wagonLoadRow {
    resource::type m_eType;
    int m_iPart;
};
// Row order is priority: a wagon with both wood and brick shows only the wood. The numbers index
// PART_MODELS, so they must follow any change there.
const wagonLoadRow kLoadRows[] = {{resource::WOOD, 5}, {resource::CLAY, 6}, {resource::BRICK, 7}};

// Scales the layers by amount over divisor, rounds down and shows at least one. With 12 layers and
// a divisor of 150, an amount of 50 gives 4, and an amount of 5 gives 0.4, raised to 1.
int layersShownOf(int layers, float amount, float divisor)
{
    return static_cast<int>(std::max(1.0f, divisor > 0.0f ? static_cast<float>(layers) * amount / divisor : 1.0f));
}

// Answers 0 when there is no world or no such model, which layersShownOf then raises to one layer.
int wagonModelLayers(const char* name)
{
    if (!gpWorld) return 0;
    const int index = gpWorld->m_assets.getModelIndex(str(name));
    if (index < 0 || index >= gpWorld->m_assets.m_aModels.size()) return 0;
    return gpWorld->m_assets.m_aModels[index]->m_aBuildStages.size();
}

} // namespace

// The layer count is written only when a model is returned; on null the caller's value stays
// untouched.
const char* horse_wagon::chooseLoad(int (*layersOf)(const char* model), int& layers) const
{
    float amount = 0.0f;
    for (const wagonLoadRow& row : kLoadRows) {
        if (!carriesFree(row.m_eType, amount)) continue;
        const char* model = PART_MODELS[row.m_iPart];
        // The full stack stands for three cart loads of the resource.
        layers = layersShownOf(layersOf(model), amount, 3.0f * resource::getCartCapacity(row.m_eType));
        return model;
    }
    float total = 0.0f;
    for (const resource& r : m_aResources)
        if (!r.m_bIncoming) total += r.m_flAmount;
    if (total <= 0.0f || m_aResources.isEmpty()) return nullptr;
    const resource::type first = m_aResources[0].m_eType;
    // Called for the amount alone. If the first entry is still incoming the amount may be 0, and
    // the load shows one layer.
    carriesFree(first, amount);
    const float divisor = first == resource::CHICKEN_EGG ? 1000.0f : 3.0f * resource::getCartCapacity(first);
    layers = layersShownOf(layersOf(kGenericLoad), amount, divisor);
    return kGenericLoad;
}

// Sums the entries of one type that are not incoming: 30 and 20 aboard with 40 incoming give 50.
// The amount is reset first, so nothing carries over from an earlier call.
bool horse_wagon::carriesFree(const resource::type& type, float& amount) const
{
    amount = 0.0f;
    for (const resource& r : m_aResources) {
        if (r.m_eType != type || r.m_bIncoming) continue;
        // An unlimited entry settles the answer, so the sum is replaced and not added to.
        if (r.m_flAmount >= resource::UNLIMITED) {
            amount = resource::UNLIMITED;
            return true;
        }
        amount += r.m_flAmount;
    }
    return amount > 0.0f;
}

void horse_wagon::drawAnimated(const mat4& view, const mat4& projection)
{
    // Only the first harness slot decides whether a horse appears.
    if (m_aflHarnessedAge[0] == -1.0f || m_aParts.isEmpty()) return;
    animalDraw plan;
    plan.m_bDrawn = true;
    if (m_iHorseModel == -1 && gpWorld) m_iHorseModel = gpWorld->m_assets.getModelIndex(str("animal_horse.tst"));
    plan.m_iModel = m_iHorseModel;
    // Clamped here too, because the skin is a public field that can be set without passing through
    // load.
    plan.m_sTexture = animal_kit::variantTexture("animal_horse", std::clamp(m_aiAnimalSkin[0], 0, SKINS - 1));
    plan.m_sSecondTexture = str("animal_horse_tack.png");
    plan.m_bWithScale = false;
    plan.m_bOwnMatrix = true;
    // The horse takes its place from the front part's matrix, so it follows that part's position
    // and turn.
    plan.m_matAt = m_aParts[0]->m_matWorld * translationMatrix(vec3(0.0f, 0.0f, HORSE_AHEAD));
    animal_kit::drawPlan(*this, plan, true, view, projection);
}

void horse_wagon::draw(const mat4& view, const mat4& projection)
{
    // The code below indexes parts up to 7.
    if (m_aParts.size() < 8) return;
    drawSeam& d = seams::draw();
    // Part and matrix are given separately so that the driver figure can ride on the trailer's
    // matrix.
    const auto part = [&](int index, int matrixOf, int layers, float snow) {
        d.drawVehiclePart(m_aParts[index]->m_iModel, m_aParts[matrixOf]->m_matWorld, layers, snow, view, projection);
    };
    part(0, 0, -1, 0.0f);
    part(2, 2, -1, 0.0f);
    // In this pass the two bodies are enough; wheels, driver and load are left out.
    if (d.isLowShadowPass()) return;
    part(1, 1, -1, 0.0f);
    part(3, 3, -1, 0.0f);
    if (m_bShowDriverFigure) part(4, 2, -1, 0.0f);
    int layers = 0;
    const char* load = chooseLoad(&wagonModelLayers, layers);
    if (!load) return;
    int model = -1;
    // Compares pointers, not text. This works because chooseLoad returns the very entry of
    // PART_MODELS; a copy of the name would not match.
    for (int i = 5; i < 8; ++i)
        if (PART_MODELS[i] == load) model = m_aParts[i]->m_iModel;
    if (load == kGenericLoad) {
        if (m_iGenericLoadModel == -1 && gpWorld) m_iGenericLoadModel = gpWorld->m_assets.getModelIndex(str(load));
        model = m_iGenericLoadModel;
    }
    if (model >= 0) d.drawVehiclePart(model, m_aParts[2]->m_matWorld, layers, 1.0f, view, projection);
}

} // namespace ent
