#pragma once

// Moves a value towards its target by (target - value) x frame time x rate,
// the step kept within +-limit; the value never passes the target. Every
// hover glow, sliding panel and gliding item of the interface eases this way.
void easeTowards(float& value, float target, float rate, float frameTime, float limit = 5000.0f);

// The same with the UI system's frame time (none without a UI system).
void easeTowardsOnFrame(float& value, float target, float rate, float limit = 5000.0f);
