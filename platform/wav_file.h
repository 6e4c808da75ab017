#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A decoded sound: interleaved signed 16-bit samples (8-bit files are widened).
struct wavSound {
    int iChannels = 0; // 1 or 2
    int iRate = 0;     // frames a second
    std::vector<int16_t> aSamples;

    int frames() const { return iChannels > 0 ? static_cast<int>(aSamples.size()) / iChannels : 0; }
    float seconds() const { return iRate > 0 ? static_cast<float>(frames()) / static_cast<float>(iRate) : 0.0f; }
};

// Why a sound file was refused; the number goes into the log line.
enum class wavError {
    NONE = 0,
    CANNOT_OPEN = 1,
    TOO_LARGE = 2,
    NOT_RIFF = 3,
    BAD_CHUNK = 4,
    NO_FORMAT = 5,
    UNSUPPORTED = 6,
    NO_DATA = 7
};

// Sounds longer than this are refused rather than held in memory.
constexpr int kMaxWavSeconds = 300;

// Reads a RIFF WAVE file of PCM samples: 8 or 16 bits, one or two channels, a
// rate of 4000 to 192000. Every chunk size is checked against the file and its
// container, odd chunks are padded, "fmt " must come before "data". A damaged
// or unsupported file returns its error with the reason in `reason`.
wavError decodeWav(const uint8_t* bytes, size_t size, wavSound& sound, std::string& reason);
// The same for a file on disk; a file larger than any accepted sound is
// refused before it is read.
wavError loadWavFile(const char* path, wavSound& sound, std::string& reason);

// A RIFF WAVE file of 16-bit PCM with the sound's channels and rate.
std::vector<uint8_t> encodeWav(const wavSound& sound);

// The sound averaged to one channel (a copy when it has one already).
wavSound downmixToMono(const wavSound& sound);
