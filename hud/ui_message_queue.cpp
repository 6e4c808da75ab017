/*
 * Stacks short message rows, oldest first, and drops them by age or when a new one needs the room.
 * addMessage appends a row stamped with now(), update removes expired rows and places the rest,
 * and draw relies on the size and positions update left. A click on a row goes through gpMap to
 * its target or its town. The newest queue also registers itself for failed settings saves, which
 * arrive as ordinary warning rows.
 */
#include "hud/ui_message_queue.h"

#include "app/localisation.h"
#include "app/morvena.h"
#include "hud/hud_drawing.h"
#include "settings/settings_writer.h"
#include "world/front_end_seam.h"
#include "world/map_messages.h"
#include "world/map_view.h"

#include <cmath>

vec3 messageColour(int kind)
{
    switch (kind) {
    case MESSAGE_INFO: return vec3(0.0f, 0.61328125f, 0.69921875f);
    case MESSAGE_GOOD: return vec3(0.0f, 0.69140625f, 0.30859375f);
    default: return vec3(0.94f, 0.35f, 0.14f);
    }
}

uiMessageQueueItem::uiMessageQueueItem(const wstr& text, ent::base* target, int town, float postTime,
                                       const vec3& colour)
    : uiBox(vec2(0, 0), hud::scaledSize(390, 20)), m_flPostTime(postTime), m_pTarget(target), m_iTown(town),
      m_vColour(colour)
{
    m_sText = text;
}

void uiMessageQueueItem::draw()
{
    if (!m_bVisible) return;
    const float strip = hud::scaled(5);
    hud::rect(m_vPosition, vec2(strip, m_vSize.y), m_vColour, 0.6f);
    const bool clickable = m_pTarget || m_iTown != NO_TOWN;
    // The body lights up under the pointer only if a click would lead somewhere.
    const vec3 body = hud::isHovered(this) && clickable ? vec3(0.1f, 0.1f, 0.0f) : hud::kBlack;
    hud::rect(vec2(m_vPosition.x + strip, m_vPosition.y), vec2(m_vSize.x - strip, m_vSize.y), body, 0.4f);
    const float x = m_vPosition.x + m_vSize.x * 0.5f - hud::textWidth(m_sText) * 0.5f;
    hud::text(m_sText, x, m_vPosition.y + hud::scaled(2), hud::kParchment, hud::SMALL_FONT, true);
    uiBox::draw();
}

bool uiMessageQueueItem::onLeftUp()
{
    if (!gpMap) return true;
    // The target wins over the town; once forgetTarget has cleared it, the town is used if there
    // is one.
    if (m_pTarget)
        gpMap->selectBuilding(m_pTarget);
    else if (m_iTown != NO_TOWN)
        openWorldMapAt(m_iTown);
    return true;
}

namespace {

// Kept at file scope because the save callback captures nothing and has to find the queue here.
uiMessageQueue* gpSettingsFailureQueue = nullptr;

} // namespace

uiMessageQueue::uiMessageQueue(const vec2& position, const vec2& size) : uiBox(position, size)
{
    m_bNoAutoScrollBars = true;
    gpSettingsFailureQueue = this;
    gOnSettingsSaveFailed = [](const char* message) {
        if (gpSettingsFailureQueue)
            gpSettingsFailureQueue->addMessage(MESSAGE_WARNING, translated(message), nullptr, NO_TOWN);
    };
}

uiMessageQueue::~uiMessageQueue()
{
    // An older queue destroyed after a newer one was made must leave the newer one's registration
    // alone.
    if (gpSettingsFailureQueue != this) return;
    gpSettingsFailureQueue = nullptr;
    gOnSettingsSaveFailed = nullptr;
}

float uiMessageQueue::now() const { return m_fnNow ? m_fnNow() : getTime(); }

void uiMessageQueue::addMessage(const int& kind, const wstr& text, ent::base* target, const int& town)
{
    // Room is made before adding: with five rows present the one at index 0, the oldest, goes
    // first.
    while (rowCount() > kMostRows - 1) {
        hud::deleteBox(m_aChildren[0]);
    }
    addChild(new uiMessageQueueItem(text, target, town, now(), messageColour(kind)));
}

void uiMessageQueue::forgetTarget(const ent::base* target)
{
    for (int i = 0; i < rowCount(); ++i)
        if (row(i)->m_pTarget == target) row(i)->m_pTarget = nullptr;
}

void uiMessageQueue::update()
{
    const float s = hud::scale();
    const int n = rowCount();
    // Each row takes 25 units plus a margin of 5, so three rows at scale 1 give 80. An empty queue
    // has height 0, which makes draw leave out the frame.
    m_vSize.y = n == 0 ? 0.0f : std::round((static_cast<float>(n) * 25 + 5) * s);
    const float t = now();
    // One row leaves a frame, so rows posted together leave one after another.
    for (int i = 0; i < rowCount(); ++i) {
        if (t - row(i)->m_flPostTime > kLifetime) {
            hud::deleteBox(m_aChildren[i]);
            break;
        }
    }
    for (int j = 0; j < rowCount(); ++j)
        row(j)->setPosition(
            vec2(m_vPosition.x + hud::scaled(5), m_vPosition.y + std::round((25 * static_cast<float>(j) + 5) * s)));
    uiBox::update();
}

void uiMessageQueue::draw()
{
    if (!m_bVisible) return;
    if (gpMorvena && gpMorvena->m_iUIProgram >= 0 && m_vSize.y > 0) drawDarkFrame(m_vPosition, m_vSize);
    uiBox::draw();
}
