#include "world/bounding_volume.h"

#include "world/bounding_volume_lists.h"

bounding_volume::bounding_volume(bool presized) {
    if (presized) m_pLists = std::make_unique<bounding_volume_lists>();
}

bounding_volume::~bounding_volume() = default;

void bounding_volume::computeCorners(const float& margin) {
    const float lo = m_vMin.y - margin;
    const float hi = m_vMax.y + margin;
    const vec3& a = m_vMin;
    const vec3& b = m_vMax;
    // The order the picking and shadow code index the corners by.
    const vec3 corners[8] = {{a.x, lo, a.z}, {a.x, lo, b.z}, {a.x, hi, a.z}, {b.x, lo, a.z},
                             {b.x, hi, a.z}, {b.x, lo, b.z}, {a.x, hi, b.z}, {b.x, hi, b.z}};
    for (int k = 0; k < 8; ++k) m_aCorners[k] = corners[k];
    m_vCenter = vec3((m_vMin.x + m_vMax.x) * 0.5f, (m_vMin.y + m_vMax.y) * 0.5f, (m_vMin.z + m_vMax.z) * 0.5f);
    m_bDirty = false;
}
