/*
 * Draws the construction strip of a building and looks after the two info boxes that float over
 * it. drawConstructionProgress draws one overall bar, then walks the build steps of all parts in
 * order and gives each an equal share of the bar's width below it. A step's colour and legend row
 * follow from its material, and a row is added when its material first turns up, so the legend's
 * order is that of the steps. The destructor deletes both boxes.
 */
#include "buildings/building.h"

#include <cmath>

#include "app/localisation.h"
#include "app/morvena.h"
#include "assets/model.h"
#include "ent/building_part.h"
#include "hud/hud_drawing.h"
#include "hud/ui_info_box.h"

namespace ent {

// The boxes floating over a building belong to the HUD; they go with the
// building they describe.
building::~building()
{
    // Nodes, walls and door leaves are not touched: the fade-out and the
    // demolition take them out of the graph before the building is freed.
    hud::deleteBox(m_pInfoBox);
    m_pInfoBox = nullptr;
    hud::deleteBox(m_pExtraInfoBox);
    m_pExtraInfoBox = nullptr;
}

// The cast gives null when there is no extra box or it is of another type, and then nothing
// happens. Otherwise the whole list is replaced, not extended.
void building::showGoodsOnSale(const chunk_array<resource::type>& goods)
{
    if (auto* box = dynamic_cast<uiInfoBoxResources*>(m_pExtraInfoBox)) box->m_aResources = goods;
}

namespace {

// Takes an int because the steps store their material as one. Work without a material gets the
// default grey.
vec3 materialColour(int material)
{
    switch (material) {
    case resource::WOOD: return {0.79296875f, 0.63671875f, 0.4765625f};
    case resource::THATCH: return {0.6875f, 0.484375f, 0.109375f};
    case resource::ROOF_SHINGLE: return {0.3f, 0.3f, 0.2f};
    case resource::ROOF_TILE: return {0.6f, 0.2f, 0.1f};
    case resource::CLAY: return {0.69140625f, 0.484375f, 0.3984375f};
    case resource::BRICK: return {0.7f, 0.0f, 0.0f};
    case resource::STONE: return {0.3515625f, 0.3515625f, 0.390625f};
    default: return {0.5f, 0.5f, 0.5f};
    }
}

// Colour of the second row that goes with a material: the darker grey for the nails beside wood,
// the lighter for the lime beside brick. It is called for those two only.
vec3 companionColour(int material)
{
    return material == resource::WOOD ? vec3(0.37890625f, 0.37890625f, 0.37890625f)
                                      : vec3(0.5859375f, 0.5859375f, 0.5859375f);
}

float rounded(float length) { return std::round(length); }

} // namespace

void building::drawConstructionProgress(const vec2& origin)
{
    // Besides sparing an empty drawing, the test on the first part's steps guarantees a total of
    // at least 1 for the division below.
    if (!gpMorvena || m_aParts.isEmpty() || m_aParts[0]->m_aBuildSteps.isEmpty()) return;
    morvena& ui = *gpMorvena;
    const float s = ui.m_flUIScale;
    // The names of the legend start at origin.x, so the bar is indented to leave them room. At
    // scale 1 it begins 60 to the right and is 270 wide.
    const float barLeft = origin.x + rounded(60.0f * s);
    const float barWidth = rounded(270.0f * s);
    ui.bindSkinTexture(1);
    ui.drawRect(vec2(barLeft, origin.y), vec2(barWidth, rounded(5.0f * s)), vec3(0.078125f, 0.0f, 0.0f), 0.5f);
    // Drawn over the dark full-width bar, so its length shows the progress; it is half transparent
    // while the site is paused.
    ui.drawRect(vec2(barLeft, origin.y), vec2(rounded(barWidth * getConstructionProgress()), rounded(5.0f * s)),
                vec3(0.69140625f, 0.61328125f, 0.48828125f), m_bPaused ? 0.5f : 1.0f);
    ui.bindSkinTexture(morvena::kSkinWhite);

    int32_t total = 0;
    for (const buildingPart* part : m_aParts) total += part->m_aBuildSteps.size();
    const float column = barWidth / static_cast<float>(total);
    // Each material gets the next legend row when first met; wood and brick
    // bring their nail and lime rows with them.
    chunk_array<int> rows;
    // The length of the list decides where the next row goes, so companion rows must be pushed
    // too. With wood first, wood takes row 0 and nails row 1, and clay met next lands in row 2
    // instead of on top of the nails.
    auto addRow = [&](int key, int material) {
        rows.push(key);
        wstr name;
        if (material == resource::NONE)
            translate(name, str("Work"), str(""));
        else
            name = resource::getNameByValue(static_cast<resource::type>(material));
        ui.drawText(name, origin.x, origin.y + rounded(12.0f * s * static_cast<float>(rows.size())), vec3(0, 0, 0),
                    ui.m_fontSmall);
    };
    int32_t index = 0;
    for (const buildingPart* part : m_aParts)
        for (const buildStep& step : part->m_aBuildSteps) {
            const int material = step.m_pStage ? step.m_pStage->m_iResource : resource::NONE;
            int32_t row = rows.indexOf(material);
            if (row < 0) {
                row = rows.size();
                addRow(material, material);
                if (material == resource::WOOD)
                    addRow(-resource::NAIL, resource::NAIL);
                else if (material == resource::BRICK)
                    addRow(-resource::LIME, resource::LIME);
                // Text binds its glyph pages.
                ui.bindSkinTexture(morvena::kSkinWhite);
            }
            // Both edges are rounded and the width is their difference, so neighbouring columns
            // neither overlap nor leave gaps. With 40 steps on 270 a column is 6.75: the edges
            // fall at 0, 7, 14 and 20, giving widths of 7, 7 and 6. Rounding each width to 7 would
            // run to 280.
            const float x = barLeft + rounded(static_cast<float>(index) * column);
            const float width =
                rounded(static_cast<float>(index + 1) * column) - rounded(static_cast<float>(index) * column);
            // Ordering steps get a small tick above their column, green once built and red until
            // then.
            if (step.m_pStage && step.m_pStage->m_bBarrier) {
                const bool standing = step.m_iState == buildStep::BUILT;
                ui.drawRect(vec2(x, origin.y + rounded(10.0f * s)), vec2(rounded(2.0f * s), rounded(4.0f * s)),
                            standing ? vec3(0.0f, 0.7f, 0.0f) : vec3(0.9f, 0.0f, 0.0f), 1.0f);
            }
            const bool shown = step.m_iState == buildStep::RISING || step.m_iState == buildStep::BUILT ||
                               step.m_iState == buildStep::REMOVING;
            const float opacity = shown ? 1.0f : 0.5f;
            const float y = origin.y + rounded(15.0f * s + 12.0f * s * static_cast<float>(row));
            ui.drawRect(vec2(x, y), vec2(width, rounded(9.0f * s)), materialColour(material), opacity);
            // The companion bar sits 12 lower, which is exactly one row, and so lands on the row
            // addRow made right after this material's.
            if (material == resource::WOOD || material == resource::BRICK)
                ui.drawRect(vec2(x, y + rounded(12.0f * s)), vec2(width, rounded(9.0f * s)), companionColour(material),
                            opacity);
            // Counts across parts and is not reset for each, because the columns of all parts
            // share one bar.
            ++index;
        }
}

} // namespace ent
