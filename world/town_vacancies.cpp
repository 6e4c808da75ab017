// The town's list of open posts that citizens looking for work choose from.
#include "buildings/building.h"
#include "ent/citizen_records.h"
#include "world/world_state.h"

namespace {

constexpr int32_t WOMEN = 0;
constexpr int32_t MEN = 1;
constexpr int32_t ANYONE = 2;

// "Anyone" narrows to the one sex the building still hires.
int32_t sexRule(int32_t rule, bool men, bool women)
{
    // A rule for one sex passes unchanged; with men off and women on, ANYONE becomes WOMEN.
    if (rule != ANYONE) return rule;
    if (!men) return WOMEN;
    if (!women) return MEN;
    return ANYONE;
}

} // namespace

void worldState::updateStatistics()
{
    // The list is built anew on each call, so entries of buildings that closed or filled their
    // posts disappear.
    m_aEntStats.clear();
    m_iVacancyCount = m_iVacanciesMen = m_iVacanciesWomen = 0;
    const auto post = [this](int32_t sex, ent::building* b, bool laborer, bool manager, bool education) {
        m_aEntStats.push(entStatRecord{sex, b, laborer, manager, 0, education ? 1 : 0});
        // A post open to anyone counts for both sexes, so the two tallies can add up to more than
        // the list: three such posts and one for men make 4 for men, 3 for women and 4 in all.
        if (sex == MEN || sex == ANYONE) ++m_iVacanciesMen;
        if (sex == WOMEN || sex == ANYONE) ++m_iVacanciesWomen;
    };
    for (ent::base* e : m_aBuildings) {
        auto* b = ent::asBuilding(e);
        if (!b || b->m_eState != ent::building::ACTIVE) continue;
        const int32_t workerSex = sexRule(b->m_iVacancySex, b->m_bHireMen, b->m_bHireWomen);
        if (b->m_bManagerVacant) post(workerSex, b, false, true, true);
        // One entry for each missing worker: 5 wanted and 3 present make 2, and a full or overfull
        // staff makes none.
        if (b->m_bHireMen || b->m_bHireWomen)
            for (int i = b->m_iWantedWorkers - b->m_aWorkers.size(); i > 0; --i)
                post(workerSex, b, false, false, b->m_bJobsNeedEducation);
        if (b->m_bHireMenLaborers || b->m_bHireWomenLaborers) {
            const int32_t laborerSex = sexRule(b->m_iLaborerVacancySex, b->m_bHireMenLaborers, b->m_bHireWomenLaborers);
            for (int i = b->getLaborerVacancies(); i > 0; --i) post(laborerSex, b, true, false, false);
        }
    }
    m_iVacancyCount = m_aEntStats.size();
}
