#include "world/bounding_volume.h"

#include "world/bounding_volume_lists.h"

bounding_volume::bounding_volume(bool presized) {
    if (presized) m_pLists = std::make_unique<bounding_volume_lists>();
}

bounding_volume::~bounding_volume() = default;

void bounding_volume::computeCorners(const float& margin) {
    const float lo = m_vMin.y - margin;
    const float hi = m_vMax.y + margin;
    int k = 0;
    for (int iy = 0; iy < 2; ++iy) {
        for (int iz = 0; iz < 2; ++iz) {
            for (int ix = 0; ix < 2; ++ix) {
                m_aCorners[k++] = vec3(ix ? m_vMax.x : m_vMin.x, iy ? hi : lo, iz ? m_vMax.z : m_vMin.z);
            }
        }
    }
    m_vCenter = vec3((m_vMin.x + m_vMax.x) * 0.5f, (m_vMin.y + m_vMax.y) * 0.5f, (m_vMin.z + m_vMax.z) * 0.5f);
    m_bDirty = false;
}
