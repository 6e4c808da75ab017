/*
 * Counts residents, work posts, vehicles and animals in one pass over the entity list, and holds
 * the small sums behind the statistics pages. takeCensus sends an entity down up to three paths:
 * resident citizens into the age and adult counters, buildings into countPosts, and agents or
 * carts that are not citizens into countVehicleOrAnimal. Results go back by value; the only thing
 * kept between calls is a constant table of type names.
 */
#include "hud/town_census.h"

#include "buildings/building.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/livestock_animal.h"

#include <cmath>

namespace {

// The cast to agent relies on isCitizen having been asked first. Null gives false, so callers may
// pass list entries unchecked.
bool isResidentCitizen(const ent::base* e)
{
    return e && e->isCitizen() && static_cast<const ent::agent*>(e)->m_bResident;
}

bool isAdult(const ent::agent& a) { return a.m_flAge >= 18.0f; }

// Whole years as a counter index; an age outside the counters (or not a
// number at all, from a damaged save) is kept at the nearer end.
int ageIndex(float age)
{
    // Written as a negation because a NaN fails every comparison: age < 0 would let it through to
    // the integer conversion below.
    if (!(age >= 0.0f)) return 0;
    // Compared before the conversion, so a huge or infinite age never reaches the cast; 199 and
    // above give 199.
    if (age >= static_cast<float>(townCensus::AGES - 1)) return townCensus::AGES - 1;
    return static_cast<int>(std::floor(age));
}

bool inTown(const ent::base* e)
{
    const auto* a = dynamic_cast<const ent::agent*>(e);
    return a && a->m_bResident;
}

// The type names the census tells vehicles and animals by, made once: the
// population page counts at every draw.
struct censusTypes {
    str horseWagon{"horse_wagon"}, ploughWagon{"plough_wagon"}, chumakWagon{"chumak_wagon"};
    str fishingBoat{"fishing_boat"}, tradingBoat{"trading_boat"};
    str horse{"horse"}, cow{"cow"}, chick{"chick"}, pig{"pig"}, sheep{"sheep"};
};

const censusTypes& types()
{
    static const censusTypes kTypes;
    return kTypes;
}

// The first rule that matches counts the entity; vehicles only once they
// belong to the town, carts and animals whatever their flag.
void countVehicleOrAnimal(townCensus& c, const ent::base* e)
{
    const censusTypes& t = types();
    const bool resident = inTown(e);
    struct vehicleRule {
        const str* type;
        int townCensus::*counter;
    };
    // These two are tried before isCart, so a resident wagon or plough that also answers isCart
    // raises its own counter and not m_iCarts.
    const vehicleRule vehicles[] = {{&t.horseWagon, &townCensus::m_iWagons}, {&t.ploughWagon, &townCensus::m_iPloughs}};
    for (const vehicleRule& rule : vehicles)
        if (resident && e->isType(*rule.type)) {
            ++(c.*rule.counter);
            return;
        }
    if (e->isCart()) {
        ++c.m_iCarts;
        return;
    }
    // Trading boats follow the fishing boats' rule.
    const vehicleRule laterVehicles[] = {{&t.chumakWagon, &townCensus::m_iTradeWagons},
                                         {&t.fishingBoat, &townCensus::m_iFishingBoats},
                                         {&t.tradingBoat, &townCensus::m_iTradeBoats}};
    for (const vehicleRule& rule : laterVehicles)
        if (resident && e->isType(*rule.type)) {
            ++(c.*rule.counter);
            return;
        }
    if (e->isType(t.horse)) {
        ++c.m_iHorses;
        return;
    }
    const auto* animal = dynamic_cast<const ent::livestock_animal*>(e);
    const bool male = animal && animal->m_bMale;
    // Cattle fall into exactly one of three counters, and draft use wins over sex: a male draft
    // animal is an ox, not a bull. Boars and rams are counted within their kind instead, so five
    // pigs with one male give m_iPigs 5 and m_iBoars 1.
    if (e->isType(t.cow)) {
        const auto* cow = dynamic_cast<const ent::cow*>(e);
        if (cow && cow->m_bDraft)
            ++c.m_iOxen;
        else if (male)
            ++c.m_iBulls;
        else
            ++c.m_iCows;
    } else if (e->isType(t.chick)) {
        ++c.m_iChicks;
    } else if (e->isType(t.pig)) {
        ++c.m_iPigs;
        if (male) ++c.m_iBoars;
    } else if (e->isType(t.sheep)) {
        ++c.m_iSheep;
        if (male) ++c.m_iRams;
    }
}

// A manager counts as one more worker: three workers, a manager and two laborers add 4 to
// m_iWorking and 2 to m_iLaborers.
void countPosts(townCensus& c, ent::base* e)
{
    auto* b = ent::asBuilding(e);
    if (!b) return;
    c.m_iWorking += b->m_aWorkers.size() + (b->m_pManager ? 1 : 0);
    c.m_iLaborers += b->m_aLaborers.size();
    c.m_iVacancies += b->getLaborerVacancies() + b->getWorkerVacancies();
}

} // namespace

// Uses the same resident, age and sex tests as takeCensus, so both give the same adult counts for
// the same list.
adultCount countAdults(const chunk_array<ent::base*>& ents)
{
    adultCount count;
    for (const ent::base* e : ents) {
        if (!isResidentCitizen(e)) continue;
        const auto* c = static_cast<const ent::citizen*>(e);
        if (!isAdult(*c)) continue;
        ++count.m_iAdults;
        // The sex test has only two outcomes, so men and women always add up to the adults.
        if (c->m_iSex >= ent::citizen::MALE)
            ++count.m_iMen;
        else
            ++count.m_iWomen;
    }
    return count;
}

int townCensus::tallestColumn() const
{
    int tallest = 0;
    for (int n : m_aiAges)
        if (n > tallest) tallest = n;
    return tallest;
}

townCensus takeCensus(const chunk_array<ent::base*>& ents)
{
    townCensus c;
    for (ent::base* e : ents) {
        if (!e) continue;
        if (isResidentCitizen(e)) {
            const auto* citizen = static_cast<const ent::citizen*>(e);
            const int age = ageIndex(citizen->m_flAge);
            ++c.m_aiAges[age];
            ++c.m_iCounted;
            // Holds the clamped index and not the real age, so it stays a valid index into
            // m_aiAges.
            if (age > c.m_iOldest) c.m_iOldest = age;
            if (isAdult(*citizen)) {
                const bool man = citizen->m_iSex >= ent::citizen::MALE;
                const bool employed = citizen->getWorkplace() != nullptr;
                ++c.m_adults.m_iAdults;
                // The conditional yields the counter itself, not a copy, so the increment lands in
                // the census.
                ++(man ? c.m_adults.m_iMen : c.m_adults.m_iWomen);
                if (employed) ++(man ? c.m_iMenEmployed : c.m_iWomenEmployed);
            }
        }
        if (e->isBuilding()) countPosts(c, e);
        // A citizen is neither vehicle nor animal: most of the town skips
        // the type rules.
        if (!e->isCitizen() && (e->isAgent() || e->isCart())) countVehicleOrAnimal(c, e);
    }
    return c;
}

// Rounds down: 45 employed of 60 give 25, 2 of 3 give 33, and 75 of 60 give -25.
int unemploymentPercent(float employed, float people)
{
    if (people < 1.0f) return 0;
    const float share = employed / people;
    return static_cast<int>(std::floor((1.0 - static_cast<double>(share)) * 100.0));
}

// Limits are tried from the top and belong to the upper class: 20 is class 2, 19.9 is class 1.
// Unreadable money fails every test and keeps index 0.
wealthClasses classifyWealth(const chunk_array<ent::family*>& families)
{
    wealthClasses classes;
    for (const ent::family* f : families) {
        if (!f) continue;
        const float m = f->m_flMoney;
        int index = 0;
        if (m >= 100.0f)
            index = 4;
        else if (m >= 40.0f)
            index = 3;
        else if (m >= 20.0f)
            index = 2;
        else if (m >= 5.0f)
            index = 1;
        ++classes.m_aiCount[index];
        ++classes.m_iFamilies;
    }
    return classes;
}

// The labels stand in the order of the indices classifyWealth gives out, so a changed limit needs
// its label changed too.
const char* wealthClassLabel(int wealthClass)
{
    static const char* const kLabels[wealthClasses::CLASSES] = {"0-5", "5-20", "20-40", "40-100", "100+"};
    return wealthClass >= 0 && wealthClass < wealthClasses::CLASSES ? kLabels[wealthClass] : "";
}

// A missing type and a recorded amount of 0 look the same to the caller.
float statAmount(const chunk_array<resourceStat>& list, int type)
{
    for (const resourceStat& s : list)
        if (static_cast<int>(s.m_eType) == type) return s.m_flAmount;
    return 0.0f;
}

// With height 1080, top 100 and scale 1 the room is 1080 - 140 - 60 = 880, which holds 44 rows of
// 20.
int economyRowsPerColumn(float screenHeight, float popupTop, float uiScale)
{
    const float s = uiScale;
    const float room = screenHeight - (popupTop + std::round(10 * s) + std::round(30 * s)) - std::round(60 * s);
    const float row = std::round(20 * s);
    // At a tiny scale the row height rounds to 0; the test avoids dividing by it. A negative room
    // is caught by the minimum below.
    const int rows = row > 0.0f ? static_cast<int>(std::floor(room / row)) : 1;
    return rows < 1 ? 1 : rows;
}
