#pragma once
// A small synthesiser for the generated sounds: tones with glides and
// harmonics, filtered noise bursts and envelopes, mixed into float buffers
// and written out as the game's WAV files. Every random choice comes from a
// seeded generator, so a run always writes the same bytes.

#include <cstdint>
#include <vector>

#include "platform/wav_file.h"

namespace content {

// Deterministic draws that do not depend on the standard library's
// distributions.
class SoundRandom {
public:
    explicit SoundRandom(std::uint32_t seed) : m_state(seed * 2654435761u + 0x9e3779b9u) {}
    std::uint32_t next();
    float uniform(float lo, float hi); // lo .. hi
    int range(int lo, int hi);         // lo .. hi, both included
    float noise() { return uniform(-1.0f, 1.0f); }

private:
    std::uint64_t m_state;
};

struct Tone {
    float start = 0.0f;    // seconds
    float duration = 0.1f; // seconds, release included
    float freq = 440.0f;   // at the start
    float freqEnd = 0.0f;  // glides to this; 0 keeps the start frequency
    float amp = 0.5f;
    int harmonics = 1; // harmonic k has amplitude 1 / k^rolloff
    float rolloff = 1.0f;
    float attack = 0.005f; // seconds
    float decay = 0.0f;    // exponential time constant; 0 holds until the release
    float release = 0.02f; // linear fade at the end
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f; // fraction of the frequency
};

struct Burst {
    float start = 0.0f;
    float duration = 0.1f;
    float amp = 0.5f;
    float lowpassHz = 4000.0f;
    float highpassHz = 0.0f;
    float attack = 0.002f;
    float decay = 0.05f; // exponential time constant; 0 holds
    float release = 0.01f;
};

class SoundBuffer {
public:
    SoundBuffer(int rate, float seconds);
    int rate() const { return m_iRate; }
    int frames() const { return static_cast<int>(m_aSamples.size()); }
    float seconds() const { return static_cast<float>(frames()) / static_cast<float>(m_iRate); }
    std::vector<float>& samples() { return m_aSamples; }

    void add(const Tone& tone);
    void add(const Burst& burst, SoundRandom& random);
    // Low-passed noise over the whole buffer with a slow swell of `swells`
    // whole periods, so that it also loops over its length.
    void addNoiseBed(SoundRandom& random, float amp, float lowpassHz, int swells, float swellDepth);

    // Makes the buffer loop: its last `overlap` seconds are faded into its
    // start and dropped, so the end runs on into the beginning.
    void makeLoop(float overlap);
    // Short fades at both ends of a one-shot, so it starts and stops without
    // a click.
    void fadeEnds(float seconds);
    // Scales the loudest sample to `peak` (of full scale).
    void normalise(float peak);
    wavSound toWav() const;

private:
    int m_iRate;
    std::vector<float> m_aSamples;
};

} // namespace content
