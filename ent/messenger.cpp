/*
 * Gives the messenger a model part and 64 bone matrices, and copies its world matrix into the
 * first before each agent::update.
 */
#include "ent/messenger.h"

#include "ent/livestock_kit.h"

namespace ent {

messenger::messenger()
{
    animal_kit::addModelPart(*this, "messenger.tst");
    animal_kit::setupBones(*this, -1, 64);
    m_flWalkSpeed = 2.0f;
}

void messenger::update()
{
    if (!m_aBoneMatrices.isEmpty()) m_aBoneMatrices[0] = m_matWorld;
    agent::update();
}

} // namespace ent
