#pragma once

#include "core/chunk_array.h"
#include "core/mat4.h"
#include "core/str.h"
#include "core/vec.h"

namespace ent {
class agent;
class base;
class building;
} // namespace ent

// Which kind of owner a field picked as a destination goes to.
enum fieldOwnerKind : int { FIELD_OF_FARM, FIELD_OF_COWSHED, FIELD_OF_SHEEP_FARM };

// What the world asks of kinds whose classes answer for themselves: variants
// of a new ghost, fields and their owners, fence, road and bridge ends,
// yards, guard points and the wagons and boats that bring people and
// goods. The world owns the one in use.
class kindSeam {
public:
    virtual ~kindSeam() = default;

    // A variant setter of the kind (fenceless house, bench, gazebo, fence and
    // arch models, deposit models, tree species); false when the kind has
    // none, and then the ghost is initialised plainly.
    virtual bool applyVariant(ent::base* ghost, int kind, int variant, const str& text) = 0;

    // Fields: the crop and the current slot of its crop plan take the crop,
    // its phase and season counters start again; its outline; its anchor
    // (the corner its position follows; null when it keeps none); the end of
    // placing it; whether trees stand in its way; its owner.
    virtual void startFieldCrop(ent::base* field, int crop) = 0;
    virtual void setFieldOutline(ent::base* field, const chunk_array<vec3>& corners) = 0;
    virtual int* fieldAnchor(ent::base* field) = 0;
    virtual void finishFieldPlacement(ent::base* field) = 0;
    virtual bool fieldHasTreesToRemove(ent::base* field) = 0;
    virtual ent::base* fieldOwner(ent::base* field) = 0;
    // A destination pick gives a field, chickens or a family a new home.
    virtual void assignField(ent::base* field, ent::building* owner, int kind) = 0;
    virtual void relocateChickens(ent::base* from, ent::building* to) = 0;
    virtual void familyArrived(ent::building* house) = 0;

    // Fence and bridge ghosts: snapping an end (true when it snapped), the
    // second end (false when the kind keeps none), and setting it.
    virtual bool snapFenceEnd(ent::base* fence, bool secondEnd) = 0;
    virtual bool chainEnd(ent::base* chain, vec3& end) = 0;
    virtual void setChainEnd(ent::base* chain, const vec3& end) = 0;

    // Yards of houses and orchards: their corners (false when the kind has
    // no yard), and new ones.
    virtual bool yardCorners(ent::base* owner, chunk_array<vec2>& corners) = 0;
    virtual void setYardOutline(ent::base* owner, const chunk_array<vec3>& corners) = 0;

    virtual void addGuardPoint(ent::base* guardhouse, ent::base* point) = 0;

    // The wagon that brings a newcomer family, and a trader's boat or ox
    // wagon; null leaves it to the catalogue's own creators.
    virtual ent::agent* makeNewcomerWagon() = 0;
    virtual ent::agent* makeTraderTransport(bool river) = 0;
};

// No kind answers: ghosts are initialised plainly and no end, yard or
// anchor is known.
class silentKinds : public kindSeam {
public:
    bool applyVariant(ent::base*, int, int, const str&) override { return false; }
    void startFieldCrop(ent::base*, int) override {}
    void setFieldOutline(ent::base*, const chunk_array<vec3>&) override {}
    int* fieldAnchor(ent::base*) override { return nullptr; }
    void finishFieldPlacement(ent::base*) override {}
    bool fieldHasTreesToRemove(ent::base*) override { return false; }
    ent::base* fieldOwner(ent::base*) override { return nullptr; }
    void assignField(ent::base*, ent::building*, int) override {}
    void relocateChickens(ent::base*, ent::building*) override {}
    void familyArrived(ent::building*) override {}
    bool snapFenceEnd(ent::base*, bool) override { return false; }
    bool chainEnd(ent::base*, vec3&) override { return false; }
    void setChainEnd(ent::base*, const vec3&) override {}
    bool yardCorners(ent::base*, chunk_array<vec2>&) override { return false; }
    void setYardOutline(ent::base*, const chunk_array<vec3>&) override {}
    void addGuardPoint(ent::base*, ent::base*) override {}
    ent::agent* makeNewcomerWagon() override { return nullptr; }
    ent::agent* makeTraderTransport(bool) override { return nullptr; }
};

// clang-format off
#define VADREL_KIND_METHODS(X)                                                                                         \
    X(applyVariant) X(startFieldCrop) X(setFieldOutline) X(fieldAnchor) X(finishFieldPlacement)                        \
    X(fieldHasTreesToRemove) X(fieldOwner) X(assignField) X(relocateChickens) X(familyArrived) X(snapFenceEnd)         \
    X(chainEnd) X(setChainEnd) X(yardCorners) X(setYardOutline) X(addGuardPoint) X(makeNewcomerWagon)                  \
    X(makeTraderTransport)
// clang-format on
