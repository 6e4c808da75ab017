#pragma once

namespace ent {
class building;
}

// The placing step of every waterside building that stands on the shore (the
// water platform, the watermill, the fishing dock, the boatyard): while the
// ghost follows the pointer it sits on the nearest long shore wall, turned
// along it. Answers whether a shore wall was near; when none is, the ghost
// stays at the pointer's ground point, unturned.
bool snapBuildingToShore(ent::building& building);
