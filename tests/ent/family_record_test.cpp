/*
 * Checks that a family survives saving and loading, and that its links to citizens and buildings
 * are right afterwards. A shared fixture fills one family, saves it through an archive to a
 * temporary file and loads it into a second family against the same entity list, so restored
 * pointers can be compared with the originals. References travel as save indices: the record is
 * read first, then the archive resolves them, and relinking is a separate call after that. Other
 * tests write older layouts, cut the record short or patch bytes in the file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "tests/ent/test_helpers.h"
#include "tests/support/captured_log.h"
#include "tests/support/headless_world.h"
#include "tests/support/temp_path.h"

namespace {

// A household with someone in every role, a dwelling and a tent behind it.
struct savedFamilyWorld {
    headlessWorld h;
    ent::building* house = h.spawn(new ent::building());
    ent::building* tent = h.spawn(new ent::building());
    ent::citizen* c[10];
    ent::family f;

    // The times and sums run from 1 to 11 in the order they are stored, so two neighbours swapped
    // by the reader show up as a mismatch.
    savedFamilyWorld()
    {
        // Five surnames make rows 0 to 4 valid: row 3 below loads unchanged, while row 9 in the
        // damaged-values test is out of range.
        h.world().m_aSurnames.resize(5);
        for (auto*& p : c) p = h.spawn(new ent::citizen());
        f.m_pHusband = c[0];
        f.m_pWife = c[1];
        f.m_aChildren = {c[2], c[3]};
        f.m_aHusbandParents = {c[4]};
        f.m_aWifeParents = {c[5]};
        f.m_aChildrenMovedOut = {c[6]};
        f.m_aHusbandSiblings = {c[7]};
        f.m_aWifeSiblings = {c[8]};
        // Eight members: c[6] has moved out and is listed elsewhere, and c[9] has no role at all.
        f.m_aMembers = {c[0], c[1], c[2], c[3], c[4], c[5], c[7], c[8]};
        f.m_iSurname = 3;
        f.m_pDwelling = house;
        f.m_bInTent = true;
        f.m_bMovingOut = true;
        f.m_iMoveOutReason = 5;
        f.m_pOldDwelling = tent;
        f.m_flMoney = 123.5f;
        f.m_flNextBirthTime = 40000.0f;
        f.m_flLastFood = 1.0f;
        f.m_flLastWater = 2.0f;
        f.m_flLastFirewood = 3.0f;
        f.m_flLastClothes = 4.0f;
        f.m_flLastWarmClothes = 5.0f;
        f.m_flLastShoes = 6.0f;
        f.m_flSpentThisMonth = 7.0f;
        f.m_flSpentLastMonth = 8.0f;
        f.m_flIncomeThisMonth = 9.0f;
        f.m_flIncomeLastMonth = 10.0f;
        f.m_flRandomValue = 0.25f;
        f.m_flCreationTime = 11.0f;
        f.m_iPlannedChildren = 4;
        f.m_bFewChildren = true;
        f.m_bValuesEducation = true;
        f.m_flHouseholdFactor = 0.75f;
        // A save index is the entity's position in m_aEnts, so it has to be given after the last
        // spawn. load() hands the same list to the archive, which turns the index back into a
        // pointer.
        for (int i = 0; i < h.world().m_aEnts.size(); ++i) h.world().m_aEnts[i]->m_iSaveIndex = i;
    }

    // Takes the writer as a function, so one helper serves a whole record, an older layout or a
    // bare count. A failed ASSERT leaves this helper but not the calling test.
    void save(const std::string& path, const std::function<void(archive&)>& write)
    {
        archive out(widePath(path), FILE_WRITE);
        write(out);
        ASSERT_TRUE(out.close());
    }

    // Reads one record as the loader does; throws what the record throws.
    void load(const std::string& path, ent::family& into, int32_t version = SAVE_VERSION)
    {
        archive in(widePath(path), FILE_READ_LOOSE);
        // Must be set before the family loads, because the version decides which fields are
        // expected.
        in.m_iVersion = version;
        in.setEntList(&h.world().m_aEnts);
        into.load(in);
        in.resolveRefs();
        // Bytes left over mean that reader and writer disagree about the layout, even when the
        // fields read so far look right.
        EXPECT_TRUE(in.atEnd());
    }
};

// An older record, written field by field as that version had it.
void writeOldRecord(archive& out, const savedFamilyWorld& w, int32_t version)
{
    auto refs = [&](const chunk_array<ent::citizen*>& list) { out.writeEntRefArray(list); };
    const ent::family& f = w.f;
    refs(f.m_aMembers);
    out.writeEntRef(static_cast<ent::base*>(f.m_pHusband));
    out.writeEntRef(static_cast<ent::base*>(f.m_pWife));
    refs(f.m_aChildren);
    refs(f.m_aHusbandParents);
    refs(f.m_aWifeParents);
    // The thresholds are inclusive: a 349 record lacks this group and a 350 record has it. The
    // order of the writes is the format itself, so moving one shifts whatever is read after it.
    if (version >= 350) {
        refs(f.m_aChildrenMovedOut);
        refs(f.m_aHusbandSiblings);
        refs(f.m_aWifeSiblings);
    }
    out.writeInt(f.m_iSurname);
    out.writeEntRef(static_cast<ent::base*>(f.m_pDwelling));
    out.writeBool(f.m_bInTent);
    out.writeBool(f.m_bMovingOut);
    if (version >= 350) out.writeInt(f.m_iMoveOutReason);
    out.writeEntRef(static_cast<ent::base*>(f.m_pOldDwelling));
    out.writeInt(f.m_flMoney);
    out.writeInt(f.m_flNextBirthTime);
    out.writeInt(f.m_flLastFood);
    out.writeInt(f.m_flLastWater);
    if (version >= 350) out.writeInt(f.m_flLastFirewood);
    // This group sits between two that came in at 350, so a gate follows a field's place in the
    // record and not its age.
    if (version >= 440) {
        out.writeInt(f.m_flLastClothes);
        out.writeInt(f.m_flLastWarmClothes);
        out.writeInt(f.m_flLastShoes);
    }
    if (version >= 350) {
        out.writeInt(f.m_flSpentThisMonth);
        out.writeInt(f.m_flSpentLastMonth);
    }
    if (version >= 450) {
        out.writeInt(f.m_flIncomeThisMonth);
        out.writeInt(f.m_flIncomeLastMonth);
    }
    out.writeInt(f.m_flRandomValue);
    out.writeInt(f.m_flCreationTime);
    out.writeInt(f.m_iPlannedChildren);
    out.writeBool(f.m_bFewChildren);
    if (version >= 350) out.writeBool(f.m_bValuesEducation);
    if (version >= 470) out.writeInt(f.m_flHouseholdFactor);
}

} // namespace

// Both families refer to entities of one world, so pointer equality is the right check for
// restored references. Comparing vectors also proves that the order within a list is kept.
TEST(FamilyRecord, EveryFieldAndListSurvivesARoundTrip)
{
    savedFamilyWorld w;
    const std::string path = processTempFile("vadrel_family_record", "family.save");
    w.save(path, [&](archive& out) { w.f.save(out); });
    ent::family b;
    w.load(path, b);
    const ent::family& a = w.f;
    EXPECT_EQ(b.m_aMembers.toVector(), a.m_aMembers.toVector());
    EXPECT_EQ(b.m_aChildren.toVector(), a.m_aChildren.toVector());
    EXPECT_EQ(b.m_aHusbandParents.toVector(), a.m_aHusbandParents.toVector());
    EXPECT_EQ(b.m_aWifeParents.toVector(), a.m_aWifeParents.toVector());
    EXPECT_EQ(b.m_aChildrenMovedOut.toVector(), a.m_aChildrenMovedOut.toVector());
    EXPECT_EQ(b.m_aHusbandSiblings.toVector(), a.m_aHusbandSiblings.toVector());
    EXPECT_EQ(b.m_aWifeSiblings.toVector(), a.m_aWifeSiblings.toVector());
    EXPECT_EQ(b.m_pHusband, w.c[0]);
    EXPECT_EQ(b.m_pWife, w.c[1]);
    EXPECT_EQ(b.m_iSurname, 3);
    EXPECT_EQ(b.m_pDwelling, w.house);
    EXPECT_EQ(b.m_pOldDwelling, w.tent);
    EXPECT_TRUE(b.m_bInTent);
    EXPECT_TRUE(b.m_bMovingOut);
    EXPECT_EQ(b.m_iMoveOutReason, 5);
    EXPECT_EQ(b.m_flMoney, 123.5f);
    EXPECT_EQ(b.m_flNextBirthTime, 40000.0f);
    const float times[] = {b.m_flLastFood,        b.m_flLastWater,       b.m_flLastFirewood,   b.m_flLastClothes,
                           b.m_flLastWarmClothes, b.m_flLastShoes,       b.m_flSpentThisMonth, b.m_flSpentLastMonth,
                           b.m_flIncomeThisMonth, b.m_flIncomeLastMonth, b.m_flCreationTime};
    // The array follows the fixture's values: index 0 is the food time 1, index 10 the creation
    // time 11.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(times[i], float(i + 1)) << i;
    EXPECT_EQ(b.m_flRandomValue, 0.25f);
    EXPECT_EQ(b.m_iPlannedChildren, 4);
    EXPECT_TRUE(b.m_bFewChildren);
    EXPECT_TRUE(b.m_bValuesEducation);
    EXPECT_EQ(b.m_flHouseholdFactor, 0.75f);
}

// Each older record stops at its own fields; the ones it lacks keep their defaults.
TEST(FamilyRecord, OlderVersionsReadOnlyTheirFields)
{
    struct gate {
        int32_t version;
        bool siblings, clothes, income, householdFactor;
    };
    // Starts just below the first threshold, then takes each threshold itself. The siblings flag
    // also stands for the departure reason, firewood and education fields, which share the gate at
    // 350.
    const gate gates[] = {{349, false, false, false, false},
                          {350, true, false, false, false},
                          {440, true, true, false, false},
                          {450, true, true, true, false},
                          {470, true, true, true, true}};
    for (const gate& g : gates) {
        SCOPED_TRACE(g.version);
        savedFamilyWorld w;
        const std::string path = processTempFile("vadrel_family_record", "old.save");
        w.save(path, [&](archive& out) { writeOldRecord(out, w, g.version); });
        ent::family b;
        // Set before loading to show whether the field was touched: 0.5 must remain below version
        // 470 and give way to 0.75 from there on.
        b.m_flHouseholdFactor = 0.5f;
        w.load(path, b, g.version);
        EXPECT_EQ(b.m_aMembers.size(), 8);
        EXPECT_EQ(b.m_aHusbandSiblings.size(), g.siblings ? 1 : 0);
        EXPECT_EQ(b.m_iMoveOutReason, g.siblings ? 5 : 0);
        EXPECT_EQ(b.m_flLastFirewood, g.siblings ? 3.0f : 0.0f);
        EXPECT_EQ(b.m_bValuesEducation, g.siblings);
        EXPECT_EQ(b.m_flLastShoes, g.clothes ? 6.0f : 0.0f);
        EXPECT_EQ(b.m_flIncomeLastMonth, g.income ? 10.0f : 0.0f);
        EXPECT_EQ(b.m_flHouseholdFactor, g.householdFactor ? 0.75f : 0.5f);
        // These two lie behind the gated groups in the record, so a field wrongly taken or skipped
        // earlier would make them read the wrong bytes.
        EXPECT_EQ(b.m_iPlannedChildren, 4);
        EXPECT_EQ(b.m_flCreationTime, 11.0f);
    }
}

// The bad values are saved as they are and repaired on loading. Row 9 of five surnames becomes -1
// and departure reason 12 becomes 0, and the rest of the record is still read to its end.
TEST(FamilyRecord, DamagedValuesAreRepairedWithAWarning)
{
    savedFamilyWorld w;
    w.f.m_iSurname = 9;
    w.f.m_iMoveOutReason = 12;
    const std::string path = processTempFile("vadrel_family_record", "damaged.save");
    w.save(path, [&](archive& out) { w.f.save(out); });
    ent::family b;
    const std::string log = capturedLogOf([&] { w.load(path, b); });
    EXPECT_EQ(b.m_iSurname, -1);
    EXPECT_EQ(b.m_iMoveOutReason, 0);
    EXPECT_NE(log.find("WARNING: family surname row 9"), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: family departure reason 12"), std::string::npos) << log;
}

// A count beyond the game's entities or the bytes left stops the read
// before anything is allocated.
TEST(FamilyRecord, ListCountsAreCheckedBeforeUse)
{
    // The world holds 12 entities, two buildings and ten citizens, so 13 is one too many. With
    // four bytes per reference, 1 << 30 entries make 2^32 bytes, which would wrap to 0 in 32-bit
    // arithmetic.
    for (int32_t count : {-1, 13, 1 << 30}) {
        SCOPED_TRACE(count);
        savedFamilyWorld w;
        const std::string path = processTempFile("vadrel_family_record", "count.save");
        w.save(path, [&](archive& out) { out.writeInt(count); });
        ent::family b;
        EXPECT_THROW(capturedLogOf([&] { w.load(path, b); }), int);
        EXPECT_TRUE(b.m_aMembers.isEmpty());
    }
    // As many as the world holds but more than the file does.
    savedFamilyWorld w;
    const std::string path = processTempFile("vadrel_family_record", "short.save");
    w.save(path, [&](archive& out) {
        // 12 passes the entity limit, but twelve references need 48 bytes and just one of four
        // bytes follows.
        out.writeInt(12);
        out.writeInt(0);
    });
    ent::family b;
    EXPECT_THROW(w.load(path, b), int);
}

// relink() has to take a member out of its former family before claiming it, or the citizen would
// be listed in two. c[3] is member and child of the other family and must leave both lists there,
// while c[9], whom this family does not list, stays.
TEST(FamilyRelink, MembersPointBackAndLeaveTheirOldFamilyFirst)
{
    savedFamilyWorld w;
    ent::family other;
    other.m_aMembers = {w.c[3], w.c[9]};
    other.m_aChildren = {w.c[3]};
    w.c[3]->m_pFamily = &other;
    w.f.relink();
    for (ent::citizen* m : w.f.m_aMembers) EXPECT_EQ(m->m_pFamily, &w.f);
    // A child who has moved out is not a member, so the link back runs through m_pParentFamily.
    EXPECT_EQ(w.c[6]->m_pParentFamily, &w.f);
    EXPECT_EQ(other.m_aMembers.toVector(), std::vector<ent::citizen*>{w.c[9]});
    EXPECT_TRUE(other.m_aChildren.isEmpty());
    EXPECT_EQ(w.house->m_pFamily, &w.f);
    // relink() also plans the next household time, 1 to 3 units after the current game time.
    EXPECT_GE(w.f.m_flNextHouseholdTime, w.h.world().getGameTime() + 1.0);
    EXPECT_LE(w.f.m_flNextHouseholdTime, w.h.world().getGameTime() + 3.0);
}

// A damaged save names a tent as a child, a house as the wife and a citizen
// as the dwelling: the references are dropped when they are resolved, with a
// warning, and never reach the family as citizens or buildings.
TEST(FamilyRelink, ReferencesOfTheWrongKindAreDropped)
{
    savedFamilyWorld w;
    const std::string path = processTempFile("vadrel_family_record", "kinds.save");
    w.save(path, [&](archive& out) { w.f.save(out); });
    std::vector<char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Members (count and 8), husband, wife, children (count and 2), five
    // lists of one, the surname, the dwelling.
    const size_t wifeAt = 4 + 8 * 4 + 4, secondChildAt = wifeAt + 4 + 4 + 4, dwellingAt = secondChildAt + 4 + 5 * 8 + 4;
    // Each patch replaces one stored index with that of an entity of another kind. The offsets
    // come to 40 for the wife (4 + 32 + 4), 52 for the second child (40 + 12) and 100 for the
    // dwelling (52 + 4 + 40 + 4).
    const struct {
        size_t at;
        ent::base* was;
        ent::base* now;
    } patches[] = {{wifeAt, w.c[1], w.house}, {secondChildAt, w.c[3], w.tent}, {dwellingAt, w.house, w.c[0]}};
    for (const auto& p : patches) {
        int32_t stored;
        std::memcpy(&stored, bytes.data() + p.at, 4);
        // Proves that the offset hits the intended reference before it is overwritten. If the
        // layout changes, the test stops here.
        ASSERT_EQ(stored, p.was->m_iSaveIndex) << p.at;
        std::memcpy(bytes.data() + p.at, &p.now->m_iSaveIndex, 4);
    }
    // The stream is a temporary, so it is flushed and closed when this statement ends, before
    // load() opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    ent::family b;
    const std::string log = capturedLogOf([&] {
        w.load(path, b);
        b.relink();
    });
    // A dropped list entry leaves no null behind: the list shrinks to the one valid child. A
    // dropped single reference becomes null. c[0] stays the husband although the same index was
    // refused as a dwelling.
    EXPECT_EQ(b.m_aChildren.toVector(), std::vector<ent::citizen*>{w.c[2]});
    EXPECT_EQ(b.m_pHusband, w.c[0]);
    EXPECT_EQ(b.m_pWife, nullptr);
    EXPECT_EQ(b.m_pDwelling, nullptr);
    EXPECT_EQ(b.m_pOldDwelling, w.tent);
    // The words on both sides of the number keep index 1 from matching a warning about 10 or 11.
    EXPECT_NE(
        log.find("WARNING: saved reference to " + std::to_string(w.house->m_iSaveIndex) + " is of the wrong kind"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("WARNING: saved reference to " + std::to_string(w.c[0]->m_iSaveIndex) + " is of the wrong kind"),
              std::string::npos)
        << log;
}

// Whoever leaves the family or is freed by the world is gone from every list.
TEST(FamilyMembers, RemovedAndFreedCitizensLeaveEveryList)
{
    savedFamilyWorld w;
    // Takes out the husband, a child, a husband's parent and a sibling from each side. Of the
    // eight members c[1], c[3] and c[5] remain.
    for (int i : {0, 2, 4, 7, 8}) w.f.removeMember(w.c[i]);
    EXPECT_EQ(w.f.m_pHusband, nullptr);
    EXPECT_EQ(w.f.m_pWife, w.c[1]);
    EXPECT_EQ(w.f.m_aMembers.size(), 3);
    EXPECT_EQ(w.f.m_aChildren.toVector(), std::vector<ent::citizen*>{w.c[3]});
    EXPECT_TRUE(w.f.m_aHusbandParents.isEmpty());
    EXPECT_TRUE(w.f.m_aHusbandSiblings.isEmpty());
    EXPECT_TRUE(w.f.m_aWifeSiblings.isEmpty());

    // forgetEntity takes citizens and buildings alike. c[6] is not a member, yet must leave the
    // moved-out list, and forgetting the house must not touch the link to the tent.
    w.f.forgetEntity(w.c[6]);
    w.f.forgetEntity(w.c[1]);
    w.f.forgetEntity(w.house);
    EXPECT_TRUE(w.f.m_aChildrenMovedOut.isEmpty());
    EXPECT_EQ(w.f.m_pWife, nullptr);
    EXPECT_EQ(w.f.m_pDwelling, nullptr);
    EXPECT_EQ(w.f.m_pOldDwelling, w.tent);
}
