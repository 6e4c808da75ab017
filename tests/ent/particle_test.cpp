/*
 * Checks the two kinds of particle entity: the smoke emitter, which owns a pool and a run of
 * instance slots, and the dust puff, which uses a single slot and then removes itself. Time moves
 * in fixed ticks, so ages, sizes and intensities can be worked out by hand. Slots are claimed when
 * an entity is set up and must come back when it goes. A saved pool has to survive loading and the
 * set-up after it, whatever number of slots it is given.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/archive.h"
#include "core/random.h"
#include "ent/particle_emitter.h"
#include "ent/particle_once.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/headless_world.h"
#include "tests/support/temp_path.h"
#include "world/gpu_seam.h"

namespace {

// One time unit of game time per tick keeps the arithmetic readable.
template <class Headless>
void tickUnits(Headless& h, int units)
{
    h.tick(units, 1.0);
}

// Padding has no member to read it by, so the bytes are copied out first. The offsets follow the
// layout of the struct: a field added, moved or resized means this list must change too.
bool paddingIsZero(const particle& p)
{
    uint8_t bytes[sizeof(particle)];
    std::memcpy(bytes, &p, sizeof(particle));
    for (int i : {13, 14, 15, 53, 54, 55}) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

} // namespace

TEST(SmokeEmitter, FadesEmitsAndAges)
{
    headlessWorld h;
    seedGameRandom(7);
    h.setGameTime(1000.0);
    h.tick(1, 1.0); // the step length is set from here on
    auto* fresh = new ent::particle_emitter();
    fresh->setPosition(vec3(100, 0, 100));
    auto* smoke = h.spawn(fresh); // set up with its 30 particles
    ASSERT_EQ(smoke->m_aParticles.size(), 30);
    EXPECT_TRUE(paddingIsZero(smoke->m_aParticles[0]));

    smoke->m_bActive = true;
    tickUnits(h, 1);
    // The intensity climbs by a sixth in each time unit.
    EXPECT_NEAR(smoke->m_flIntensity, 1.0f / 6.0f, 1e-6);
    int alive = 0;
    for (const particle& p : smoke->m_aParticles) alive += p.m_bAlive;
    EXPECT_EQ(alive, 1);

    tickUnits(h, 9); // one emission per time unit, full intensity after six
    alive = 0;
    for (const particle& p : smoke->m_aParticles) alive += p.m_bAlive;
    EXPECT_EQ(alive, 10);
    EXPECT_EQ(smoke->m_flIntensity, 1.0f);
    const particle& first = smoke->m_aParticles[0];
    EXPECT_GT(first.m_vPos.y, 0.0f);
    const float age = static_cast<float>(h.world().getGameTime()) - first.m_flBirth;
    // One time unit of age is worth 25 / 30, about 0.83 in size, so the tolerance of 1 covers a
    // difference of one tick in when growth starts.
    EXPECT_NEAR(first.m_flSize, 5.0f + 25.0f * (age - 1.0f) / 30.0f, 1.0f);

    // Switched off: emission goes on only while the intensity fades out,
    // and every particle fades with it.
    smoke->m_bActive = false;
    // The intensity falls by a sixth per tick. Five ticks still emit and the sixth reaches zero,
    // which gives 10 + 5 = 15 particles.
    tickUnits(h, 6);
    EXPECT_EQ(smoke->m_flIntensity, 0.0f);
    alive = 0;
    for (const particle& p : smoke->m_aParticles) {
        alive += p.m_bAlive;
        if (p.m_bAlive) {
            // Faded is not dead: the particle is invisible but keeps its place until its age runs
            // out.
            EXPECT_EQ(p.m_flAlpha, 0.0f);
        }
    }
    EXPECT_EQ(alive, 15);

    // Every particle dies after thirty time units.
    tickUnits(h, 40);
    alive = 0;
    for (const particle& p : smoke->m_aParticles) alive += p.m_bAlive;
    EXPECT_EQ(alive, 0);
}

TEST(SmokeEmitter, SwitchedOffSmokeFreezes)
{
    headlessMapView h;
    h.tick(1, 1.0);
    auto* smoke = h.spawn(new ent::particle_emitter());
    smoke->m_bActive = true;
    // The emitter itself stays active, so the world's switch alone has to hold it still.
    h.world().m_bDrawSmoke = false;
    recordingGpuSeam seam;
    // Installed after the spawn, so only calls made during the ticks are recorded.
    scopedSeam<gpuSeam> use(h.world().m_seams, seam);
    tickUnits(h, 5);
    EXPECT_EQ(smoke->m_flIntensity, 0.0f);
    EXPECT_FALSE(smoke->m_aParticles[0].m_bAlive);
    // Calls for other data are allowed; none may start at the byte where this emitter's instances
    // begin.
    for (const auto& call : seam.m_aCalls) EXPECT_NE(call.m_iOffset, smoke->m_iFirstInstance * sizeof(particle));
}

TEST(SmokeEmitter, DeathEndsThatTicksPass)
{
    headlessWorld h;
    h.setGameTime(1000.0);
    h.tick(1, 1.0);
    // Kept out of the world, so nothing but the explicit update below moves it.
    auto owned = std::make_unique<ent::particle_emitter>();
    ent::particle_emitter* smoke = owned.get();
    // A particle lives as many time units as the pool has places, here 3, so an age of 10 is well
    // past the end.
    smoke->setup(vec3(), 3);
    smoke->m_flIntensity = 1.0f;
    smoke->m_bActive = true;
    // Puts the next emission out of reach, or the place freed by the death could be filled again
    // in the same update.
    smoke->m_flNextEmission = 1e9f;
    const double now = h.world().getGameTime();
    smoke->m_aParticles[0].m_bAlive = true;
    smoke->m_aParticles[0].m_flBirth = static_cast<float>(now - 10.0); // older than the pool size
    smoke->m_aParticles[1].m_bAlive = true;
    smoke->m_aParticles[1].m_flBirth = static_cast<float>(now);
    const vec3 before = smoke->m_aParticles[1].m_vPos;
    smoke->update();
    EXPECT_FALSE(smoke->m_aParticles[0].m_bAlive);
    EXPECT_EQ(smoke->m_aParticles[1].m_vPos, before); // not moved in the tick of a death
}

TEST(SmokeEmitter, ColourAndInstances)
{
    headlessWorld h;
    auto* smoke = h.spawn(new ent::particle_emitter());
    smoke->m_aflColor[3] = 0.8f;
    smoke->m_flWinterFactor = 0.25f;
    EXPECT_FLOAT_EQ(smoke->drawColor(0.0f).w, 0.8f);
    EXPECT_FLOAT_EQ(smoke->drawColor(1.0f).w, 0.2f);
    // The argument blends the factor from 1 to the winter factor: halfway between 1 and 0.25 lies
    // 0.625.
    EXPECT_FLOAT_EQ(smoke->drawColor(0.5f).w, 0.8f * 0.625f);

    auto* second = h.spawn(new ent::particle_emitter());
    EXPECT_EQ(second->m_iFirstInstance, smoke->m_iFirstInstance + 30);
    // Copied now, because the emitter is not to be read after the sweep.
    const int firstSlot = smoke->m_iFirstInstance;
    smoke->m_bTrash = true;
    h.world().removeTrash();
    // The freed run is handed out again.
    auto* third = h.spawn(new ent::particle_emitter());
    EXPECT_EQ(third->m_iFirstInstance, firstSlot);
}

TEST(DustPuff, FadesFreesItsSlotAndIsSwept)
{
    headlessWorld h;
    h.tick(1, 0.5);
    auto* fresh = new ent::particle_once();
    fresh->setPosition(vec3(50, 0, 50));
    auto* puff = h.spawn(fresh);
    const int slot = puff->m_iInstance;
    // Stops here on a negative slot, which would be no valid index into the world's particles
    // below.
    ASSERT_GE(slot, 0);
    EXPECT_FALSE(h.world().m_aParticles[slot].m_bFree);
    h.tick(4, 0.5);
    // The four updates see ages 0, 0.5, 1 and 1.5, so the size is 20 + 40 * 1.5 / 5 = 32.
    EXPECT_NEAR(puff->m_Particle.m_flSize, 20.0f + 40.0f * 1.5f / 5.0f, 0.01f);
    h.tick(6, 0.5); // ten updates of half a time unit
    // The puff is flagged and its slot freed in the same tick, but the entity stays in the list
    // until the next one, so it can still be read here.
    EXPECT_TRUE(puff->m_bTrash);
    EXPECT_TRUE(h.world().m_aParticles[slot].m_bFree);
    h.tick();
    EXPECT_EQ(h.world().m_aEnts.indexOf(puff), -1);
}

TEST(SmokeEmitter, LoadedPoolFitsItsSlots)
{
    headlessWorld h;
    const std::string path = processTempFile("vadrel_particles", "emitter.save");
    ent::particle_emitter original;
    original.setup(vec3(5, 6, 7), 4);
    original.m_bActive = true;
    original.m_flIntensity = 0.5f;
    original.m_aflColor[0] = 0.25f;
    original.m_aParticles[2].m_bAlive = true;
    original.m_aParticles[2].m_flSize = 9.0f;
    {
        archive out(wstr(path.c_str()), FILE_WRITE);
        original.save(out);
        ASSERT_TRUE(out.close());
    }
    // The saved pool has 4 particles; it is fitted to the same number, to fewer and to more.
    for (const int claimed : {4, 2, 6}) {
        ent::particle_emitter loaded;
        archive in(wstr(path.c_str()), FILE_READ_LOOSE);
        loaded.load(in);
        EXPECT_TRUE(in.atEnd());
        const float rise = loaded.m_flRise;
        // Runs after load and must resize the loaded pool, not start a new one.
        loaded.setup(loaded.m_vPos, claimed);
        EXPECT_EQ(loaded.m_aParticles.size(), claimed);
        EXPECT_EQ(loaded.m_flRise, rise); // a loaded pool keeps its rise
        EXPECT_TRUE(loaded.m_bActive);
        EXPECT_EQ(loaded.m_flIntensity, 0.5f);
        EXPECT_EQ(loaded.m_aflColor[0], 0.25f);
        // Cut down to 2, the pool no longer has an index 2.
        if (claimed > 2) {
            EXPECT_TRUE(loaded.m_aParticles[2].m_bAlive);
            EXPECT_EQ(loaded.m_aParticles[2].m_flSize, 9.0f);
        }
        for (const particle& p : loaded.m_aParticles) EXPECT_TRUE(paddingIsZero(p));
    }
}

// A restored works' smoke keeps the pool it saved, larger than the default,
// and saves again the same.
TEST(SmokeEmitter, ARestoredPoolKeepsItsSizeThroughInit)
{
    headlessWorld h;
    const std::string path = processTempFile("vadrel_particles", "large.save");
    const std::string again = processTempFile("vadrel_particles", "large_again.save");
    ent::particle_emitter original;
    original.setup(vec3(5, 6, 7), ent::particle_emitter::DEFAULT_COUNT * 2);
    // Lies past the 30 particles of a freshly spawned emitter, so it is lost if the pool is cut to
    // that size.
    original.m_aParticles[40].m_bAlive = true;
    {
        archive out(wstr(path.c_str()), FILE_WRITE);
        original.save(out);
        ASSERT_TRUE(out.close());
    }
    ent::particle_emitter loaded;
    {
        archive in(wstr(path.c_str()), FILE_READ_LOOSE);
        loaded.load(in);
    }
    // Has to claim slots for the loaded pool instead of falling back to the default number.
    loaded.init();
    EXPECT_EQ(loaded.m_aParticles.size(), ent::particle_emitter::DEFAULT_COUNT * 2);
    EXPECT_EQ(loaded.m_iClaimed, ent::particle_emitter::DEFAULT_COUNT * 2);
    EXPECT_TRUE(loaded.m_aParticles[40].m_bAlive);
    {
        archive out(wstr(again.c_str()), FILE_WRITE);
        loaded.save(out);
        ASSERT_TRUE(out.close());
    }
    std::ifstream a(path, std::ios::binary), b(again, std::ios::binary);
    // The extra parentheses are needed: without them the line would declare a function instead of
    // a string.
    const std::string first((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string second((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    EXPECT_EQ(first, second);
}
