#pragma once

#include "buildings/town/town_kinds.h"

// The town kinds with the fields' and farms' own answers: a field's crop,
// corners and anchor while it is drawn, its layout when the last corner is
// fixed, the trees in its way, and its owners; and the chickens a coop
// sends to another.
class farmingKinds : public townKinds {
public:
    void startFieldCrop(ent::base* field, int crop) override;
    void setFieldOutline(ent::base* field, const chunk_array<vec3>& corners) override;
    int* fieldAnchor(ent::base* field) override;
    void finishFieldPlacement(ent::base* field) override;
    bool fieldHasTreesToRemove(ent::base* field) override;
    ent::base* fieldOwner(ent::base* field) override;
    void assignField(ent::base* field, ent::building* owner, int kind) override;
    bool yardCorners(ent::base* owner, chunk_array<vec2>& corners) override;
    void setYardOutline(ent::base* owner, const chunk_array<vec3>& corners) override;
    void relocateChickens(ent::base* from, ent::building* to) override;
};
