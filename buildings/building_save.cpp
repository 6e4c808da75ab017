#include "buildings/building.h"

#include "core/archive.h"

namespace ent {

void building::save(archive& ar)
{
    base::save(ar);
}

void building::load(archive& ar)
{
    base::load(ar);
}

void building::restoreBuildSteps()
{
}

} // namespace ent
