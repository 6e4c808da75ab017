/*
 * Shows construction and demolition sites as a row of items that can be clicked, paused and
 * dragged into another order. Row lengths go through uiBuildQueue::fitted, which shrinks them once
 * the items outgrow the room measured in the queue's constructor. A drag only changes m_iDropIndex
 * and the item's position; uiBuildQueue::update then moves the item among the children, and
 * commitDrag copies the child order into gpMap->m_aProjects. update also takes out finished sites
 * and announces them. releaseDrag must run before an item is deleted, since the queue and
 * gpMorvena may still point at it.
 */
#include "hud/ui_build_queue.h"

#include "app/game_front_end.h"
#include "app/localisation.h"
#include "app/morvena.h"
#include "app/ui/ui_easing.h"
#include "audio/sound_play.h"
#include "buildings/building.h"
#include "buildings/catalogue.h"
#include "hud/hud_drawing.h"
#include "platform/virtual_keys.h"
#include "world/map_view.h"
#include "world/spatial_lookups.h"

#include <algorithm>
#include <cmath>
#include <string>

float gflBuildQueueWidth = 0.0f;
float gflBuildQueueFit = 1.0f;

namespace {

// An item's 80 units plus a gap of 4, before scaling.
constexpr float kStep = 84.0f;
const vec3 kHighlight{0.93359375f, 0.9453125f, 0.515625f};
const vec3 kBarBack{0.078125f, 0.0f, 0.0f};
const vec3 kBarFill{0.69140625f, 0.61328125f, 0.48828125f};
const vec3 kStatusColour{0.75390625f, 0.265625f, 0.21484375f};

// The last item needs no gap, hence the minus 4. At scale 1, ten items need 10 x 84 - 4 = 836;
// with room for 627 the factor is 0.75. An empty row would divide by zero, so it gets 1, and the
// factor never enlarges the row.
float fitFactor(int items)
{
    const float full = std::round(std::max(0.0f, static_cast<float>(items) * kStep - 4.0f) * hud::scale());
    return full == 0.0f ? 1.0f : std::min(1.0f, gflBuildQueueWidth / full);
}

// Felling takes a pair of woodcutters at one forestry.
bool anyForestryStaffed() { return gpMap->m_iForesterCount >= 2; }

bool shiftHeld() { return gpMap && gpMap->m_pInput && gpMap->m_pInput->isKeyHeld(VK_SHIFT); }

} // namespace

str buildingIconName(const str& typeName)
{
    // Buckwheat fields have no picture of their own.
    const str type = typeName == "building_grain_field-buckwheat" ? str("building_grain_field-hemp") : typeName;
    return str("buildbar_buildings/") + type + str(".png");
}

float buildQueueScaled(const float& v)
{
    const auto* queue = gpMap ? static_cast<const uiBuildQueue*>(gpMap->m_pBuildQueue) : nullptr;
    if (queue) return queue->fitted(v);
    // With no queue to fit into, the shared factor is reset too, so that its readers do not keep
    // the one of an earlier row.
    gflBuildQueueFit = 1.0f;
    return hud::scaled(v);
}

// --- item

uiBuildQueueItem::uiBuildQueueItem(uiBuildQueue& queue, ent::building* site, const vec2& position, const vec2& size)
    : uiBox(position, size), m_pBuilding(site), m_queue(queue)
{
    // Starting at its own target, the item stays put until layout gives it a place.
    m_vTargetPosition = position;
    m_iTexture = hud::texture("ui_queue_item.png");
}

// The square matches the one draw uses for the button (6, 54, side 20), so the two must change
// together. It is fitted, so it shrinks with the row.
bool uiBuildQueueItem::isOverPauseButton(const vec2& p) const
{
    const float x = m_vPosition.x + m_queue.fitted(6), y = m_vPosition.y + m_queue.fitted(54);
    const float side = m_queue.fitted(20);
    return p.x >= x && p.x <= x + side && p.y >= y && p.y <= y + side;
}

bool uiBuildQueueItem::isFinished() const
{
    const ent::building& b = *m_pBuilding;
    const float progress = b.getConstructionProgress();
    // Construction ends at full progress. Demolition runs the other way, down to exactly 0, and
    // then still waits for the workers to leave and for incoming resources to be settled.
    if (!b.m_bDemolishing) return progress >= 1.0f;
    if (progress != 0.0f || !b.m_aWorkers.isEmpty()) return false;
    return std::none_of(b.m_aResources.begin(), b.m_aResources.end(),
                        [](const ent::resource& r) { return r.m_bIncoming; });
}

bool uiBuildQueueItem::onLeftDown()
{
    // The press is only noted here; onLeftUp acts on it, and onLeftDragBegin refuses a drag while
    // it is set.
    m_bPausePressed = gpMorvena && isOverPauseButton(gpMorvena->m_vPointer);
    return true;
}

void uiBuildQueueItem::togglePause()
{
    // Read before the loop, because this site is in the queue as well and its own state flips on
    // the way. Comparing with the live flag would toggle the sites after it the wrong way.
    const bool wasPaused = m_pBuilding->m_bPaused;
    if (shiftHeld()) {
        // Pausing pauses every running site, continuing continues every paused one.
        for (int i = 0; i < m_queue.itemCount(); ++i) {
            ent::building* site = m_queue.item(i)->m_pBuilding;
            if (site->m_bPaused == wasPaused) site->togglePauseConstruction();
        }
        return;
    }
    m_pBuilding->togglePauseConstruction();
    if (gpMap && gpMap->m_pSelected == m_pBuilding) gpMap->onSelectionChanged();
}

bool uiBuildQueueItem::onLeftUp()
{
    // The release after a drag is not a click, so it neither pauses nor selects.
    if (!m_bDragging) {
        if (m_bPausePressed)
            togglePause();
        else if (gpMap)
            gpMap->selectBuilding(m_pBuilding);
    }
    m_bPausePressed = false;
    m_bDragging = false;
    return true;
}

bool uiBuildQueueItem::onLeftDragBegin(const vec2&)
{
    if (m_bPausePressed) return false;
    m_bDragging = true;
    // The drag starts from the target and not from the current position, which may still be easing
    // towards it.
    m_vDragStart = m_vTargetPosition;
    m_queue.m_pDragged = this;
    // Half a step is added, so the index changes when the item is halfway over its neighbour. At
    // full size an offset of 40 gives 82 / 84, index 0, and an offset of 50 gives 92 / 84, index
    // 1.
    m_queue.m_iDropIndex =
        std::max(0, static_cast<int>(std::floor((m_queue.fitted(42) + m_vPosition.x - m_queue.m_vPosition.x) /
                                                m_queue.fitted(kStep))));
    if (gpMorvena) gpMorvena->setCursor(str("move"));
    return true;
}

bool uiBuildQueueItem::onLeftDragMove(const vec2& pressPos, const vec2& pointer, const vec2&)
{
    if (!m_bDragging) return false;
    const float rowX = m_queue.m_vPosition.x;
    const float lowest = rowX - m_queue.fitted(30);
    const float highest = rowX + m_queue.m_vSize.x - m_vSize.x + m_queue.fitted(30);
    // The item may overhang the row by 30 units on either side. The inner max keeps the upper
    // bound from falling below the lower one, which std::clamp does not allow.
    const float x = std::clamp(pointer.x - pressPos.x + m_vDragStart.x, lowest, std::max(lowest, highest));
    m_queue.m_iDropIndex =
        std::max(0, static_cast<int>(std::floor((m_queue.fitted(42) + x - rowX) / m_queue.fitted(kStep))));
    setPosition(vec2(x, m_vPosition.y));
    // The target follows the pointer; otherwise update would ease the item back to its old place
    // during the drag.
    m_vTargetPosition = m_vPosition;
    return true;
}

bool uiBuildQueueItem::onLeftDragEnd(const vec2&)
{
    if (m_bDragging) {
        m_queue.commitDrag();
        if (gpMorvena) gpMorvena->setArrowCursor();
    }
    return true;
}

void uiBuildQueueItem::update()
{
    const bool hovered = hud::isHovered(this);
    // The hover effect comes in twice as fast as it fades.
    easeTowardsOnFrame(m_flAnimation, hovered ? 1.0f : 0.0f, hovered ? 10.0f : 5.0f);
    const float limit = m_queue.fitted(50);
    easeTowardsOnFrame(m_vPosition.x, m_vTargetPosition.x, 10.0f, limit);
    easeTowardsOnFrame(m_vPosition.y, m_vTargetPosition.y, 10.0f, limit);
    updatePauseTooltip();
}

// Looking the texts up again every frame for every site costs more than the
// rest of the queue: they change only with the pause or the language.
void uiBuildQueueItem::updatePauseTooltip()
{
    const bool paused = m_pBuilding->m_bPaused;
    const language* current = gpMorvena ? gpMorvena->m_pLanguage : nullptr;
    // The first call has nothing to compare with, so m_bTooltipWritten forces the texts to be
    // written once.
    if (m_bTooltipWritten && paused == m_bTooltipPaused && current == m_pTooltipLanguage) return;
    if (paused)
        setTooltip(hud::tr("Continue"), hud::tr("Hold Shift to continue all"));
    else
        setTooltip(hud::tr("Pause"), hud::tr("Hold Shift to pause all"));
    m_bTooltipWritten = true;
    m_bTooltipPaused = paused;
    m_pTooltipLanguage = current;
}

void uiBuildQueueItem::draw()
{
    if (!m_bVisible) return;
    const uiBuildQueue& q = m_queue;
    const ent::building& b = *m_pBuilding;
    const vec2 P(m_vPosition.x, m_vPosition.y + hud::scaled(1) * m_flAnimation);
    const float alpha = m_bDragging ? 0.7f : 1.0f;
    const auto place = [&](float x, float y) { return P + vec2(q.fitted(x), q.fitted(y)); };
    const auto size = [&](float w, float h) { return vec2(q.fitted(w), q.fitted(h)); };
    const bool selected = gpMap && gpMap->m_pSelected == m_pBuilding;

    hud::image(hud::texture(buildingIconName(b.getTypeName())), place(4, 4), size(72, 72), alpha);
    if (selected) hud::rect(place(4, 4), size(72, 72), kHighlight, alpha * 0.2f);
    if (!b.m_aTreesToRemove.isEmpty()) {
        hud::image(hud::texture("ui_queue_item_trees.png"), place(5, 5), size(33, 20), alpha);
        const vec2 at = place(24, 6);
        hud::text(widenText(std::to_string(b.m_aTreesToRemove.size())), at.x, at.y, hud::kBlack);
    }
    // A site the builders pass over for a material nobody has shows what it
    // waits for, as the site they serve does.
    const bool current = gpMap && gpMap->m_pCurrentProject == m_pBuilding;
    // Only one problem is shown, in the order the work is held up: trees first, then a missing
    // first material, then no builders. While trees remain, the later causes are not looked at.
    // Both ways into this block imply gpMap, so it is used unchecked below.
    if (current || (gpMap && !b.m_bPaused && m_pBuilding->waitsForAbsentMaterials())) {
        const char* problem = nullptr;
        int material = -1;
        if (!b.m_aTreesToRemove.isEmpty()) {
            if (!anyForestryStaffed()) problem = "ui_queue_item_no_foresters.png";
        } else if (!b.m_aNeededResources.isEmpty() && const_cast<ent::building&>(b).getDeliverableNeeds(false) == 0 &&
                   gpMap->getResourceTotal(b.m_aNeededResources[0].m_eType, false) <= 0.001f) {
            problem = "ui_queue_item_no_resource.png";
            material = b.m_aNeededResources[0].m_eType;
        } else if (collectConstructionWorkers().isEmpty()) {
            problem = "ui_queue_item_no_builders.png";
        }
        if (problem) hud::image(hud::texture(problem), place(44, 6), size(30, 30), alpha);
        if (material >= 0 && material < gpMap->m_aResourceIcons.size())
            hud::image(gpMap->m_aResourceIcons[material].m_iTexture, place(49, 11), size(20, 20), alpha);
    }
    if (b.m_bPaused) hud::rect(place(4, 4), size(72, 72), hud::kBlack, alpha * 0.5f);
    if (b.m_bDemolishing)
        hud::image(hud::texture("ui_queue_item_demolish.png"), place(22.5f, 22.5f), size(35, 35), alpha);
    hud::image(m_iTexture, P, m_vSize, alpha);
    if (selected) hud::image(hud::texture("ui_queue_item_selected.png"), place(5, 5), size(70, 70), alpha);
    const char* pause = b.m_bPaused ? "ui_queue_item_pause.png" : "ui_queue_item_play.png";
    hud::image(hud::texture(pause), m_bPausePressed ? place(5.5f, 54.5f) : place(6, 54), size(20, 20), alpha);
    const float progress = std::clamp(b.getConstructionProgress(), 0.0f, 1.0f);
    hud::rect(place(4, 79), size(72, 5), kBarBack, alpha, morvena::kSkinButtonHover);
    // The fill grows with the clamped progress: at 0.25 it is 18 of the 72 units wide.
    hud::rect(place(4, 79), vec2(q.fitted(72) * progress, q.fitted(5)), kBarFill, b.m_bPaused ? alpha * 0.5f : alpha,
              morvena::kSkinButtonHover);
}

vec2 uiBuildQueueItem::tooltipFramePosition() const
{
    // The frame uses plain scaled lengths, so it keeps its size when the row is squeezed. At scale
    // 1 on a screen 1920 wide, an item at x 1830 and 80 wide would push it to 2010, so it is
    // aligned to the item's right edge instead and starts at 1730.
    const float width = hud::scaled(180);
    vec2 at(m_vPosition.x, m_vPosition.y + m_vSize.y + hud::scaled(1) * m_flAnimation);
    if (at.x + width > hud::screenWidth()) at.x = m_vPosition.x + m_vSize.x - width;
    return at;
}

void uiBuildQueueItem::drawTooltip(const vec2& position, const vec2& size)
{
    // Over the pause button the ordinary tooltip with the texts from updatePauseTooltip is shown;
    // elsewhere on the item, the site's title and status.
    if (gpMorvena && isOverPauseButton(gpMorvena->m_vPointer)) {
        uiBox::drawTooltip(position, size);
        return;
    }
    if (!gpMorvena || gpMorvena->m_iUIProgram < 0) return;
    const vec2 at = tooltipFramePosition();
    const vec2 frame = hud::scaledSize(180, 60);
    drawDarkFrame(at, frame);
    const str type = m_pBuilding->getTypeName();
    hud::text(getCatalogueTitle(type), at.x + hud::scaled(5), at.y + hud::scaled(2), hud::kParchment);
    gpMorvena->drawTextBox(m_pBuilding->getStatusText(), at + hud::scaledSize(5, 24), frame.x - hud::scaled(10), false,
                           kStatusColour, gpMorvena->m_fontSmall, false, false);
}

// --- queue

uiBuildQueue::uiBuildQueue(const vec2& position, const vec2& size) : uiBox(position, size)
{
    m_bNoAutoScrollBars = true;
    const uiBox* bar = gpMap ? gpMap->m_pStateBar : nullptr;
    const float barRight = bar ? bar->m_vPosition.x + bar->m_vSize.x : 0.0f;
    // Measured once, so the state bar must already be in place when the queue is made; without one
    // the row may use nearly the whole screen width.
    gflBuildQueueWidth = hud::screenWidth() - barRight - hud::scaled(20);
}

float uiBuildQueue::fitted(float v) const
{
    // Each call recomputes the factor from the current item count and leaves it in the global,
    // which layout reads right after.
    gflBuildQueueFit = fitFactor(itemCount());
    return hud::scaled(v) * gflBuildQueueFit;
}

uiBuildQueueItem* uiBuildQueue::findItem(const ent::building* site) const
{
    for (int i = 0; i < itemCount(); ++i)
        if (item(i)->m_pBuilding == site) return item(i);
    return nullptr;
}

void uiBuildQueue::addItem(ent::building* site)
{
    // A site has at most one item, so adding it again changes nothing.
    if (!site || findItem(site)) return;
    // Sized for the row it joins.
    const float k = fitFactor(itemCount() + 1);
    const vec2 size(hud::scaled(80) * k, hud::scaled(87) * k);
    const vec2 at(hud::screenWidth() - hud::scaled(10) - size.x, hud::scaled(10));
    addChild(new uiBuildQueueItem(*this, site, at, size));
    layout();
}

void uiBuildQueue::layout()
{
    const int n = itemCount();
    const float width = static_cast<float>(n) * fitted(kStep) - fitted(4);
    m_vSize.x = std::max(0.0f, width);
    m_vPosition.x = hud::screenWidth() - m_vSize.x - hud::scaled(10);
    for (int i = 0; i < n; ++i) {
        uiBuildQueueItem* it = item(i);
        // The dragged item belongs to the pointer: it keeps its size and position until commitDrag
        // lets go of it and lays the row out again.
        if (it == m_pDragged) continue;
        it->m_vSize = vec2(fitted(80), fitted(87));
        it->m_vTargetPosition =
            vec2(hud::scaled(kStep) * gflBuildQueueFit * static_cast<float>(i) + m_vPosition.x, it->m_vPosition.y);
    }
}

void uiBuildQueue::releaseDrag(uiBuildQueueItem* it)
{
    morvena* ui = gpMorvena;
    // The interface is in the middle of a drag of this very item, so its button and drag state is
    // cleared as if the mouse had been released.
    if (ui && ui->m_bDragging && ui->m_pFocused == it) {
        ui->m_bLeftHeld = ui->m_bRightHeld = ui->m_bMiddleHeld = false;
        ui->m_bDragging = false;
        if (ui->m_pHovered == it) {
            it->onMouseLeave();
            ui->m_pHovered = nullptr;
        }
    }
    if (m_pDragged == it) {
        m_pDragged = nullptr;
        if (ui) ui->setArrowCursor();
    }
}

void uiBuildQueue::removeItem(ent::building* site)
{
    uiBuildQueueItem* it = findItem(site);
    if (!it) return;
    releaseDrag(it);
    hud::deleteBox(it);
    layout();
}

void uiBuildQueue::finish(uiBuildQueueItem* done)
{
    // Both are read before the item is deleted, because the message below still needs them.
    ent::building* site = done->m_pBuilding;
    const bool demolished = site->m_bDemolishing;
    if (gpMap) {
        playSound2D(*gpMap, wstr(u"sounds/construction_finished.wav"));
        const wstr text = hud::tr(demolished ? "Demolition completed: " : "Construction completed: ") +
                          getCatalogueTitle(site->getTypeName());
        gameUi::postMessage(*gpMap, MESSAGE_GOOD, text, demolished ? nullptr : site);
    }
    releaseDrag(done);
    hud::deleteBox(done);
    // A drag of another item goes on: it keeps the pointer.
    if (m_pDragged && gpMorvena) gpMorvena->setFocus(m_pDragged);
    layout();
}

void uiBuildQueue::update()
{
    // An empty queue makes this -1; drop then becomes 0 and the itemCount test below keeps item(0)
    // from being read.
    m_iDropIndex = std::min(m_iDropIndex, itemCount() - 1);
    const int drop = std::max(0, m_iDropIndex);
    if (m_pDragged && drop < itemCount() && item(drop) != m_pDragged) {
        removeChild(m_pDragged);
        // With A B C D, dragging A to index 2 first leaves B C D and then gives B C A D. The
        // insertion bypasses addChild, so the parent is set by hand afterwards.
        m_aChildren.insert(std::min(drop, m_aChildren.size()), m_pDragged);
        m_pDragged->m_pParent = this;
        layout();
    }
    for (int i = 0; i < itemCount();) {
        uiBuildQueueItem* it = item(i);
        if (it->isFinished())
            finish(it); // the next item moves into this place and is tested next
        else
            ++i;
    }
    uiBox::update();
}

void uiBuildQueue::commitDrag()
{
    // Brings the children into their final order first. It may also finish the dragged site, which
    // clears m_pDragged, so the test has to come after it.
    update();
    if (!m_pDragged) return;
    if (gpMap) {
        // The project list is rebuilt from the row, so the children's order becomes the builders'
        // order.
        gpMap->m_aProjects.clear();
        for (int i = 0; i < itemCount(); ++i) gpMap->m_aProjects.push(item(i)->m_pBuilding);
        gpMap->updateChopList();
    }
    m_pDragged = nullptr;
    layout();
}
