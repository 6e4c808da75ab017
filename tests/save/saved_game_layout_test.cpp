/*
 * Checks that a whole saved game, written by the real writer, is the format's items in the right
 * order and nothing else. One test fills a headless world, saves it into a temporary user folder,
 * then builds the expected bytes by hand and compares the two. The save also cleans the world,
 * dropping trashed entities and paths without an end, and numbers what remains. The expected bytes
 * must therefore be built after the save, since they use those indexes and the owners' own
 * records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/morvena.h"
#include "buildings/building.h"
#include "buildings/farming/building_grain_field.h"
#include "core/archive.h"
#include "core/globals.h"
#include "core/utf.h"
#include "ent/agent.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "save/level_settings.h"
#include "save/saved_game_writer.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_map_view.h"
#include "world/map_messages.h"
#include "world/map_view.h"
#include "world/nav/path_cache.h"
#include "world/road_link.h"
#include "world/tree_instance.h"
#include "world/vehicle_orders.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so no line ending is converted. A file that cannot be
// opened gives an empty vector, which then shows up as a difference at byte 0.
std::vector<char> layoutFileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The expected file, put together value by value in little-endian order.
class byteDump {
public:
    // The numbers are copied as they lie in memory, so the dump is little-endian only on a machine
    // that stores them that way.
    void i32(int32_t v) { raw(&v, 4); }
    void f32(float v) { raw(&v, 4); }
    void f64(double v) { raw(&v, 8); }
    void flag(bool v) { m_aBytes.push_back(v ? 1 : 0); }
    void v3(const vec3& v)
    {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    // The length comes first and no terminator follows: "ents" takes 8 bytes, four for the length
    // and four for the letters.
    void text(const std::string& s)
    {
        i32(static_cast<int32_t>(s.size()));
        m_aBytes.insert(m_aBytes.end(), s.begin(), s.end());
    }
    // Copies n bytes whatever they mean, so p must have at least n bytes behind it.
    void raw(const void* p, size_t n)
    {
        const auto* c = static_cast<const char*>(p);
        m_aBytes.insert(m_aBytes.end(), c, c + n);
    }
    // Each UTF-16 unit is widened to four bytes after the count, so "Brenn" takes 24 bytes, not
    // the 9 that text would give it.
    void wide(const std::u16string& s)
    {
        i32(static_cast<int32_t>(s.size()));
        for (char16_t c : s) i32(static_cast<int32_t>(c));
    }
    void zeros(size_t n) { m_aBytes.insert(m_aBytes.end(), n, 0); }
    void bytes(const std::vector<char>& b) { m_aBytes.insert(m_aBytes.end(), b.begin(), b.end()); }

    std::vector<char> m_aBytes;
};

// A record as its owner's save writes it on its own.
std::vector<char> recordOf(const fs::path& scratch, const std::function<void(archive&)>& save)
{
    {
        // No version or index is set here: the record relies on the numbering the world's save has
        // left on the objects, so it must not be taken before that save.
        archive ar(utf8ToWide(str(scratch.string().c_str())), FILE_WRITE);
        save(ar);
        ar.close();
    }
    return layoutFileBytes(scratch);
}

// Gives an empty text when both are equal, and otherwise a short report, because printing two
// vectors of over a megabyte would help nobody. With 1, 2, 3 expected and 1, 2 written, it reports
// 3 and 2 bytes and a first difference at byte 2.
std::string whereTheyDiffer(const std::vector<char>& expected, const std::vector<char>& written)
{
    const auto at = std::mismatch(expected.begin(), expected.end(), written.begin(), written.end());
    // Both ends have to be reached: if one is just the beginning of the other, mismatch stops at
    // the shorter one's end, and that is a difference too.
    if (at.first == expected.end() && at.second == written.end()) return "";
    const size_t from = static_cast<size_t>(at.first - expected.begin());
    std::string near;
    // Shows at most 16 bytes and stops at the end of what was written. The cast makes a byte of
    // 255 print as 255 where char is signed.
    for (size_t i = from; i < std::min(written.size(), from + 16); ++i)
        near += std::to_string(static_cast<unsigned char>(written[i])) + " ";
    return "expected " + std::to_string(expected.size()) + " bytes, written " + std::to_string(written.size()) +
           ", first difference at byte " + std::to_string(from) + " (written from there: " + near + ")";
}

// Derives the whole row from two numbers: statRow(3, 3) has value 3, type 3, amount 6 and spare 0.
resourceStat statRow(float money, int type)
{
    resourceStat s;
    s.m_flValue = money;
    s.m_eType = static_cast<ent::resource::type>(type);
    s.m_flAmount = money * 2.0f;
    s.m_flSpare = 0.0f;
    return s;
}

// A small world with something in every list the file holds, written by
// the writer and compared with the file put together here from the format's
// item list. Entity, family, wall, node and door records come from their
// owners' saves; the framing, the world's own items, counts and order do not.
TEST(SavedGameLayout, AFixtureWorldsFileIsTheFormatsItemsInOrder)
{
    tempFolder folder;
    // The writer finds its folder through this global, so it is pointed at the temporary folder
    // for the test and put back at the end.
    const wstr previousUser = gUserDirectory;
    gUserDirectory = utf8ToWide(str(folder.path().string().c_str()));
    fs::create_directories(folder.path() / "save");
    {
        // The world lives in an inner block, so it is gone before the user directory is put back
        // and the temporary folder is removed.
        headlessMapView h;
        uiMapView& w = h.world();
        w.m_sMapLevel = "level04";
        if (w.m_pLevel) w.m_pLevel->m_sName = "level04";
        w.m_dYearTime = 0.375;
        w.m_iYear = 3;
        // Differs from SAVE_VERSION, which the file also holds, so that one cannot pass for the
        // other.
        w.m_iStartVersion = 460;
        w.m_vCameraTargetGoal = vec3(10.0f, 20.0f, 30.0f);
        w.m_vCameraAnglesGoal = vec3(0.5f, 1.5f, 0.0f);
        w.m_flPitchGoal = 0.625f;
        w.m_flZoomGoal = 0.875f;
        w.m_iMilestone = 2;
        w.m_iMainIsland = 7;
        // Alternating values, so that overlays shifted by one place would show.
        const bool overlays[6] = {false, true, false, true, false, true};
        std::copy(std::begin(overlays), std::end(overlays), w.aOverlays);
        w.m_bMigrationAllowed = false;
        w.m_bCampFounded = true;

        NavNode* landEntry = h.addNode(vec3(0.0f, 5.0f, 0.0f), 7);
        NavNode* riverEntry = h.addNode(vec3(40.0f, 5.0f, 0.0f), 7);
        h.addWall(vec3(5.0f, 0.0f, 5.0f), vec3(15.0f, 0.0f, 5.0f));
        w.m_pLandEntryNode = landEntry;
        w.m_pRiverEntryNode = riverEntry;

        auto* store = h.spawn(new ent::building());
        store->m_vPos = vec3(30.0f, 5.0f, 30.0f);
        auto* field = h.spawn(new ent::building_grain_field());
        field->m_vPos = vec3(60.0f, 5.0f, 30.0f);
        auto* settler = h.spawn(new ent::citizen());
        settler->m_vPos = vec3(1.0f, 5.0f, 1.0f);
        auto* late = h.spawn(new ent::citizen(), false); // created this frame: kept
        settler->m_bResident = true;
        late->m_bResident = true;
        auto* gone = h.spawn(new ent::building());
        gone->m_bTrash = true; // dropped

        w.m_aProjects.push(field);
        // An empty project slot is not skipped: it counts towards the two and is written as -1.
        w.m_aProjects.push(nullptr);

        for (int i = 0; i < 2; ++i) {
            RoadLink& l = w.m_aLinks[i];
            l.a = vec3(float(i), 0.0f, 1.0f);
            l.b = vec3(float(i) + 1.0f, 0.0f, 1.0f);
            l.alpha = 0.25f;
            l.wear = 0.5;
        }
        w.m_iLinksCount = 2;
        // Plowed links share the array with the regular ones but start at REGULAR_SLOTS and have
        // their own count.
        w.m_aLinks[RoadLink::REGULAR_SLOTS].a = vec3(3.0f, 0.0f, 3.0f);
        w.m_aLinks[RoadLink::REGULAR_SLOTS].wear = 0.75;
        w.m_iPlowedLinksCount = 1;

        w.m_aChopList.push(4);
        w.m_aManualChopList.push(1);
        w.m_aManualChopList.push(2);

        auto* tree = new TreeInstance();
        tree->m_iKind = 2;
        tree->m_vPos = vec3(70.0f, 6.0f, 80.0f);
        tree->m_flScale = 1.5f;
        tree->m_flBirthTime = -30.0f;
        // The height has no counterpart in the expected tree record: it is not saved.
        tree->m_flHeight = 12.0f;
        tree->m_iState = TreeInstance::CUT;
        tree->m_bFruitsHarvested = 1;
        tree->m_iChunk = 9;
        tree->m_iSlot = 3;
        tree->m_iIsland = 7;
        w.m_aTrees.push(tree);
        // The tree is of kind 2, so this is the species entry its model number, 5, is taken from.
        w.m_aTreeSpecies[2].m_iModel = 5;

        order wagon;
        wagon.m_iKind = 1;
        wagon.m_pClient = field;
        wagon.m_bTaken = true;
        wagon.m_flProgress = 0.375f;
        // Needs two animals but has one, which keeps the number needed and the length of the list
        // apart in the file.
        wagon.m_iAnimalsNeeded = 2;
        wagon.m_aAnimals.push(settler);
        w.m_aOrders.push(&wagon);

        // A messenger with no text is written as an empty text, not refused.
        // The buttons are made as the UI makes them.
        morvena ui;
        // The global UI pointer is swapped only while the buttons are made and is put back before
        // the save.
        morvena* const previousUi = gpMorvena;
        gpMorvena = &ui;
        uiMessengerButton quiet(vec2(), vec2(), 4);
        uiMessengerButton named(vec2(), vec2(), 6);
        named.m_sTooltip = wstr(u"Brenn");
        w.m_aMessengerButtons.push(&quiet);
        w.m_aMessengerButtons.push(&named);
        gpMorvena = previousUi;

        moveRequest move;
        move.m_iVehicle = 1;
        move.m_iResource = 9;
        move.m_flAmount = 2.5f;
        move.m_pSource = store;
        move.m_pDestination = field;
        w.m_aMoveRequests.push(move);

        fishingSpot spot;
        spot.m_flStock = 0.5f;
        spot.m_pNode = riverEntry;
        spot.m_vPos = vec3(41.0f, 0.0f, 2.0f);
        w.m_aFishingSpots.push(spot);
        soilZone zone;
        zone.m_aOutline.push(vec3(0.0f, 0.0f, 0.0f));
        zone.m_aOutline.push(vec3(8.0f, 0.0f, 0.0f));
        zone.m_aOutline.push(vec3(8.0f, 0.0f, 8.0f));
        zone.m_vDeficits = vec3(0.1f, 0.2f, 0.3f);
        w.m_aSoilZones.push(zone);

        w.m_flNextNewcomersTime = 12.5f;
        w.m_flNextTavernFamilyTime = -1.0f;
        w.m_vTargetWindDirection = vec3(1.0f, 0.0f, 0.0f);
        w.m_flWindStrength = 0.25f;
        w.m_flTargetWindStrength = 0.5f;
        w.m_vWindDirection = vec3(0.0f, 0.0f, 1.0f);
        w.m_flTargetWindAngle = 1.25f;
        w.m_flWindAngle = 0.75f;
        w.m_flNextWindChange = 99.0f;
        w.m_flNextTradeVisit = 44.0f;
        w.m_flBasicWage = 3.0f;
        w.m_flLaborerWage = 2.0f;
        w.m_flMarketPriceFactor = 1.25f;
        w.m_flPurchasePriceFactor = 0.75f;
        w.m_flLandTax = 0.125f;
        w.m_flWealthTax = 0.0625f;
        w.m_flTavernTax = 0.25f;
        w.m_flHouseRent = 0.5f;
        w.m_flTreasury = 1234.5f;
        w.m_pCampLeader = settler;
        w.m_moneyThisYear.m_iYear = 3;
        w.m_moneyLastYear.m_iYear = 2;
        // This year gets 0.5, 1.5, 2.5 and so on, last year 0, 2, 4, so neither two fields nor the
        // two years can be exchanged unnoticed.
        for (int i = 0; i < moneyStats::FIELDS; ++i) {
            w.m_moneyThisYear.m_aflAmounts[i] = float(i) + 0.5f;
            w.m_moneyLastYear.m_aflAmounts[i] = float(i) * 2.0f;
        }
        w.m_iLastMonth = 4;
        w.m_bSeasonalHiring = true;
        w.m_bSeasonalHiringChoice = true;
        w.m_iLastFamilyMonth = 5;
        auto* mourners = new ent::family();
        mourners->m_aMembers.push(settler); // an empty family is dropped before saving
        w.m_aFamilies.push(mourners);
        deathRecord death;
        death.m_pFamily = mourners;
        death.m_iFirstName = 11;
        death.m_iSurname = 12;
        death.m_iSex = 1;
        death.m_iCause = 2;
        death.m_iBirthYear = 1700;
        death.m_iDeathYear = 1724;
        w.m_aDeaths.push(death);

        // One distinct row in each table, in the file's order by meaning:
        // sold, produced, spent, exported, imported and bought, this year and
        // last year.
        chunk_array<resourceStat>* inFileOrder[12] = {
            &w.m_aProductionStats[0], &w.m_aProductionStats[1], &w.m_aProducedStats[0], &w.m_aProducedStats[1],
            &w.m_aSpentStats[0],      &w.m_aSpentStats[1],      &w.m_aExportedStats[0], &w.m_aExportedStats[1],
            &w.m_aImportedStats[0],   &w.m_aImportedStats[1],   &w.m_aSoldStats[0],     &w.m_aSoldStats[1]};
        // The first table gets value 1, type 1 and amount 2, the last 12, 12 and 24, so each row
        // tells which table it came from.
        for (int i = 0; i < 12; ++i) inFileOrder[i]->push(statRow(float(i + 1), i + 1));

        chunk_array<vec3> area;
        area.push(vec3(0.0f, 1.0f, 0.0f));
        chunk_array<vec3> border;
        border.push(vec3(-1.0f, 1.0f, 0.0f));
        border.push(vec3(1.0f, 1.0f, 0.0f));
        // Three parallel lists: the area, its border and its tolerance belong together by their
        // place in the lists.
        w.m_aFlattenAreas.push(area);
        w.m_aFlattenBlendAreas.push(border);
        w.m_aFlattenTolerances.push(0.5f);

        // The paths below go into list 3, so the cache must have at least four lists.
        ASSERT_GT(w.m_aPathCache.size(), 3);
        auto* cached = new PathCacheEntry();
        cached->pFrom = landEntry;
        cached->pTo = riverEntry;
        cached->flLength = 40.0f;
        cached->vBoxMin = vec2(0.0f, 0.0f);
        cached->vBoxMax = vec2(40.0f, 1.0f);
        pathPoint p;
        p.m_vPos = vec3(0.0f, 5.0f, 0.0f);
        cached->aPoints.push(p);
        p.m_vPos = vec3(40.0f, 5.0f, 0.0f);
        // Only the second point refers to an entity; the first was pushed before this was set.
        p.m_pEnt = store;
        cached->aPoints.push(p);
        auto* broken = new PathCacheEntry(); // its end node is gone: dropped
        broken->pFrom = riverEntry;
        // The broken path goes in ahead of the good one, so dropping it also has to move the good
        // one from place 1 to place 0.
        w.m_aPathCache[3].push(broken);
        w.m_aPathCache[3].push(cached);

        ASSERT_TRUE(writeSavedGame(w, wstr(u"layout.save")));
        const std::vector<char> written = layoutFileBytes(folder.path() / "save" / "layout.save");
        const fs::path scratch = folder.path() / "record.bin";

        byteDump d;
        d.text("version");
        d.i32(SAVE_VERSION);
        d.text("level04");
        d.i32(2);               // population: the settler and the one created this frame
        // That is 1,048,576 zero bytes: the picture keeps its full size even when there is nothing
        // to show.
        d.zeros(512 * 512 * 4); // no picture without a drawing context
        d.f64(0.375);
        d.i32(3);
        d.i32(460);
        d.v3(vec3(10.0f, 20.0f, 30.0f));
        d.v3(vec3(0.5f, 1.5f, 0.0f));
        d.f32(0.625f);
        d.f32(0.875f);
        d.i32(2);
        d.i32(7);
        for (bool o : overlays) d.flag(o);
        // Not set by the fixture: the value a fresh world holds.
        d.f32(-1.0f);
        d.flag(false);
        d.flag(true);

        ASSERT_EQ(w.m_aEnts.size(), 4) << "the trashed building is gone, the late citizen is in";
        EXPECT_FALSE(w.m_aEnts.contains(static_cast<ent::base*>(gone)));
        const ent::base* inOrder[4] = {store, field, settler, late};
        d.text("ents");
        d.i32(4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(w.m_aEnts[i], inOrder[i]);
            // The index is the place in the cleaned list: store 0, field 1, settler 2, late 3. The
            // references expected below rest on these numbers.
            EXPECT_EQ(inOrder[i]->m_iSaveIndex, i);
            ent::base* e = w.m_aEnts[i];
            d.text(e->getTypeName().c_str());
            // An entity is its type name and then its own record, with no length in between.
            d.bytes(recordOf(scratch, [&](archive& ar) { e->save(ar); }));
        }

        d.text("projects");
        d.i32(2);
        // The grain field's index, followed by the empty slot.
        d.i32(1);
        d.i32(-1);
        d.text("families");
        d.i32(1);
        d.bytes(recordOf(scratch, [&](archive& ar) { mourners->save(ar); }));
        d.text("walls");
        d.i32(1);
        d.bytes(recordOf(scratch, [&](archive& ar) { w.m_aWalls[0]->save(ar); }));
        d.text("nodes");
        // The buildings may have added nodes of their own; every node is
        // known by its place in the list.
        d.i32(w.m_aNodes.size());
        for (NavNode* n : w.m_aNodes) d.bytes(recordOf(scratch, [&](archive& ar) { n->save(ar); }));
        // Looked up, not assumed, since nodes other than the fixture's may be in the list.
        const int32_t land = w.m_aNodes.indexOf(landEntry);
        const int32_t river = w.m_aNodes.indexOf(riverEntry);
        d.text("doors");
        d.i32(0);
        d.text("road_links");
        d.i32(2);
        // A link is compared as 64 raw bytes of memory, including fields the fixture does not set.
        d.raw(&w.m_aLinks[0], 64);
        d.raw(&w.m_aLinks[1], 64);
        d.i32(1);
        d.raw(&w.m_aLinks[RoadLink::REGULAR_SLOTS], 64);
        d.text("chop_list");
        d.i32(1);
        d.i32(4);
        d.text("manual_chop_list");
        d.i32(2);
        d.i32(1);
        d.i32(2);
        d.text("placed_trees");
        d.i32(1);
        d.i32(2);
        d.v3(vec3(70.0f, 6.0f, 80.0f));
        d.f32(1.5f);
        d.f32(-30.0f);
        d.i32(0);
        d.i32(5); // its species' model
        d.i32(TreeInstance::CUT);
        // The harvested mark takes four bytes here, not the single byte of a flag.
        d.raw("\1\0\0\0", 4);
        d.i32(TreeInstance::CUT); // the class it is drawn as
        d.i32(9);
        d.i32(3);
        d.i32(7);
        // Orders: kind, client, taken, progress, animals needed, animals.
        d.text("orders");
        d.i32(1);
        d.i32(1);
        // The client is the grain field, entity 1; the last number of the order, 2, is the settler
        // in its animal list.
        d.i32(1);
        d.flag(true);
        d.f32(0.375f);
        d.i32(2);
        d.i32(1);
        d.i32(2);
        // Move requests: carrier, resource, amount, source, destination.
        d.i32(1);
        d.i32(1);
        d.i32(9);
        d.f32(2.5f);
        d.i32(0);
        d.i32(1);
        // Fishing spots: stock, node, position.
        d.i32(1);
        d.f32(0.5f);
        d.i32(river);
        d.v3(vec3(41.0f, 0.0f, 2.0f));
        // Soil zones: outline, deficits.
        d.i32(1);
        d.i32(3);
        d.v3(vec3(0.0f, 0.0f, 0.0f));
        d.v3(vec3(8.0f, 0.0f, 0.0f));
        d.v3(vec3(8.0f, 0.0f, 8.0f));
        d.v3(vec3(0.1f, 0.2f, 0.3f));
        d.i32(2); // messenger buttons: text and town
        // The quiet button: a text of length 0 and straight after it its town, 4.
        d.i32(0);
        d.i32(4);
        d.wide(u"Brenn");
        d.i32(6);
        for (int i = 0; i < 4; ++i) d.i32(0); // the world map of a map with no deals, trips or towns
        d.f32(12.5f);
        d.f32(-1.0f);
        d.v3(vec3(1.0f, 0.0f, 0.0f));
        d.f32(0.25f);
        d.f32(0.5f);
        d.v3(vec3(0.0f, 0.0f, 1.0f));
        d.f32(1.25f);
        d.f32(0.75f);
        d.f32(99.0f);
        d.f32(44.0f);
        // Wages, price factors, taxes, rent and treasury, in the order the fixture sets them.
        for (float v : {3.0f, 2.0f, 1.25f, 0.75f, 0.125f, 0.0625f, 0.25f, 0.5f, 1234.5f}) d.f32(v);
        d.i32(2); // the camp leader
        d.i32(3);
        // The 13 is written out, not taken from moneyStats::FIELDS, so a change in the number of
        // fields makes the test fail instead of following along.
        for (int i = 0; i < 13; ++i) d.f32(float(i) + 0.5f);
        d.i32(2);
        for (int i = 0; i < 13; ++i) d.f32(float(i) * 2.0f);
        d.i32(4);
        d.flag(true);
        d.flag(true);
        d.i32(5);
        d.i32(1);
        // The closing 0 is the family's place in the family list; the fixture sets it first, but
        // the file has it last.
        for (int32_t v : {11, 12, 1, 2, 1700, 1724, 0}) d.i32(v);
        // Twelve tables of one row, each a count and four values, 20 bytes apiece.
        for (int i = 0; i < 12; ++i) {
            d.i32(1);
            d.f32(float(i + 1));
            d.i32(i + 1);
            d.f32(float(i + 1) * 2.0f);
            d.f32(0.0f);
        }
        // One count serves the three parallel lists; the next 1 is the number of points in the
        // area, and the 2 after it the border's.
        d.i32(1);
        d.i32(1);
        d.v3(vec3(0.0f, 1.0f, 0.0f));
        d.i32(2);
        d.v3(vec3(-1.0f, 1.0f, 0.0f));
        d.v3(vec3(1.0f, 1.0f, 0.0f));
        d.f32(0.5f);
        d.i32(land);
        d.i32(river);
        d.i32(w.m_aPathCache.size());
        // Every list writes its count, empty ones included, so the position alone tells which list
        // a path belongs to.
        for (int list = 0; list < w.m_aPathCache.size(); ++list) {
            if (list != 3) {
                d.i32(0);
                continue;
            }
            d.i32(1);
            d.i32(land);
            d.i32(river);
            d.f32(40.0f);
            d.raw(&cached->vBoxMin, 8);
            d.raw(&cached->vBoxMax, 8);
            d.i32(2);
            d.v3(vec3(0.0f, 5.0f, 0.0f));
            // Each point carries two references after its position. The store, entity 0, appears
            // in the second of them at the second point.
            d.i32(-1);
            d.i32(-1);
            d.v3(vec3(40.0f, 5.0f, 0.0f));
            d.i32(-1);
            d.i32(0);
        }

        EXPECT_EQ(whereTheyDiffer(d.m_aBytes, written), "");
        // The order and the buttons are local objects declared after the world, so they are
        // destroyed before it; the lists must let go of them first.
        w.m_aOrders.clear();
        w.m_aMessengerButtons.clear();
        ASSERT_EQ(w.m_aPathCache[3].size(), 1) << "the path with no end is dropped from the cache";
        EXPECT_EQ(w.m_aPathCache[3][0], cached);
    }
    gUserDirectory = previousUser;
}

} // namespace
