#pragma once

class uiMapView;

// A field is drawn corner by corner: at corner stage 0 the whole field
// follows the pointer; a valid release fixes the corner of the stage and the
// next one follows, until the fourth finishes the field.

// The pointer-move step while a field is drawn.
void followField(uiMapView& world);
// A left release while a field is drawn; false when the release is left to
// the other tools (an invalid place before the first corner is fixed).
bool releaseField(uiMapView& world);
// A right release: one corner back; false at corner stage 0, where the field
// is cancelled like any ghost.
bool stepBackField(uiMapView& world);

// The field's anchor corner after a step or a change of stage: only fixed
// corners and the one under the pointer may anchor the field.
int fieldAnchorFor(int anchor, int stage);
