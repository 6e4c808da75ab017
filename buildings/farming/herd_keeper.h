#pragma once

#include <functional>

#include "buildings/building.h"

namespace ent {

// Every building that keeps animals of its own: the grazing herds, the pens
// and the stable. Workers come on foot or by cart, the building asks for its
// feed and water through supply requests, and the player marks animals for
// the slaughterhouse, which takes them from here.
class herd_keeper : public building {
public:
    // When the animals' want of feed or water next kills one; -1 while none
    // is wanting.
    float m_flShortageDeadline = -1.0f;

protected:
    // The lists of a keeper that buys its animals and has them sent back
    // (the herds, the stable).
    struct herdLists {
        chunk_array<agent*>& bought;
        chunk_array<agent*>& kept;
        chunk_array<agent*>& incoming;
    };

    explicit herd_keeper(int32_t maxWorkers);

    // The lists as records: bought, kept, then incoming. A broken count ends
    // the load naming the kind.
    static void saveHerdLists(archive& ar, const herdLists& lists);
    void loadHerdLists(archive& ar, const herdLists& lists) const;
    // Once the references resolve, whatever `isKept` refuses (or found
    // nothing) leaves the lists, said in the log naming the kept animal.
    void dropStrangers(const herdLists& lists, const char* animal,
                       const std::function<bool(const base*)>& isKept) const;
    // A freed animal leaves all three lists.
    static void dropFromLists(const herdLists& lists, const base* e);

    // The entrance and the cart stop at these local places, unless they stand
    // already, then the building's own nodes.
    void createHerdNodes(const vec3& entrance, const vec3& cartNode);
    // While animals are kept, bought or awaited the building stands until
    // the player has moved them elsewhere.
    bool canDemolishKeeping(bool keepsAnimals, wstr& reason);
    // A freed, taken or dead animal leaves a list.
    static void dropAnimal(chunk_array<agent*>& list, const base* e);
    static void sortOldestFirst(chunk_array<agent*>& animals);
    // A kept animal dies: it leaves the list, and the player reads why.
    void killKept(chunk_array<agent*>& kept, agent* animal, const wstr& message);
    // The drover's step once every bought animal stands here: the deal is
    // paid and its trip counted, and the animals join the kept list as this
    // building's residents (settled at home when atHome). False while one
    // still walks in.
    bool takeBought(chunk_array<agent*>& bought, chunk_array<agent*>& kept, deal* d, bool atHome);
    // An animal sent here arrives: it leaves the incoming list and, of the
    // kept kind, joins the kept list with this building as its home. One of
    // another kind is refused, said in the log.
    bool takeIn(chunk_array<agent*>& incoming, chunk_array<agent*>& kept, agent* animal, bool ofKeptKind);

    // What a kind's init puts back after a load: the workers' places and the
    // transport and supply options.
    void keepWorkPlaces(int32_t maxWorkers);
    // The first animal of the list marked for slaughter that nobody has taken
    // yet; taken now unless only peeking. Null when none is marked.
    agent* takeMarkedForSlaughter(chunk_array<agent*>& animals, bool peek);
    // An animal of the kept kind on its way back here is expected in the
    // incoming list; one already kept, or of another kind, is refused.
    static bool expectBack(const chunk_array<agent*>& kept, chunk_array<agent*>& incoming, agent* animal,
                           bool ofKeptKind);
    // The open panel shows the herd's change.
    virtual void refreshPanel();
};

} // namespace ent
