#include "buildings/record_fields.h"

#include "buildings/town/town_parts.h"
#include "core/log.h"

namespace recordFields {

void writeField(archive& ar, const NavNode* node) { townParts::writeNode(ar, node); }

int32_t readCount(archive& ar, const char* kind, const char* what, int64_t bytesEach, int32_t most)
{
    int32_t count = 0;
    ar.readInt(count);
    if (count < 0 || count > most || int64_t(count) * bytesEach > ar.bytesLeft()) {
        logLine("ERROR: %s: %s count %d out of range in the saved building", kind, what, count);
        throw 0;
    }
    return count;
}

} // namespace recordFields
