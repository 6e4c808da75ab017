#pragma once

#include <cstdint>
#include <functional>

#include "core/vec.h"

class archive;
class uiBuildingProperties;
class uiButton80;
class uiProgressBar;

namespace ent {
class building;
class particle_emitter;
} // namespace ent

// What the works that burn in charges share (the charcoal pile, the lime
// kiln): the round switch and the burn's bar of their panels, their grey
// smoke, and the checks of their saved phase and burn.
namespace burnWorks {

// A burn advances this much a game-time unit: a charge burns about 833 units.
constexpr float BURN_RATE = 0.0012f;

// A burn works keeps no stock and has no posts to fill: its laborers carry
// the charge in by hand and by cart, and its panel shows no hiring.
void setBurnDefaults(ent::building& b);

// The switch at the panel's foot: its picture and tooltip say what a click
// does next. A click runs the kind's flip; the flip rebuilds the panel, so
// the switch shows the new state.
uiButton80* addSwitch(uiBuildingProperties& panel, bool on, std::function<void()> flip);

// The burn's bar under the panel's title rows; the kind keeps it while the
// panel shows.
uiProgressBar* addBurnBar(uiBuildingProperties& panel);

// The properties panel of the selected building is built again.
void rebuildPanelOf(ent::building& b);

// Grey smoke over the building-local point, raised by the ground height of
// the first part; it joins the world's new entities switched off.
ent::particle_emitter* makeSmoke(ent::building& b, const vec3& local, int particles);

// A saved phase outside 0..last loads as the first phase, and a burn outside
// 0..1 is clamped; both with a WARNING line naming the kind.
int32_t readPhase(archive& ar, const ent::building& b, int32_t last);
float readBurnProgress(archive& ar, const ent::building& b);

} // namespace burnWorks
