/*
 * Draws a new citizen's face as positions in the portrait table and works out which of them a
 * portrait shows at a given age. pickFace fills the four age lists, mostly through pickPart, which
 * counts the matching records and looks up a random variant among them. portraitFor then chooses
 * one list by age and passes an adult's moustache through moustacheShown. A position of -1 stands
 * for no part.
 */
#include "ent/citizen_looks.h"

#include <utility>

#include "core/geometry.h"
#include "core/random.h"
#include "platform/frame_clock.h"
#include "world/world_state.h"

namespace citizenLooks {

namespace {

// The world's clock: real time in the game, the frames' sum in a headless
// world, so a saved chop timer does not depend on how fast a run went.
double worldSeconds() { return gpWorld ? gpWorld->realSeconds() : monotonicSeconds(); }

// This is never null, because setClock puts worldSeconds back when given null, so clockSeconds can
// call it unchecked.
double (*gClock)() = &worldSeconds;

// Hair styles of grown men that take the dark second texture.
bool isDarkShirtHair(int variant) { return variant == 3 || variant == 4 || variant == 8; }

void pickYoungFace(const chunk_array<facePart>& parts, bool male, int age, short face[5])
{
    // Slot 0 holds the HEAD position and slot 4 the LIPS position; portraitFor reads the young
    // lists in this same order.
    for (int i = 0; i < 5; ++i) face[i] = static_cast<short>(pickPart(parts, facePart::HEAD + i, male, age));
}

} // namespace

int findPart(const chunk_array<facePart>& parts, int kind, bool male, int age, int variant)
{
    for (int i = 0; i < parts.size(); ++i) {
        const facePart& p = parts[i];
        if (p.m_iKind == kind && p.m_bMale == male && p.m_iAge == age && p.m_iVariant == variant) return i;
    }
    return -1;
}

int countParts(const chunk_array<facePart>& parts, int kind, bool male, int age)
{
    int count = 0;
    for (const facePart& p : parts)
        if (p.m_iKind == kind && p.m_bMale == male && p.m_iAge == age) ++count;
    return count;
}

// The draw is a variant number, not the n-th match, so the variants of a group must run from 0
// without gaps. With three records it looks for 0, 1 or 2, and a missing number gives -1.
int pickPart(const chunk_array<facePart>& parts, int kind, bool male, int age)
{
    const int count = countParts(parts, kind, male, age);
    if (count == 0) return -1;
    return findPart(parts, kind, male, age, gameRandom() % count);
}

int pickMoustache(const chunk_array<facePart>& parts)
{
    const int count = countParts(parts, facePart::MOUSTACHE, true, facePart::AGE_BABY);
    // Five records give variants 2..4 and three give just 2. With two records the divisor below
    // would be zero, so this return must come first.
    if (count < 3) return -1;
    return findPart(parts, facePart::MOUSTACHE, true, facePart::AGE_BABY, gameRandom() % (count - 2) + 2);
}

void pickFace(const chunk_array<facePart>& parts, int sex, short baby[5], short child[5], short teen[5], short adult[9])
{
    const bool male = sex == 1;
    // Babies all share the boys' records.
    pickYoungFace(parts, true, facePart::AGE_BABY, baby);
    pickYoungFace(parts, male, facePart::AGE_CHILD, child);
    pickYoungFace(parts, male, facePart::AGE_TEEN, teen);
    for (int kind = facePart::NECK; kind < facePart::KIND_COUNT; ++kind) {
        int position = -1;
        if (kind == facePart::MOUSTACHE)
            position = male ? pickMoustache(parts) : -1;
        else if (kind == facePart::WRINKLES)
            position = pickPart(parts, kind, male, facePart::AGE_WRINKLES);
        else
            position = pickPart(parts, kind, male, facePart::AGE_ADULT);
        adult[kind] = static_cast<short>(position);
    }
}

void shuffleTextures(int variants[4])
{
    int order[5] = {0, 1, 2, 3, 4};
    // Each step swaps the last open slot with a random one at or before it, so the order stays a
    // permutation and the four kept variants never repeat.
    for (int i = 0; i < 5; ++i) std::swap(order[4 - i], order[gameRandom() % (5 - i)]);
    for (int i = 0; i < 4; ++i) variants[i] = order[i];
}

bool hairNeedsDarkTexture(const chunk_array<facePart>& parts, int hairPosition)
{
    if (hairPosition < 0 || hairPosition >= parts.size()) return false;
    const facePart& p = parts[hairPosition];
    return p.m_iKind == facePart::HAIR && p.m_bMale && p.m_iAge == facePart::AGE_ADULT && isDarkShirtHair(p.m_iVariant);
}

int moustacheShown(float age, int sex, bool priest, int base, int m)
{
    if (sex != 1 || m < 0 || base < 0) return m;
    // The parity of the table position decides: with base 100, position 107 shows 101 and position
    // 108 shows 100.
    if (age < 21.0f) return base + (m % 2);
    // Higher positions are folded into base + 2 to base + 12: with base 100, position 115 gives 15
    // % 11 + 2 = 6, so 106 is shown.
    if (age < 31.0f && !priest && m > base + 12) return base + ((m - base) % 11) + 2;
    return m;
}

portraitLayers portraitFor(float age, int sex, bool priest, const short baby[5], const short child[5],
                           const short teen[5], const short adult[9], int moustacheBase)
{
    portraitLayers l;
    const short* young = age < 1.5f ? baby : age < 12.0f ? child : teen;
    if (age >= 18.0f) {
        l.m_iNeck = adult[facePart::NECK];
        l.m_iWrinkles = adult[facePart::WRINKLES];
        l.m_iHead = adult[facePart::HEAD];
        l.m_iHair = adult[facePart::HAIR];
        l.m_iEyes = adult[facePart::EYES];
        l.m_iEyebrows = adult[facePart::EYEBROWS];
        l.m_iNose = adult[facePart::NOSE];
        l.m_iLips = adult[facePart::LIPS];
        l.m_iMoustache = moustacheShown(age, sex, priest, moustacheBase, adult[facePart::MOUSTACHE]);
        return l;
    }
    // Neck, wrinkles, eyebrows and moustache keep their -1, since the young lists have no slots
    // for them.
    l.m_iHead = young[0];
    l.m_iHair = young[1];
    l.m_iEyes = young[2];
    l.m_iNose = young[3];
    l.m_iLips = young[4];
    return l;
}

float wrinklesAmount(float age) { return smoothStep(30.0, 80.0, age) * 2.5f; }

rect4 portraitRect(float x, float y, float w, float h, float screenW, float screenH, float s)
{
    // The result is the centre and half the size, with y flipped from downward pixels to upward
    // clip units. For x 0, w 200, a screen 800 wide and s 1, the centre is -0.75 and the half
    // width 0.25, which spans -1 to -0.5.
    return rect4{2.0f * x / screenW - 1.0f + s * w / screenW, 1.0f - 2.0f * (y + h - s * h) / screenH - s * h / screenH,
                 s * w / screenW, s * h / screenH};
}

double clockSeconds() { return gClock(); }
void setClock(double (*clock)()) { gClock = clock ? clock : &worldSeconds; }

} // namespace citizenLooks
