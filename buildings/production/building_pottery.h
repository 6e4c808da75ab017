#pragma once

#include "buildings/building.h"

namespace ent {

// The pottery hires two men and answers for jugs, but makes nothing yet and
// fetches nothing: the build bar does not offer it.
class building_pottery : public building {
public:
    // The second node by the yard; nothing walks there yet.
    NavNode* m_pYardNode = nullptr;

    building_pottery() = default;
    const char* className() const override { return "building_pottery"; }

    void init() override;
    bool isSourceOf(const resource::type& type) override { return type == resource::JUG; }
    void createNodes() override;
};

} // namespace ent
