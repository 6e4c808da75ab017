#pragma once

#include <cstdint>

// What is heard, and when, draws from a sequence of its own. Sounds run on
// real time and only while there is sound, so how often they draw hangs on
// the machine. What is only seen (smoke, dust, a boat's rocking) draws from
// the presentation sequence and is kept with the world: were the two one
// sequence, a slower run would save other smoke. Same range and step as the
// game's sequence.
int soundRandom(); // 0 .. GAME_RANDOM_MAX
// (soundRandom() mod 1000) / 1000: 0 .. 0.999 in steps of 0.001.
float soundFraction();
void seedSoundRandom(uint32_t seed);
void seedSoundRandomFromClock(); // once at start-up: the music's order

// The presentation sequence starts again from where the game's stands,
// without drawing from it: a level's start and a game's load call it, so
// the same seed gives the same smoke in every run and not only the first of
// a program.
void restartPresentationRandomFromGame();
