#include "buildings/record_fields.h"

#include "buildings/town/town_parts.h"

namespace recordFields {

void writeField(archive& ar, const NavNode* node) { townParts::writeNode(ar, node); }

} // namespace recordFields
