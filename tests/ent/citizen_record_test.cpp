#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/archive.h"
#include "ent/cart.h"
#include "tests/ent/citizen_world_test.h"
#include "tests/support/temp_path.h"

namespace {

// A citizen with every saved field set, in a world numbered for saving.
struct savedCitizenWorld {
    citizenWorld cw;
    testBuilding* home = cw.addBuilding(vec3(10, 0, 10));
    testBuilding* work = cw.addBuilding(vec3(200, 0, 10));
    testBuilding* bench = cw.addBuilding(vec3(50, 0, 50));
    testBuilding* school = cw.addBuilding(vec3(80, 0, 50));
    ent::cart* cart = cw.h.spawn(new ent::cart());
    ent::citizen* follower = cw.addCitizen(1, 20.0f);
    ent::citizen* c = cw.addCitizen(0, 33.0f, home, nullptr, vec3(12, 0, 14));

    savedCitizenWorld()
    {
        c->m_flFatigue = 0.25f;
        c->m_flTiredness = 0.5f;
        c->m_bAtWork = true;
        c->m_bWithCart = true;
        c->m_iReserved = 0;
        c->m_iSurname = 1;
        c->m_iHatVariant = 1;
        c->m_bPriest = true;
        c->m_bGuard = true;
        c->m_bEducated = true;
        c->m_flHospitalVisitChance = 0.3f;
        c->m_flNextHospitalVisit = 7000.0f;
        c->m_flNextChopSound = 12.5f;
        c->m_flNextDecisionTime = 5003.0f;
        c->m_flNextJobCheck = 5020.0f;
        c->m_flNextLaborerJobTime = 5001.5f;
        c->m_flLastHomeTime = 4990.0f;
        c->m_flLastWorshipTime = 4000.0f;
        c->m_flLastTavernTime = 3000.0f;
        c->m_flPregnancy = 0.4f;
        c->m_flClothes = 0.7f;
        c->m_flWarmClothes = 0.0f;
        c->m_flShoes = 0.0f;
        c->m_pWorkplace = work;
        c->m_pVehicle = cart;
        c->m_pCart = cart;
        c->m_pFollower = follower;
        c->m_pBench = bench;
        c->m_bAtHome = true;
        c->m_pSchool = school;
        c->m_flEducation = 0.6f;
        worldState& w = cw.h.world();
        for (int i = 0; i < w.m_aEnts.size(); ++i) w.m_aEnts[i]->m_iSaveIndex = i;
    }

    void save(const std::string& path)
    {
        archive out(wstr(path.c_str()), FILE_WRITE);
        c->save(out);
        ASSERT_TRUE(out.close());
    }

    ent::citizen* load(const std::string& path, int32_t version = SAVE_VERSION, bool expectEnd = true)
    {
        auto* loaded = new ent::citizen();
        loaded->setTypeName();
        archive in(wstr(path.c_str()), FILE_READ_LOOSE);
        in.m_iVersion = version;
        in.setEntList(&cw.h.world().m_aEnts);
        in.m_nodeRefs.setList(&cw.h.world().m_aNodes);
        try {
            loaded->load(in);
        } catch (int) {
            delete loaded;
            throw;
        }
        in.resolveRefs();
        if (expectEnd) {
            EXPECT_TRUE(in.atEnd());
        }
        loaded->postLoad();
        return cw.h.spawn(loaded);
    }
};

// Offsets of the citizen's own record, after the agent's.
struct recordLayout {
    size_t start;
    size_t priest() const { return start + 4 * 3 + 2 + 4 * 4; }
    size_t faces() const { return priest() + 3; }
    size_t textures() const { return faces() + 48; }
    size_t laborerTime() const { return textures() + 16 + 4 * 5; }
    size_t tavernTime() const { return laborerTime() + 4 * 3; }
    size_t clothes() const { return tavernTime() + 4 * 2; }
    size_t bench() const { return clothes() + 12 + 4 * 5; }
    size_t school() const { return bench() + 5; }
};

recordLayout layoutOf(savedCitizenWorld& w)
{
    const std::string path = processTempFile("vadrel_citizen_record", "agent_only.save");
    {
        archive out(wstr(path.c_str()), FILE_WRITE);
        w.c->ent::agent::save(out);
        EXPECT_TRUE(out.close());
    }
    return recordLayout{fileBytesOf(path).size()};
}

void erase(std::vector<char>& bytes, size_t at, size_t n) { bytes.erase(bytes.begin() + at, bytes.begin() + at + n); }

template <typename T>
void put(std::vector<char>& bytes, size_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

} // namespace

// Everything saved comes back, and set-up after loading keeps the looks.
TEST(CitizenRecord, RoundTripKeepsLooks)
{
    savedCitizenWorld w;
    const std::string path = processTempFile("vadrel_citizen_record", "citizen.save");
    w.save(path);
    ent::citizen* b = w.load(path);
    const ent::citizen* a = w.c;
    EXPECT_EQ(b->m_iSex, 0);
    EXPECT_EQ(b->m_flFatigue, 0.25f);
    EXPECT_EQ(b->m_flTiredness, 0.5f);
    EXPECT_TRUE(b->m_bAtWork);
    EXPECT_TRUE(b->m_bWithCart);
    EXPECT_EQ(b->m_iFirstName, a->m_iFirstName);
    EXPECT_EQ(b->m_iSurname, 1);
    EXPECT_EQ(b->m_iHatVariant, 1);
    EXPECT_TRUE(b->m_bPriest);
    EXPECT_TRUE(b->m_bGuard);
    EXPECT_TRUE(b->m_bEducated);
    EXPECT_EQ(0, std::memcmp(b->m_aiBabyFace, a->m_aiBabyFace, sizeof(a->m_aiBabyFace)));
    EXPECT_EQ(0, std::memcmp(b->m_aiChildFace, a->m_aiChildFace, sizeof(a->m_aiChildFace)));
    EXPECT_EQ(0, std::memcmp(b->m_aiTeenFace, a->m_aiTeenFace, sizeof(a->m_aiTeenFace)));
    EXPECT_EQ(0, std::memcmp(b->m_aiAdultFace, a->m_aiAdultFace, sizeof(a->m_aiAdultFace)));
    EXPECT_EQ(0, std::memcmp(b->m_aiTextureVariants, a->m_aiTextureVariants, sizeof(a->m_aiTextureVariants)));
    // The chance of a check-up is drawn anew at every set-up.
    EXPECT_TRUE(b->m_flHospitalVisitChance >= 0.01f && b->m_flHospitalVisitChance < 0.5f);
    EXPECT_EQ(b->m_flNextHospitalVisit, 7000.0f);
    EXPECT_EQ(b->m_flNextChopSound, 12.5f);
    EXPECT_EQ(b->m_flNextDecisionTime, 5003.0f);
    EXPECT_EQ(b->m_flNextJobCheck, 5020.0f);
    EXPECT_EQ(b->m_flNextLaborerJobTime, 5001.5f);
    EXPECT_EQ(b->m_flLastHomeTime, 4990.0f);
    EXPECT_EQ(b->m_flLastWorshipTime, 4000.0f);
    EXPECT_EQ(b->m_flLastTavernTime, 3000.0f);
    EXPECT_EQ(b->m_flPregnancy, 0.4f);
    EXPECT_EQ(b->m_flClothes, 0.7f);
    EXPECT_EQ(b->m_flWarmClothes, 0.0f);
    EXPECT_EQ(b->m_pHome, w.home);
    EXPECT_EQ(b->m_pWorkplace, w.work);
    EXPECT_EQ(b->m_pVehicle, w.cart);
    EXPECT_EQ(b->m_pCart, w.cart);
    EXPECT_EQ(b->m_pFollower, w.follower);
    EXPECT_EQ(b->m_pBench, w.bench);
    EXPECT_TRUE(b->m_bAtHome);
    EXPECT_EQ(b->m_pSchool, w.school);
    EXPECT_EQ(b->m_flEducation, 0.6f);
    // Set-up after loading (init) keeps names, face, clothing, span and hat.
    EXPECT_EQ(b->m_flLifeSpan, a->m_flLifeSpan);
    EXPECT_EQ(b->m_flWalkSpeed, a->m_flWalkSpeed);
    EXPECT_EQ(b->m_iVariant, a->m_iVariant);
    EXPECT_EQ(b->m_aAnimations.size(), ent::citizen::ANIM_COUNT);
    EXPECT_EQ(b->m_aParts.size(), 1);
}

// A check-up that fell due in the frame the game was saved in is left to
// the citizen's next update: set-up after loading keeps the saved time and
// plans no visit, so the loaded game saves again the same.
TEST(CitizenRecord, ACheckUpDueAtTheSaveIsKeptByTheLoad)
{
    savedCitizenWorld w;
    w.c->m_flNextHospitalVisit = static_cast<float>(w.cw.time);
    w.c->m_flHospitalVisitChance = 1.0f;
    const std::string path = processTempFile("vadrel_citizen_record", "due_check_up.save");
    w.save(path);
    ent::citizen* b = w.load(path);
    EXPECT_EQ(b->m_flNextHospitalVisit, static_cast<float>(w.cw.time));
    EXPECT_TRUE(b->m_aTaskQueue.isEmpty()) << "no visit is planned by the load";
}

// Older files: fields they lack keep their defaults, clothing supplies of 0
// become half a set before version 440, and the record of files before 350
// ends after the at-home flag.
TEST(CitizenRecord, VersionGates)
{
    savedCitizenWorld w;
    const std::string path = processTempFile("vadrel_citizen_record", "full.save");
    w.save(path);
    const std::vector<char> bytes = fileBytesOf(path);
    const recordLayout at = layoutOf(w);
    struct gateCase {
        int32_t version;
        bool priest, laborerTime, tavernTime, warmClothes, school;
    };
    for (const gateCase g :
         {gateCase{477, true, true, true, true, true}, gateCase{469, true, false, true, true, true},
          gateCase{449, true, false, false, true, true}, gateCase{445, false, false, false, true, true},
          gateCase{440, false, false, false, true, true}, gateCase{439, false, false, false, false, true},
          gateCase{350, false, false, false, false, true}}) {
        std::vector<char> fixture = bytes;
        // Cut from the back so that earlier offsets stay valid.
        if (!g.warmClothes) erase(fixture, at.clothes() + 4, 4);
        if (!g.tavernTime) erase(fixture, at.tavernTime(), 4);
        if (!g.laborerTime) erase(fixture, at.laborerTime(), 4);
        if (!g.priest) erase(fixture, at.priest(), 1);
        const std::string versioned = processTempFile("vadrel_citizen_record", "versioned.save");
        writeFileBytes(versioned, fixture);
        ent::citizen* b = w.load(versioned, g.version);
        EXPECT_EQ(b->m_bPriest, g.priest) << g.version;
        EXPECT_EQ(b->m_flNextLaborerJobTime, g.laborerTime ? 5001.5f : -1.0f) << g.version;
        EXPECT_EQ(b->m_flLastTavernTime, g.tavernTime ? 3000.0f : 0.0f) << g.version;
        EXPECT_EQ(b->m_flWarmClothes, g.warmClothes ? 0.0f : 0.5f) << g.version;
        EXPECT_EQ(b->m_flShoes, g.warmClothes ? 0.0f : 0.5f) << g.version;
        EXPECT_EQ(b->m_flClothes, 0.7f) << g.version;
        EXPECT_EQ(b->m_pSchool, w.school) << g.version;
    }

    // Before 350 the record ends at the at-home flag: no clothing, school or
    // education, and supplies start at half a set. Such files also lack the
    // base record's weekly clock (bytes 24 to 28).
    std::vector<char> old(bytes.begin(), bytes.begin() + static_cast<long>(at.school()));
    erase(old, at.clothes(), 12);
    erase(old, at.tavernTime(), 4);
    erase(old, at.laborerTime(), 4);
    erase(old, at.priest(), 1);
    erase(old, 24, 4);
    const std::string oldPath = processTempFile("vadrel_citizen_record", "old.save");
    writeFileBytes(oldPath, old);
    ent::citizen* b = w.load(oldPath, 300);
    EXPECT_EQ(b->m_pSchool, nullptr);
    EXPECT_EQ(b->m_flEducation, 0.0f);
    EXPECT_EQ(b->m_flClothes, 0.5f);
    EXPECT_EQ(b->m_flShoes, 0.5f);
    EXPECT_TRUE(b->m_bAtHome);
    EXPECT_EQ(b->m_pBench, w.bench);
}

// Damaged values are repaired with a warning; a bench or school index at or
// past the entity count, or negative, loads as none.
TEST(CitizenRecord, DamagedValuesAreRepaired)
{
    savedCitizenWorld w;
    const std::string path = processTempFile("vadrel_citizen_record", "good.save");
    w.save(path);
    const std::vector<char> bytes = fileBytesOf(path);
    const recordLayout at = layoutOf(w);
    const int32_t entities = w.cw.h.world().m_aEnts.size();

    std::vector<char> bad = bytes;
    put<int32_t>(bad, at.start, 7);                    // sex
    put<int32_t>(bad, at.start + 4 * 3 + 2 + 4, 4000); // first name
    put<int32_t>(bad, at.start + 4 * 3 + 2 + 8, -5);   // surname
    put<int32_t>(bad, at.start + 4 * 3 + 2 + 12, 9);   // hat
    put<int16_t>(bad, at.faces(), 30000);              // a face part
    put<int16_t>(bad, at.faces() + 2, -7);
    put<int32_t>(bad, at.textures(), 12); // texture variant
    put<int32_t>(bad, at.textures() + 4, -3);
    put<int32_t>(bad, at.bench(), entities);
    put<int32_t>(bad, at.school(), -4);
    const std::string badPath = processTempFile("vadrel_citizen_record", "bad.save");
    writeFileBytes(badPath, bad);
    ent::citizen* b = w.load(badPath);
    EXPECT_EQ(b->m_iSex, 1);
    // The nearest name keeps the saved face (a citizen without a name
    // would be given a new one).
    EXPECT_EQ(b->m_iFirstName, 3);
    EXPECT_EQ(b->m_iSurname, -1);
    EXPECT_EQ(b->m_iHatVariant, 4);
    EXPECT_EQ(b->m_aiBabyFace[0], -1);
    EXPECT_EQ(b->m_aiBabyFace[1], -1);
    EXPECT_EQ(b->m_aiTextureVariants[0], 4);
    EXPECT_EQ(b->m_aiTextureVariants[1], 0);
    EXPECT_EQ(b->m_pBench, nullptr);
    EXPECT_EQ(b->m_pSchool, nullptr);
    wstr name;
    EXPECT_EQ(std::u16string(b->getFullName(name, false).c_str()), u"Mykola");

    // References to entities of the wrong kind are dropped.
    std::vector<char> wrong = bytes;
    put<int32_t>(wrong, at.bench() - 4 * 5, w.cart->m_iSaveIndex); // home -> the cart
    const std::string wrongPath = processTempFile("vadrel_citizen_record", "wrong.save");
    writeFileBytes(wrongPath, wrong);
    ent::citizen* c = w.load(wrongPath);
    EXPECT_EQ(c->m_pHome, nullptr);

    // A record cut short throws and is not taken.
    std::vector<char> cut(bytes.begin(), bytes.end() - 3);
    const std::string cutPath = processTempFile("vadrel_citizen_record", "cut.save");
    writeFileBytes(cutPath, cut);
    EXPECT_THROW(w.load(cutPath), int);
}
