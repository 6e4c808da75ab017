#pragma once

#include "core/chunk_array.h"
#include "ent/citizen_records.h"

// How a new citizen looks: face parts drawn from the world's portrait table,
// the order of its clothing textures and the portrait's values. Kept apart
// from the citizen so that panels and tests can ask without a world.
namespace citizenLooks {

// Position in the table of the record of this kind, sex, age class and
// variant; -1 when there is none.
int findPart(const chunk_array<facePart>& parts, int kind, bool male, int age, int variant);
int countParts(const chunk_array<facePart>& parts, int kind, bool male, int age);
// A random variant among the matching records; -1 when none matches.
int pickPart(const chunk_array<facePart>& parts, int kind, bool male, int age);
// A grown man's moustache: variants 0 and 1 are kept for young men, so the
// draw is among variants 2 and up; fewer than three records give none.
int pickMoustache(const chunk_array<facePart>& parts);
void pickFace(const chunk_array<facePart>& parts, int sex, short baby[5], short child[5], short teen[5],
              short adult[9]);
// The five everyday textures in a random order; the first four are kept.
void shuffleTextures(int variants[4]);
// Some men's hair styles only go with the dark shirt.
bool hairNeedsDarkTexture(const chunk_array<facePart>& parts, int hairPosition);

// The portrait's layers for an age: which face list applies, and the
// moustache shown.
struct portraitLayers {
    int m_iNeck = -1;
    int m_iHead = -1;
    int m_iHair = -1;
    int m_iEyes = -1;
    int m_iNose = -1;
    int m_iLips = -1;
    int m_iMoustache = -1;
    int m_iWrinkles = -1;
    int m_iEyebrows = -1;
};
portraitLayers portraitFor(float age, int sex, bool priest, const short baby[5], const short child[5],
                           const short teen[5], const short adult[9], int moustacheBase);
// The moustache a grown citizen shows at an age, from the table position of
// the first moustache record (base) and the citizen's own (m).
int moustacheShown(float age, int sex, bool priest, int base, int m);
// 0 up to 30, 2.5 from 80, eased between.
float wrinklesAmount(float age);
// The portrait's rectangle in clip units: the face fills walkSpeed times the
// rectangle from its bottom-left corner.
struct rect4 {
    float x, y, w, h;
};
rect4 portraitRect(float x, float y, float w, float h, float screenW, float screenH, float scale);

// Seconds of the world's clock that paces sounds; tests may set their own.
double clockSeconds();
void setClock(double (*clock)());

} // namespace citizenLooks
