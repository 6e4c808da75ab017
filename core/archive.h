#pragma once

#include "core/file.h"
#include "core/ref_fixup_table.h"

namespace ent {
class base;
}
struct NavNode;
struct NavWall;
struct DoorInstance;
struct deal;
struct order;

// The format version of saved games and level files written now.
constexpr int32_t SAVE_VERSION = 478;

// The stream of saved games and level files: a `file` with the format
// version and the tables that turn saved indexes back into pointers.
// Entity references resolve against the entity list handed to setEntList
// (the world's list in the game); set it before reading.
class archive : public file {
public:
    archive(wstr path, int32_t mode, bool bNoArchive = false) : file(std::move(path), mode, bNoArchive)
    {
        m_entRefs.setBoundAtRead(true);
    }

    int32_t m_iVersion = SAVE_VERSION;

    void setEntList(const chunk_array<ent::base*>* list) { m_entRefs.setList(list); }

    // The entity's m_iSaveIndex, or -1 for null.
    template <typename T>
    void writeEntRef(const T* entity)
    {
        m_entRefs.write(*this, entity);
    }
    template <typename T, int Step>
    void writeEntRefArray(const chunk_array<T*, Step>& entities)
    {
        m_entRefs.writeArray(*this, entities);
    }
    template <typename T>
    void readEntRef(T** slot)
    {
        m_entRefs.read(*this, slot);
    }
    template <typename T, int Step>
    void readEntRefArray(chunk_array<T*, Step>& entities)
    {
        m_entRefs.readArray(*this, entities);
    }

    // Nodes, walls, door leaves and trade deals are numbered by their own lists;
    // the loader hands each list over before the sections that refer to it.
    template <typename T>
    void readNodeRef(T** slot)
    {
        m_nodeRefs.read(*this, slot);
    }
    template <typename T>
    void readWallRef(T** slot)
    {
        m_wallRefs.read(*this, slot);
    }
    template <typename T>
    void readDoorRef(T** slot)
    {
        m_doorRefs.read(*this, slot);
    }
    template <typename T>
    void readDealRef(T** slot)
    {
        m_dealRefs.read(*this, slot);
    }
    // Vehicle orders are numbered by the world's order list as saved; the
    // loader resolves them against the orders it restored from that list.
    template <typename T>
    void writeOrderRef(const T* target)
    {
        refFixupTable<order>::write(*this, target);
    }
    template <typename T>
    void readOrderRef(T** slot)
    {
        m_orderRefs.read(*this, slot);
    }

    // After the last section: patches every queued reference. The loader
    // resolves the entities first, then restores what needs them (the vehicle
    // orders), then the rest.
    void resolveRefs();
    void resolveEntityRefs();
    void resolveOtherRefs();

    refFixupTable<ent::base> m_entRefs;
    refFixupTable<NavNode, large_chunk_array<NavNode*>> m_nodeRefs;
    refFixupTable<NavWall, large_chunk_array<NavWall*>> m_wallRefs;
    refFixupTable<DoorInstance> m_doorRefs;
    refFixupTable<deal> m_dealRefs;
    refFixupTable<order> m_orderRefs;
};
