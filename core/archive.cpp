#include "core/archive.h"

void archive::resolveRefs()
{
    m_entRefs.resolve("ERROR: invalid ent id in save");
}
