/*
 * Keeps the world's table of door leaves, with a GPU buffer that mirrors it. Adding a leaf fills a
 * freed slot or the next unused one, and removing it only marks the slot FREE, so other leaves
 * keep their indices and addresses. The used-slot count bounds the search for freed slots and what
 * is saved, and loading sets it anew.
 */
#include "world/door_instances.h"

#include <vector>

#include "core/archive.h"
#include "core/log.h"
#include "ent/door_instance.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace {

constexpr float kDegrees = static_cast<float>(M_PI / 180.0);

int slotOf(const worldState& world, const DoorInstance* leaf)
{
    for (int i = 0; i < world.m_aDoors.size(); ++i)
        if (world.m_aDoors.at(i) == leaf) return i;
    return -1;
}

int firstFreedSlot(const worldState& world)
{
    for (int i = 0; i < world.m_iDoorSlotsUsed; ++i)
        if (world.m_aDoors[i].m_eState == DoorInstance::FREE) return i;
    return -1;
}

// The leaf and the partners after it, each once: a saved game can link
// leaves in a ring, which must not keep the removal going round.
std::vector<DoorInstance*> partnerChain(DoorInstance* leaf)
{
    std::vector<DoorInstance*> chain;
    for (DoorInstance* d = leaf; d && chain.size() < static_cast<size_t>(DOOR_SLOTS); d = d->m_pPartner) {
        // A ring A, B, A gives the chain A, B: the walk ends when A comes up again.
        for (const DoorInstance* seen : chain)
            if (seen == d) return chain;
        chain.push_back(d);
    }
    return chain;
}

void freeSlot(worldState& world, DoorInstance* leaf)
{
    if (slotOf(world, leaf) < 0) return;
    leaf->m_eState = DoorInstance::FREE;
    leaf->m_vPos.y = FREED_DOOR_HEIGHT;
    // Cleared before the upload, so the buffer keeps mirroring the table.
    leaf->m_pPartner = nullptr;
    leaf->upload();
}

} // namespace

void ensureDoorTable(worldState& world)
{
    if (world.m_aDoors.size() < DOOR_SLOTS) world.m_aDoors.resize(DOOR_SLOTS);
}

DoorInstance* addDoorInstance(const vec3& position, float angle, bool otherWay, int kind)
{
    if (!gpWorld) return nullptr;
    worldState& world = *gpWorld;
    ensureDoorTable(world);
    if (world.m_iDoorSlotsUsed >= DOOR_SLOTS) return nullptr;
    int slot = firstFreedSlot(world);
    // With 5 slots used and none freed, the leaf gets slot 5 and the count becomes 6.
    if (slot < 0) slot = world.m_iDoorSlotsUsed++;
    DoorInstance& leaf = world.m_aDoors[slot];
    // After resetDoorSlots a slot still holds its former leaf, so all fields start again from
    // their defaults.
    leaf = DoorInstance{};
    leaf.m_iIndex = slot;
    leaf.m_eState = DoorInstance::CLOSED;
    leaf.m_vPos = position;
    leaf.m_flClosedAngle = leaf.m_flAngle = angle * kDegrees;
    // An angle of 30 opens to 120 degrees, or to -60 with otherWay; both are stored in radians.
    leaf.m_flOpenAngle = (otherWay ? angle - 90.0f : angle + 90.0f) * kDegrees;
    leaf.m_iKind = kind;
    leaf.upload();
    return &leaf;
}

void removeDoorInstance(DoorInstance* leaf)
{
    if (!gpWorld || !leaf) return;
    const std::vector<DoorInstance*> chain = partnerChain(leaf);
    // Partners go first, as a double door is taken down from its far leaf.
    for (auto d = chain.rbegin(); d != chain.rend(); ++d) freeSlot(*gpWorld, *d);
}

// Only the count drops; the old leaves stay in the table until their slots are filled again.
void resetDoorSlots(worldState& world) { world.m_iDoorSlotsUsed = 0; }

void saveDoorTable(const worldState& world, archive& ar)
{
    const int count = std::min(world.m_iDoorSlotsUsed, world.m_aDoors.size());
    ar.writeInt(static_cast<int32_t>(count));
    // Freed slots are written too, so each leaf keeps its slot number and partner links by slot
    // still fit.
    for (int i = 0; i < count; ++i) world.m_aDoors[i].save(ar);
}

void loadDoorTable(worldState& world, archive& ar)
{
    int32_t count = 0;
    ar.readInt(count);
    if (count < 0 || count > DOOR_SLOTS) {
        logLine("ERROR: saved game holds %d doors; the table has %d", count, DOOR_SLOTS);
        throw 0;
    }
    // Read aside first, so a file that ends early leaves the table whole.
    chunk_array<DoorInstance> loaded;
    chunk_array<int32_t> partnerSlots;
    loaded.resize(count);
    partnerSlots.resize(count);
    for (int i = 0; i < count; ++i) loaded[i].load(ar, i, partnerSlots[i]);

    ensureDoorTable(world);
    for (int i = 0; i < count; ++i) world.m_aDoors[i] = loaded[i];
    // Partners are linked only once the leaves sit in the table, since pointers into the temporary
    // array would dangle.
    resolveDoorPartners(world.m_aDoors, partnerSlots);
    world.m_iDoorSlotsUsed = count;
    world.m_seams.gpu().bufferSubData(world.m_iDoorInstanceVBO, 0, static_cast<size_t>(count) * sizeof(DoorInstance),
                                      world.m_aDoors.data());
    logLine("%d doors loaded", count);
}
