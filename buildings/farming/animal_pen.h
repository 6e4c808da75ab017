#pragma once
// What the small-animal pens (the pigsty and the chicken coop) share: their
// animal lists as records, the wander points of their yards, the feeds the
// animals share out, and the rule that water is fetched before feed.

#include <initializer_list>

#include "buildings/building.h"
#include "buildings/record_fields.h"
#include "core/archive.h"
#include "core/log.h"

namespace ent {
namespace animalPen {

constexpr float DAY = 20000.0f / 360.0f;
constexpr float YEAR = 20000.0f;
constexpr float MONTH_RATE = 0.0006f; // one over a month's length in game time
constexpr int32_t MONEY_LIVESTOCK = 4;

// One draw of 0 .. 0.999 in steps of a thousandth.
float unitDraw();
float frameStep();
float gameTime();

// A saved list of entity references: the count is checked against the
// bytes left, so a broken count ends the load naming the kind.
template <class T>
void loadList(archive& ar, chunk_array<T*>& list, const char* kind)
{
    recordFields::loadRefList(ar, list, kind, "animal");
}

template <class T>
void saveList(archive& ar, const chunk_array<T*>& list)
{
    recordFields::saveRefList(ar, list);
}

// Whether the entity is a live animal of the kept type.
bool isKept(const base* e, const char* animal);

// Entries that `kept` refuses leave the list; each is logged naming the
// kind, the list (`what`) and the animal kept there.
template <class T, class Kept>
void dropStrangers(chunk_array<T*>& list, Kept kept, const char* animal, const char* kind, const char* what)
{
    for (int i = list.size() - 1; i >= 0; --i) {
        if (kept(list[i])) continue;
        logLine("WARNING: %s: a %s in the %s list is no %s; it is dropped", kind,
                list[i] ? list[i]->m_sTypeName.c_str() : "missing entity", what, animal);
        list.erase(i);
    }
}

// The same for a list of live animals of the kept type.
template <class T>
void dropStrangers(chunk_array<T*>& list, const char* animal, const char* kind, const char* what)
{
    const auto kept = [animal](const base* e) { return isKept(e, animal); };
    dropStrangers(list, kept, animal, kind, what);
}

// The geometry of a pen's wander: the box a fresh animal is put in, the
// thresholds that turn a stroll back, and the longest step.
struct yardWalk {
    float m_flX0, m_flXSpan, m_flZ0, m_flZSpan;
    float m_flXTurn, m_flXBack; // +1 below the first; a coin between; -1 from the second
    float m_flZTurn, m_flZBack;
    float m_flStep;
};

// A point of the pen for an animal at `from` (the zero vector: anywhere in
// the box), in world space.
vec3 yardPoint(const building& b, const yardWalk& walk, const vec3& from);

// Free stock of a type: neither reserved nor incoming; 1e9 when unlimited.
float freeStock(const building& b, resource::type type);
// The feeds of the list with some free stock.
int availableFeeds(const building& b, std::initializer_list<resource::type> feeds,
                   resource::type (&out)[resource::COUNT]);
// Eats `amount` shared evenly over the available feeds, and drinks `water`.
void eatAndDrink(building& b, std::initializer_list<resource::type> feeds, float amount, float water);
// Water is fetched first while the feed held or expected is above
// `feedNeeded` and the water under 100; else the building's own choice.
resource chooseFetch(building& b, std::initializer_list<resource::type> feeds, float feedNeeded);
// The carrying trip for the fetch choice when it is worth a trip.
std::shared_ptr<ai::task> fetchTask(building& b, citizen* carrier, const resource& wanted);
// The want clock: off while feed and water are in stock; when either runs
// out a deadline is drawn `grace` days and up to `spread` days more ahead.
// True once that deadline has passed, when an animal dies of want.
bool wantDue(const building& b, bool feed, float& deadline, float grace, float spread);
// The supply request of a type, null when the building has none.
const supply_request* requestOf(const building& b, resource::type type);

} // namespace animalPen
} // namespace ent
