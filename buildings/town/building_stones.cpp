/*
 * Sets up a boulder prop that needs no construction and has no footprint, built from 15 to 17
 * stones of five models at random places and headings.
 */
#include "buildings/town/building_stones.h"

#include "buildings/town/town_kit.h"
#include "core/random.h"
#include "ent/building_part.h"

namespace ent {

namespace {

void scatterStone(building& b, const char* model)
{
    // Separate statements fix the order of the draws; a draw of 0.5 gives heading 0.
    const float heading = townKit::draw01() * 340.0f - 170.0f;
    const float z = townKit::draw01() * 200.0f - 100.0f;
    const float x = townKit::draw01() * 200.0f - 100.0f;
    townKit::addPart(b, model, nullptr, vec3(x, 0.0f, z), heading);
}

} // namespace

void building_stones::init()
{
    m_bNoConstruction = true;
    m_bNoFootprint = true;
    // Setup can run again, and the old stones would pile up.
    for (buildingPart* part : m_aParts) delete part;
    m_aParts.clear();
    scatterStone(*this, "stone01.tst");
    for (int i = 0; i < 2; ++i)
        if (gameRandom() % 3 == 0) scatterStone(*this, "stone02.tst");
    for (int i = 0; i < 4; ++i) scatterStone(*this, "stone03.tst");
    for (int i = 0; i < 5; ++i) scatterStone(*this, "stone04.tst");
    for (int i = 0; i < 5; ++i) scatterStone(*this, "stone05.tst");
}

} // namespace ent
