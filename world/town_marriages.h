#pragma once

#include <utility>

#include "core/chunk_array.h"
#include "core/random.h"

namespace ent {
class citizen;
}

// Grown children of a family may marry once it has stood this long.
constexpr double FAMILY_SETTLED_FOR_MARRIAGE = 1666.67;
constexpr float MARRIAGE_AGE = 18.0f;

// The list in random order, as the town's rules have always drawn it: a copy
// in which, for i = 0 .. n-1, the element at n-1-i is swapped with the one
// at a draw mod (n - i). Every element costs one draw.
template <class T>
chunk_array<T*> shufflePointers(const chunk_array<T*>& list)
{
    chunk_array<T*> out = list;
    const int n = out.size();
    for (int i = 0; i < n; ++i) std::swap(out[n - 1 - i], out[gameRandom() % (n - i)]);
    return out;
}

struct marriagePair {
    ent::citizen* man = nullptr;
    ent::citizen* woman = nullptr;
    explicit operator bool() const { return man != nullptr; }
};

// How a pair of candidates may marry: 0 never (one citizen, one family, one
// sex, or more than 15 years apart), 1 at once, n > 1 with one chance in n
// per try (a woman more than 5 years older, a man more than 10 years older).
int marriageOdds(const ent::citizen& a, const ent::citizen& b);

// The first pair of the candidates that marries, trying pairs in list order
// (outer loop over the first partner, inner over the second) and drawing
// for every pair that needs luck. The plain loop tries all n x n pairs; the
// fast search finds each first partner's possible partners by age and skips
// those who have none, with the same choice and the same draws.
marriagePair findMarriagePairPlain(const chunk_array<ent::citizen*>& candidates);
marriagePair findMarriagePair(const chunk_array<ent::citizen*>& candidates);
