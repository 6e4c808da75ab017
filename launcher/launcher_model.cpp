/*
 * Translates between stored settings and the positions of the dialog's controls. Constant tables
 * tie each check box to a settings field and each list to its labels and a pair of functions, one
 * finding the item for a value and one storing an item's value. Reading the settings into a dialog
 * state and applying it back both loop over these tables, so an index means the same control in
 * both directions.
 */
#include "launcher/launcher_model.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {
constexpr const char* kTextureItems[] = {"Normal", "Lower", "Even lower", "The lowest"};
constexpr const char* kShadowItems[] = {"Normal", "Lower", "No shadows"};
constexpr const char* kReflectionItems[] = {"Normal", "No reflection"};
constexpr const char* kFpsItems[] = {"None", "30", "59", "60"};
constexpr const char* kResolutionItems[] = {"Full", "75%", "50%", "25%"};
constexpr const char* kUiScaleItems[] = {"80%", "90%", "100%", "120%", "130%", "150%", "180%", "200%", "250%", "300%"};

// These arrays pair with the labels above by position: item 2, "Even lower", is divisor 4. A label
// added without its value would let a store function read past the end, because the range check
// counts labels.
constexpr int32_t kTextureDivisors[] = {1, 2, 4, 8};
// The values needn't ascend: "No shadows" comes last but stores 0.
constexpr int32_t kShadowValues[] = {1, 2, 0};
constexpr int32_t kReflectionValues[] = {1, 0};
constexpr int32_t kFpsValues[] = {0, 30, 59, 60};
constexpr float kResolutionValues[] = {1.0f, 0.75f, 0.5f, 0.25f};
constexpr float kUiScaleValues[] = {0.8f, 0.9f, 1.0f, 1.2f, 1.3f, 1.5f, 1.8f, 2.0f, 2.5f, 3.0f};

// The item whose value equals the stored one, else the given fallback. Floats
// compare exactly, as the file holds them.
template <typename Value, size_t Count>
int itemOf(const Value (&values)[Count], Value stored, int fallback)
{
    const auto* found = std::find(values, values + Count, stored);
    // The end pointer means no match; otherwise the distance from the start is the item's index.
    return found == values + Count ? fallback : static_cast<int>(found - values);
}

// A value outside the table shows the fallback item, and applying the state then stores that
// item's value: a texture quality of 3 shows item 3 and becomes 8.
int shownTexture(const settings& s) { return itemOf(kTextureDivisors, s.iTextureQuality, 3); }
int shownShadow(const settings& s) { return itemOf(kShadowValues, s.iShadowQuality, 1); }
// Every nonzero value shows as "Normal" and is stored back as 1.
int shownReflection(const settings& s) { return s.iReflectionQuality == 0 ? 1 : 0; }
int shownFps(const settings& s) { return itemOf(kFpsValues, s.iFpsLimit, 3); }
int shownResolution(const settings& s) { return itemOf(kResolutionValues, s.flResolutionCoef, 3); }
// Has no fallback item, so an unlisted scale such as 1.1 selects nothing and survives applying the
// state.
int shownUiScale(const settings& s) { return itemOf(kUiScaleValues, s.flUIScale, kNoItem); }

// The store functions index without a check; applyDialogState tests the range before calling them.
void storeTexture(settings& s, int item) { s.iTextureQuality = kTextureDivisors[item]; }
void storeShadow(settings& s, int item) { s.iShadowQuality = kShadowValues[item]; }
void storeReflection(settings& s, int item) { s.iReflectionQuality = kReflectionValues[item]; }
void storeFps(settings& s, int item) { s.iFpsLimit = kFpsValues[item]; }
void storeResolution(settings& s, int item) { s.flResolutionCoef = kResolutionValues[item]; }
void storeUiScale(settings& s, int item) { s.flUIScale = kUiScaleValues[item]; }

// A row's position is its index in aChecked, whatever its id, so code that fills or reads the
// state must keep this order.
constexpr launcherCheckBox kCheckBoxes[kLauncherCheckBoxCount] = {
    {1002, "Anisotropic filtering", &settings::bAnisotropic},
    {1003, "Multisampling", &settings::bMultisampling},
    {1004, "VSync", &settings::bVSync},
    {1007, "Fullscreen", &settings::bFullscreen},
    {1013, "Borderless window", &settings::bFullscreenBorderlessWindow},
    {1011, "Enable post-processing", &settings::bBloom},
    {1014, "Confine cursor to window", &settings::bConfineCursorToWindow},
};

const launcherList kLists[kLauncherListCount] = {
    {1006, "Texture quality:", kTextureItems, shownTexture, storeTexture},
    {1005, "Shadow quality:", kShadowItems, shownShadow, storeShadow},
    {1010, "Water reflection quality:", kReflectionItems, shownReflection, storeReflection},
    {1008, "FPS limit:", kFpsItems, shownFps, storeFps},
    {1009, "Screen resolution:", kResolutionItems, shownResolution, storeResolution},
    {1012, "UI scale:", kUiScaleItems, shownUiScale, storeUiScale},
};

// Both orders hold the ids of all 13 options plus OK and Cancel. A new control has to be entered
// in each of them as well as in its own table.
constexpr int kRowOrder[] = {1002, 1003, 1004, 1007, 1011, 1006,        1005,           1008,
                             1009, 1013, 1010, 1012, 1014, kLauncherOk, kLauncherCancel};
constexpr int kTabOrder[] = {
    kLauncherOk, kLauncherCancel, 1002, 1003, 1004, 1007, 1005, 1006, 1008, 1009, 1010, 1011, 1012, 1013, 1014};
} // namespace

std::span<const launcherCheckBox, kLauncherCheckBoxCount> launcherCheckBoxes() { return kCheckBoxes; }

std::span<const launcherList, kLauncherListCount> launcherLists() { return kLists; }

// The result points into the constant table, so it stays valid and isn't to be freed; an unknown
// id gives null.
const launcherCheckBox* findLauncherCheckBox(int id)
{
    for (const launcherCheckBox& box : kCheckBoxes)
        if (box.iId == id) return &box;
    return nullptr;
}

const launcherList* findLauncherList(int id)
{
    for (const launcherList& list : kLists)
        if (list.iId == id) return &list;
    return nullptr;
}

std::span<const int> launcherRowOrder() { return kRowOrder; }

std::span<const int> launcherTabOrder() { return kTabOrder; }

launcherDialogState dialogStateFromSettings(const settings& values)
{
    launcherDialogState state;
    for (size_t i = 0; i < std::size(kCheckBoxes); ++i) state.aChecked[i] = values.*kCheckBoxes[i].pField;
    for (size_t i = 0; i < kLauncherListCount; ++i) state.aSelected[i] = kLists[i].pShownItem(values);
    return state;
}

void applyDialogState(const launcherDialogState& state, settings& values)
{
    for (size_t i = 0; i < std::size(kCheckBoxes); ++i) values.*kCheckBoxes[i].pField = state.aChecked[i];
    for (size_t i = 0; i < kLauncherListCount; ++i) {
        const int item = state.aSelected[i];
        // The sign is tested before the cast, which would turn kNoItem into a huge index. A
        // skipped list leaves its field as it was.
        if (item >= 0 && static_cast<size_t>(item) < kLists[i].items.size()) kLists[i].pStoreItem(values, item);
    }
}
