/*
 * Decides, per render pass, how cows, horses, pigs and sheep are drawn. drawAnimated asks the
 * animal for its plan and passes it on as a skinned draw; the plans start from skinnedPlan and
 * change only what differs.
 */
#include "ent/livestock_animal.h"

#include "ent/building_part.h"

namespace ent {

using namespace animal_kit;

namespace {

int modelOf(const agent& a) { return a.m_aParts.isEmpty() ? -1 : a.m_aParts[0]->m_iModel; }

} // namespace

void livestock_animal::drawAnimated(const mat4& view, const mat4& projection)
{
    drawPlan(*this, getDrawPlan(currentRenderPass()), true, view, projection);
}

animalDraw livestock_animal::skinnedPlan(const char* texturePrefix) const
{
    animalDraw plan;
    plan.m_bDrawn = true;
    plan.m_iModel = modelOf(*this);
    // Variant 0 of "animal_cow" gives "animal_cow1.png"; with a null prefix the name stays empty
    // and the model keeps its own texture.
    if (texturePrefix) plan.m_sTexture = variantTexture(texturePrefix, m_iVariant);
    return plan;
}

animalDraw cow::getDrawPlan(int) const { return skinnedPlan("animal_cow"); }

animalDraw horse::getDrawPlan(int) const
{
    animalDraw plan = skinnedPlan("animal_horse");
    plan.m_bWithScale = false;
    if (m_bDraft) plan.m_sSecondTexture = str("animal_horse_tack.png");
    return plan;
}

animalDraw pig::getDrawPlan(int) const
{
    // The default plan has m_bDrawn false, so drawPlan skips a pig without a home.
    if (!m_pHome) return {};
    return skinnedPlan(nullptr);
}

animalDraw sheep::getDrawPlan(int pass) const
{
    animalDraw plan = skinnedPlan("animal_sheep");
    if (m_bMale && pass != RENDER_PASS_LOW_SHADOW) plan.m_sExtraModel = str("animal_sheep_horns.tst");
    return plan;
}

} // namespace ent
