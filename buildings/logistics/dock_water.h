#pragma once

#include "ent/nav_node.h"

namespace ent {

// The body of water a pier's boats sail on: the island of the water node
// they moor at, -1 while the pier has none. The boatyards take only the
// orders of their own water, and river traders reach only their own.
inline int dockWaterIsland(const NavNode* mooring) { return mooring ? mooring->iIsland : -1; }

} // namespace ent
