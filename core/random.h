#pragma once

#include <cstdint>

// The game's one source of random numbers. It keeps the contract the game's
// rules were written against (values 0 to 32767, one shared sequence), but the
// sequence is ours, so a seed gives the same game on every platform.
constexpr int GAME_RANDOM_MAX = 32767;

int gameRandom();                   // 0 .. GAME_RANDOM_MAX
void seedGameRandom(uint32_t seed); // tests and replays
void seedGameRandomFromClock();     // once at start-up

// min + (gameRandom() mod 1000) / 1000 * (max - min): 1000 steps, max never drawn.
float randomFloat(float min, float max);
// min .. max, both ends included; a range of one value (or an inverted one) gives min.
int randomInt(int min, int max);
// True with probability 1/n; n of 1 or less is always true.
bool randomChance(int n);
