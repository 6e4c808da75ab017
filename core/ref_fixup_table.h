#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/chunk_array.h"
#include "core/file.h"
#include "core/log.h"

// Pointers between saved objects are written as the target's save index
// (its position in the list it is saved from, -1 for none) and turned back
// into pointers only after the whole file is read, when every target exists.
// One table serves one kind of target and resolves against the list it is
// given. A target type carries its save index in m_iSaveIndex.
//
// A slot may be of a narrower type than the list holds (a citizen's home in
// a table of entities). The index is resolved to the list's own type first
// and reaches the slot only when the target really is of the slot's kind: a
// damaged file can name any entity anywhere, and a wrong one is dropped with
// a warning instead of being cast down.
template <typename Target, typename List = chunk_array<Target*>>
class refFixupTable {
public:
    struct fixup {
        int32_t index;
        void* slot;
        // False when the target is not of the slot's kind (the slot is then null).
        bool (*store)(void* slot, Target* target);
    };

    // The list indexes refer to; it may grow while the file is read.
    void setList(const List* list) { m_pList = list; }
    void setBoundAtRead(bool bound) { m_bBoundAtRead = bound; }
    const List* list() const { return m_pList; }

    template <typename T>
    static void write(file& f, const T* target)
    {
        f.writeInt(target ? static_cast<int32_t>(target->m_iSaveIndex) : int32_t(-1));
    }

    template <typename T, int Step>
    static void writeArray(file& f, const chunk_array<T*, Step>& targets)
    {
        f.writeInt(targets.size());
        for (const T* target : targets) write(f, target);
    }

    // A negative index gives null at once, and so does one outside the list
    // as it stands now when the table bounds at reading (the entity table,
    // whose list is sized before the first record); otherwise the slot is
    // left alone until resolve(). The slot must stay where it is until then.
    template <typename T>
    void read(file& f, T** slot)
    {
        int32_t index;
        f.readInt(index);
        if (index < 0 || (m_bBoundAtRead && index >= listCount())) {
            *slot = nullptr;
            return;
        }
        m_aFixups.push_back({index, slot, &storeChecked<T>});
    }

    template <typename T, int Step>
    void readArray(file& f, chunk_array<T*, Step>& targets)
    {
        int32_t count;
        f.readInt(count);
        f.checkCount(count, 4);
        targets.resize(count);
        for (int32_t i = 0; i < count; ++i) read(f, targets.at(i));
    }

    // Patches every queued slot in reading order; an index the list no longer
    // holds gives null and the error line.
    void resolve(const char* errorLine)
    {
        for (const fixup& f : m_aFixups) {
            Target* target = nullptr;
            if (f.index < listCount())
                target = (*m_pList)[f.index];
            else if (gbVerbose)
                logLine("%s", errorLine);
            if (!f.store(f.slot, target))
                logLine("WARNING: saved reference to %d is of the wrong kind; dropped", f.index);
        }
        m_aFixups.clear();
    }

    int32_t pending() const { return static_cast<int32_t>(m_aFixups.size()); }

private:
    template <typename T>
    static bool storeChecked(void* slot, Target* target)
    {
        T* typed;
        if constexpr (std::is_convertible_v<Target*, T*>) {
            typed = target;
        } else {
            static_assert(std::is_polymorphic_v<Target>, "a narrower slot needs a target type that knows its kind");
            typed = dynamic_cast<T*>(target);
        }
        *static_cast<T**>(slot) = typed;
        return typed || !target;
    }

    int32_t listCount() const { return m_pList ? m_pList->size() : 0; }

    // Grows geometrically: a town's graph queues hundreds of thousands.
    std::vector<fixup> m_aFixups;
    const List* m_pList = nullptr;
    bool m_bBoundAtRead = false;
};
