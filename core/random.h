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

// What only the player sees and hears (which sound plays and when, smoke
// and dust, flowers) draws from a sequence of its own: how often those draw
// hangs on the clock, the drawing and the sound settings, and the game's
// sequence must not, or a seed would not give the same town twice. Same
// range and step as the game's.
int presentationRandom(); // 0 .. GAME_RANDOM_MAX
void seedPresentationRandom(uint32_t seed);
void seedPresentationRandomFromClock(); // once at start-up: the music's order
// (presentationRandom() mod 1000) / 1000: 0 .. 0.999 in steps of 0.001.
float presentationFraction();
