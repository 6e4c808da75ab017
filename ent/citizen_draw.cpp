#include "ent/citizen.h"

namespace ent {

void citizen::draw(const mat4&, const mat4&) {}
void citizen::drawParts(const mat4&, const mat4&) {}
void citizen::drawAnimated(const mat4&, const mat4&) {}

} // namespace ent
