#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "assets/animation.h"
#include "ent/citizen_looks.h"
#include "tests/ent/citizen_world_test.h"

namespace {

const facePart& partAt(const worldState& w, int position) { return w.m_aPortraitParts[position]; }

} // namespace

// Every picked part is a record of its own kind, of the citizen's sex and of
// the age class of its list; babies use the boys' records whatever the sex;
// a man's moustache leaves out the two young variants, a woman has none.
TEST(CitizenSetup, FacePartsComeFromTheirAgeClassAndSex)
{
    citizenWorld cw;
    const worldState& w = cw.h.world();
    std::set<int> moustacheVariants;
    for (int i = 0; i < 60; ++i) {
        const int sex = i % 2;
        ent::citizen* c = cw.addCitizen(sex, 30.0f);
        const bool male = sex == 1;
        struct listCase {
            const short* face;
            bool male;
            int age;
        };
        for (const listCase l : {listCase{c->m_aiBabyFace, true, facePart::AGE_BABY},
                                 listCase{c->m_aiChildFace, male, facePart::AGE_CHILD},
                                 listCase{c->m_aiTeenFace, male, facePart::AGE_TEEN}}) {
            for (int k = 0; k < 5; ++k) {
                ASSERT_GE(l.face[k], 0);
                const facePart& p = partAt(w, l.face[k]);
                EXPECT_EQ(p.m_iKind, facePart::HEAD + k);
                EXPECT_EQ(p.m_bMale, l.male);
                EXPECT_EQ(p.m_iAge, l.age);
            }
        }
        for (int k = 0; k < facePart::KIND_COUNT; ++k) {
            if (k == facePart::MOUSTACHE) continue;
            ASSERT_GE(c->m_aiAdultFace[k], 0) << k;
            const facePart& p = partAt(w, c->m_aiAdultFace[k]);
            EXPECT_EQ(p.m_iKind, k);
            EXPECT_EQ(p.m_bMale, male);
            EXPECT_EQ(p.m_iAge, k == facePart::WRINKLES ? facePart::AGE_WRINKLES : facePart::AGE_ADULT);
        }
        const int m = c->m_aiAdultFace[facePart::MOUSTACHE];
        if (!male) {
            EXPECT_EQ(m, -1);
            continue;
        }
        ASSERT_GE(m, 0);
        EXPECT_EQ(partAt(w, m).m_iKind, facePart::MOUSTACHE);
        moustacheVariants.insert(partAt(w, m).m_iVariant);
    }
    // Six moustache records: the draw covers 2..5 and never 0 or 1.
    EXPECT_EQ(moustacheVariants, (std::set<int>{2, 3, 4, 5}));
}

// A table without a matching record gives -1 (never a division by zero);
// with fewer than three moustache records no man gets one.
TEST(CitizenSetup, MissingRecordsGiveNoPart)
{
    chunk_array<facePart> empty;
    short baby[5], child[5], teen[5], adult[9];
    citizenLooks::pickFace(empty, 1, baby, child, teen, adult);
    for (short v : adult) EXPECT_EQ(v, -1);
    for (short v : baby) EXPECT_EQ(v, -1);

    for (int moustaches : {0, 1, 2}) {
        chunk_array<facePart> parts;
        fillPortraitParts(parts, 2, moustaches);
        EXPECT_EQ(citizenLooks::pickMoustache(parts), -1) << moustaches;
    }
    chunk_array<facePart> three;
    fillPortraitParts(three, 2, 3);
    const int m = citizenLooks::pickMoustache(three);
    ASSERT_GE(m, 0);
    EXPECT_EQ(three[m].m_iVariant, 2);
}

// The four clothing textures are four different ones of the five; some
// men's hair styles force the dark texture into the second slot.
TEST(CitizenSetup, TextureShuffleAndHairRule)
{
    std::set<std::vector<int>> orders;
    for (uint32_t seed = 1; seed < 40; ++seed) {
        seedGameRandom(seed);
        int v[4];
        citizenLooks::shuffleTextures(v);
        std::set<int> distinct(v, v + 4);
        EXPECT_EQ(distinct.size(), 4u);
        for (int t : v) EXPECT_TRUE(t >= 0 && t <= 4);
        orders.insert(std::vector<int>(v, v + 4));
    }
    EXPECT_GT(orders.size(), 10u);

    chunk_array<facePart> parts;
    fillPortraitParts(parts, 2, 3);
    for (int variant = 0; variant < 10; ++variant) {
        const int male = citizenLooks::findPart(parts, facePart::HAIR, true, facePart::AGE_ADULT, variant);
        const int female = citizenLooks::findPart(parts, facePart::HAIR, false, facePart::AGE_ADULT, variant);
        const bool dark = variant == 3 || variant == 4 || variant == 8;
        EXPECT_EQ(citizenLooks::hairNeedsDarkTexture(parts, male), dark) << variant;
        EXPECT_FALSE(citizenLooks::hairNeedsDarkTexture(parts, female));
    }
    EXPECT_FALSE(citizenLooks::hairNeedsDarkTexture(parts, -1));
    EXPECT_FALSE(citizenLooks::hairNeedsDarkTexture(parts, parts.size()));

    citizenWorld cw;
    for (int i = 0; i < 40; ++i) {
        ent::citizen* c = cw.addCitizen(1, 25.0f);
        if (citizenLooks::hairNeedsDarkTexture(cw.h.world().m_aPortraitParts, c->m_aiAdultFace[facePart::HAIR])) {
            EXPECT_EQ(c->m_aiTextureVariants[1], 3);
        }
    }
}

// Ranges of the drawn looks and life span.
TEST(CitizenSetup, DrawnValuesStayInTheirRanges)
{
    citizenWorld cw;
    for (int i = 0; i < 80; ++i) {
        const int sex = i % 2;
        ent::citizen* c = cw.addCitizen(sex, 20.0f);
        EXPECT_GE(c->m_flWalkSpeed, 0.95f);
        EXPECT_LT(c->m_flWalkSpeed, 1.05f);
        EXPECT_TRUE(c->m_iVariant >= 0 && c->m_iVariant < 4);
        EXPECT_TRUE(c->m_iHatVariant >= 0 && c->m_iHatVariant < (sex ? 5 : 2));
        EXPECT_GE(c->m_flLifeSpan, 70.0f);
        EXPECT_LT(c->m_flLifeSpan, 120.0f);
        EXPECT_TRUE(c->m_flHospitalVisitChance >= 0.01f && c->m_flHospitalVisitChance < 0.5f);
        EXPECT_GT(c->m_flNextHospitalVisit, cw.time + 1666.0);
        EXPECT_GE(c->m_iFirstName, 0);
        EXPECT_FALSE(c->m_bEducated);
        EXPECT_EQ(c->m_iSurname, -1);
    }
}

// The 25 sets in their order: 13 is the plough walk again, 22 depends on
// the sex, and the four transitions play once.
TEST(CitizenSetup, AnimationSetsByIndex)
{
    citizenWorld cw;
    ent::citizen* man = cw.addCitizen(1, 30.0f);
    ent::citizen* woman = cw.addCitizen(0, 30.0f);
    ASSERT_EQ(man->m_aAnimations.size(), ent::citizen::ANIM_COUNT);
    EXPECT_EQ(man->m_aAnimations[12], man->m_aAnimations[13]);
    EXPECT_EQ(man->m_aAnimations[2]->m_sName, str("citizen_sit.anim"));
    EXPECT_EQ(man->m_aAnimations[8], man->m_aAnimations[2]);
    EXPECT_EQ(man->m_aAnimations[22]->m_sName, str("citizen_walk_koromyslo_male.anim"));
    EXPECT_EQ(woman->m_aAnimations[22]->m_sName, str("citizen_walk_koromyslo_female.anim"));
    for (int i = 0; i < ent::citizen::ANIM_COUNT; ++i) {
        const bool once = i == 15 || i == 16 || i == 17 || i == 20;
        EXPECT_EQ(man->m_aAnimations[i]->m_bNoLoop, once) << i;
    }
    EXPECT_EQ(man->m_pAnimation, man->m_aAnimations[0]);
    EXPECT_EQ(man->m_aParts.size(), 1);

    // A change of set restarts the clock; asking for the same set does not.
    cw.setTime(6000.0);
    man->m_flAnimTime = 0.7f;
    man->setAnimationByIndex(ent::citizen::ANIM_AXE);
    EXPECT_EQ(man->m_pAnimation, man->m_aAnimations[18]);
    EXPECT_EQ(man->m_flAnimTime, 0.0f);
    EXPECT_EQ(man->m_flAnimStart, 6000.0f);
    man->m_flAnimTime = 0.4f;
    man->setAnimationByIndex(ent::citizen::ANIM_AXE);
    EXPECT_EQ(man->m_flAnimTime, 0.4f);
    man->setAnimationByIndex(99);
    EXPECT_EQ(man->m_pAnimation, man->m_aAnimations[18]);
}

// Sitting down and standing up take one time unit; sitting down leaves the
// bench, whose visit is then over.
TEST(CitizenSetup, SitDownAndStandUpTakeOneUnit)
{
    citizenWorld cw;
    ent::citizen* c = cw.addCitizen(0, 30.0f);
    testBuilding* bench = cw.addBuilding(vec3(50, 0, 0));
    c->m_pBench = bench;
    cw.setTime(6000.0, 0.4);
    EXPECT_FALSE(c->playSitDown());
    EXPECT_EQ(c->m_pAnimation, c->m_aAnimations[16]);
    EXPECT_EQ(c->m_pBench, nullptr);
    EXPECT_FALSE(c->playSitDown());
    EXPECT_TRUE(c->playSitDown());
    EXPECT_EQ(c->m_flTransitionTime, 0.0f);
    EXPECT_FALSE(c->playStandUp());
    EXPECT_EQ(c->m_pAnimation, c->m_aAnimations[15]);
}

// Followers point back at the citizen they follow; experience is kept per
// skill.
TEST(CitizenSetup, FollowerAndExperience)
{
    citizenWorld cw;
    ent::citizen* a = cw.addCitizen(1, 30.0f);
    ent::citizen* b = cw.addCitizen(1, 30.0f);
    a->setFollower(b);
    EXPECT_EQ(a->getFollower(), b);
    EXPECT_EQ(b->m_pLeader, a);
    EXPECT_EQ(a->getExperience(3), 0.0f);
    a->addExperience(3, 0.5f);
    a->addExperience(8, 0.25f);
    a->addExperience(3, 0.5f);
    EXPECT_EQ(a->getExperience(3), 1.0f);
    EXPECT_EQ(a->getExperience(8), 0.25f);
    EXPECT_EQ(a->m_aExperience.size(), 2);
}

// Sisters never share a first name, nor do brothers; the other sex's
// names do not count.
TEST(CitizenSetup, SiblingsOfOneSexGetDifferentNames)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        citizenWorld cw(seed);
        ent::family* f = cw.addFamily();
        std::set<int> sisters, brothers;
        for (int i = 0; i < 4; ++i) {
            ent::citizen* girl = cw.addCitizen(0, 1.0f, nullptr, f);
            f->m_aChildren.push(girl);
            EXPECT_TRUE(sisters.insert(girl->m_iFirstName).second) << seed;
            ent::citizen* boy = cw.addCitizen(1, 1.0f, nullptr, f);
            f->m_aChildren.push(boy);
            EXPECT_TRUE(brothers.insert(boy->m_iFirstName).second) << seed;
        }
        EXPECT_EQ(sisters.size(), 4u);
        EXPECT_EQ(brothers.size(), 4u);
    }
}

// A citizen of a family takes the family's surname row; one without keeps
// none.
TEST(CitizenSetup, SurnameRowFromTheFamily)
{
    citizenWorld cw;
    ent::family* f = cw.addFamily();
    f->m_iSurname = 1;
    EXPECT_EQ(cw.addCitizen(1, 30.0f, nullptr, f)->m_iSurname, 1);
    EXPECT_EQ(cw.addCitizen(1, 30.0f)->m_iSurname, -1);
}

// Boarding seats the citizen in the vehicle, which lists it with its seat.
TEST(CitizenSetup, BoardingAVehicle)
{
    struct seats : ent::agent {
        const char* className() const override { return "test_seats"; }
        void addPassenger(ent::agent* a, const vec3& at) override
        {
            passengers.push_back(a);
            offsets.push_back(at);
        }
        std::vector<ent::agent*> passengers;
        std::vector<vec3> offsets;
    };
    citizenWorld cw;
    auto* wagon = cw.h.spawn(new seats());
    ent::citizen* c = cw.addCitizen(1, 30.0f);
    c->boardVehicle(wagon, vec3(1, 2, 3));
    EXPECT_EQ(c->getVehicle(), wagon);
    EXPECT_EQ(c->m_eMode, ent::agent::MODE_SEATED);
    ASSERT_EQ(wagon->passengers.size(), 1u);
    EXPECT_EQ(wagon->passengers[0], c);
    EXPECT_EQ(wagon->offsets[0], vec3(1, 2, 3));
}
