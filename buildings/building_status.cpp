#include "buildings/building.h"

namespace ent {

wstr building::getStatusText()
{
    return wstr();
}

} // namespace ent
