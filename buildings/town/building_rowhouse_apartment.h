#pragma once

#include "buildings/town/building_base_living.h"

namespace ent {

class building_rowhouse;

// One family's flat in a rowhouse: a dwelling without a model, nodes or
// ground of its own; its ways in and its centre are the block's.
class building_rowhouse_apartment : public building_base_living {
public:
    // The block's pointer is not saved: the block names its flats and
    // links them again when it is set up after a load.
    building_rowhouse* m_pRowhouse = nullptr;

    building_rowhouse_apartment();
    ~building_rowhouse_apartment() override;
    const char* className() const override { return "building_rowhouse_apartment"; }
    void draw(const mat4&, const mat4&) override {}
    void drawParts(const mat4&, const mat4&) override {}
    void drawAnimated(const mat4&, const mat4&) override {}
    bool isRowhouseApartment() const override { return true; }
    void createNodes() override {}
    NavNode* getEntranceNode() override;
    NavNode* getEntranceNodeFor(base* agent, const bool& unused) override;
    vec3 getCenter() override;
    NavNode* getInsideNode() override;
    building* getRowhouse() override;
};

} // namespace ent
