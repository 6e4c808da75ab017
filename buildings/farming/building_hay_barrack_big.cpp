/*
 * Shows the barrack's hay as five stacks that are lowered below their full height until the stock
 * reaches them. createNodes() keeps each stack's full height, and update() works out the drawn
 * offsets from those heights and hayStock(), so the heights must be made or loaded before the
 * stacks are set.
 */
#include "buildings/farming/building_hay_barrack_big.h"

#include <algorithm>
#include <cmath>

#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/building_part.h"

namespace ent {

building_hay_barrack_big::building_hay_barrack_big()
{
    m_flStorageCapacity = CAPACITY;
    m_aStackHeights.resize(STACKS);
    for (float& h : m_aStackHeights) h = 0.0f;
}

void building_hay_barrack_big::init()
{
    building::init();
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_hay_barrack_big.tst", "building_hay_barrack_big.build");
        // One instance per stack, so that every stack gets its own ground
        // height before the nodes take the full heights.
        buildingPart* stacks = addTownPart(*this, "building_hay_barrack_big_hay.tst", nullptr);
        stacks->m_bVisible = false;
        stacks->m_flShade = HAY_SNOW;
        stacks->m_aInstances.resize(STACKS);
        for (float& offset : stacks->m_aInstances) offset = 0.0f;
    }
    addHayRequest(CAPACITY);
}

void building_hay_barrack_big::save(archive& ar)
{
    building_hay_barrack::save(ar);
    // The heights go out without a count, so changing STACKS changes the record that load()
    // expects.
    for (int i = 0; i < STACKS; ++i) ar.writeInt(m_aStackHeights[i]);
}

void building_hay_barrack_big::load(archive& ar)
{
    building_hay_barrack::load(ar);
    m_aStackHeights.resize(STACKS);
    for (int i = 0; i < STACKS; ++i) {
        ar.readInt(m_aStackHeights[i]);
        if (std::isfinite(m_aStackHeights[i])) continue;
        logLine("WARNING: %s: stack height %d is not a number", className(), i);
        m_aStackHeights[i] = 0.0f;
    }
}

void building_hay_barrack_big::createNodes()
{
    building::createNodes();
    if (m_aParts.size() <= PART_STACKS) return;
    const chunk_array<float>& offsets = m_aParts[PART_STACKS]->m_aInstances;
    // The offsets must still be the full heights here; copying them after setStacks() has lowered
    // them would make a sunken stack the new full height.
    for (int i = 0; i < STACKS; ++i) m_aStackHeights[i] = i < offsets.size() ? offsets[i] : 0.0f;
}

void building_hay_barrack_big::update()
{
    building::update();
    if (m_eState == ACTIVE) setStacks();
}

void building_hay_barrack_big::setStacks()
{
    if (m_aParts.size() <= PART_STACKS) return;
    buildingPart* stacks = m_aParts[PART_STACKS];
    const float h = hayStock();
    stacks->m_bVisible = h > 0.0f;
    const float share = m_flStorageCapacity / STACKS;
    // With 7000 of room a share is 1400: 3500 hay gives two full stacks and a fill of 0.5, so
    // stack 2 sinks 23 and stacks 3 and 4 sink 46. The cap at five also covers the 1e9 of an
    // unlimited record, where no stack index equals full and fill goes unused.
    const int full = std::min(STACKS, static_cast<int>(std::floor(h / share)));
    const float fill = (h - static_cast<float>(full) * share) / share;
    if (stacks->m_aInstances.size() < STACKS) stacks->m_aInstances.resize(STACKS);
    for (int i = 0; i < STACKS; ++i) {
        float sink = 0.0f;
        if (i == full) sink = (1.0f - fill) * STACK_SINK;
        if (i > full) sink = STACK_SINK;
        stacks->m_aInstances[i] = m_aStackHeights[i] - sink;
    }
}

} // namespace ent
