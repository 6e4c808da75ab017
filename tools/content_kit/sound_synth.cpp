/*
 * Mixes tones and filtered noise into a mono float buffer and converts it to 16-bit samples. The
 * add methods sum into what is already there, so layers may overlap and exceed full scale until
 * normalise brings them down; call it after the last layer. Noise advances the caller's
 * SoundRandom, so the order of calls decides the exact output.
 */
#include "sound_synth.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// The envelope of a sound `t` seconds in: attack, then decay or hold, with
// a linear release over its last part.
float envelopeAt(float t, float duration, float attack, float decay, float release)
{
    // Rises from 0 to 1 over the attack. Decay counts from the end of the attack, so one decay
    // constant later the level is about 0.37.
    float e = attack > 0.0f && t < attack ? t / attack : 1.0f;
    if (decay > 0.0f && t > attack) e *= std::exp(-(t - attack) / decay);
    const float left = duration - t;
    // The release multiplies whatever level is left, so the sound reaches zero at its end even if
    // it is still decaying or holding.
    if (release > 0.0f && left < release) e *= std::max(0.0f, left / release);
    return e;
}

// The share of the gap to its input that a low-pass filter closes per sample: 4000 Hz at a rate of
// 22050 gives about 0.68.
float onePoleCoefficient(float hz, int rate) { return 1.0f - std::exp(-kTwoPi * hz / static_cast<float>(rate)); }

} // namespace

std::uint32_t SoundRandom::next()
{
    // A 64-bit linear congruential step with an output mix (PCG-like).
    m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
    const std::uint32_t x = static_cast<std::uint32_t>(((m_state >> 18u) ^ m_state) >> 27u);
    const std::uint32_t rot = static_cast<std::uint32_t>(m_state >> 59u);
    // Rotates x right by rot bits. The mask matters when rot is 0, as shifting a 32-bit value by
    // 32 is undefined.
    return (x >> rot) | (x << ((32u - rot) & 31u));
}

float SoundRandom::uniform(float lo, float hi)
{
    // Keeps 24 bits because a float holds that many exactly, so the fraction never rounds up to 1.
    return lo + (hi - lo) * static_cast<float>(next() >> 8) / static_cast<float>(1u << 24);
}

int SoundRandom::range(int lo, int hi)
{
    // An empty or reversed range returns lo without a draw, leaving the sequence where it was.
    if (hi <= lo) return lo;
    return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1));
}

// Starts silent and holds at least one sample, even for zero seconds.
SoundBuffer::SoundBuffer(int rate, float seconds)
    : m_iRate(rate), m_aSamples(static_cast<size_t>(std::max(1.0f, seconds * static_cast<float>(rate))), 0.0f)
{
}

void SoundBuffer::add(const Tone& tone)
{
    const int first = std::max(0, static_cast<int>(tone.start * static_cast<float>(m_iRate)));
    const int count = static_cast<int>(tone.duration * static_cast<float>(m_iRate));
    // A tone that runs past the buffer is cut there, without its release.
    const int last = std::min(frames(), first + count);
    const float end = tone.freqEnd > 0.0f ? tone.freqEnd : tone.freq;
    float phase = 0.0f;
    for (int i = first; i < last; ++i) {
        const float t = static_cast<float>(i - first) / static_cast<float>(m_iRate);
        const float along = t / tone.duration;
        // The glide is even in pitch, not in hertz: from 440 to 880 the halfway point is about
        // 622.
        float f = tone.freq * std::pow(end / tone.freq, along);
        if (tone.vibratoHz > 0.0f) f *= 1.0f + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
        // Phase is accumulated rather than computed from f * t, so a changing frequency causes no
        // jumps in the wave.
        phase += kTwoPi * f / static_cast<float>(m_iRate);
        // Dropping whole turns leaves every harmonic unchanged and keeps the float small enough to
        // stay precise.
        if (phase > kTwoPi * 64.0f) phase -= kTwoPi * 64.0f;
        float v = 0.0f;
        for (int k = 1; k <= tone.harmonics; ++k) {
            // Harmonics near half the sample rate would fold back as false tones. At 22050 the
            // limit is 9922.5 Hz, so a 440 Hz tone stops after harmonic 22.
            if (f * static_cast<float>(k) > static_cast<float>(m_iRate) * 0.45f) break;
            v += std::sin(phase * static_cast<float>(k)) / std::pow(static_cast<float>(k), tone.rolloff);
        }
        m_aSamples[static_cast<size_t>(i)] +=
            tone.amp * v * envelopeAt(t, tone.duration, tone.attack, tone.decay, tone.release);
    }
}

void SoundBuffer::add(const Burst& burst, SoundRandom& random)
{
    const int first = std::max(0, static_cast<int>(burst.start * static_cast<float>(m_iRate)));
    const int count = static_cast<int>(burst.duration * static_cast<float>(m_iRate));
    const int last = std::min(frames(), first + count);
    const float lp = onePoleCoefficient(burst.lowpassHz, m_iRate);
    const float hp = burst.highpassHz > 0.0f ? onePoleCoefficient(burst.highpassHz, m_iRate) : 0.0f;
    float low = 0.0f, slow = 0.0f;
    for (int i = first; i < last; ++i) {
        const float t = static_cast<float>(i - first) / static_cast<float>(m_iRate);
        low += lp * (random.noise() - low);
        // slow follows the part below highpassHz, and subtracting it leaves the band above.
        slow += hp * (low - slow);
        const float v = hp > 0.0f ? low - slow : low;
        m_aSamples[static_cast<size_t>(i)] +=
            burst.amp * v * envelopeAt(t, burst.duration, burst.attack, burst.decay, burst.release);
    }
}

void SoundBuffer::addNoiseBed(SoundRandom& random, float amp, float lowpassHz, int swells, float swellDepth)
{
    const float lp = onePoleCoefficient(lowpassHz, m_iRate);
    float low = 0.0f;
    const float n = static_cast<float>(frames());
    for (int i = 0; i < frames(); ++i) {
        low += lp * (random.noise() - low);
        // The swell starts at 1 - swellDepth and peaks at 1 in mid-period.
        const float swell =
            1.0f -
            swellDepth * 0.5f * (1.0f + std::cos(kTwoPi * static_cast<float>(swells) * static_cast<float>(i) / n));
        m_aSamples[static_cast<size_t>(i)] += amp * low * swell;
    }
}

void SoundBuffer::makeLoop(float overlap)
{
    // At most half the buffer, so the tail being read is never a sample already blended.
    const int fade = std::min(frames() / 2, static_cast<int>(overlap * static_cast<float>(m_iRate)));
    const int length = frames() - fade;
    for (int i = 0; i < fade; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(fade);
        const size_t at = static_cast<size_t>(i);
        // Sample 0 becomes the first dropped sample, the one that followed the new last sample.
        // With 100 frames and a fade of 20, old sample 80 lands at 0 and the buffer ends on 79.
        m_aSamples[at] = m_aSamples[at] * w + m_aSamples[static_cast<size_t>(length + i)] * (1.0f - w);
    }
    m_aSamples.resize(static_cast<size_t>(length));
}

void SoundBuffer::fadeEnds(float seconds)
{
    // Limited to half so the two ramps never overlap.
    const int fade = std::min(frames() / 2, static_cast<int>(seconds * static_cast<float>(m_iRate)));
    for (int i = 0; i < fade; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(fade);
        m_aSamples[static_cast<size_t>(i)] *= w;
        m_aSamples[static_cast<size_t>(frames() - 1 - i)] *= w;
    }
}

void SoundBuffer::normalise(float peak)
{
    float loudest = 0.0f;
    for (float v : m_aSamples) loudest = std::max(loudest, std::fabs(v));
    // Silence has no peak to scale by and would divide by zero.
    if (loudest <= 0.0f) return;
    for (float& v : m_aSamples) v *= peak / loudest;
}

wavSound SoundBuffer::toWav() const
{
    wavSound sound;
    sound.iChannels = 1;
    sound.iRate = m_iRate;
    sound.aSamples.reserve(m_aSamples.size());
    // Anything still beyond full scale is clipped here, since it would not fit in 16 bits.
    for (float v : m_aSamples)
        sound.aSamples.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
    return sound;
}

} // namespace content
