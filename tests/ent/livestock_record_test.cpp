/*
 * Checks that farm animals come back from a save as they went in, also from the layouts of earlier
 * versions. A small world with three buildings numbers its entities, writes one animal to a
 * temporary file and reads it into a new object, resolving references against the same entity
 * list. Older layouts are made in three ways: by writing fields by hand, by cutting and inserting
 * bytes in a finished file, and by asking the writer for an older version. The last test loads
 * values out of range and expects them repaired.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

#include "buildings/building.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_chick.h"
#include "tests/ent/test_helpers.h"
#include "tests/support/captured_log.h"
#include "tests/support/headless_world.h"
#include "tests/support/temp_path.h"

namespace {

// fill() uses the three buildings as home, pasture and destination, so a reader that mixes up
// those references returns the wrong pointer.
struct recordWorld {
    headlessWorld h;
    ent::building* home = h.spawn(new ent::building());
    ent::building* field = h.spawn(new ent::building());
    ent::building* market = h.spawn(new ent::building());

    // write() calls this before each save, because the tests spawn animals between saves and a new
    // entity needs its index before anything refers to it.
    void number()
    {
        for (int i = 0; i < h.world().m_aEnts.size(); ++i) h.world().m_aEnts[i]->m_iSaveIndex = i;
    }
    void write(const std::string& path, const std::function<void(archive&)>& fn)
    {
        number();
        archive out(widePath(path), FILE_WRITE);
        fn(out);
        ASSERT_TRUE(out.close());
    }
    // The loaded animal joins the world after its references are resolved, so the list still
    // matches the numbering made for the save. The version must be set before load(), which picks
    // the layout by it.
    template <class T>
    T* read(const std::string& path, int32_t version = SAVE_VERSION)
    {
        T* loaded = new T();
        archive in(widePath(path), FILE_READ_LOOSE);
        in.m_iVersion = version;
        in.setEntList(&h.world().m_aEnts);
        loaded->load(in);
        in.resolveRefs();
        EXPECT_TRUE(in.atEnd());
        return h.spawn(loaded);
    }
    // Sets the fields the kinds share, with values that loading leaves alone: variant 1 is in
    // range for the cow, horse and sheep, and a life span of 15 lies within the pig's 13 to 18.
    void fill(ent::livestock_animal& a)
    {
        a.m_flNextMoveTime = 123.0f;
        a.m_pPasture = field;
        a.m_pHome = home;
        a.m_pDestination = market;
        a.m_bOnTheWay = true;
        a.m_bMarkedForSlaughter = true;
        a.m_bTakenForSlaughter = true;
        a.m_bProtected = true;
        a.m_bMale = true;
        a.m_iVariant = 1;
        a.m_flLifeSpan = 15.0f;
    }
};

} // namespace

// One file is rewritten for each kind. The draft flag and the harness value are not part of fill()
// and are set here, and the chick has links of its own in m_pFarm and m_pRelocation.
TEST(LivestockRecord, EveryKindRoundTrips)
{
    recordWorld w;
    const std::string path = processTempFile("vadrel_livestock", "kinds.save");

    auto* c = w.h.spawn(new ent::cow());
    w.fill(*c);
    c->m_bDraft = true;
    w.write(path, [&](archive& out) { c->save(out); });
    auto* c2 = w.read<ent::cow>(path);
    EXPECT_EQ(c2->m_flNextMoveTime, 123.0f);
    EXPECT_EQ(c2->m_pPasture, w.field);
    EXPECT_EQ(c2->m_pHome, w.home);
    EXPECT_EQ(c2->m_pDestination, w.market);
    EXPECT_TRUE(c2->m_bDraft && c2->m_bMale && c2->m_bMarkedForSlaughter && c2->m_bOnTheWay && c2->m_bProtected);
    EXPECT_EQ(c2->m_iVariant, 1);

    auto* hs = w.h.spawn(new ent::horse());
    w.fill(*hs);
    hs->m_bDraft = true;
    hs->m_flHarnessValue = 0.5f;
    w.write(path, [&](archive& out) { hs->save(out); });
    auto* h2 = w.read<ent::horse>(path);
    EXPECT_EQ(h2->m_flHarnessValue, 0.5f);
    EXPECT_TRUE(h2->m_bDraft && h2->m_bMale && h2->m_bTakenForSlaughter && h2->m_bMarkedForSlaughter);
    EXPECT_EQ(h2->m_pHome, w.home);
    EXPECT_EQ(h2->m_pDestination, w.market);

    auto* p = w.h.spawn(new ent::pig());
    w.fill(*p);
    w.write(path, [&](archive& out) { p->save(out); });
    auto* p2 = w.read<ent::pig>(path);
    EXPECT_TRUE(p2->m_bOnTheWay && p2->m_bTakenForSlaughter && p2->m_bMarkedForSlaughter && p2->m_bMale &&
                p2->m_bProtected);
    EXPECT_EQ(p2->m_flLifeSpan, 15.0f);
    EXPECT_EQ(p2->m_pDestination, w.market);

    auto* s = w.h.spawn(new ent::sheep());
    w.fill(*s);
    w.write(path, [&](archive& out) { s->save(out); });
    auto* s2 = w.read<ent::sheep>(path);
    EXPECT_TRUE(s2->m_bMale && s2->m_bMarkedForSlaughter && s2->m_bOnTheWay && s2->m_bProtected);
    EXPECT_EQ(s2->m_pPasture, w.field);

    auto* k = w.h.spawn(new ent::chick());
    k->m_flNextMoveTime = 77.0f;
    k->m_pFarm = w.home;
    k->m_pRelocation = w.field;
    w.write(path, [&](archive& out) { k->save(out); });
    auto* k2 = w.read<ent::chick>(path);
    EXPECT_EQ(k2->m_flNextMoveTime, 77.0f);
    EXPECT_EQ(k2->m_pFarm, w.home);
    EXPECT_EQ(k2->m_pRelocation, w.field);
}

// Before version 443 each kind kept its pasture and home in its own record.
TEST(LivestockRecord, OlderSavesKeepHomeAndPastureInTheKindsRecord)
{
    recordWorld w;
    const std::string path = processTempFile("vadrel_livestock", "v442.save");
    auto* c = w.h.spawn(new ent::cow());
    w.write(path, [&](archive& out) {
        // The qualified call writes just the agent part. A plain save() would add the cow's
        // present record, whereas the fields below follow the order of version 442.
        c->ent::agent::save(out);
        out.writeInt(55.0f); // next move
        out.writeBool(true); // male
        out.writeBool(false);
        out.writeBool(true); // draft
        out.writeEntRef(static_cast<ent::base*>(w.field));
        out.writeEntRef(static_cast<ent::base*>(w.home));
        out.writeEntRef(static_cast<ent::base*>(w.market));
        out.writeBool(true);
        out.writeInt(int32_t(-1));
        out.writeBool(true);
    });
    auto* old = w.read<ent::cow>(path, 442);
    EXPECT_EQ(old->m_flNextMoveTime, 55.0f);
    EXPECT_EQ(old->m_pPasture, w.field);
    EXPECT_EQ(old->m_pHome, w.home);
    EXPECT_EQ(old->m_pDestination, w.market);
    EXPECT_TRUE(old->m_bDraft && old->m_bProtected);

    // A horse of version 330 has neither slaughter flag. Its entity record
    // had no weekly-tick time and one more int after the age.
    auto* hs = w.h.spawn(new ent::horse());
    const std::string basePath = processTempFile("vadrel_livestock", "base.save");
    // Saving the base part alone gives its length, which tells where the age begins in the horse's
    // file.
    w.write(basePath, [&](archive& out) { hs->ent::base::save(out); });
    const size_t baseSize = std::filesystem::file_size(basePath);
    w.write(path, [&](archive& out) {
        hs->ent::agent::save(out);
        out.writeInt(10.0f);
        out.writeInt(0.25f); // harness
        out.writeBool(true);
        out.writeBool(true);
        out.writeEntRef(static_cast<ent::base*>(w.home));
        out.writeEntRef(static_cast<ent::base*>(w.market));
        out.writeInt(int32_t(-1));
    });
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The position takes 12 bytes and the three values after it four each, which makes 24.
    const size_t weeklyTick = 24; // position, angle, fade end, fade
    // Drops the four bytes of the tick time, keeps the rest of the base part and the four bytes of
    // age, then inserts four zero bytes for the old int. With four bytes out and four in, the file
    // keeps its length. The count form of the string is needed, as a literal would end at its
    // first zero.
    bytes = bytes.substr(0, weeklyTick) + bytes.substr(weeklyTick + 4, baseSize - weeklyTick - 4) +
            bytes.substr(baseSize, 4) + std::string(4, '\0') + bytes.substr(baseSize + 4);
    {
        // The block closes the stream, so the file is complete before read() opens it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    auto* oldHorse = w.read<ent::horse>(path, 330);
    EXPECT_EQ(oldHorse->m_pHome, w.home);
    EXPECT_EQ(oldHorse->m_flHarnessValue, 0.25f);
    EXPECT_FALSE(oldHorse->m_bTakenForSlaughter);
    EXPECT_FALSE(oldHorse->m_bMarkedForSlaughter);
}

// Our writer asked for an older version lays every kind out as that version
// read it, so the older-version fixtures of saved games may hold animals.
TEST(LivestockRecord, EveryKindWrittenAsAnOlderVersionReadsBackWhole)
{
    recordWorld w;
    const std::string path = processTempFile("vadrel_livestock", "older.save");
    // withPasture marks the kinds whose own record held the pasture before version 443.
    struct kind {
        const char* name;
        std::function<ent::livestock_animal*()> make;
        std::function<ent::livestock_animal*(int32_t)> read;
        bool withPasture;
    };
    const kind kinds[] = {
        {"cow", [] { return new ent::cow(); }, [&](int32_t v) { return w.read<ent::cow>(path, v); }, true},
        {"horse", [] { return new ent::horse(); }, [&](int32_t v) { return w.read<ent::horse>(path, v); }, false},
        {"pig", [] { return new ent::pig(); }, [&](int32_t v) { return w.read<ent::pig>(path, v); }, false},
        {"sheep", [] { return new ent::sheep(); }, [&](int32_t v) { return w.read<ent::sheep>(path, v); }, true},
    };
    // The versions lie on both sides of 443, with 442 and 443 meeting at the change. A new animal
    // is spawned and filled for each pair of kind and version.
    for (const kind& k : kinds)
        for (int32_t version : {339, 442, 443, SAVE_VERSION}) {
            SCOPED_TRACE(std::string(k.name) + " " + std::to_string(version));
            ent::livestock_animal* a = w.h.spawn(k.make());
            w.fill(*a);
            w.write(path, [&](archive& out) {
                // Set before save(), which lays the record out by it. read() is given the same
                // number, or the two layouts would not match.
                out.m_iVersion = version;
                a->save(out);
            });
            ent::livestock_animal* back = k.read(version);
            EXPECT_EQ(back->m_pHome, w.home);
            // The condition is the whole of the || expression, so either half is enough. A pig
            // comes back without a pasture at 442 and with the field at 443.
            EXPECT_EQ(back->m_pPasture, k.withPasture || version >= 443 ? w.field : nullptr);
            EXPECT_EQ(back->m_pDestination, w.market);
        }
}

TEST(LivestockRecord, DamagedValuesAreRepaired)
{
    recordWorld w;
    const std::string path = processTempFile("vadrel_livestock", "repair.save");
    // A pig from a game that gave pigs a short life gets a new one.
    auto* p = w.h.spawn(new ent::pig());
    // 5 lies below the pig's range of 13 to 18, so loading draws a new life span, which can be
    // checked by range but not by value.
    p->m_flLifeSpan = 5.0f;
    w.write(path, [&](archive& out) { p->save(out); });
    auto* p2 = w.read<ent::pig>(path);
    EXPECT_GE(p2->m_flLifeSpan, 13.0f);
    EXPECT_LE(p2->m_flLifeSpan, 18.0f);

    // A variant beyond the kind's textures is clamped with a warning.
    struct row {
        std::function<ent::agent*()> make;
        int variant, kept;
    };
    // A kind with n variants accepts 0 to n - 1. The cow has ten, so 14 falls to 9, and the
    // horse's -3 rises to 0. The sheep's 5 and the chick's 6 are just one past the end.
    const row rows[] = {{[&] { return w.h.spawn(new ent::cow()); }, 14, 9},
                        {[&] { return w.h.spawn(new ent::horse()); }, -3, 0},
                        {[&] { return w.h.spawn(new ent::sheep()); }, 5, 4},
                        {[&] { return w.h.spawn(new ent::chick()); }, 6, 5}};
    for (const row& r : rows) {
        ent::agent* a = r.make();
        a->m_iVariant = r.variant;
        w.write(path, [&](archive& out) { a->save(out); });
        ent::agent* b = nullptr;
        const std::string log = capturedLogOf([&] {
            // read() needs the type at compile time, so the kind is picked here from the animal at
            // hand.
            if (a->isChick())
                b = w.read<ent::chick>(path);
            else if (std::string(a->className()) == "cow")
                b = w.read<ent::cow>(path);
            else if (std::string(a->className()) == "horse")
                b = w.read<ent::horse>(path);
            else
                b = w.read<ent::sheep>(path);
        });
        EXPECT_EQ(b->m_iVariant, r.kept) << a->className();
        EXPECT_NE(log.find("WARNING: "), std::string::npos) << a->className();
    }
}
