/*
 * Writes node and wall references, and puts loaded numbers back within their limits. A bad value
 * is repaired and logged so that loading goes on, while a bad count throws, since it sizes what is
 * read next.
 */
#include "buildings/record_fields.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "ent/nav_wall.h"
#include "ent/task.h"

namespace recordFields {

void writeField(archive& ar, const NavNode* node) { ai::writeNodeRef(ar, node); }

void writeField(archive& ar, const NavWall* wall) { ar.writeInt(wall ? static_cast<int32_t>(wall->iSaveIndex) : -1); }

void repairDeadline(float& time, const char* kind, const char* what)
{
    // Infinity is replaced as well as NaN.
    if (std::isfinite(time)) return;
    logLine("WARNING: %s: %s is not a number; none is due", kind, what);
    time = -1.0f;
}

void repairCountdown(float& countdown, const char* kind, const char* what)
{
    // Written as the accepted range because NaN fails both comparisons and so reaches the repair.
    if (countdown >= 0.0f && countdown <= 1.0f) return;
    logLine("WARNING: %s: a %s of %g is out of its range", kind, what, static_cast<double>(countdown));
    // std::clamp would hand NaN back unchanged, hence the separate test; 1.4 becomes 1.
    countdown = std::isnan(countdown) ? 1.0f : std::clamp(countdown, 0.0f, 1.0f);
}

void repairRange(float& value, float most, const char* kind, const char* what)
{
    if (value >= 0.0f && value <= most) return;
    logLine("WARNING: %s: %s %g is outside 0..%g", kind, what, static_cast<double>(value), static_cast<double>(most));
    value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, most);
}

void repairRange(int32_t& value, int32_t most, const char* kind, const char* what)
{
    if (value >= 0 && value <= most) return;
    logLine("WARNING: %s: %s %d is outside 0..%d", kind, what, value, most);
    value = std::clamp(value, 0, most);
}

int32_t readCount(archive& ar, const char* kind, const char* what, int64_t bytesEach, int32_t most)
{
    int32_t count = 0;
    ar.readInt(count);
    // Widened to 64 bits first: 600,000,000 references of 4 bytes are 2,400,000,000 bytes, more
    // than an int32 holds.
    if (count < 0 || count > most || int64_t(count) * bytesEach > ar.bytesLeft()) {
        logLine("ERROR: %s: %s count %d out of range in the saved building", kind, what, count);
        throw 0;
    }
    return count;
}

} // namespace recordFields
