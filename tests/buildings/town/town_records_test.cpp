/*
 * Checks that town buildings come out of the catalogue as the right class, that their variants set
 * names, seats and parts, and that their records survive saving and loading. The record tests
 * share one pattern: a townRecordRoom spawns a building, save numbers the world and returns the
 * record's bytes, and load builds a second object from them in the same world. Saving that second
 * object must give the same bytes again. The last two tests damage the input instead, with values
 * out of range and with records cut short, and expect a repaired value or an exception.
 */
#include <gtest/gtest.h>

#include <memory>

#include "buildings/catalogue.h"
#include "buildings/entity_creators.h"
#include "buildings/town/building_bench.h"
#include "buildings/town/building_chapel.h"
#include "buildings/town/building_church.h"
#include "buildings/town/building_construction_office.h"
#include "buildings/town/building_fence.h"
#include "buildings/town/building_gazebo.h"
#include "buildings/town/building_grave.h"
#include "ent/building_part.h"
#include "tests/support/captured_log.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::building;

struct kindRow {
    const char* kind;
    const char* typeName; // after init with the kind's default variant
};

// The part after the dash comes from the variant or model the building ends up with; the gazebo,
// grave and construction office have a bare name at their defaults.
const kindRow kTownKinds[] = {
    {"building_bench", "building_bench-building_bench"},
    {"building_gazebo", "building_gazebo"},
    {"building_grave", "building_grave"},
    {"building_chapel", "building_chapel-building_small_chapel1"},
    {"building_church", "building_church-building_church1"},
    {"building_construction_office", "building_construction_office"},
    {"building_fence", "building_fence-fence4"},
};

// Spreads the seats' nodes 8 apart and stamps seat i with 100 + i, so seat 1 holds 101 and a
// record that mixed up its seats would show it.
void makeSeatNodes(townRecordRoom& room, ent::building_bench& b)
{
    for (int i = 0; i < b.m_aSeats.size(); ++i) {
        b.m_aSeats[i].m_pNode = room.hw.addNode(vec3(float(i) * 8.0f, 0.0f, 0.0f));
        b.m_aSeats[i].m_flLastUsed = 100.0f + float(i);
    }
}

} // namespace

TEST(TownRecords, EveryKindComesFromTheCatalogueWithItsClassAndTypeName)
{
    headlessMapView hw;
    // The catalogue has to be built before createCatalogueEntity can look a kind up in it.
    buildEntityCatalogue();
    for (const kindRow& row : kTownKinds) {
        // These entities are not spawned into the world, so the unique_ptr owns each one and frees
        // it at the end of its turn.
        std::unique_ptr<ent::base> made(createCatalogueEntity(str(row.kind)));
        ASSERT_NE(made, nullptr) << row.kind;
        EXPECT_STREQ(made->className(), row.kind);
        auto* b = dynamic_cast<building*>(made.get());
        ASSERT_NE(b, nullptr) << row.kind;
        // A fence takes its look from a model file instead of from init; the extension is dropped,
        // so fence4.tst ends in the type name building_fence-fence4.
        if (auto* fence = dynamic_cast<ent::building_fence*>(b))
            fence->setFenceModel(str("fence4.tst"));
        else
            b->init();
        // Runs after the variant or model is settled, because the type name is built from it.
        b->setTypeName();
        EXPECT_STREQ(b->m_sTypeName.c_str(), row.typeName);
        EXPECT_EQ(b->m_iMaxLaborers, 0) << row.kind;
    }
}

TEST(TownRecords, VariantsGiveTheirTypeNamesSeatsAndSettings)
{
    headlessMapView hw;
    const struct {
        int variant;
        bool gazebo;
        const char* typeName;
        int seats;
        bool noConstruction;
    } rows[] = {
        {-1, false, "building_bench-building_bench", 3, true},   {1, false, "building_bench-building_bench", 3, true},
        {2, false, "building_bench-building_bench2", 3, true},   {1, true, "building_gazebo", 6, false},
        {2, true, "building_gazebo-building_gazebo2", 6, false},
    };
    // Variants -1 and 1 give the same bench, so -1 stands for the default. The gazebo is handled
    // through a building_bench pointer, which also shows that setVariant, setTypeName and isBench
    // work for it that way.
    for (const auto& row : rows) {
        std::unique_ptr<ent::building_bench> b(row.gazebo ? new ent::building_gazebo() : new ent::building_bench());
        b->setVariant(row.variant);
        b->setTypeName();
        EXPECT_STREQ(b->m_sTypeName.c_str(), row.typeName);
        EXPECT_EQ(b->m_aSeats.size(), row.seats);
        EXPECT_EQ(b->m_bNoConstruction, row.noConstruction);
        EXPECT_EQ(b->m_aParts.size(), 1);
        EXPECT_TRUE(b->isBench());
        // Setting the variant again keeps one model part.
        b->setVariant(row.variant);
        EXPECT_EQ(b->m_aParts.size(), 1);
    }
}

// Equal bytes alone would not reveal a field that save leaves out, so each building also has some
// fields compared directly after the load.
TEST(TownRecords, RecordsComeBackByteForByte)
{
    townRecordRoom room;

    auto* logBench = room.hw.spawn(new ent::building_bench());
    logBench->setVariant(ent::building_bench::LOG_BENCH);
    logBench->setTypeName();
    makeSeatNodes(room, *logBench);
    const std::vector<char> benchBytes = room.save(*logBench);
    auto* bench2 = room.load<ent::building_bench>(benchBytes);
    EXPECT_EQ(bench2->m_iVariant, ent::building_bench::LOG_BENCH);
    ASSERT_EQ(bench2->m_aSeats.size(), 3);
    // The loaded seat must point at the very same node object: load resolves node references
    // against the list of the world the record was saved from.
    EXPECT_EQ(bench2->m_aSeats[2].m_pNode, logBench->m_aSeats[2].m_pNode);
    EXPECT_EQ(bench2->m_aSeats[1].m_flLastUsed, 101.0f);
    bench2->setTypeName();
    EXPECT_STREQ(bench2->m_sTypeName.c_str(), "building_bench-building_bench");
    EXPECT_EQ(room.save(*bench2), benchBytes);

    auto* gazebo = room.hw.spawn(new ent::building_gazebo());
    gazebo->setVariant(2);
    makeSeatNodes(room, *gazebo);
    const std::vector<char> gazeboBytes = room.save(*gazebo);
    auto* gazebo2 = room.load<ent::building_gazebo>(gazeboBytes);
    EXPECT_EQ(gazebo2->m_aSeats.size(), 6);
    EXPECT_EQ(room.save(*gazebo2), gazeboBytes);

    // Runs once for a free plot, whose model stays -1 and death year 0, and once for a taken one
    // with its details filled in.
    for (bool taken : {false, true}) {
        auto* plot = room.hw.spawn(new ent::building_grave());
        if (taken) {
            plot->m_iGraveModel = 7;
            plot->m_iFirstName = 3;
            plot->m_iSurname = 4;
            plot->m_iSex = 0;
            plot->m_iBirthYear = 1700;
            plot->m_iDeathYear = 1760;
            // init comes after the fields are set by hand, the same order load keeps, so the parts
            // can follow the grave's model.
            plot->init();
        }
        const std::vector<char> bytes = room.save(*plot);
        auto* plot2 = room.load<ent::building_grave>(bytes);
        EXPECT_EQ(plot2->m_iGraveModel, taken ? 7 : -1);
        EXPECT_EQ(plot2->m_iDeathYear, taken ? 1760 : 0);
        ASSERT_EQ(plot2->m_aParts.size(), 2);
        // Exactly one of the two parts shows: part 0 on a free plot, part 1 on a taken one.
        EXPECT_EQ(plot2->m_aParts[0]->m_bVisible, !taken);
        EXPECT_EQ(plot2->m_aParts[1]->m_bVisible, taken);
        EXPECT_EQ(room.save(*plot2), bytes);
    }

    auto* chapel = room.hw.spawn(new ent::building_chapel());
    // Uses up the place so that the record has to carry 0; the range test below shows that 1 is
    // the most a chapel may hold.
    chapel->takeFreePlace();
    const std::vector<char> chapelBytes = room.save(*chapel);
    auto* chapel2 = room.load<ent::building_chapel>(chapelBytes);
    EXPECT_EQ(chapel2->getFreePlaces(), 0);
    EXPECT_EQ(room.save(*chapel2), chapelBytes);

    auto* fence = room.hw.spawn(new ent::building_fence());
    fence->setFenceModel(str("fence_wood4x15.tst"));
    fence->m_vPos = vec3(10.0f, 0.0f, 10.0f);
    // The end point is given to the section alone, yet the loaded fence's own m_vEnd.x is expected
    // to be 90 as well.
    fence->m_aFenceSections[0].place(fence->m_vPos, vec3(90.0f, 0.001f, 10.0f));
    const std::vector<char> fenceBytes = room.save(*fence);
    auto* fence2 = room.load<ent::building_fence>(fenceBytes);
    EXPECT_STREQ(fence2->m_sVariant.c_str(), "fence_wood4x15");
    EXPECT_FLOAT_EQ(fence2->m_vEnd.x, 90.0f);
    EXPECT_EQ(fence2->m_aFenceSections.size(), 1);
    EXPECT_EQ(room.save(*fence2), fenceBytes);
}

TEST(TownRecords, OutOfRangeValuesAreRepairedWithAWarning)
{
    townRecordRoom room;
    auto* plot = room.hw.spawn(new ent::building_grave());
    plot->m_iGraveModel = 40;
    const std::vector<char> plotBytes = room.save(*plot);
    ent::building_grave* plot2 = nullptr;
    // The load runs inside the capture, so the warning it logs lands in plotLog while the lambda
    // hands the loaded grave out through plot2.
    const std::string plotLog = capturedLogOf([&] { plot2 = room.load<ent::building_grave>(plotBytes); });
    EXPECT_NE(plotLog.find("WARNING"), std::string::npos);
    EXPECT_EQ(plot2->m_iGraveModel, 0);

    // Free places are pulled to the nearer end of 0 to 1: -3 becomes 0 and 5 becomes 1. The
    // grave's model 40 above falls back to 0 instead.
    for (int places : {-3, 5}) {
        auto* chapel = room.hw.spawn(new ent::building_chapel());
        chapel->m_iFreePlaces = places;
        const std::vector<char> bytes = room.save(*chapel);
        ent::building_chapel* chapel2 = nullptr;
        const std::string log = capturedLogOf([&] { chapel2 = room.load<ent::building_chapel>(bytes); });
        EXPECT_NE(log.find("WARNING"), std::string::npos);
        EXPECT_EQ(chapel2->m_iFreePlaces, places < 0 ? 0 : 1);
    }
}

TEST(TownRecords, ACutRecordFailsCleanlyAtEveryLength)
{
    townRecordRoom room;
    auto* bench = room.hw.spawn(new ent::building_gazebo());
    bench->setVariant(1);
    makeSeatNodes(room, *bench);
    auto* plot = room.hw.spawn(new ent::building_grave());
    auto* fence = room.hw.spawn(new ent::building_fence());
    fence->setFenceModel(str("fence4.tst"));
    auto* chapel = room.hw.spawn(new ent::building_chapel());

    // Steps by 7 while more than 64 bytes are left and by 1 after that. For 100 bytes the cuts are
    // 0, 7, 14, 21, 28, 35, 42, then 43 to 99; the whole record is not tried, and cut 0 is an
    // empty file.
    const auto cutEverywhere = [&](const std::vector<char>& whole, auto loadOne) {
        // The base record is long; every tail byte and a spread of the rest.
        const int n = static_cast<int>(whole.size());
        for (int cut = 0; cut < n; cut += (n - cut > 64 ? 7 : 1)) {
            const std::vector<char> part(whole.begin(), whole.begin() + cut);
            // load adds its object to the world after reading and resolving have succeeded, and
            // deletes it when either throws, so a refused record leaves the entity list as it was
            // for the next cut.
            EXPECT_ANY_THROW(loadOne(part)) << "cut at " << cut << " of " << n;
        }
    };
    cutEverywhere(room.save(*bench), [&](const std::vector<char>& b) { room.load<ent::building_gazebo>(b); });
    cutEverywhere(room.save(*plot), [&](const std::vector<char>& b) { room.load<ent::building_grave>(b); });
    cutEverywhere(room.save(*fence), [&](const std::vector<char>& b) { room.load<ent::building_fence>(b); });
    cutEverywhere(room.save(*chapel), [&](const std::vector<char>& b) { room.load<ent::building_chapel>(b); });
}
