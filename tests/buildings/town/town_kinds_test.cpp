/*
 * Covers what sets the town's building kinds apart: the values each has once made by name, and how
 * the kinds with their own saved fields write and read them. Records go through files in a
 * temporary folder, and references in them are resolved against the entity list of the world
 * passed in. Reading the same record against another world is therefore how a lost reference is
 * staged. The last test shortens records byte by byte and expects each read to throw.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "buildings/town/building_arc.h"
#include "buildings/town/building_camp_center.h"
#include "buildings/town/building_primary_school.h"
#include "buildings/town/building_rada.h"
#include "ent/citizen.h"
#include "tests/buildings/town/town_world.h"
#include "world/map_view.h"

namespace {

using townTest::make;

// What each kind is set to by its creator and init.
TEST(TownKinds, EachKindComesFromItsCreatorWithItsValues)
{
    // A row holds the kind's name and then the expected members in the order of the checks below.
    // For building_hospital that means no construction, hiring shown, storage kept, two workers at
    // most and no manager.
    const struct {
        const char* kind;
        bool noConstruction, showHiring, noStorage;
        int maxWorkers;
        bool hasManager;
    } rows[] = {
        {"building_rada", false, false, true, 1, true},
        {"building_camp_center", true, false, false, 0, true},
        {"building_primary_school", false, false, false, 0, true},
        {"building_hospital", true, true, false, 2, false},
        {"building_camp_hover", false, true, false, 0, false},
        {"building_camp_fire", true, false, true, 0, false},
        {"building_camp_storage", true, false, false, 0, false},
        {"building_message_board", true, true, false, 0, false},
        {"building_prop", true, true, false, 0, false},
        {"building_cityprop", true, true, false, 0, false},
        {"building_stones", true, true, false, 0, false},
        {"building_well03", true, true, false, 0, false},
        {"building_arc", true, false, true, 0, false},
        {"building_bell_post", true, false, true, 0, false},
        {"building_birdhouse", true, false, true, 0, false},
        {"building_paved_road", false, true, false, 0, false},
        {"building_road", false, true, false, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        // A fresh world for each row keeps one kind's building from affecting the next.
        headlessMapView hw;
        ent::building* b = make(hw, row.kind);
        ASSERT_NE(b, nullptr);
        // Both sides are wrapped in str so that the text is compared, not the addresses of two
        // character arrays.
        EXPECT_EQ(str(b->className()), str(row.kind));
        EXPECT_EQ(b->m_bNoConstruction, row.noConstruction);
        EXPECT_EQ(b->m_bShowHiring, row.showHiring);
        EXPECT_EQ(b->m_bNoStorage, row.noStorage);
        EXPECT_EQ(b->m_iMaxWorkers, row.maxWorkers);
        EXPECT_EQ(b->m_bHasManager, row.hasManager);
    }
}

TEST(TownKinds, TheCampCentreKeepsItsDepartmentThroughASaveAndMakesANewOneWhenLost)
{
    tempFolder folder;
    headlessMapView hw;
    auto* centre = make<ent::building_camp_center>(hw, "building_camp_center");
    centre->m_eState = ent::building::ACTIVE;
    // The department is made by update in the ACTIVE state, not by the creator. Merging then puts
    // it into the world's entity list, where the record's index can find it.
    centre->update();
    hw.world().mergeNewEntities();
    ent::building* department = centre->m_pConstructionDepartment;
    ASSERT_NE(department, nullptr);
    const std::vector<char> record = townTest::recordOf(*centre, hw.world(), folder.path() / "centre.rec");

    ent::building_camp_center loaded;
    townTest::readRecord(loaded, hw.world(), folder.path() / "centre.rec");
    // The same pointer is expected, not an equal copy: the reference must lead back to the
    // department already in this world.
    EXPECT_EQ(loaded.m_pConstructionDepartment, department);
    // Writing the loaded centre again must give the same bytes, which also covers fields not
    // compared one by one.
    EXPECT_EQ(townTest::recordOf(loaded, hw.world(), folder.path() / "again.rec"), record);

    // Read where the department's index names nobody.
    headlessMapView bare;
    ent::building_camp_center orphan;
    townTest::readRecord(orphan, bare.world(), folder.path() / "centre.rec");
    // A reference that cannot be resolved must become null, because the next update decides from
    // that whether to make a department.
    EXPECT_EQ(orphan.m_pConstructionDepartment, nullptr);
    orphan.m_eState = ent::building::ACTIVE;
    orphan.update();
    EXPECT_NE(orphan.m_pConstructionDepartment, nullptr) << "it makes a new one";
}

TEST(TownKinds, AHallReadBackIsTheSmallHallWhateverItsRecordSaid)
{
    tempFolder folder;
    headlessMapView hw;
    auto* hall = make<ent::building_rada>(hw, "building_rada");
    hall->m_sModelName = str("building_rada_big");
    // The returned bytes are ignored here; the call is made for the file it writes, which the
    // loaded hall then reads.
    townTest::recordOf(*hall, hw.world(), folder.path() / "hall.rec");
    ent::building_rada loaded;
    townTest::readRecord(loaded, hw.world(), folder.path() / "hall.rec");
    EXPECT_EQ(loaded.m_sModelName, str("building_rada_small"));
    // With the original's model name set to the small hall as well, equal records show that the
    // name was the one thing the load changed.
    hall->m_sModelName = str("building_rada_small");
    EXPECT_EQ(townTest::recordOf(loaded, hw.world(), folder.path() / "a.rec"),
              townTest::recordOf(*hall, hw.world(), folder.path() / "b.rec"));
}

// Every cut of the kinds' own fields, and a spread of cuts through the
// framework's record, stops the read with an error and nothing worse.
TEST(TownKinds, CutRecordsAreRefusedCleanly)
{
    tempFolder folder;
    headlessMapView hw;
    auto* school = make<ent::building_primary_school>(hw, "building_primary_school");
    // Pupils give the school's own part of the record some list entries, so cuts fall inside them
    // too.
    for (int i = 0; i < 3; ++i) school->m_aPupils.push(hw.spawn(new ent::citizen()));
    auto* centre = make<ent::building_camp_center>(hw, "building_camp_center");
    auto* hall = make<ent::building_rada>(hw, "building_rada");
    auto* arch = make<ent::building_arc>(hw, "building_arc");
    const struct {
        ent::building* original;
        // Makes a new object for each cut, since a read that stops halfway leaves its object
        // partly filled.
        std::function<ent::building*()> fresh;
    } kinds[] = {
        {school, [] { return new ent::building_primary_school(); }},
        {centre, [] { return new ent::building_camp_center(); }},
        {hall, [] { return new ent::building_rada(); }},
        {arch, [] { return new ent::building_arc(); }},
    };
    ent::building plain;
    // The length of a plain building's record tells roughly where the kinds' own fields begin.
    const size_t frameworkSize = townTest::recordOf(plain, hw.world(), folder.path() / "plain.rec").size();
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.original->className());
        const std::vector<char> whole = townTest::recordOf(*k.original, hw.world(), folder.path() / "whole.rec");
        ASSERT_GT(whole.size(), frameworkSize);
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            // From eight bytes before the kind's own fields every cut is tried; earlier, one in
            // 61. With a framework size of 500 those are 0, 61 and so on up to 488, then each from
            // 492. Adding 8 to cut, instead of subtracting it from the unsigned size, avoids
            // wrapping round for a small record.
            if (cut + 8 < frameworkSize && cut % 61 != 0) continue;
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before the archive opens the same file.
            std::ofstream(folder.path() / "cut.rec", std::ios::binary | std::ios::trunc)
                .write(whole.data(), static_cast<std::streamsize>(cut));
            // The owner frees the half-read object after each cut, so destroying it in that state
            // is exercised as well.
            std::unique_ptr<ent::building> into(k.fresh());
            archive in(townTest::widePath(folder.path() / "cut.rec"), FILE_READ);
            in.setEntList(&hw.world().m_aEnts);
            EXPECT_ANY_THROW(into->load(in)) << "cut at " << cut;
        }
    }
    // The list holds plain pointers to citizens of hw, so it is emptied before that world goes
    // away.
    school->m_aPupils.clear();
}

} // namespace
