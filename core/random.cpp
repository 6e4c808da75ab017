/*
 * Keeps three separate random sequences, for the game, the presentation and the sound, all
 * advanced by nextValue. Each has its own atomic state, so a draw from one never moves another.
 * The range helpers at the end draw from the game's sequence, so one more or one fewer draw there
 * shifts the game draws that follow.
 */
#include "core/random.h"

#include "core/sound_random.h"

#include <atomic>
#include <chrono>

namespace {

// 64-bit linear congruential step (Knuth's MMIX constants); the top bits are
// the well-mixed ones, so the 15-bit result is taken from there.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;

// Unseeded, the game's sequence starts where seed 0 would put it.
std::atomic<uint64_t> gRandomState{0x853c49e6748fea9bULL};
std::atomic<uint64_t> gPresentationState{0x2545f4914f6cdd1dULL};
std::atomic<uint64_t> gSoundState{0x6a09e667f3bcc909ULL};

uint64_t stateFromSeed(uint32_t seed) { return (static_cast<uint64_t>(seed) << 16) ^ 0x853c49e6748fea9bULL; }

int nextValue(std::atomic<uint64_t>& sequence)
{
    // Lock-free so a stray call from a worker thread cannot tear the state.
    uint64_t state = sequence.load(std::memory_order_relaxed);
    uint64_t next;
    // A failed exchange reloads state, so next is computed again and no two threads take the same
    // step.
    do next = state * kMultiplier + kIncrement;
    while (!sequence.compare_exchange_weak(state, next, std::memory_order_relaxed));
    // Bits 49 to 63 are exactly the 15 bits of the range.
    return static_cast<int>((next >> 49) & GAME_RANDOM_MAX);
}

} // namespace

int gameRandom() { return nextValue(gRandomState); }

int presentationRandom() { return nextValue(gPresentationState); }

float presentationFraction() { return static_cast<float>(presentationRandom() % 1000) / 1000.0f; }

void seedGameRandom(uint32_t seed) { gRandomState.store(stateFromSeed(seed), std::memory_order_relaxed); }

namespace {

uint32_t clockSeed()
{
    auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    // Folds in the high half, which the cast alone would drop.
    return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

} // namespace

void seedGameRandomFromClock() { seedGameRandom(clockSeed()); }

void seedPresentationRandom(uint32_t seed)
{
    gPresentationState.store(~stateFromSeed(seed), std::memory_order_relaxed);
}

void seedPresentationRandomFromClock() { seedPresentationRandom(clockSeed()); }

int soundRandom() { return nextValue(gSoundState); }

float soundFraction() { return static_cast<float>(soundRandom() % 1000) / 1000.0f; }

// The multiplication starts sound elsewhere than the game for the same seed.
void seedSoundRandom(uint32_t seed) { gSoundState.store(stateFromSeed(seed) * kMultiplier, std::memory_order_relaxed); }

void seedSoundRandomFromClock() { seedSoundRandom(clockSeed()); }

void restartPresentationRandomFromGame()
{
    // The complement keeps it from running in step with the game's.
    gPresentationState.store(~gRandomState.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

float randomFloat(float min, float max)
{
    // From 10 to 20, a draw of 1500 leaves 500 and gives 15.
    return min + static_cast<float>(gameRandom() % 1000) / 1000.0f * (max - min);
}

int randomInt(int min, int max)
{
    // Computed in long long because the span of the widest int range overflows an int.
    long long span = static_cast<long long>(max) - min + 1;
    // Returns without a draw, so the sequence stays where it is.
    if (span <= 1) return min;
    return static_cast<int>(min + gameRandom() % span);
}

bool randomChance(int n)
{
    if (n <= 1) return true;
    return gameRandom() % n == 0;
}
