/*
 * Checks what dwellings share: the timed chores of the family, the use of the home's stock, moving
 * out and demolition, the lines drawn to family members, and the saved record. The household tests
 * put resource records into the home, call runHouseholdStep and read the result from the family
 * and its members. They set the next chore time far ahead when only the handling of stock is
 * wanted. The save tests write a dwelling to a file, change or cut the bytes and load them again,
 * for the current version and for versions around the one that brought in the hold flag.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "buildings/building_draw.h"
#include "core/archive.h"
#include "core/utf.h"
#include "tests/buildings/town/dwelling_town.h"
#include "tests/core/temp_folder.h"
#include "tests/support/captured_log.h"

namespace {

using ent::resource;

// The step runs from 0 to 4 and then starts over, so from 3 it goes to 4 and next to 0. Each chore
// sets the next due time 2 to 4 units ahead.
TEST(DwellingHousehold, ChoresComeRoundInTurnEveryTwoToFourTimeUnits)
{
    dwellingTown t;
    fixtureDwelling* d = t.dwelling();
    ent::family* f = t.family(d, {30, 28});
    f->m_flNextHouseholdTime = -1.0f;
    f->m_iHouseholdStep = 3;

    const double start = t.w.getGameTime();
    d->runHouseholdStep();
    EXPECT_EQ(f->m_iHouseholdStep, 4) << "a timer of -1 runs the chore in the first frame";
    // The 0.01 on both limits leaves room for rounding in the stored time.
    EXPECT_GE(f->m_flNextHouseholdTime, start + 2.0 - 0.01);
    EXPECT_LT(f->m_flNextHouseholdTime, start + 4.0 + 0.01);

    d->runHouseholdStep();
    EXPECT_EQ(f->m_iHouseholdStep, 4) << "not before its time";
    for (int expected : {0, 1, 2, 3, 4}) {
        // The clock is set just past the due time, so each call runs exactly one chore.
        t.hw.setGameTime(f->m_flNextHouseholdTime + 0.01);
        d->runHouseholdStep();
        EXPECT_EQ(f->m_iHouseholdStep, expected);
    }

    f->m_bMovingOut = true;
    const float next = f->m_flNextHouseholdTime;
    // The chore is long overdue here, so only the moving-out flag can hold it back.
    t.hw.setGameTime(next + 10.0);
    d->update();
    EXPECT_EQ(f->m_flNextHouseholdTime, next) << "a family moving out does no chores";
}

// A supply time is set to the current time while the home holds that supply. Goods on their way
// count, goods reserved for a taker do not; salt counts as food, beer as none of the three.
TEST(DwellingHousehold, SupplyTimesCountWhatTheHomeHolds)
{
    struct row {
        resource record;
        bool food, water, firewood;
    } rows[] = {
        {{resource::POTATO, 5, false, false}, true, false, false},
        {{resource::POTATO, 5, false, true}, true, false, false},  // on its way: counted
        {{resource::POTATO, 5, true, false}, false, false, false}, // promised to a taker
        {{resource::SALT, 1, false, false}, true, false, false},
        {{resource::DRINKING_WATER, 1, false, true}, false, true, false},
        {{resource::DRINKING_WATER, 1, true, false}, false, false, false},
        {{resource::FIREWOOD, 2, false, false}, false, false, true},
        {{resource::BEER, 2, false, false}, false, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.record.m_eType));
        dwellingTown t;
        fixtureDwelling* d = t.dwelling();
        ent::family* f = t.family(d, {30, 28});
        // This due time keeps the chores from running, so the stock checks are all that can change
        // the family.
        f->m_flNextHouseholdTime = 1e9f;
        // The start value has to differ from the game time, or a time left alone would look as if
        // it had been set.
        f->m_flLastFood = f->m_flLastWater = f->m_flLastFirewood = 5.0f;
        d->m_aResources.push(r.record);
        d->runHouseholdStep();
        // Brought to float first, so that it can be compared exactly with the stored times.
        const float now = static_cast<float>(t.w.getGameTime());
        EXPECT_EQ(f->m_flLastFood == now, r.food);
        EXPECT_EQ(f->m_flLastWater == now, r.water);
        EXPECT_EQ(f->m_flLastFirewood == now, r.firewood);
    }
}

// Free clothing is shared equally among members who are old enough: 7 clothes for two adults give
// 3.5 each, and 4 shoes give 2 each. The 3 clothes still on their way and the 2 reserved warm ones
// are left alone.
TEST(DwellingHousehold, ClothesGoToMembersOlderThanThreeAndAnnouncedStockStays)
{
    dwellingTown t;
    fixtureDwelling* d = t.dwelling();
    ent::family* f = t.family(d, {30, 28, 2});
    f->m_flNextHouseholdTime = 1e9f;
    d->m_aResources.push(resource{resource::CLOTHES, 7, false, false});
    d->m_aResources.push(resource{resource::CLOTHES, 3, false, true});
    d->m_aResources.push(resource{resource::SHOES, 4, false, false});
    d->m_aResources.push(resource{resource::WARM_CLOTHES, 2, true, false});
    d->runHouseholdStep();
    EXPECT_FLOAT_EQ(f->m_aMembers[0]->m_flClothes, 3.5f);
    EXPECT_FLOAT_EQ(f->m_aMembers[1]->m_flClothes, 3.5f);
    EXPECT_FLOAT_EQ(f->m_aMembers[2]->m_flClothes, 0.0f) << "a child of two gets nothing";
    EXPECT_FLOAT_EQ(f->m_aMembers[0]->m_flShoes, 2.0f);
    EXPECT_FLOAT_EQ(f->m_aMembers[0]->m_flWarmClothes, 0.0f) << "reserved stock is not handed out";
    EXPECT_FLOAT_EQ(d->getResourceAmount(resource::CLOTHES, true, false), 0.0f);
    EXPECT_FLOAT_EQ(d->getResourceAmount(resource::CLOTHES, false, true), 3.0f) << "the delivery is untouched";

    // Nobody old enough: the clothing waits in the stock.
    dwellingTown u;
    fixtureDwelling* nursery = u.dwelling();
    ent::family* babies = u.family(nursery, {2, 1});
    babies->m_flNextHouseholdTime = 1e9f;
    nursery->m_aResources.push(resource{resource::CLOTHES, 7, false, false});
    nursery->runHouseholdStep();
    EXPECT_FLOAT_EQ(nursery->getResourceAmount(resource::CLOTHES, false, false), 7.0f);
    EXPECT_FLOAT_EQ(babies->m_aMembers[0]->m_flClothes, 0.0f);
}

// A clothing time is set when someone wears that kind, or when the family has less than 40 money.
// With 39 all is stamped; with 40 and nothing worn, nothing is; with 200 and 0.5 clothes on one
// member, clothes are stamped but shoes are not.
TEST(DwellingHousehold, ClothingTimesFollowWhatIsWornOrWhatCannotBeAfforded)
{
    struct row {
        float money, clothes;
        bool stamped;
    } rows[] = {{39.0f, 0.0f, true}, {40.0f, 0.0f, false}, {200.0f, 0.5f, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.money);
        dwellingTown t;
        fixtureDwelling* d = t.dwelling();
        ent::family* f = t.family(d, {30, 28}, r.money);
        f->m_flNextHouseholdTime = 1e9f;
        f->m_flLastClothes = f->m_flLastWarmClothes = f->m_flLastShoes = 5.0f;
        f->m_aMembers[1]->m_flClothes = r.clothes;
        // Enough food that the food factor is not what decides.
        d->m_aResources.push(resource{resource::POTATO, 500, false, false});
        d->runHouseholdStep();
        const float now = static_cast<float>(t.w.getGameTime());
        EXPECT_EQ(f->m_flLastClothes == now, r.stamped);
        EXPECT_EQ(f->m_flLastShoes == now, r.money < 40.0f);
    }
}

// An active dwelling with a family refuses demolition and gives the reason through its argument.
// Taking the family away with setFamily(nullptr) clears the whole stock at once and allows it.
TEST(DwellingLife, DetachingEmptiesTheStockAndDemolitionWaitsForARelocation)
{
    dwellingTown t;
    fixtureDwelling* d = t.dwelling();
    ent::family* f = t.family(d, {30, 28});
    d->m_aResources.push(resource{resource::FLOUR, 7, false, false});
    d->m_aResources.push(resource{resource::FIREWOOD, 7, false, true});
    d->m_aResources.push(resource{resource::SALT, 7, true, false});

    wstr reason;
    EXPECT_FALSE(d->canDemolish(reason));
    EXPECT_EQ(reason, wstr(u"Need to relocate the family first"));
    d->m_eState = ent::building::FADE_IN;
    EXPECT_TRUE(d->canDemolish(reason)) << "not operational yet";
    d->m_eState = ent::building::ACTIVE;

    f->m_aMembers[0]->m_bAtHome = true;
    // One member at home is not enough. With no family at all the answer is true, as checked
    // further down.
    EXPECT_FALSE(d->allMembersHome());
    f->m_aMembers[1]->m_bAtHome = true;
    EXPECT_TRUE(d->allMembersHome());

    t.w.m_pSelected = d;
    d->setFamily(nullptr);
    EXPECT_TRUE(d->m_aResources.isEmpty()) << "announced and reserved records go too";
    EXPECT_TRUE(d->canDemolish(reason)) << "a full stock never blocks a dwelling";
    EXPECT_TRUE(d->allMembersHome());
    t.w.m_pSelected = nullptr;
}

// Takes the renderer's place and keeps a copy of each list of points, so the calls can be counted
// and examined afterwards.
class linkRecorder : public buildingRenderer {
public:
    void drawGroundLinks(const chunk_array<vec3>& points) override { m_aCalls.push_back(points); }
    std::vector<chunk_array<vec3>> m_aCalls;
};

// The list starts with the dwelling's position, followed by a point for each member: 1 + 3 = 4
// points. A member's point is raised by 20, so the child at (50, 0, 0) appears as (50, 20, 0).
TEST(DwellingLife, FamilyLinksRunFromTheCentreToEachMember)
{
    dwellingTown t;
    fixtureDwelling* d = t.dwelling(vec3(10, 0, 10));
    linkRecorder rec;
    setBuildingRenderer(&rec);
    d->drawFamilyLinks(mat4());
    EXPECT_TRUE(rec.m_aCalls.empty()) << "no family, no links";

    ent::family* f = t.family(d, {30, 28, 6});
    f->m_aMembers[2]->setPosition(vec3(50, 0, 0));
    d->drawFamilyLinks(mat4());
    ASSERT_EQ(rec.m_aCalls.size(), 1u);
    ASSERT_EQ(rec.m_aCalls[0].size(), 4);
    EXPECT_EQ(rec.m_aCalls[0][0], vec3(10, 0, 10));
    EXPECT_EQ(rec.m_aCalls[0][3], vec3(50, 20, 0));

    d->drawFamilyLinks(mat4(), f->m_aMembers[2]);
    ASSERT_EQ(rec.m_aCalls.size(), 2u);
    EXPECT_EQ(rec.m_aCalls[1].size(), 2) << "only the selected citizen";
    // The global renderer points to a local object, so it has to be reset before that object goes
    // out of scope.
    setBuildingRenderer(nullptr);
}

// --- the saved record ---

wstr widePathOf(const std::filesystem::path& p) { return utf8ToWide(str(p.string().c_str())); }

// The version is set before saving because it decides which fields are written. The inner block
// ends the archive before the file is read back.
std::vector<unsigned char> savedDwelling(fixtureDwelling& d, const std::filesystem::path& path, int32_t version)
{
    {
        archive out(widePathOf(path), FILE_WRITE);
        out.m_iVersion = version;
        d.save(out);
        EXPECT_TRUE(out.close());
    }
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// True means that the load threw no int and used up the whole file, so bytes left over count as a
// failure as well.
bool loadDwelling(fixtureDwelling& d, const std::vector<unsigned char>& bytes, const std::filesystem::path& path,
                  int32_t version, uiMapView& w)
{
    // The stream is a temporary and closes at the end of this statement, so the bytes are in the
    // file before the archive opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    archive in(widePathOf(path), FILE_READ);
    in.m_iVersion = version;
    // These lists have to be in place before load, as the references in a record are looked up in
    // them.
    in.setEntList(&w.m_aEnts);
    in.m_nodeRefs.setList(&w.m_aNodes);
    in.m_wallRefs.setList(&w.m_aWalls);
    // Only an int is taken as a failed read; an exception of another type would leave this
    // function and fail the test.
    try {
        d.load(in);
    } catch (int) {
        return false;
    }
    return in.atEnd();
}

// The hold flag is the last byte of the record from version 440 on. A record of version 439 has no
// such byte, so it loads with the flag off even though the original was on hold.
TEST(DwellingSave, TheHoldFlagRoundTripsFromItsVersionOn)
{
    tempFolder folder;
    dwellingTown t;
    fixtureDwelling original;
    original.m_eState = ent::building::ACTIVE;
    original.m_bOnHold = true;
    original.m_aResources.push(resource{resource::FLOUR, 3, false, false});
    const int32_t current = SAVE_VERSION;
    const std::vector<unsigned char> first = savedDwelling(original, folder.path() / "a.save", current);
    EXPECT_EQ(first.back(), 1) << "the flag closes the record";

    fixtureDwelling loaded;
    ASSERT_TRUE(loadDwelling(loaded, first, folder.path() / "b.save", current, t.w));
    EXPECT_TRUE(loaded.m_bOnHold);
    // Saving what was loaded has to give the same bytes again, so no field is lost or changed on
    // the way.
    EXPECT_EQ(savedDwelling(loaded, folder.path() / "c.save", current), first);

    for (int32_t version : {439, 440}) {
        SCOPED_TRACE(version);
        fixtureDwelling old;
        // The writer asked for an older version writes that version's record.
        const std::vector<unsigned char> bytes = savedDwelling(original, folder.path() / "d.save", version);
        if (version < 440) {
            // Neither the mirror nor the hold flag is in the older record.
            EXPECT_EQ(bytes.size() + 2, savedDwelling(original, folder.path() / "f.save", 440).size());
        }
        ASSERT_TRUE(loadDwelling(old, bytes, folder.path() / "e.save", version, t.w));
        EXPECT_EQ(old.m_bOnHold, version >= 440);
    }
}

TEST(DwellingSave, AnOddHoldByteIsSetWithAWarningAndACutRecordFailsCleanly)
{
    tempFolder folder;
    dwellingTown t;
    fixtureDwelling original;
    original.m_eState = ent::building::ACTIVE;
    original.m_aResources.push(resource{resource::FLOUR, 3, false, false});
    const int32_t current = SAVE_VERSION;
    std::vector<unsigned char> bytes = savedDwelling(original, folder.path() / "a.save", current);
    // The flag is written as 0 or 1. Another value such as 7 is read as set, with a warning, and
    // the load still succeeds.
    bytes.back() = 7;
    fixtureDwelling odd;
    const std::string log =
        capturedLogOf([&] { EXPECT_TRUE(loadDwelling(odd, bytes, folder.path() / "b.save", current, t.w)); });
    EXPECT_TRUE(odd.m_bOnHold);
    EXPECT_NE(log.find("WARNING"), std::string::npos) << log;

    // Tries each shorter length, from an empty file to one missing just the flag byte. Every one
    // must be reported as a failed load, and a new dwelling is used each time so that nothing
    // carries over.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        fixtureDwelling partial;
        EXPECT_FALSE(loadDwelling(partial, std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut),
                                  folder.path() / "c.save", current, t.w))
            << "cut at " << cut;
    }
}

} // namespace
