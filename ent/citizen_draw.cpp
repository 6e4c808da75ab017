/*
 * Decides what of a citizen is shown and hands it to the drawing seam: the body, a part held in
 * the hand, carried goods and the portrait. The three world draws share isDrawn as their first
 * test, and each adds its own conditions. m_iHeldModel steers two of them: zero and above is a
 * goods model, -1 is neither, and lower values encode a held part.
 */
#include "buildings/building.h"
#include "core/calendar.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "render/view_state.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Goods in the hands are not drawn beyond this distance.
constexpr float GOODS_DISTANCE = 2000.0f;

bool lowShadowPass() { return seams::draw().isLowShadowPass(); }

} // namespace

bool citizen::isDrawn() const
{
    // The view's switch counts only when a view exists; without one, citizens stay drawable.
    if (gpView && !gpView->m_bDrawCitizens) return false;
    return !isAtHomeEntrance() && m_flAge >= 3.0f;
}

bool citizen::isHiddenInside() const
{
    // A worker counts as inside once the current action's node has the same x and z as the
    // entrance. Height is ignored, and the comparison is exact, with no tolerance.
    if (m_bAtWork && m_pTask && m_pWorkplace && m_pWorkplace->m_bHideWorkersAtEntrance) {
        const NavNode* entrance = m_pWorkplace->getEntranceNode();
        const ai::action* front = m_pTask->front();
        if (entrance && front && front->m_pNode && front->m_pNode->vPos.x == entrance->vPos.x &&
            front->m_pNode->vPos.z == entrance->vPos.z)
            return true;
    }
    // A child playing at a friend's who stands still is inside.
    return m_pTask && m_pTask->m_iType == ai::PLAN_PLAY && m_flCurSpeed == 0.0f;
}

// Copies the state that decides the body's look into one input, so planCitizenBody can work from
// that alone. Without a world there is neither winter nor snow.
citizenDrawPlan citizen::planBody() const
{
    citizenDrawInput in;
    in.m_flAge = m_flAge;
    in.m_iSex = m_iSex;
    in.m_bGuard = m_bGuard;
    in.m_bGuardAdvisor = m_bGuardAdvisor;
    in.m_bPriest = m_bPriest;
    in.m_bWinter = gpWorld && isWinterTime(gpWorld->m_dYearTime);
    in.m_iWinterVariant = m_iVariant;
    for (int i = 0; i < TEXTURE_SLOTS; ++i) in.m_aiTextureVariants[i] = m_aiTextureVariants[i];
    in.m_iHatVariant = m_iHatVariant;
    in.m_bHoldingTool = isHoldingTool();
    in.m_flCameraDistance = m_flCameraDistance;
    in.m_bLowShadowPass = lowShadowPass();
    in.m_bSeated = m_eMode == MODE_SEATED;
    in.m_flSnowAmount = gpWorld ? gpWorld->m_flSnowAmount : 0.0f;
    in.m_bSkipWaterFogSwitch = seams::draw().skipWaterFogSwitch();
    return planCitizenBody(in);
}

void citizen::drawAnimated(const mat4& view, const mat4& projection)
{
    if (!isDrawn() || isHiddenInside()) return;
    seams::draw().drawCitizenBody(*this, planBody(), view, projection);
}

// Unpacks a held part from a value of -2 or less: -3007 gives code 3005, hence model 3, part 5.
// Part numbers must stay below 1000 or they spill into the model. For -1 and above it returns
// false and leaves both outputs untouched.
bool citizen::decodeHeldPart(int held, int& model, int& part)
{
    if (held >= -1) return false;
    const int code = -(held + 2);
    model = code / 1000;
    part = code % 1000;
    return true;
}

mat4 citizen::getHeldPartTransform() const
{
    mat4 transform;
    // Only the position follows the hand bone; the rotation is the citizen's own heading.
    transform.setTransform(getBonePosition(HAND_BONE), vec3(0.0f, m_flAngle, 0.0f));
    return transform;
}

void citizen::drawParts(const mat4& view, const mat4& projection)
{
    int model = -1, part = -1;
    if (!isDrawn() || lowShadowPass() || !decodeHeldPart(m_iHeldModel, model, part)) return;
    seams::draw().drawHeldPart(model, part, getHeldPartTransform(), view, projection);
}

bool citizen::drawsGoods() const
{
    // The limit itself still counts as near enough. Requiring zero or more keeps encoded held
    // parts from being taken for goods models.
    return isDrawn() && !lowShadowPass() && m_flCameraDistance <= GOODS_DISTANCE && m_iHeldModel >= 0 &&
           !isHoldingTool();
}

void citizen::draw(const mat4& view, const mat4& projection)
{
    if (!drawsGoods()) return;
    mat4 at = m_matCarry;
    // Goods sit at the carry matrix unless there is a cart, which then gets to set the transform.
    if (m_pCart) m_pCart->loadTransform(at);
    seams::draw().drawGoods(m_iHeldModel, at, view, projection);
}

// Does not ask isDrawn, so a child under three, who is not drawn in the world, still gets a
// portrait.
void citizen::drawPortraitButton(const vec2& position, const vec2& size, const bool& framed, const bool& button,
                                 const float& opacity)
{
    portraitRequest r;
    r.m_vPosition = position;
    r.m_vSize = size;
    r.m_bFramed = framed;
    r.m_bButton = button;
    r.m_flOpacity = opacity;
    r.m_flScale = m_flWalkSpeed;
    r.m_layers = getPortraitLayers();
    r.m_flWrinkles = citizenLooks::wrinklesAmount(m_flAge);
    seams::draw().drawPortrait(r);
}

} // namespace ent
