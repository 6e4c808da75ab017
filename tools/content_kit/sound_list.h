#pragma once
// The sound effects and music tracks the game plays, with what the game
// needs of each: the generator writes them and the content check holds them
// to it.

#include <string>
#include <vector>

namespace content {

constexpr int kSoundRate = 22050;
constexpr int kMusicRate = 44100;
// The lengths the music stays within.
constexpr double kMusicMinSeconds = 40.0;
constexpr double kMusicMaxSeconds = 90.0;

struct SoundSpec {
    std::string name; // "sounds/....wav"
    float seconds;    // the length written
    bool loop;
    float minSeconds; // a loop must be longer than its largest start offset
    float maxSeconds;
};

const std::vector<SoundSpec>& soundList();
const std::vector<std::string>& musicList();

} // namespace content
