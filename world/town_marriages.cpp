/*
 * Picks which two candidates marry. One shared test of sex, family and age gap gives the odds of a
 * pair and draws a random number only when the pair needs luck. The plain search puts all ordered
 * pairs through it; the indexed search sorts the candidates once and tests only partners inside
 * the age window. Both take the same draws in the same sequence, because the pairs left out have
 * odds 0. The index refers to the candidate list without copying it, so the list must stay
 * unchanged until the last search.
 */
#include "world/town_marriages.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "ent/citizen.h"

namespace {

constexpr float MAX_AGE_GAP = 15.0f;
constexpr float WOMAN_OLDER_GAP = 5.0f;
constexpr float MAN_OLDER_GAP = 10.0f;
constexpr int WOMAN_OLDER_ODDS = 20;
constexpr int MAN_OLDER_ODDS = 5;
// Widens the age windows of the fast search so that float rounding never
// leaves out a partner the plain test accepts; the plain test decides.
constexpr float WINDOW_SLACK = 0.01f;

// A pair that needs luck draws for it; the answer is whether they marry.
bool triesPair(const ent::citizen& a, const ent::citizen& b, marriagePair& out)
{
    // Odds of 0 and 1 are settled without a random number, so skipping hopeless pairs elsewhere
    // cannot shift later draws. The result is written only on success.
    const int odds = marriageOdds(a, b);
    if (odds == 0) return false;
    if (odds > 1 && !randomChance(odds)) return false;
    out.man = const_cast<ent::citizen*>(a.isMale() ? &a : &b);
    out.woman = const_cast<ent::citizen*>(a.isMale() ? &b : &a);
    return true;
}

} // namespace

// Answers whether a comes before b, so two entries share sex and family when neither comes first.
// std::less gives unrelated pointers a total order.
bool marriageSearch::sameSexAndFamily(const familyEntry& a, const familyEntry& b)
{
    if (a.sex != b.sex) return a.sex < b.sex;
    return std::less<const ent::family*>()(a.family, b.family);
}

int marriageOdds(const ent::citizen& a, const ent::citizen& b)
{
    if (&a == &b || a.m_pFamily == b.m_pFamily || a.m_iSex == b.m_iSex) return 0;
    // A gap of exactly 15 still passes. Man 32 and woman 20 give odds 5, woman 26 and man 20 give
    // 20, man 30 and woman 20 give 1.
    if (std::fabs(a.m_flAge - b.m_flAge) > MAX_AGE_GAP) return 0;
    const ent::citizen& man = a.isMale() ? a : b;
    const ent::citizen& woman = a.isMale() ? b : a;
    if (woman.m_flAge - man.m_flAge > WOMAN_OLDER_GAP) return WOMAN_OLDER_ODDS;
    if (man.m_flAge - woman.m_flAge > MAN_OLDER_GAP) return MAN_OLDER_ODDS;
    return 1;
}

marriagePair findMarriagePairPlain(const chunk_array<ent::citizen*>& candidates)
{
    marriagePair out;
    // A pair comes up twice, as (a, b) and (b, a), so one that missed its first draw may get
    // another.
    for (const ent::citizen* a : candidates)
        for (const ent::citizen* b : candidates)
            if (triesPair(*a, *b, out)) return out;
    return out;
}

marriageSearch::marriageSearch(const chunk_array<ent::citizen*>& candidates) : m_aCandidates(candidates)
{
    const int n = candidates.size();
    for (int i = 0; i < n; ++i) {
        const ent::citizen& c = *candidates[i];
        const int sex = c.isMale() ? 1 : 0;
        m_aBySex[sex].push_back({c.m_flAge, i});
        m_aByFamily.push_back({sex, c.m_pFamily, c.m_flAge});
    }
    for (std::vector<entry>& list : m_aBySex)
        std::sort(list.begin(), list.end(), [](const entry& a, const entry& b) { return a.age < b.age; });
    // Entries of one sex and family end up side by side and rise in age, which the nested binary
    // searches in hasPartnerNearInAge depend on.
    std::sort(m_aByFamily.begin(), m_aByFamily.end(), [](const familyEntry& a, const familyEntry& b) {
        if (sameSexAndFamily(a, b) || sameSexAndFamily(b, a)) return sameSexAndFamily(a, b);
        return a.age < b.age;
    });
    m_aPosition.resize(static_cast<size_t>(n));
    // Who may marry someone at all does not depend on the order: those who
    // may not are skipped in every order without a look.
    m_aHasPartner.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const bool has = hasPartnerNearInAge(*candidates[i]);
        m_aHasPartner[static_cast<size_t>(i)] = has;
        m_iWithPartner += has;
    }
}

// Counts the other sex inside the age window and takes away the own family's share, counted with
// the same bounds. A man of 20 with women of 18, 22 and 30, the first his sister, gets 3 against
// 1, so he has a partner.
bool marriageSearch::hasPartnerNearInAge(const ent::citizen& c) const
{
    const int other = c.isMale() ? 0 : 1;
    const std::vector<entry>& others = m_aBySex[other];
    const int near = countInWindow(others.data(), others.data() + others.size(), c.m_flAge);
    if (near == 0) return false;
    // Those of the own family among them, from the family's run of ages.
    const auto [famLo, famHi] = std::equal_range(m_aByFamily.begin(), m_aByFamily.end(),
                                                 familyEntry{other, c.m_pFamily, 0.0f}, sameSexAndFamily);
    const auto ownLo = std::lower_bound(famLo, famHi, c.m_flAge - MAX_AGE_GAP - WINDOW_SLACK,
                                        [](const familyEntry& e, float a) { return e.age < a; });
    const auto ownHi = std::upper_bound(ownLo, famHi, c.m_flAge + MAX_AGE_GAP + WINDOW_SLACK,
                                        [](float a, const familyEntry& e) { return a < e.age; });
    return near != static_cast<int>(ownHi - ownLo);
}

std::vector<int> marriageSearch::shuffledOrder() const
{
    std::vector<int> order(static_cast<size_t>(m_aCandidates.size()));
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    if (order.size() > 1) shuffleInPlace(order.data(), static_cast<int>(order.size()));
    return order;
}

int marriageSearch::countInWindow(const entry* begin, const entry* end, float age) const
{
    // The range must already rise in age. For age 20 the window runs from 4.99 to 35.01.
    const entry* lo = std::lower_bound(begin, end, age - MAX_AGE_GAP - WINDOW_SLACK,
                                       [](const entry& e, float a) { return e.age < a; });
    const entry* hi =
        std::upper_bound(lo, end, age + MAX_AGE_GAP + WINDOW_SLACK, [](float a, const entry& e) { return a < e.age; });
    return static_cast<int>(hi - lo);
}

marriagePair marriageSearch::find(const std::vector<int>& order)
{
    marriagePair out;
    if (m_iWithPartner == 0) return out;
    const int n = static_cast<int>(order.size());
    // Inverts the order: {2, 0, 1} gives candidate 2 position 0, candidate 0 position 1 and
    // candidate 1 position 2. The order must name each candidate once.
    for (int p = 0; p < n; ++p) m_aPosition[static_cast<size_t>(order[static_cast<size_t>(p)])] = p;
    const auto below = [](const entry& e, float a) { return e.age < a; };
    for (int p = 0; p < n; ++p) {
        const int index = order[static_cast<size_t>(p)];
        // Nobody of the other sex near in age outside the own family: the
        // plain loop would try this whole row without a draw.
        if (!m_aHasPartner[static_cast<size_t>(index)]) continue;
        const ent::citizen& first = *m_aCandidates[index];
        const std::vector<entry>& others = m_aBySex[first.isMale() ? 0 : 1];
        const entry* end = others.data() + others.size();
        m_aPartners.clear();
        for (const entry* it = std::lower_bound(others.data(), end, first.m_flAge - MAX_AGE_GAP - WINDOW_SLACK, below);
             it != end && it->age <= first.m_flAge + MAX_AGE_GAP + WINDOW_SLACK; ++it)
            if (m_aCandidates[it->index]->m_pFamily != first.m_pFamily)
                m_aPartners.push_back(m_aPosition[static_cast<size_t>(it->index)]);
        // The window yields partners by age; sorting their positions restores the sequence of the
        // plain inner loop, so the draws fall on the same pairs.
        std::sort(m_aPartners.begin(), m_aPartners.end());
        for (int q : m_aPartners)
            if (triesPair(first, *m_aCandidates[order[static_cast<size_t>(q)]], out)) return out;
    }
    return out;
}
