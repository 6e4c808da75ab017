#pragma once

#include "buildings/building.h"

namespace ent {

// Every building that keeps animals of its own: the grazing herds, the pens
// and the stable. Workers come on foot or by cart, the building asks for its
// feed and water through supply requests, and the player marks animals for
// the slaughterhouse, which takes them from here.
class herd_keeper : public building {
protected:
    explicit herd_keeper(int32_t maxWorkers);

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
    virtual void refreshPanel() {}
};

} // namespace ent
