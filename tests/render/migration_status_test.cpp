/*
 * Checks the lines of the migration status, in the variant for houses and the one for taverns, and
 * the count of vacant dwellings behind the housing line. Flags and state numbers are written
 * straight into a headless view, and the lines come back as strings with a mark for their tone, so
 * a wrong tone fails like a wrong word. Two lines depend on more than those fields: the tavern's
 * population line follows the citizens in the view, and the housing line shows a number counted
 * from its buildings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "buildings/town/building_base_living.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "render/migration_status.h"
#include "tests/support/headless_map_view.h"

namespace {

// A dwelling that reports the class name it was given, so one class can stand for both houses and
// tents.
class migrationHome : public ent::building_base_living {
public:
    explicit migrationHome(const char* type) : m_sType(type) {}
    const char* className() const override { return m_sType; }
    const char* m_sType;
};

using lineList = std::vector<std::string>;

// Each line as text, good ones marked "+", bad ones "-".
lineList shown(const uiMapView& world, bool tavern)
{
    lineList out;
    for (const migrationLine& line : migrationStatusLines(world, tavern)) {
        // A line that is neither good nor bad, such as the heading, gets no mark.
        const char* mark = line.m_eTone == migrationLine::GOOD ? "+" : line.m_eTone == migrationLine::BAD ? "-" : "";
        out.push_back(std::string(mark) + wideToUtf8(line.m_sText).c_str());
    }
    return out;
}

// The members are in the order the table below fills them: {true, true, false, true, true, 2, 1,
// 2} is a town without housing, with market state 2, tavern state 1 and religion state 2.
struct townState {
    bool allowed, water, housing, jobs, alcohol;
    int market, tavern, religion;
};

// Writes every field of the state, because the table's rows share one view and would otherwise
// inherit values from the row before.
void apply(uiMapView& w, const townState& s)
{
    w.m_bMigrationAllowed = s.allowed;
    w.m_bWaterSufficient = s.water;
    w.m_bHousingAvailable = s.housing;
    w.m_bJobsAvailable = s.jobs;
    w.m_bAlcoholAvailable = s.alcohol;
    w.m_iMarketState = s.market;
    w.m_iTavernState = s.tavern;
    w.m_iReligionState = s.religion;
}

TEST(MigrationStatus, EachConditionShowsItsLineInBothVariants)
{
    headlessMapView h;
    uiMapView& w = h.world();
    struct row {
        townState state;
        lineList house, tavern;
    };
    // The last row uses market state 7 and tavern state 9 to show that larger numbers read like
    // state 2: enough food and satisfied entertainment. The housing flag alone decides between the
    // good and the bad line; the number in brackets is counted separately and is 0 because this
    // view has no houses.
    const row rows[] = {
        {{true, true, false, true, true, 2, 1, 2},
         {"Migration status:", "+Migration allowed", "+Water supply is sufficient", "+Enough food for sale",
          "-No housing available", "+Jobs available", "+No entertainment buildings required at this point",
          "+No religious buildings required at this point"},
         {"Migration status:", "+Migration allowed", "+Water supply is sufficient", "+Enough food for sale",
          "+Alcohol is available on the local market", "-Need at least 200 population",
          "+No religious buildings required at this point"}},
        {{false, false, false, false, false, 0, 0, 0},
         {"Migration status:", "-Migration not allowed", "-Water supply is poor", "-No market", "-No housing available",
          "-No jobs available", "-Need at least one functioning tavern for 400+ population",
          "-Need at least one chapel for 100+ population"},
         {"Migration status:", "-Migration not allowed", "-Water supply is poor", "-No market",
          "-Not enough alcohol on the local market", "-Need at least 200 population",
          "-Need at least one chapel for 100+ population"}},
        {{true, true, true, true, true, 1, 2, 1},
         {"Migration status:", "+Migration allowed", "+Water supply is sufficient", "-Not enough food for sale",
          "+Housing available (0)", "+Jobs available", "+Entertainment needs are satisfied",
          "-Need at least one church for 300+ population"},
         {}},
        {{true, true, true, true, true, 7, 9, 3},
         {"Migration status:", "+Migration allowed", "+Water supply is sufficient", "+Enough food for sale",
          "+Housing available (0)", "+Jobs available", "+Entertainment needs are satisfied",
          "+Religious needs are satisfied"},
         {}},
    };
    for (const row& r : rows) {
        apply(w, r.state);
        EXPECT_EQ(shown(w, false), r.house);
        // An empty tavern list means that the variant is not checked for this row.
        if (!r.tavern.empty()) {
            EXPECT_EQ(shown(w, true), r.tavern);
        }
    }
}

TEST(MigrationStatus, ATavernWantsMoreThanTwoHundredCitizens)
{
    headlessMapView h;
    uiMapView& w = h.world();
    // The citizens are owned here and the view only gets raw pointers to them.
    std::vector<std::unique_ptr<ent::citizen>> people;
    for (int i = 0; i < 201; ++i) {
        people.push_back(std::make_unique<ent::citizen>());
        // Of the 201 citizens the last is no resident, which leaves exactly 200.
        people.back()->m_bResident = i < 200;
        w.m_aCitizens.push(people.back().get());
    }
    // Index 5 is the population line, after the heading, permission, water, food and alcohol. 200
    // residents are still too few, and the 201st tips it.
    EXPECT_EQ(shown(w, true)[5], "-Need at least 200 population");
    people.back()->m_bResident = true;
    EXPECT_EQ(shown(w, true)[5], "+Sufficient population");
    // The citizens are destroyed before the view, so the view must let go of them first.
    w.m_aCitizens.clear();
}

TEST(MigrationStatus, HousingCountsOnlyActiveVacantHousesThatAreNotHeld)
{
    headlessMapView h;
    uiMapView& w = h.world();
    // Without this flag the line would say that no housing is available, whatever the count.
    w.m_bHousingAvailable = true;
    auto home = [&](const char* type, int state) {
        auto* b = h.spawn(new migrationHome(type));
        b->m_eState = state;
        return b;
    };
    home("building_house", ent::building::ACTIVE);
    home("building_house", ent::building::ACTIVE);
    home("building_tent", ent::building::ACTIVE);
    home("building_house", ent::building::PLACING);
    home("building_house", ent::building::ACTIVE)->m_bOnHold = true;
    // The sixth building is an active house like the first two, but a family lives in it.
    auto* lived = home("building_house", ent::building::ACTIVE);
    auto* f = new ent::family();
    w.m_aFamilies.push(f);
    lived->setFamily(f);
    // Of the six buildings only the first two count; the tent, the house being placed, the one on
    // hold and the one lived in are left out.
    EXPECT_EQ(countVacantDwellings(w), 2);
    EXPECT_EQ(shown(w, false)[4], "+Housing available (2)");
}

} // namespace
