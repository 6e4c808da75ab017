#pragma once

struct cropLook;

namespace ent {

// How a field's crop looks at this growth and ripeness.
void fieldCropLook(int crop, float growth, float ripeness, cropLook& look);
// The plants' size and flax's blossom at this growth and ripeness.
float fieldCropScale(int crop, float growth);
float fieldCropBlossom(int crop, float growth, float ripeness);
// How far below their stored height the plants are drawn at this growth.
float fieldCropLowering(int crop, float growth);

} // namespace ent
