/*
 * Turns a full type name such as "building_tree-oak" into the class, kind, variant, text and crop
 * a new placement ghost needs. resolveHoverType walks one chain of tests in which the first match
 * wins, and asks fieldCropOf about names that no earlier test took. The globals carry choices from
 * one ghost to the next, so the result for a stone deposit depends on the calls made before.
 */
#include "world/hover_type.h"

#include <cstring>

int giShopModel = 0;
int giShopOverlay = 0;
int giStoneDepositModel = 0;
int giLimestoneDepositModel = 0;

namespace {

// The text after `prefix` and one separator; empty when the name ends before.
str suffixAfter(const str& s, const char* prefix)
{
    // The extra one skips the separator: "building_fence" has 14 characters, so the text starts at
    // index 15, and "building_fence-" still gives an empty string.
    const int from = static_cast<int>(std::strlen(prefix)) + 1;
    if (s.length() <= from) return str();
    return str(s.c_str() + from);
}

struct cropRow {
    const char* m_szName;
    int m_iCrop;
};
// Names are compared whole, not by prefix. A row's crop must not be 0, because 0 means "no field"
// to the callers.
constexpr cropRow kCrops[] = {
    {"building_grain_field-wheat", 6},   {"building_grain_field-sunflower", 10},     {"building_grain_field-potato", 8},
    {"building_grain_field-toloka", 13}, {"building_grain_field-reforestation", 62}, {"building_grain_field-hemp", 9},
    {"building_grain_field-flax", 83},   {"building_grain_field-buckwheat", 7},
};

} // namespace

int fieldCropOf(const str& typeName)
{
    for (const cropRow& row : kCrops)
        if (typeName == row.m_szName) return row.m_iCrop;
    return 0;
}

hoverType resolveHoverType(const str& typeName)
{
    hoverType t;
    const int dash = typeName.find('-');
    t.m_sClass = dash < 0 ? typeName : typeName.substr(0, dash);
    if (typeName == "building_hata-fenceless" || typeName == "building_hata") {
        t.m_eKind = hoverType::HOUSE;
        t.m_iVariant = typeName == "building_hata" ? 0 : 1;
    } else if (typeName.startsWith("building_bench")) {
        t.m_eKind = hoverType::BENCH;
        t.m_iVariant = suffixAfter(typeName, "building_bench") == "building_bench2" ? 2 : 0;
    } else if (typeName.startsWith("building_gazebo")) {
        t.m_eKind = hoverType::GAZEBO;
        t.m_iVariant = suffixAfter(typeName, "building_gazebo") == "building_gazebo2" ? 2 : 1;
    } else if (typeName.startsWith("building_fence")) {
        t.m_eKind = hoverType::FENCE;
        const str model = suffixAfter(typeName, "building_fence");
        // Without a model name the text stays empty rather than becoming a bare ".tst".
        if (!model.isEmpty()) t.m_sText = model + str(".tst");
    } else if (typeName.startsWith("building_arc")) {
        t.m_eKind = hoverType::ARCH;
        const str part = suffixAfter(typeName, "building_arc");
        if (!part.isEmpty()) t.m_sText = part + str(".tst");
    } else if (typeName == "building_finite_deposit_stone") {
        t.m_eKind = hoverType::STONE_DEPOSIT;
        // The global can be set from outside, so it is brought back into 0..3 before use. The
        // ghost takes the current number and the next one follows: 2, 3, then 0 again.
        if (giStoneDepositModel < 0 || giStoneDepositModel > 3) giStoneDepositModel = 0;
        t.m_iVariant = giStoneDepositModel;
        giStoneDepositModel = (giStoneDepositModel + 1) % 4;
    } else if (typeName == "building_finite_deposit_limestone") {
        t.m_eKind = hoverType::LIMESTONE_DEPOSIT;
        t.m_iVariant = giLimestoneDepositModel;
    } else if (t.m_sClass == "building_tree") {
        t.m_eKind = hoverType::TREE;
        t.m_sText = suffixAfter(typeName, "building_tree");
    } else if (const int crop = fieldCropOf(typeName)) {
        t.m_eKind = hoverType::FIELD;
        t.m_iCrop = crop;
    } else if (typeName == "building_bridge") {
        t.m_eKind = hoverType::BRIDGE;
    }
    return t;
}
