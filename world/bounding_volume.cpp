/*
 * Builds the eight corners and the centre of an axis-aligned box from its min and max, which must
 * be set before computeCorners runs.
 */
#include "world/bounding_volume.h"

#include "world/bounding_volume_lists.h"

bounding_volume::bounding_volume(bool presized)
{
    if (presized) m_pLists = std::make_unique<bounding_volume_lists>();
}

bounding_volume::~bounding_volume() = default;

void boxCorners(const vec3& min, const vec3& max, const float& margin, vec3 corners[8])
{
    const float lo = min.y - margin;
    const float hi = max.y + margin;
    const vec3& a = min;
    const vec3& b = max;
    // Corner 0 is opposite corner 7; with y from 0 to 10 and a margin of 2 they lie at heights -2
    // and 12.
    const vec3 ordered[8] = {{a.x, lo, a.z}, {a.x, lo, b.z}, {a.x, hi, a.z}, {b.x, lo, a.z},
                             {b.x, hi, a.z}, {b.x, lo, b.z}, {a.x, hi, b.z}, {b.x, hi, b.z}};
    for (int k = 0; k < 8; ++k) corners[k] = ordered[k];
}

void bounding_volume::computeCorners(const float& margin)
{
    boxCorners(m_vMin, m_vMax, margin, m_aCorners);
    m_vCenter = vec3((m_vMin.x + m_vMax.x) * 0.5f, (m_vMin.y + m_vMax.y) * 0.5f, (m_vMin.z + m_vMax.z) * 0.5f);
    m_bDirty = false;
}
