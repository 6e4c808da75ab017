/*
 * Builds a list of translated lines, each marked as title, good or bad, from flags and states
 * stored in the world, and draws it as a block. The drawing function asks for the list anew on
 * each call and turns the marks into colours for a dark or a light text. Just two figures are
 * counted here, the vacant dwellings and the citizens; the rest is read as it stands.
 */
#include "render/migration_status.h"

#include <cmath>

#include "app/localisation.h"
#include "buildings/town/building_base_living.h"
#include "hud/hud_drawing.h"
#include "world/map_view.h"

namespace {

// More than this many citizens before a tavern-keeper family comes.
constexpr int kTavernPopulation = 200;

struct toneColours {
    vec3 title, good, bad;
};
// The dark set is for light backgrounds; its good and bad colours are deeper than those of the
// light set, to stay readable there.
const toneColours kDarkText{{0.1f, 0.0f, 0.0f}, {0.0f, 0.6f, 0.0f}, {0.8f, 0.0f, 0.0f}};
const toneColours kLightText{{0.8125f, 0.6640625f, 0.4765625f}, {0.3f, 0.7f, 0.3f}, {0.9f, 0.3f, 0.3f}};

void add(std::vector<migrationLine>& lines, bool good, const char* ifGood, const char* ifBad)
{
    lines.push_back({translated(good ? ifGood : ifBad), good ? migrationLine::GOOD : migrationLine::BAD});
}

// For states with more than two outcomes: the caller has already picked the text, and good sets
// nothing but the tone.
void addChoice(std::vector<migrationLine>& lines, const char* text, bool good)
{
    lines.push_back({translated(text), good ? migrationLine::GOOD : migrationLine::BAD});
}

} // namespace

int countVacantDwellings(const uiMapView& world)
{
    int vacant = 0;
    for (const ent::base* e : world.m_aBuildings) {
        const auto* home = dynamic_cast<const ent::building_base_living*>(e);
        // Being of the living class is not enough, as isBaseLiving must agree as well. Tents are
        // left out, so a town of empty tents counts 0.
        if (home && home->isBaseLiving() && !home->isType(str("building_tent")) &&
            home->m_eState == ent::building::ACTIVE && !home->getFamily() && !home->m_bOnHold)
            ++vacant;
    }
    return vacant;
}

// The order of the pushes is the order on the screen, and the title must stay first because
// drawMigrationStatus indents all lines after it. A tavern gets 7 lines, others 8.
std::vector<migrationLine> migrationStatusLines(const uiMapView& world, bool tavern)
{
    std::vector<migrationLine> lines;
    lines.push_back({translated("Migration status:"), migrationLine::TITLE});
    add(lines, world.m_bMigrationAllowed, "Migration allowed", "Migration not allowed");
    add(lines, world.m_bWaterSufficient, "Water supply is sufficient", "Water supply is poor");
    switch (world.m_iMarketState) {
    case 0: addChoice(lines, "No market", false); break;
    case 1: addChoice(lines, "Not enough food for sale", false); break;
    default: addChoice(lines, "Enough food for sale", true); break;
    }
    if (tavern) {
        add(lines, world.m_bAlcoholAvailable, "Alcohol is available on the local market",
            "Not enough alcohol on the local market");
        add(lines, world.countCitizens() > kTavernPopulation, "Sufficient population", "Need at least 200 population");
    } else {
        // The world's flag decides between the good and the bad line; the count is made here and
        // merely added to the text.
        if (world.m_bHousingAvailable) {
            wstr housing = translated("Housing available");
            wstr count;
            count.format(u" (%i)", countVacantDwellings(world));
            lines.push_back({housing + count, migrationLine::GOOD});
        } else {
            addChoice(lines, "No housing available", false);
        }
        add(lines, world.m_bJobsAvailable, "Jobs available", "No jobs available");
        switch (world.m_iTavernState) {
        case 0: addChoice(lines, "Need at least one functioning tavern for 400+ population", false); break;
        case 1: addChoice(lines, "No entertainment buildings required at this point", true); break;
        default: addChoice(lines, "Entertainment needs are satisfied", true); break;
        }
    }
    // States 0 and 1 name what is lacking. State 2 is good because nothing is needed yet, and any
    // other value reads as satisfied.
    switch (world.m_iReligionState) {
    case 0: addChoice(lines, "Need at least one chapel for 100+ population", false); break;
    case 1: addChoice(lines, "Need at least one church for 300+ population", false); break;
    case 2: addChoice(lines, "No religious buildings required at this point", true); break;
    default: addChoice(lines, "Religious needs are satisfied", true); break;
    }
    return lines;
}

// Draws nothing while there is no map. At scale 1 the lines are 15 apart, so the eighth line
// stands 105 below the position.
void drawMigrationStatus(const vec2& position, bool lightText, bool tavern)
{
    if (!gpMap) return;
    const toneColours& colours = lightText ? kLightText : kDarkText;
    const std::vector<migrationLine> lines = migrationStatusLines(*gpMap, tavern);
    const float indent = hud::scaled(5);
    const float step = hud::scaled(15);
    for (size_t i = 0; i < lines.size(); ++i) {
        const migrationLine& line = lines[i];
        const vec3& colour = line.m_eTone == migrationLine::TITLE  ? colours.title
                             : line.m_eTone == migrationLine::GOOD ? colours.good
                                                                   : colours.bad;
        const float x = i == 0 ? position.x : position.x + indent;
        hud::text(line.m_sText, x, position.y + step * static_cast<float>(i), colour);
    }
}
