#pragma once
// The box at the pointer while something is placed: why it may not go
// there, or what the player should know before placing it.

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

class uiMapView;

struct pointerHints {
    enum kind { NONE, REFUSALS, INFORMATION };
    kind m_eKind = NONE;
    chunk_array<wstr> m_aLines;
};

inline const vec3 kRefusalColour(0.94f, 0.45f, 0.24f);
inline const vec3 kInformationColour(0.4f, 0.94f, 0.24f);

// The lines for the world's placement state, translated.
pointerHints pointerHintLines(const uiMapView& world);

// Draws the lines in a dark box just below the pointer's ground point.
void drawPointerHints(const uiMapView& world, const pointerHints& hints);
