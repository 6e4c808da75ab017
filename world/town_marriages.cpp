#include "world/town_marriages.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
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
    const int odds = marriageOdds(a, b);
    if (odds == 0) return false;
    if (odds > 1 && !randomChance(odds)) return false;
    out.man = const_cast<ent::citizen*>(a.isMale() ? &a : &b);
    out.woman = const_cast<ent::citizen*>(a.isMale() ? &b : &a);
    return true;
}

// Candidates of one sex ordered by age, for counting and listing those
// within an age window.
struct ageIndex {
    std::vector<float> ages;
    std::vector<int> positions;

    void sort(std::vector<std::pair<float, int>>& byAge)
    {
        std::sort(byAge.begin(), byAge.end());
        ages.clear();
        positions.clear();
        for (const auto& [age, position] : byAge) {
            ages.push_back(age);
            positions.push_back(position);
        }
    }
    std::pair<int, int> window(float age) const
    {
        const auto lo = std::lower_bound(ages.begin(), ages.end(), age - MAX_AGE_GAP - WINDOW_SLACK);
        const auto hi = std::upper_bound(lo, ages.end(), age + MAX_AGE_GAP + WINDOW_SLACK);
        return {static_cast<int>(lo - ages.begin()), static_cast<int>(hi - ages.begin())};
    }
    int count(float age) const
    {
        const auto [lo, hi] = window(age);
        return hi - lo;
    }
};

} // namespace

int marriageOdds(const ent::citizen& a, const ent::citizen& b)
{
    if (&a == &b || a.m_pFamily == b.m_pFamily || a.m_iSex == b.m_iSex) return 0;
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
    for (const ent::citizen* a : candidates)
        for (const ent::citizen* b : candidates)
            if (triesPair(*a, *b, out)) return out;
    return out;
}

marriagePair findMarriagePair(const chunk_array<ent::citizen*>& candidates)
{
    const int n = candidates.size();
    // Families numbered in order of appearance; candidates by sex (0 women,
    // 1 men), and by sex within each family, ordered by age.
    std::unordered_map<const ent::family*, int> familyNumbers;
    std::vector<int> familyOf(static_cast<size_t>(n));
    std::vector<std::pair<float, int>> bySexAges[2];
    std::vector<std::vector<std::pair<float, int>>> byFamilyAges[2];
    for (int i = 0; i < n; ++i) {
        const ent::citizen& c = *candidates[i];
        const int sex = c.isMale() ? 1 : 0;
        const auto [it, added] = familyNumbers.emplace(c.m_pFamily, static_cast<int>(familyNumbers.size()));
        familyOf[static_cast<size_t>(i)] = it->second;
        if (added)
            for (auto& lists : byFamilyAges) lists.emplace_back();
        bySexAges[sex].emplace_back(c.m_flAge, i);
        byFamilyAges[sex][static_cast<size_t>(it->second)].emplace_back(c.m_flAge, i);
    }
    ageIndex bySex[2];
    std::vector<ageIndex> byFamily[2];
    for (int sex = 0; sex < 2; ++sex) {
        bySex[sex].sort(bySexAges[sex]);
        byFamily[sex].resize(byFamilyAges[sex].size());
        for (size_t f = 0; f < byFamilyAges[sex].size(); ++f) byFamily[sex][f].sort(byFamilyAges[sex][f]);
    }

    marriagePair out;
    std::vector<int> partners;
    for (int i = 0; i < n; ++i) {
        const ent::citizen& first = *candidates[i];
        const ageIndex& others = bySex[first.isMale() ? 0 : 1];
        const ageIndex& ownFamily = byFamily[first.isMale() ? 0 : 1][static_cast<size_t>(familyOf[static_cast<size_t>(i)])];
        // Nobody of the other sex near in age outside the own family: the
        // plain loop would try this whole row without a draw.
        if (others.count(first.m_flAge) == ownFamily.count(first.m_flAge)) continue;
        const auto [lo, hi] = others.window(first.m_flAge);
        partners.clear();
        for (int k = lo; k < hi; ++k) {
            const int j = others.positions[static_cast<size_t>(k)];
            if (familyOf[static_cast<size_t>(j)] != familyOf[static_cast<size_t>(i)]) partners.push_back(j);
        }
        std::sort(partners.begin(), partners.end());
        for (int j : partners)
            if (triesPair(first, *candidates[j], out)) return out;
    }
    return out;
}
