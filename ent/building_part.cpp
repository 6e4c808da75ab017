#include "ent/building_part.h"

#include <algorithm>

#include "assets/model.h"
#include "world/world_state.h"

buildingPart::buildingPart(const int& model, const int& buildModel, int instanceCount, const vec3& position,
                           const float& angle, int heightSource)
    : m_iModel(model), m_iBuildModel(buildModel), m_iHeightSource(heightSource), m_vPos(position), m_flAngle(angle)
{
    // A vertex picks its height offset by its anchor's index: a model of
    // several anchors needs a value for each, or its vertices would take
    // whatever an earlier draw left in that place and stand at no height.
    int values = instanceCount > 0 ? instanceCount : 0;
    if (const ::model* full = gpWorld->getModel(model); full && full->m_aAnchors.size() > 1)
        values = std::max(values, static_cast<int>(full->m_aAnchors.size()));
    m_aInstances.resize(values);
    for (float& value : m_aInstances) value = 0.0f;

    if (const ::model* stages = gpWorld->getModel(buildModel)) {
        m_aBuildSteps.resize(stages->m_aBuildStages.size());
        for (int i = 0; i < m_aBuildSteps.size(); ++i) {
            m_aBuildSteps[i] = buildStep{};
            m_aBuildSteps[i].m_pStage = stages->m_aBuildStages.at(i);
        }
    }

    // The companion lists are named after the model file without its
    // four-character ending, whatever that ending is.
    if (const ::model* full = gpWorld->getModel(model)) {
        const str& name = full->m_sName;
        const str stem = name.left(name.length() > 4 ? name.length() - 4 : 0);
        m_iFloorList = gpWorld->findPointListIndex(stem + str(".floor"));
        m_iSnowList = gpWorld->findPointListIndex(stem + str(".snowblock"));
        if (m_iSnowList == -1) m_iSnowList = gpWorld->findPointListIndex(stem + str(".tst"));
    }
}
