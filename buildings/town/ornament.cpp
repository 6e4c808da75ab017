/*
 * Sets up a building without construction, hiring or storage, adding its one model only when no
 * parts exist yet.
 */
#include "buildings/town/ornament.h"

#include "buildings/town/town_kit.h"

namespace ent {

void ornament::init()
{
    m_bNoConstruction = true;
    m_bShowHiring = false;
    m_bNoStorage = true;
    if (m_aParts.isEmpty()) townKit::addPart(*this, m_szModel, nullptr);
}

} // namespace ent
