/*
 * Shows one agent, a citizen or a vehicle, in a panel that slides in from the right edge of the
 * screen. describeCitizen, describeVehicle and carriedResources turn the agent's state into rows
 * and goods, and the drawing code leaves out rows that are empty or negative. setAgent and
 * setVisible choose the agent, the slide's goal and the child widgets that apply; update moves the
 * panel and fills the bars; draw reads the agent afresh. m_pAgent is used at every update and
 * draw, so it must be null or point to a living agent.
 */
#include "hud/ui_agent_properties.h"

#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_easing.h"
#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_text_link.h"
#include "buildings/building.h"
#include "buildings/catalogue.h"
#include "core/number_text.h"
#include "ent/citizen.h"
#include "ent/horse_wagon.h"
#include "ent/plan_type.h"
#include "ent/plough_wagon.h"
#include "ent/task.h"
#include "hud/hud_drawing.h"
#include "hud/ui_resource_icon.h"
#include "world/map_messages.h"
#include "world/map_view.h"

#include <algorithm>
#include <cmath>

namespace {

const vec3 kNameColour{0.484375f, 0.328125f, 0.25f};
const vec3 kActivityColour{0.3125f, 0.12890625f, 0.05859375f};
const vec3 kBarTrack{0.1f, 0.1f, 0.1f};
const vec3 kBarFill{0.35546875f, 0.44140625f, 0.57421875f};
// Unscaled width from which the resting place is worked out; the box's own size comes from the
// constructor's caller.
const float kWidth = 420.0f;

// Values restored from a save are shown within their ranges.
float shown(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }

// The translated pattern must keep its single integer conversion, since the value is passed to it
// as an int.
wstr formatted(const char* text, int value)
{
    const wstr pattern = hud::tr(text);
    wstr out;
    out.format(pattern.c_str(), value);
    return out;
}

ent::resource record(int type, float amount)
{
    ent::resource r;
    r.m_eType = static_cast<ent::resource::type>(type);
    r.m_flAmount = amount;
    return r;
}

// Null for no agent as well as for a vehicle, so callers need to test only the result.
ent::citizen* asCitizen(ent::agent* a) { return a && a->isCitizen() ? static_cast<ent::citizen*>(a) : nullptr; }

} // namespace

// Picks one source: the transfer steps of a food purchase, else the front step of another task,
// else the load of a transport. A citizen with a task never gets as far as the transport's load.
void carriedResources(const ent::agent& agent, chunk_array<ent::resource>& out)
{
    out.clear();
    // The shared pointer keeps the task alive while its steps are read.
    const std::shared_ptr<ai::task> task = agent.isCitizen() ? agent.getTask() : nullptr;
    if (task && task->m_iType == ai::PLAN_BUY_FOOD) {
        for (const ai::action* step : task->m_aActions)
            if (step->m_iKind == ai::action::TRANSFER_RESOURCE && step->m_flAmount > 0.0f)
                out.push(record(step->m_iResource, step->m_flAmount));
        // A negative step gives back what was not picked up yet.
        for (const ai::action* step : task->m_aActions) {
            if (step->m_iKind != ai::action::TRANSFER_RESOURCE || !(step->m_flAmount < 0.0f)) continue;
            // Runs backwards so that an erase does not shift entries still to be visited. Type and
            // amount must match exactly: steps of 3, 2 and -3 of one type leave the 2, while a -1
            // would remove nothing.
            for (int i = out.size() - 1; i >= 0; --i)
                if (out[i].m_eType == step->m_iResource && out[i].m_flAmount == -step->m_flAmount) out.erase(i, 1);
        }
        return;
    }
    if (task) {
        const ai::action* first = task->front();
        if (first && first->m_flAmount > 0.0f && first->m_iResource != 0)
            out.push(record(first->m_iResource, first->m_flAmount));
        // Returns even when the front step moves nothing, so a citizen with such a task has an
        // empty list.
        return;
    }
    if (agent.isTransport()) {
        const ent::resource load = agent.getFirstResource();
        // Amounts up to 0.001 count as an empty load.
        if (load.m_eType != ent::resource::NONE && load.m_flAmount > 0.001f) out.push(load);
    }
}

// Fills only the rows that apply; the others keep their defaults, which drawCitizen tests for
// before it draws.
citizenRows describeCitizen(const ent::citizen& c)
{
    citizenRows rows;
    const float age = shown(c.m_flAge, 0.0f, 1000.0f);
    rows.age = formatAge(age, false, false);
    rows.education = formatted("Education: %i/5", c.m_bEducated ? 1 : 0);
    // Progress from 0 to 1 is shown as a month from 1 to 9, rounded up: 0.5 gives 4.5 and so month
    // 5.
    const float pregnancy = shown(c.m_flPregnancy, 0.0f, 1.0f);
    if (pregnancy > 0.001f)
        rows.pregnancy = formatted("Pregnant (%i month)", static_cast<int>(std::ceil(pregnancy * 9.0f)));
    if (c.m_bAtWork) rows.workday = shown(c.m_flFatigue, 0.0f, 1.0f);
    const float education = shown(c.m_flEducation, 0.0f, 1.0f);
    if (education > 0.0f && !c.m_bEducated) rows.schooling = education;
    if (age > 3.0f) {
        // Rounded up, so a worn 2.1 reads 3/5 and only a quality of 0, or an unreadable one, reads
        // 0/5.
        const auto quality = [](float q) { return static_cast<int>(std::ceil(shown(q, 0.0f, 5.0f))); };
        rows.clothes = formatted("Clothes quality: %i/5", quality(c.m_flClothes));
        rows.warmClothes = formatted("Warm clothes quality: %i/5", quality(c.m_flWarmClothes));
        rows.shoes = formatted("Shoes quality: %i/5", quality(c.m_flShoes));
    }
    const std::shared_ptr<ai::task> task = c.getTask();
    const ai::action* first = task ? task->front() : nullptr;
    // The same test of the front step as carriedResources makes for tasks other than buying food.
    if (first && first->m_flAmount > 0.0f && first->m_iResource != 0) rows.carried = hud::tr("Carrying:");
    return rows;
}

// The answer keeps its defaults for an agent that is no transport, so callers need not check
// first.
vehicleRows describeVehicle(const ent::agent& vehicle)
{
    vehicleRows rows;
    const auto* transport = vehicle.isTransport() ? dynamic_cast<const ent::transport*>(&vehicle) : nullptr;
    if (!transport) return rows;
    if (vehicle.m_bResident) {
        rows.condition = shown(transport->m_flCondition, 0.0f, 1.0f);
        const auto* wagon = dynamic_cast<const ent::horse_wagon*>(transport);
        // Tack and horseshoes are reported only with exactly one animal in harness.
        if (wagon && wagon->countHarnessedAnimals() == 1) {
            rows.tack = shown(wagon->m_flTackCondition, 0.0f, 1.0f);
            rows.horseshoes = shown(wagon->m_flHorseshoesCondition, 0.0f, 1.0f);
        }
    }
    // A plough short of oxen says so even when it is not the town's.
    const auto* plough = dynamic_cast<const ent::plough_wagon*>(transport);
    // One harnessed ox gives "1 of 2 oxen"; with two or more the text stays empty and no line is
    // drawn.
    if (plough && plough->countHarnessedAnimals() < 2)
        rows.oxenMissing = formatted("%i of 2 oxen", plough->countHarnessedAnimals());
    return rows;
}

// Child widgets are placed through at, which reads m_vPosition, so the base constructor must have
// set the position first.
uiAgentProperties::uiAgentProperties(const vec2& position, const vec2& size) : uiBox(position, size)
{
    const auto bar = [this](float y) {
        auto* b = new uiProgressBar(at(40, y), hud::scaledSize(340, 10));
        addChild(b);
        return b;
    };
    m_pConditionBar = bar(140);
    m_pTackBar = bar(250);
    m_pHorseshoesBar = bar(280);

    m_bNoAutoScrollBars = true;
    m_iBackgroundTexture =
        hud::texture(hud::scale() <= 1.0f ? "ui_agent_properties_1080.png" : "ui_agent_properties_4k.png");
    // The goal starts at the current place, so the first update does not move the panel.
    m_vTargetPosition = position;

    m_pFindHomeButton = new uiButton(at(40, 290), hud::scaledSize(140, 30), hud::tr("Find home"));
    makeStandardButton(*m_pFindHomeButton);
    // The handler looks up m_pAgent when clicked, so it follows every later setAgent without being
    // set again.
    m_pFindHomeButton->setOnClick([this](uiBox*) {
        ent::citizen* c = asCitizen(m_pAgent);
        if (c && c->m_bResident && c->getHome() && gpMap) gpMap->selectBuilding(c->getHome());
    });
    addChild(m_pFindHomeButton);

    m_pShowPathCheckBox = new uiCheckBox(at(40, 170), hud::tr("Show path"));
    m_pShowPathCheckBox->setOnClick([this](uiBox*) {
        if (gpMap) gpMap->m_bShowPath = m_pShowPathCheckBox->m_bChecked;
    });
    addChild(m_pShowPathCheckBox);

    m_pFollowCheckBox = new uiCheckBox(at(40, 190), hud::tr("Follow"));
    m_pFollowCheckBox->setOnClick([this](uiBox*) {
        if (!gpMap) return;
        // Ticking the box also aims the camera at the agent at once. The zoom goal is only ever
        // raised: 40 becomes 56, 80 stays.
        gpMap->m_bFollowSelected = m_pFollowCheckBox->m_bChecked;
        if (gpMap->m_bFollowSelected && m_pAgent) {
            gpMap->m_vCameraTargetGoal = m_pAgent->m_vPos;
            gpMap->m_flZoomGoal = std::max(gpMap->m_flZoomGoal, 56.0f);
        }
    });
    addChild(m_pFollowCheckBox);

    m_pOccupationLink = new uiTextLink(at(165, 90), hud::scaledSize(200, 16));
    m_pOccupationLink->m_bBigFont = true;
    m_pOccupationLink->m_vLinkColor = hud::kBlack;
    m_pOccupationLink->m_vHoverColor = kNameColour;
    m_pOccupationLink->setOnClick([this](uiBox*) {
        ent::citizen* c = asCitizen(m_pAgent);
        if (c && c->getWorkplace() && gpMap) gpMap->selectBuilding(c->getWorkplace());
    });
    addChild(m_pOccupationLink);
    m_pOccupationLink->m_bVisible = false;
    // The base version is called by name because this class's own setVisible would also set a new
    // slide goal and the sliding flag.
    uiBox::setVisible(false);
}

// The icons are never added as children, so they are freed here, including those beyond
// m_iIconCount that are not in use.
uiAgentProperties::~uiAgentProperties()
{
    for (uiResourceIcon* icon : m_aIcons) delete icon;
}

// A screen 1920 wide at scale 1 gives 1500.
float uiAgentProperties::shownX() { return hud::screenWidth() - hud::scaled(kWidth); }

// Measured from where the panel is now, so the results move with it during a slide.
vec2 uiAgentProperties::at(float x, float y) const
{
    return vec2(m_vPosition.x + hud::scaled(x), m_vPosition.y + hud::scaled(y));
}

void uiAgentProperties::setAgent(ent::agent* agent)
{
    // Only a change from one agent to another replays the slide. Setting the same agent again, or
    // going to or from null, just refreshes the widgets.
    if (agent && m_pAgent && agent != m_pAgent) {
        m_vTargetPosition.x = shownX();
        m_bSliding = true;
        // If more than 10 pixels of the old panel were on screen, a copy of its background slides
        // out from the resting place while the panel itself comes in again.
        if (m_vPosition.x < hud::screenWidth() - 10.0f) {
            m_bOldPanelSliding = true;
            m_flOldPanelX = shownX();
        }
        // The goal is saved and put back around setPosition, so the slide keeps its aim whatever
        // that call does to m_vTargetPosition; update does the same.
        const float target = m_vTargetPosition.x;
        uiBox::setPosition(vec2(hud::screenWidth() + 1.0f, m_vPosition.y));
        m_vTargetPosition.x = target;
    }
    // The icons in use belong to the previous agent; without the reset iconAt could still find
    // them before the next draw.
    m_iIconCount = 0;
    m_pAgent = agent;
    ent::citizen* c = asCitizen(agent);
    const bool resident = agent && agent->m_bResident;
    m_pOccupationLink->m_bVisible = false;
    if (c && resident) {
        wstr occupation;
        m_pOccupationLink->setText(c->getOccupationText(occupation));
        // A resident without a workplace still shows the occupation text, but the link is inactive
        // as there is no building to select.
        m_pOccupationLink->m_bInactive = !c->getWorkplace();
        m_pOccupationLink->m_bVisible = m_bVisible;
    }
    // The widgets' flags include the panel's own visibility, so choosing an agent while the panel
    // is hidden does not show them.
    m_pFindHomeButton->m_bVisible = m_bVisible && c && resident;
    const bool vehicle = agent && agent->isTransport() && resident;
    m_pConditionBar->m_bVisible = m_bVisible && vehicle;
    m_pTackBar->m_bVisible = m_pHorseshoesBar->m_bVisible = m_bVisible && vehicle && agent->isHorseWagon();
}

void uiAgentProperties::setVisible(bool visible)
{
    m_bSliding = true;
    // The hidden place is one pixel past the right edge, so no column of the panel remains on
    // screen.
    m_vTargetPosition.x = visible ? shownX() : hud::screenWidth() + 1.0f;
    if (gpMap) m_pFollowCheckBox->m_bChecked = gpMap->m_bFollowSelected;
    // Must come before setAgent, which reads m_bVisible to decide which widgets show. The agent
    // passed is the current one, so the slide does not start over.
    uiBox::setVisible(visible);
    if (visible) setAgent(m_pAgent); // the agent's own widgets show only where they apply
}

void uiAgentProperties::update()
{
    if (m_vPosition.x != m_vTargetPosition.x) {
        float x = m_vPosition.x;
        easeTowardsOnFrame(x, m_vTargetPosition.x, 10.0f);
        const float target = m_vTargetPosition.x;
        uiBox::setPosition(vec2(x, m_vPosition.y));
        m_vTargetPosition.x = target;
    }
    // Cleared only on arrival: draw goes on while the flag is set, so a panel being hidden can
    // still be seen sliding out.
    if (m_vPosition.x == m_vTargetPosition.x) m_bSliding = false;
    if (m_pAgent && !m_pAgent->isCitizen()) {
        const vehicleRows rows = describeVehicle(*m_pAgent);
        // A negative value means the row does not apply; the bar gets 0 instead.
        m_pConditionBar->m_flValue = std::max(0.0f, rows.condition);
        m_pTackBar->m_flValue = std::max(0.0f, rows.tack);
        m_pHorseshoesBar->m_flValue = std::max(0.0f, rows.horseshoes);
    }
    if (m_bOldPanelSliding) {
        easeTowardsOnFrame(m_flOldPanelX, hud::screenWidth() + 1.0f, 10.0f);
        if (m_flOldPanelX >= hud::screenWidth() + 1.0f) m_bOldPanelSliding = false;
    }
    uiBox::update();
}

// Icons are reused between frames: the array grows to the longest list seen and m_iIconCount says
// how many are current. Positions are set each time because the panel may be sliding.
void uiAgentProperties::refillIcons()
{
    m_iIconCount = 0;
    if (!m_pAgent) return;
    carriedResources(*m_pAgent, m_aCarried);
    const float left = m_vPosition.x + hud::scaled(40);
    const float step = hud::scaled(4) + hud::scaled(52);
    vec2 p(left, m_vPosition.y + hud::scaled(400));
    for (const ent::resource& r : m_aCarried) {
        if (m_iIconCount == m_aIcons.size()) m_aIcons.push(new uiResourceIcon(vec2(0, 0), vec2(0, 0)));
        uiResourceIcon* icon = m_aIcons[m_iIconCount++];
        icon->m_resource = r;
        icon->m_flReserved = icon->m_flAwaiting = 0.0f;
        icon->m_vPosition = p;
        icon->m_vSize = hud::scaledSize(52, 52);
        p.x += step;
        // At scale 1 the icons start at offsets 40, 96, 152, 208, 264 and 320; the next would be
        // at 376, past 340, so a row holds six.
        if (p.x > m_vPosition.x + hud::scaled(340)) {
            p.x = left;
            p.y += step;
        }
    }
}

// Looks only at the icons in use; later ones keep positions from an earlier, longer list.
uiResourceIcon* uiAgentProperties::iconAt(const vec2& point) const
{
    for (int i = 0; i < m_iIconCount; ++i)
        if (m_aIcons[i]->contains(point)) return m_aIcons[i];
    return nullptr;
}

void uiAgentProperties::drawCitizen(ent::citizen& c)
{
    hud::image(hud::texture("ui_agent_properties_portrait_bg.png"), m_vPosition, hud::scaledSize(152.5f, 153));
    c.drawPortraitButton(at(23, 22), hud::scaledSize(119, 119), false, false, 1.0f);
    wstr name;
    hud::text(c.getFullName(name, false), m_vPosition.x + hud::scaled(165), m_vPosition.y + hud::scaled(25),
              kNameColour, hud::TITLE_FONT);
    // Someone who is not a resident gets only the portrait and the name.
    if (!c.m_bResident) return;
    const citizenRows rows = describeCitizen(c);
    const auto row = [&](const wstr& text, float x, float y, const vec3& colour = hud::kBlack) {
        if (!text.isEmpty())
            hud::text(text, m_vPosition.x + hud::scaled(x), m_vPosition.y + hud::scaled(y), colour, hud::BIG_FONT);
    };
    // The fill is drawn over the track, so the order matters. A value of 0.5 at scale 1 covers 70
    // of the 140 pixels; shown has already kept it within 0 and 1.
    const auto bar = [&](float fill) {
        const vec2 p = at(165, 150);
        hud::rect(p, hud::scaledSize(140, 5), kBarTrack, 1.0f, morvena::kSkinButtonHover);
        hud::rect(p, vec2(std::round(fill * 140 * hud::scale()), hud::scaled(5)), kBarFill, 1.0f,
                  morvena::kSkinButtonHover);
    };
    row(rows.age, 165, 50);
    row(rows.education, 165, 70);
    row(rows.pregnancy, 165, 110);
    if (rows.workday >= 0.0f) {
        row(hud::tr("Workday:"), 165, 130);
        bar(rows.workday);
    }
    if (rows.schooling >= 0.0f) {
        row(hud::tr("Education progress:"), 165, 130);
        bar(rows.schooling);
    }
    row(rows.clothes, 165, 160);
    row(rows.warmClothes, 165, 180);
    row(rows.shoes, 165, 200);
    wstr activity;
    row(c.getActivityText(activity), 40, 230, kActivityColour);
    row(rows.carried, 40, 380);
}

void uiAgentProperties::drawVehicle(const ent::agent& vehicle)
{
    const wstr title = getCatalogueTitle(vehicle.getTypeName());
    // Centred by stepping back half the text's width from the middle of the panel, so the width
    // must be measured in the font it is drawn with.
    hud::text(title, m_vPosition.x + m_vSize.x * 0.5f - hud::textWidth(title, hud::TITLE_FONT) * 0.5f,
              m_vPosition.y + hud::scaled(40), kNameColour, hud::TITLE_FONT);
    const vehicleRows rows = describeVehicle(vehicle);
    const float left = m_vPosition.x + hud::scaled(40);
    // The condition row sits 5 unscaled pixels below its scaled place.
    const float conditionY = m_vPosition.y + 5.0f + hud::scaled(120);
    if (rows.condition >= 0.0f) {
        hud::text(hud::tr("Condition:"), left, conditionY, hud::kBlack, hud::SMALL_FONT);
    }
    if (rows.tack >= 0.0f) {
        hud::text(hud::tr("Tack condition:"), left, m_vPosition.y + hud::scaled(235), hud::kBlack, hud::SMALL_FONT);
        hud::text(hud::tr("Horseshoes condition:"), left, m_vPosition.y + hud::scaled(265), hud::kBlack,
                  hud::SMALL_FONT);
    }
    if (!rows.oxenMissing.isEmpty()) {
        // The line moves up when there is no condition row: at scale 1 it is 275 pixels below the
        // panel's top with the row and 155 without.
        const float y = (rows.condition >= 0.0f ? conditionY : m_vPosition.y + 5.0f) + hud::scaled(150);
        hud::text(rows.oxenMissing, left, y, vec3(0.7f, 0.0f, 0.0f), hud::SMALL_FONT);
    }
}

void uiAgentProperties::draw()
{
    // A hidden panel is still painted while it, or the copy of the old one, slides.
    if (!m_bVisible && !m_bSliding && !m_bOldPanelSliding) return;
    hud::image(m_iBackgroundTexture, m_vPosition, m_vSize);
    if (m_bOldPanelSliding) hud::image(m_iBackgroundTexture, vec2(m_flOldPanelX, m_vPosition.y), m_vSize);
    if (m_pAgent) {
        // Refilled before drawing, so the icons match the agent's present load and the panel's
        // present place, and the tooltip test below uses the same positions.
        refillIcons();
        for (int i = 0; i < m_iIconCount; ++i) m_aIcons[i]->draw();
        if (ent::citizen* c = asCitizen(m_pAgent)) {
            drawCitizen(*c);
        } else {
            drawVehicle(*m_pAgent);
        }
    }
    // The child widgets are drawn after the background, which would otherwise cover them.
    uiBox::draw();
    // The tooltip comes last so that it lies over the panel and its widgets.
    if (gpMorvena && hud::isHovered(this) && m_pAgent)
        if (uiResourceIcon* icon = iconAt(gpMorvena->m_vPointer)) {
            const vec2 size = icon->getTooltipSize();
            icon->drawTooltip(gpMorvena->tooltipPosition(size), size);
        }
}
