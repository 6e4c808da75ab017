/*
 * Founds the starting camp around a point: a ring of tents, each with a family and its stock, then
 * the shared buildings. Entities are allocated here and pushed to the world's queue of new
 * entities, and families to the world's family list. The tents must come first, because the camp's
 * leader is picked from the citizens already queued. Ages, places and stock come from random draws
 * made in sequence, so adding or moving a draw changes the results of later ones.
 */
#include "world/camp.h"

#include <algorithm>
#include <cmath>

#include "buildings/entity_creators.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "world/hover_type.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace settlers {

// The building is returned unqueued, so the caller has to push it to the world. An entity of
// another kind is deleted here, and that case ends in the log line and null just as an unknown
// kind does.
ent::building* makeBuilding(const char* kind)
{
    if (const entityCreator create = findEntityCreator(kind))
        if (ent::base* made = create()) {
            if (ent::building* b = ent::asBuilding(made)) return b;
            delete made;
        }
    logLine("ERROR: the camp asked for a %s, which is no building kind", kind);
    return nullptr;
}

ent::family* newFamily(worldState& world)
{
    auto* f = new ent::family();
    f->m_iSurname = world.pickSurname();
    f->m_flCreationTime = static_cast<float>(world.getGameTime());
    world.m_aFamilies.push(f);
    return f;
}

// Surname and family are set before loadResources runs. The citizen joins the member list here,
// but the husband, wife and child fields are left to the caller.
ent::citizen* addMember(worldState& world, ent::family& f, const vec3& at, ent::building* home, int sex, int ownSurname)
{
    auto* c = new ent::citizen();
    c->m_iSurname = ownSurname;
    c->m_pFamily = &f;
    c->loadResources(at, home, sex);
    world.m_aNewEnts.push(c);
    c->setTypeName();
    f.m_aMembers.push(c);
    return c;
}

// Needs the parents and their education set beforehand. An educated parent settles it without a
// draw; otherwise it is an even chance.
void chooseSchooling(ent::family& f)
{
    const bool educated = (f.m_pHusband && f.m_pHusband->m_bEducated) || (f.m_pWife && f.m_pWife->m_bEducated);
    f.m_bValuesEducation = educated || gameRandom() % 2 == 0;
}

void addDairyAndFat(ent::base& into)
{
    into.addResource(gameRandom() % 2 == 1 ? ent::resource::MILK : ent::resource::DRIED_FISH,
                     randomFloat(30.0f, 60.0f));
    into.addResource(gameRandom() % 2 == 1 ? ent::resource::SUNFLOWER_OIL : ent::resource::SALO,
                     randomFloat(30.0f, 60.0f));
}

} // namespace settlers

namespace {

using namespace settlers;

// Nine tents at the 40 degree step in pitchTent close the full circle of 360, so the two numbers
// must change together.
constexpr int TENTS = 9;
constexpr float TENT_RING = 210.0f;
constexpr float CAMP_SCATTER = 100.0f;
// The third tent's husband can read and write, whoever else can.
constexpr int SCHOLAR_TENT = 2;
// The bench variant with the log model.
constexpr int LOG_BENCH = 1;

// Gives 0 to 0.999 in steps of 0.001 and never reaches 1, so upper ends of the ranges below are
// not hit.
float draw01() { return static_cast<float>(gameRandom() % 1000) / 1000.0f; }

void arriveProvided(ent::family& f, double now)
{
    const auto t = static_cast<float>(now);
    f.m_flLastFood = f.m_flLastWater = f.m_flLastFirewood = t;
    f.m_flLastClothes = f.m_flLastWarmClothes = f.m_flLastShoes = t;
}

// Somewhere in the camp square: the first draw gives z, the second x.
vec3 scatterAround(const vec3& p)
{
    // CAMP_SCATTER is half the square's side: a draw of 0.25 gives p.z - 100 + 50, which is 50
    // below the centre.
    const float z = p.z - CAMP_SCATTER + 2.0f * CAMP_SCATTER * draw01();
    const float x = p.x - CAMP_SCATTER + 2.0f * CAMP_SCATTER * draw01();
    return vec3(x, p.y, z);
}

// The tent's door when it has one, else where the settler happened to be.
vec3 atDoorOr(ent::building& tent, const vec3& elsewhere)
{
    NavNode* door = tent.getEntranceNode();
    return door ? door->vPos : elsewhere;
}

class campBuilder {
public:
    campBuilder(worldState& world, const vec3& point) : m_world(world), m_point(point) {}

    void pitchTent(int index);
    void raiseCamp();

private:
    ent::citizen* settleParent(ent::family& f, ent::building& tent, int sex, int doorChance);
    void addChild(ent::family& f, ent::building& tent, float age);
    void stockTent(ent::family& f, ent::building& tent);
    // A camp building set down by its steps, in the order its kind wants
    // them: L place, R turn, I init, U update, T transforms, V the bench's
    // log model.
    ent::building* place(const char* kind, const vec2& offset, float heading, const char* steps);
    void chooseLeader(ent::building& centre);
    void finishWell(ent::building& well);

    worldState& m_world;
    vec3 m_point;
};

void campBuilder::pitchTent(int index)
{
    ent::building* tent = makeBuilding("building_tent");
    const float a = degToRad(40.0 * index);
    // Tent 0 stands at x + 210, z - 50; tent 1, at 40 degrees, at about x + 161, z - 185.
    tent->setPosition(
        vec3(m_point.x + TENT_RING * std::cos(a), m_point.y, m_point.z - 50.0f - TENT_RING * std::sin(a)));
    tent->setRotation(draw01() * 360.0f);
    // The gear around the tent follows from its place and heading.
    tent->init();
    tent->updateTransforms();
    m_world.m_aNewEnts.push(tent);
    tent->setTypeName();
    tent->update();
    tent->startConstruction();

    ent::family* f = newFamily(m_world);
    f->m_bInTent = true;
    // They arrive fed and clothed; from its first update on the tent records
    // what its stock still covers.
    arriveProvided(*f, m_world.getGameTime());
    tent->setFamily(f);

    ent::citizen* husband = settleParent(*f, *tent, ent::citizen::MALE, 4);
    // The draw comes first, so it is made for the scholar's tent too and the sequence stays the
    // same for each tent.
    husband->m_bEducated = gameRandom() % 3 == 0 || index == SCHOLAR_TENT;
    husband->m_flAge = 23.0f + 17.0f * draw01();
    f->m_pDwelling = tent;
    f->m_pHusband = husband;

    ent::citizen* wife = settleParent(*f, *tent, ent::citizen::FEMALE, 3);
    wife->m_bEducated = gameRandom() % 3 == 0;
    wife->m_flAge = 19.5f + 15.5f * draw01();
    f->m_pWife = wife;

    chooseSchooling(*f);

    // Children came every year and a half or more, the first when the
    // younger parent was about seventeen.
    int toMake = gameRandom() % 3;
    // Age of the oldest child. With a husband of 30, a wife of 25 and a draw of 0.5, it is 25 -
    // (17.1 + 2.95) = 4.95. A younger husband can push the result below zero, hence the floor of
    // half a year.
    float age =
        std::max(0.5f, std::min(husband->m_flAge, wife->m_flAge) - (17.1f + draw01() * (wife->m_flAge - 19.1f)));
    if (toMake > 0) {
        addChild(*f, *tent, age);
        --toMake;
    }
    while (age > 2.0f && toMake > 0) {
        // From 4.95 a draw of 0.5 gives a gap of 1.5 + 1.725, so the next child is 1.725. If the
        // first child is 2 or younger the loop does not run, and a family meant to have two
        // children has one.
        age = std::max(0.5f, age - (1.5f + draw01() * (age - 1.5f)));
        addChild(*f, *tent, age);
        --toMake;
    }
    // Comes after the children, since the food is counted by family members.
    stockTent(*f, *tent);
}

ent::citizen* campBuilder::settleParent(ent::family& f, ent::building& tent, int sex, int doorChance)
{
    vec3 at = scatterAround(m_point);
    // One parent in doorChance starts at the door: one in four husbands, one in three wives. The
    // scattered place is drawn either way.
    if (gameRandom() % doorChance == 0) at = atDoorOr(tent, at);
    ent::citizen* c = addMember(m_world, f, at, &tent, sex);
    c->setRotation(draw01() * 359.0f);
    return c;
}

void campBuilder::addChild(ent::family& f, ent::building& tent, float age)
{
    vec3 at = scatterAround(m_point);
    // Toddlers stay by the tent.
    if (gameRandom() % 2 == 0 || age < 3.0f) at = atDoorOr(tent, at);
    const int sex = gameRandom() % 2 == 0 ? ent::citizen::MALE : ent::citizen::FEMALE;
    ent::citizen* c = addMember(m_world, f, at, &tent, sex);
    c->setRotation(draw01() * 359.0f);
    c->m_flAge = age;
    // A child is in both lists: addMember has already put it among the members.
    f.m_aChildren.push(c);
}

void campBuilder::stockTent(ent::family& f, ent::building& tent)
{
    // Food grows with the family, so four members get 200 to 280 flour; the goods after the loop
    // are given once per tent.
    for (int i = 0; i < f.m_aMembers.size(); ++i) {
        tent.addResource(ent::resource::FLOUR, randomFloat(50.0f, 70.0f));
        tent.addResource(ent::resource::POTATO, randomFloat(50.0f, 70.0f));
        addDairyAndFat(tent);
    }
    f.m_flMoney = randomFloat(10.0f, 30.0f);
    tent.addResource(ent::resource::DRINKING_WATER, randomFloat(20.0f, 100.0f));
    tent.addResource(ent::resource::FIREWOOD, randomFloat(20.0f, 50.0f));
    tent.addResource(ent::resource::CLOTHES, randomFloat(5.0f, 10.0f));
    tent.addResource(ent::resource::WARM_CLOTHES, randomFloat(5.0f, 10.0f));
    tent.addResource(ent::resource::SHOES, randomFloat(5.0f, 10.0f));
}

// Runs the letters from left to right and returns the building unqueued. The heading counts only
// where the steps contain R, and an unknown letter is passed over.
ent::building* campBuilder::place(const char* kind, const vec2& offset, float heading, const char* steps)
{
    ent::building* b = makeBuilding(kind);
    for (const char* step = steps; *step; ++step) {
        switch (*step) {
        // The offset's y goes to the world's z: (-30, -100) is 30 less in x and 100 less in z, at
        // the point's own height.
        case 'L': b->setPosition(vec3(m_point.x + offset.x, m_point.y, m_point.z + offset.y)); break;
        case 'R': b->setRotation(heading); break;
        case 'I': b->init(); break;
        case 'U': b->update(); break;
        case 'T': b->updateTransforms(); break;
        case 'V': seams::kinds().applyVariant(b, hoverType::BENCH, LOG_BENCH, str()); break;
        default: break;
        }
    }
    return b;
}

// Takes the first citizen in the queue, which is the first tent's husband unless citizens were
// already waiting there. With no citizen queued, the centre gets no manager.
void campBuilder::chooseLeader(ent::building& centre)
{
    for (ent::base* e : m_world.m_aNewEnts) {
        if (!e->isCitizen()) continue;
        auto* leader = static_cast<ent::citizen*>(e);
        leader->m_bEducated = true;
        leader->m_pWorkplace = &centre;
        centre.setManager(leader);
        m_world.m_pCampLeader = leader;
        return;
    }
}

// Completes the well at once: the build steps of its first part are set to built before
// onConstructionFinished is called. The clearing at the end empties the world's whole project
// list, not just the well's entry.
void campBuilder::finishWell(ent::building& well)
{
    well.m_eState = ent::building::ACTIVE;
    if (!well.m_aParts.isEmpty())
        for (buildStep& step : well.m_aParts[0]->m_aBuildSteps) {
            step.m_flProgress = 1.0f;
            step.m_iState = buildStep::BUILT;
        }
    well.onConstructionFinished();
    // The camp starts with nothing to build: its sites need no builders.
    m_world.m_aProjects.clear();
}

// Queues a made building and starts it.
void queueAndStart(worldState& world, ent::building& b)
{
    world.m_aNewEnts.push(&b);
    b.setTypeName();
    b.startConstruction();
}

void campBuilder::raiseCamp()
{
    ent::building* centre = place("building_camp_center", vec2(-30.0f, -100.0f), 0.0f, "LRIUT");
    queueAndStart(m_world, *centre);
    // Relies on pitchTent having queued the settlers already.
    chooseLeader(*centre);

    ent::building* storage = place("building_camp_storage", vec2(60.0f, -140.0f), 95.0f, "LRIUT");
    queueAndStart(m_world, *storage);
    storage->addResource(ent::resource::IRON, settlers::CAMP_STORAGE_IRON);
    storage->addResource(ent::resource::NAIL, 1600.0f);
    storage->addResource(ent::resource::THATCH, 4000.0f);

    queueAndStart(m_world, *place("building_camp_parking", vec2(100.0f, -40.0f), 0.0f, "LRIUT"));
    queueAndStart(m_world, *place("building_camp_fire", vec2(0.0f, 60.0f), 0.0f, "ILT"));

    ent::building* well = place("building_well", vec2(-100.0f, 50.0f), 90.0f, "ILRT");
    well->addResource(ent::resource::DRINKING_WATER, 300.0f);
    // The well has to be started before finishWell overrides its state and build steps.
    queueAndStart(m_world, *well);
    finishWell(*well);

    // The log benches are not set up by init: their model comes with the variant.
    queueAndStart(m_world, *place("building_bench", vec2(-30.0f, 60.0f), 0.0f, "VLT"));
    queueAndStart(m_world, *place("building_bench", vec2(30.0f, 60.0f), 180.0f, "VLRT"));

    ent::building* wood = place("building_resource", vec2(230.0f, -180.0f), 0.0f, "ILRUT");
    queueAndStart(m_world, *wood);
    wood->addResource(ent::resource::WOOD, 11000.0f);
}

} // namespace

void worldState::spawnCamp(const vec3& point)
{
    logLine("worldState::spawnCamp");
    // The camp's own node, unlinked; it is saved with the graph like any other.
    createNavNode(point, true);
    campBuilder camp(*this, point);
    // The index sets the tent's angle and picks out the scholar's tent.
    for (int c = 0; c < TENTS; ++c) camp.pitchTent(c);
    camp.raiseCamp();
    m_bCampFounded = true;
    m_seams.frontEnd().campFounded();
}
