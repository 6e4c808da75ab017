#pragma once

#include <utility>
#include <vector>

#include "core/chunk_array.h"
#include "core/random.h"

namespace ent {
class citizen;
class family;
} // namespace ent

// Grown children of a family may marry once it has stood this long.
constexpr double FAMILY_SETTLED_FOR_MARRIAGE = 1666.67;
constexpr float MARRIAGE_AGE = 18.0f;

// Puts the elements in random order, as the town's rules have always drawn
// it: for i = 0 .. n-1 the element at n-1-i is swapped with the one at a
// draw mod (n - i). Every element costs one draw.
template <class T>
void shuffleInPlace(T* data, int n)
{
    for (int i = 0; i < n; ++i) std::swap(data[n - 1 - i], data[gameRandom() % (n - i)]);
}

// A copy of the list in random order.
template <class T>
chunk_array<T*> shufflePointers(const chunk_array<T*>& list)
{
    chunk_array<T*> out = list;
    shuffleInPlace(out.data(), out.size());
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
// for every pair that needs luck. This plain loop tries all n x n pairs.
marriagePair findMarriagePairPlain(const chunk_array<ent::citizen*>& candidates);

// The same choice with the same draws, fast: the candidates are indexed by
// sex, family and age once, then each order of them is searched by finding
// every first partner's possible partners within the age gap and skipping
// those who have none.
class marriageSearch {
public:
    explicit marriageSearch(const chunk_array<ent::citizen*>& candidates);
    // The first pair when the candidates stand in this order (indexes into
    // the list the search was made with).
    marriagePair find(const std::vector<int>& order);
    // The order the plain loop would get from shuffling the list.
    std::vector<int> shuffledOrder() const;

private:
    struct entry {
        float age;
        int index;
    };
    struct familyEntry {
        int sex;
        const ent::family* family;
        float age;
    };
    int countInWindow(const entry* begin, const entry* end, float age) const;
    bool hasPartnerNearInAge(const ent::citizen& c) const;
    // Orders by sex, then family (the age decides within a family).
    static bool sameSexAndFamily(const familyEntry& a, const familyEntry& b);

    const chunk_array<ent::citizen*>& m_aCandidates;
    std::vector<entry> m_aBySex[2];       // by age
    std::vector<familyEntry> m_aByFamily; // by sex, family, age
    std::vector<int> m_aPosition;         // of each candidate in the order searched
    std::vector<int> m_aPartners;
    std::vector<char> m_aHasPartner;
    int m_iWithPartner = 0;
};
