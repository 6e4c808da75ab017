#pragma once

#include <functional>
#include <vector>

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"
#include "ent/resource.h"

class uiBox;
class uiBuildingProperties;
class uiSliderBar;

// The batch queue of the works that make goods in batches (the brickworks,
// the distillery, the tannery): two sliders for the number and the size of
// the batches, one row per batch with its bar and status, and the icons of
// the raw materials the first queued batch still lacks. The fishery's drying
// rows are drawn by the same row.
namespace batchQueue {

// Rows start below the sliders, one under the other.
constexpr float ROW_X = 40.0f;
constexpr float FIRST_ROW_Y = 205.0f;
constexpr float ROW_STEP = 54.0f;
constexpr float ROW_WIDTH = 340.0f;
constexpr float ROW_HEIGHT = 50.0f;
constexpr float ICON_SIZE = 20.0f;
constexpr float ICON_STEP = 24.0f;
// Batch sizes the slider offers.
constexpr int MAX_BATCH_SIZE = 500;

// A raw material a batch waits for: what is there, unreserved, and what the
// batch takes.
struct shortage {
    ent::resource::type type = ent::resource::NONE;
    float stock = 0.0f;
    float amount = 0.0f;
};

// One batch as its row shows it; without a title of its own the row says
// "Batch" and its number.
struct row {
    wstr title;
    float progress = 0.0f;
    float amount = 0.0f;
    wstr status;
    std::vector<ent::resource::type> missing;
};

// The panel's upper-left corner plus the unscaled offset, scaled.
vec2 rowOrigin(const uiBox& panel, int index);

// The sliders "Max. batches:" (0 .. maxBatchesScale) and "Batch size: "
// (0 .. 500) over the kind's two numbers; each change sets the number to the
// slider's nearest whole value and calls the kind's callback. The box of the
// missing icons is returned; the panel owns it.
uiBox* addQueueControls(uiBuildingProperties& panel, int maxBatchesScale, int maxBatches, int batchSize,
                        std::function<void(int)> onMaxBatches, std::function<void(int)> onBatchSize);

// Draws batch `index` at its place under the sliders.
void drawBatchRow(const uiBox& panel, int index, const row& r);
// The same row with its upper-left corner at a screen point of the kind's
// choosing (the fishery's racks have no sliders above them).
void drawBatchRowAt(const vec2& origin, int index, const row& r);

// "Batch" and the number of the batch at `index`, followed by `tail`.
wstr batchTitle(int index, const char16_t* tail);

// The status of a batch that is done `remaining` game-time units from now:
// the prefix, then the month it ends in, in the "until@" form.
wstr untilMonthText(const char* prefix, double remaining);

// The icons with tooltips over the row of the batch at `index`, one per
// shortage; the box is emptied first and left empty without shortages.
void fillMissingBox(uiBox& panel, uiBox& box, int index, const std::vector<shortage>& missing);

} // namespace batchQueue
