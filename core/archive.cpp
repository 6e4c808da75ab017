/*
 * Patches the references queued during a load in two steps, entities first, then the other five
 * tables, each with its own error text.
 */
#include "core/archive.h"

void archive::resolveRefs()
{
    resolveEntityRefs();
    resolveOtherRefs();
}

void archive::resolveEntityRefs() { m_entRefs.resolve("ERROR: invalid ent id in save"); }

void archive::resolveOtherRefs()
{
    m_dealRefs.resolve("ERROR: invalid deal id in save");
    m_orderRefs.resolve("ERROR: invalid order id in save");
    m_nodeRefs.resolve("ERROR: invalid node id in save");
    m_wallRefs.resolve("ERROR: invalid wall id in save");
    m_doorRefs.resolve("ERROR: invalid door id in save");
}
