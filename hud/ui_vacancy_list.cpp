/*
 * Shows a building's job places as icons and turns presses on them into hiring and firing. The
 * list makes one icon per place and hands it its holder; on update an icon then rereads the
 * building by its index, except that display-only icons and those of a construction site keep what
 * they were given. Presses change the building's wanted count or manager flag, or fire the holder,
 * and the next update shows the result. Changes to the wanted count are followed by
 * storeSeasonalWanted, so the count for the season in force agrees with it.
 */
#include "hud/ui_vacancy_list.h"

#include "app/morvena.h"
#include "buildings/building.h"
#include "ent/citizen.h"
#include "hud/hud_drawing.h"
#include "world/map_view.h"
#include "world/spatial_lookups.h"

#include <algorithm>
#include <cmath>

namespace {

const vec3 kHintColour{0.7f, 0.7f, 1.0f};
const vec3 kBarTrack{0.1f, 0.1f, 0.1f};
const vec3 kBarFill{0.35546875f, 0.44140625f, 0.57421875f};

// Both state tests take a null building and answer false.
bool isActive(const ent::building* b) { return b && b->m_eState == ent::building::ACTIVE; }
bool isSite(const ent::building* b) { return b && b->m_eState == ent::building::CONSTRUCTION; }

// The manager place of the town hall and of a church is filled by the town.
bool isTownFilledManager(const ent::building* b) { return b && (b->isRada() || b->isChurch()); }

} // namespace

// Month 5 reads entry 4 of the season table, and without a map entry 0 is read. Only the count of
// the season in force is written; the other keeps its value for its own months.
void storeSeasonalWanted(ent::building& building)
{
    const int month = gpMap ? std::clamp(gpMap->getMonth() - 1, 0, 11) : 0;
    if (building.m_abSeasonMonths[month])
        building.m_iInSeasonWorkers = building.m_iWantedWorkers;
    else
        building.m_iOffSeasonWorkers = building.m_iWantedWorkers;
}

// --- the icon

uiWorkerIcon::uiWorkerIcon(const vec2& position, const vec2& size, ent::building* building, const int& index)
    : uiBox(position, size), m_pBuilding(building), m_iIndex(index)
{
}

void uiWorkerIcon::setWorker(ent::citizen* citizen)
{
    m_pCitizen = citizen;
    if (!citizen) setTooltip(wstr(u"vacant"), wstr());
}

// A vacancy can be opened only when there is no manager, none is being sought and the town does
// not fill the place itself.
void uiWorkerIcon::followManager()
{
    m_pCitizen = m_pBuilding->m_pManager;
    m_bHiring = m_pBuilding->m_bManagerVacant;
    m_bCanOpen = !m_pBuilding->m_pManager && !m_pBuilding->m_bManagerVacant && !isTownFilledManager(m_pBuilding);
}

void uiWorkerIcon::followLaborer()
{
    const chunk_array<ent::citizen*>& laborers = m_pBuilding->m_aLaborers;
    // A holder is dropped once the list is too short for this index, then the next line takes
    // whoever stands there now. A laborer place without a holder counts as hiring, because
    // slotCount adds places only for open vacancies.
    if (m_pCitizen && m_iIndex >= laborers.size()) m_pCitizen = nullptr;
    if (!m_pCitizen && m_iIndex >= 0 && m_iIndex < laborers.size()) m_pCitizen = laborers[m_iIndex];
    m_bHiring = !m_pCitizen;
    m_bCanOpen = false;
}

// In an active building with 2 workers, 3 wanted and a maximum of 5, icons 0 and 1 show workers,
// icon 2 is hiring, icon 3 can open a vacancy and icon 4 stays plain.
void uiWorkerIcon::followWorker()
{
    ent::building& b = *m_pBuilding;
    const int workers = b.m_aWorkers.size();
    const bool active = isActive(&b);
    if (m_pCitizen && active && m_iIndex >= workers) m_pCitizen = nullptr;
    // m_bHiring still holds the previous update's answer here, so an icon that has just stopped
    // hiring offers a vacancy one update later.
    m_bCanOpen =
        !m_pCitizen && !m_bHiring && active && m_iIndex == b.m_iWantedWorkers && b.m_iWantedWorkers < b.m_iMaxWorkers;
    m_bHiring = active && m_iIndex < b.m_iWantedWorkers && m_iIndex >= workers;
    if (!m_pCitizen && m_iIndex >= 0 && m_iIndex < workers) m_pCitizen = b.m_aWorkers[m_iIndex];
}

void uiWorkerIcon::update()
{
    // Flags are brought up to date before the tooltip is chosen from them. Builders of a site come
    // from elsewhere than m_aWorkers, so their icons are left alone.
    if (!m_bDisplayOnly && m_pBuilding) {
        if (m_bManagerPlace)
            followManager();
        else if (m_bLaborerSlot)
            followLaborer();
        else if (!isSite(m_pBuilding))
            followWorker();
    }
    if (m_bHiring) {
        const bool cancellable = isActive(m_pBuilding) && !m_bLaborerSlot;
        setTooltip(hud::tr("Hiring"), cancellable ? hud::tr("Right click to cancel") : wstr());
    } else if (m_bCanOpen) {
        setTooltip(hud::tr("Click to open vacancy"), wstr());
    }
    // The renderer draws the links of the citizen under the pointer.
    if (m_pCitizen && gpMap && hud::isHovered(this)) gpMap->m_pHighlightEnt = m_pCitizen;
    uiBox::update();
}

// Without a vacancy to open, the press selects the holder. The press is reported as handled in
// either case.
bool uiWorkerIcon::onLeftDown()
{
    if (!m_bCanOpen) {
        if (m_pCitizen && gpMap) gpMap->selectBuilding(m_pCitizen);
        return true;
    }
    if (!m_pBuilding) return true;
    ent::building& b = *m_pBuilding;
    if (m_bManagerPlace) {
        b.m_bManagerVacant = true;
        return true;
    }
    // With shift held all places open at once: with 3 wanted of 8 the count goes to 8 instead of
    // 4.
    const bool all = gpMap && gpMap->m_bShiftDown;
    b.m_iWantedWorkers = all ? b.m_iMaxWorkers : std::min(b.m_iMaxWorkers, b.m_iWantedWorkers + 1);
    storeSeasonalWanted(b);
    return true;
}

bool uiWorkerIcon::onRightDown()
{
    if (m_bDisplayOnly || m_bLaborerSlot || !m_pBuilding) return true;
    if (m_bManagerPlace && isTownFilledManager(m_pBuilding)) return true;
    ent::building* concerned = m_pBuilding;
    if (ent::citizen* c = m_pCitizen) {
        // A builder belongs to the construction department or office.
        if (isSite(m_pBuilding) && c->getWorkplace()) concerned = c->getWorkplace();
        // The icon lets go of the citizen before the firing. From here on the work goes through
        // the local pointer, which stays usable after the list has given up this icon.
        m_pCitizen = nullptr;
        concerned->fireWorker(c);
        // The wanted count drops to the workers that remain, so the place just emptied is not
        // hired for again.
        concerned->m_iWantedWorkers = concerned->m_aWorkers.size();
        if (m_bManagerPlace)
            concerned->m_bManagerVacant = false;
        else if (auto* list = dynamic_cast<uiVacancyList*>(m_pParent))
            list->refresh(); // frees this icon once the input is dispatched
    } else if (m_bHiring) {
        if (m_bManagerPlace)
            concerned->m_bManagerVacant = false;
        else
            concerned->m_iWantedWorkers = std::max(0, concerned->m_iWantedWorkers - 1);
    }
    storeSeasonalWanted(*concerned);
    return true;
}

void uiWorkerIcon::onMouseEnter()
{
    if (gpMorvena && (m_pCitizen || m_bCanOpen)) gpMorvena->setCursor(str("hand"));
}

void uiWorkerIcon::onMouseLeave()
{
    if (gpMorvena) gpMorvena->setArrowCursor();
}

// A place with no holder, no hiring and nothing to open shows no tooltip, whatever text is set.
bool uiWorkerIcon::hasTooltip() { return m_pCitizen || m_bCanOpen || m_bHiring; }

const char* uiWorkerIcon::slotImage() const
{
    if (m_bHiring) return "ui_wait_btn.png";
    return m_bCanOpen ? "ui_add_btn.png" : "ui_portrait_btn.png";
}

void uiWorkerIcon::draw()
{
    if (!m_bVisible) return;
    hud::image(hud::texture(slotImage()), m_vPosition, m_vSize);
    if (m_pCitizen) m_pCitizen->drawPortraitButton(m_vPosition, m_vSize, false, true, 1.0f);
    uiBox::draw();
}

// The heights match the lines drawTooltip places: 60 units end below the bar for a laborer, 100
// leave room for the two hints at 62 and 80.
vec2 uiWorkerIcon::getTooltipSize()
{
    if (m_pCitizen) return hud::scaledSize(270, m_bLaborerSlot ? 60 : 100);
    float w = hud::textWidth(m_sTooltip, hud::BIG_FONT) + hud::scaled(11);
    float h = hud::scaled(20);
    if (!m_sTooltip2.isEmpty()) {
        w = std::max(w, hud::textWidth(m_sTooltip2, hud::BIG_FONT) + hud::scaled(11));
        h += hud::scaled(22);
    }
    return vec2(w, h);
}

float uiWorkerIcon::tooltipBar() const
{
    if (!m_pCitizen) return -1.0f;
    const auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    if (m_pCitizen->m_bAtWork) return std::clamp(finite(m_pCitizen->m_flFatigue), 0.0f, 1.0f);
    const float tiredness = finite(m_pCitizen->m_flTiredness);
    if (!m_bDisplayOnly && tiredness > 0.001f) return std::clamp(1.0f - tiredness, 0.0f, 1.0f);
    return -1.0f;
}

void uiWorkerIcon::drawTooltip(const vec2& position, const vec2& size)
{
    drawDarkFrame(position, size);
    const float x = position.x + hud::scaled(5), y = position.y;
    if (!m_pCitizen) {
        hud::text(m_sTooltip, x, y, hud::kParchment, hud::BIG_FONT, true);
        hud::text(m_sTooltip2, x, y + hud::scaled(24), kHintColour, hud::BIG_FONT, true);
        return;
    }
    wstr line;
    hud::text(m_pCitizen->getFullName(line, false), x, y + hud::scaled(2), hud::kParchment, hud::BIG_FONT, true);
    hud::text(m_pCitizen->getActivityText(line), x, y + hud::scaled(22), hud::kParchment, hud::BIG_FONT, true);
    const float bar = tooltipBar();
    if (bar >= 0.0f) {
        const vec2 at(x, y + hud::scaled(42));
        hud::rect(at, hud::scaledSize(160, 5), kBarTrack, 1.0f);
        hud::rect(at, vec2(std::round(160 * bar * hud::scale()), hud::scaled(5)), kBarFill, 1.0f);
    }
    if (m_bLaborerSlot) return;
    hud::text(hud::tr("Click to select"), x, y + hud::scaled(62), hud::kParchment, hud::BIG_FONT, true);
    if (!m_bDisplayOnly)
        hud::text(hud::tr("Right click to fire"), x, y + hud::scaled(80), kHintColour, hud::BIG_FONT, true);
}

// --- the list

vacancySlotFrame vacancySlotFrameOf(int kind, int index, int count)
{
    const float A = hud::scaled(42), G = hud::scaled(2);
    // From 17 places on, the second row shares out the width of eight. With 24 places at scale 1,
    // the last 16 get 42 - 44 * 8 / 16 = 20 units and a gap of 2, and 16 * 22 is the 352 of the
    // first row.
    const bool squeezes = (kind == uiVacancyList::LABORERS || kind == uiVacancyList::BUILDERS) && count >= 17;
    if (squeezes && index >= 8) {
        // However many places, a squeezed icon keeps a visible size.
        const float C = std::max(G, A - (A + G) * static_cast<float>(count - 16) / static_cast<float>(count - 8));
        return {vec2((C + G) * static_cast<float>(index - 8), A + G), C};
    }
    return {vec2((A + G) * static_cast<float>(index % 8), (A + G) * static_cast<float>(index / 8)), A};
}

uiVacancyList::uiVacancyList(const vec2& position, const vec2& size, ent::building* building, const int& kind)
    : uiBox(position, size), m_pBuilding(building), m_eKind(kind)
{
    refresh();
}

// For a site this counts the builders found now, not the places for them. A null building has no
// places, which keeps refresh from reading through it.
int uiVacancyList::slotCount() const
{
    if (!m_pBuilding) return 0;
    if (m_eKind == LABORERS) return m_pBuilding->m_aLaborers.size() + std::max(0, m_pBuilding->getLaborerVacancies());
    if (isSite(m_pBuilding)) return collectConstructionWorkers().size();
    return std::max(0, m_pBuilding->m_iMaxWorkers);
}

// A site's label goes by its builder limit, so it can appear while no builder is there yet.
int uiVacancyList::labelCount() const
{
    if (!m_pBuilding) return 0;
    if (m_eKind == LABORERS) return slotCount();
    return isSite(m_pBuilding) ? m_pBuilding->m_iBuilders : m_pBuilding->m_iMaxWorkers;
}

const char* uiVacancyList::label() const
{
    switch (m_eKind) {
    case LABORERS: return "Laborers:";
    case COUNSELORS: return "Counselors:";
    case BUILDERS: return "Builders:";
    default: return "Workers:";
    }
}

uiWorkerIcon* uiVacancyList::icon(int index) const
{
    return index >= 0 && index < m_aChildren.size() ? dynamic_cast<uiWorkerIcon*>(m_aChildren[index]) : nullptr;
}

void uiVacancyList::refresh()
{
    while (!m_aChildren.isEmpty()) hud::deleteBox(m_aChildren[m_aChildren.size() - 1]);
    // The count is taken once, as the position and size of each icon depend on it.
    const int n = slotCount();
    const bool site = isSite(m_pBuilding);
    const chunk_array<ent::citizen*> builders =
        m_eKind != LABORERS && site ? collectConstructionWorkers() : chunk_array<ent::citizen*>();
    for (int i = 0; i < n; ++i) {
        const vacancySlotFrame f = vacancySlotFrameOf(m_eKind, i, n);
        auto* icon = new uiWorkerIcon(m_vPosition + f.offset, vec2(f.size, f.size), m_pBuilding, i);
        icon->m_bLaborerSlot = m_eKind == LABORERS;
        ent::citizen* holder = nullptr;
        if (m_eKind == LABORERS)
            holder = i < m_pBuilding->m_aLaborers.size() ? m_pBuilding->m_aLaborers[i] : nullptr;
        else if (site)
            holder = i < builders.size() ? builders[i] : nullptr;
        else
            holder = i < m_pBuilding->m_aWorkers.size() ? m_pBuilding->m_aWorkers[i] : nullptr;
        // For a site this is the only time the icon gets its builder, so the list has to be
        // refreshed to show another.
        icon->setWorker(holder);
        addChild(icon);
    }
    const float A = hud::scaled(42), G = hud::scaled(2);
    m_vSize.y = (n < 9 ? 1.0f : 2.0f) * (G + A);
}

void uiVacancyList::update()
{
    // Only a laborer list changes length on its own, as laborers and vacancies come and go; the
    // check saves rebuilding the icons on every update.
    if (m_eKind == LABORERS && m_aChildren.size() != slotCount()) refresh();
    uiBox::update();
}

void uiVacancyList::draw()
{
    if (!m_bVisible) return;
    if (labelCount() > 0)
        hud::text(hud::tr(label()), m_vPosition.x + hud::scaled(2), m_vPosition.y - hud::scaled(15), hud::kBlack);
    uiBox::draw();
}
