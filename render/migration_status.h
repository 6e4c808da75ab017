#pragma once
// The block of text that tells whether new families may move into the town
// and what holds them back. It only shows what the world's update worked
// out; it decides nothing.

#include <vector>

#include "core/str.h"
#include "core/vec.h"

class uiMapView;

struct migrationLine {
    enum tone { TITLE, GOOD, BAD };
    wstr m_sText;
    tone m_eTone = TITLE;
};

// The title and the condition lines, translated. A tavern is told about
// alcohol and the population it needs instead of housing, jobs and
// entertainment.
std::vector<migrationLine> migrationStatusLines(const uiMapView& world, bool tavern);

// Vacant, active, not held dwellings other than tents.
int countVacantDwellings(const uiMapView& world);

// Draws the block with its top-left corner at the position; light text for
// a dark background.
void drawMigrationStatus(const vec2& position, bool lightText, bool tavern);
