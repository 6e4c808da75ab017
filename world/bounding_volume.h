#pragma once

#include <memory>

#include "core/vec.h"

struct bounding_volume_lists;

// Corners of the box min..max, its lower face moved down and its upper face
// moved up by the margin, in the order the picking and shadow code index them.
void boxCorners(const vec3& min, const vec3& max, const float& margin, vec3 corners[8]);

// A world-space box with its corners and centre, used by the frustum and
// picking tests. The spatial record lists are only made for the world's own
// spatial copies (terrain chunks); an entity's volume never allocates them.
struct bounding_volume {
    vec3 m_vMin;
    vec3 m_vMax;
    std::unique_ptr<bounding_volume_lists> m_pLists;
    vec3 m_aCorners[8];
    vec3 m_vCenter;
    bool m_bDirty = true;

    explicit bounding_volume(bool presized = false);
    ~bounding_volume();
    bounding_volume(const bounding_volume&) = delete;
    bounding_volume& operator=(const bounding_volume&) = delete;

    // Corners of the box, its lower face moved down and its upper face moved
    // up by the margin; the centre's height ignores the margin.
    void computeCorners(const float& margin);
    bool hasLists() const { return m_pLists != nullptr; }
};
