// The music: short calm pieces from a few voices (a soft pad, a plucked bass
// and a plucked melody over a four-chord round), encoded as Ogg Vorbis. The
// seed of each track is its name, so every run writes the same files.
#include "content_step.h"
#include "tools/content_kit/output_file.h"
#include "tools/content_kit/sound_list.h"
#include "tools/content_kit/sound_synth.h"

#include "platform/ogg_encoder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace content {
namespace {

constexpr int kTableSize = 4096;
constexpr float kMusicTwoPi = 6.28318530717958647692f;

const std::array<float, kTableSize>& sineTable()
{
    static const std::array<float, kTableSize> table = [] {
        std::array<float, kTableSize> t{};
        for (int i = 0; i < kTableSize; ++i)
            t[static_cast<size_t>(i)] = std::sin(kMusicTwoPi * static_cast<float>(i) / kTableSize);
        return t;
    }();
    return table;
}

float midiHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

// Stereo float frames of one piece. One piece is reused for every track: its
// buffers are tens of megabytes, and fresh ones for each track cost more page
// faults and clearing than the synthesis that fills them.
class Piece {
public:
    // Silence of the given length, ready for notes.
    void start(float seconds)
    {
        m_aLeft.assign(static_cast<size_t>(seconds * kMusicRate), 0.0f);
        m_aRight.assign(m_aLeft.size(), 0.0f);
    }

    // A note of `Harmonics` partials falling off as 1/k^2, with an attack and
    // an exponential decay (0: held) and a release; `pan` -1 left .. 1 right.
    // The count is fixed at compile time so that the partials' phases stay in
    // registers through the per-sample loop.
    template <int Harmonics>
    void note(float start, float duration, float hz, float amp, float attack, float decay, float pan)
    {
        const auto& table = sineTable();
        const int first = static_cast<int>(start * kMusicRate);
        const int last = std::min(static_cast<int>(m_aLeft.size()), first + static_cast<int>(duration * kMusicRate));
        const float left = amp * std::sqrt(0.5f * (1.0f - pan));
        const float right = amp * std::sqrt(0.5f * (1.0f + pan));
        const float release = std::min(0.15f, duration * 0.3f);
        const float decayStep = decay > 0.0f ? std::exp(-1.0f / (decay * kMusicRate)) : 1.0f;
        std::array<std::uint32_t, Harmonics> phases{};
        std::array<std::uint32_t, Harmonics> steps{};
        std::array<float, Harmonics> weights{};
        for (int k = 0; k < Harmonics; ++k) {
            const float f = hz * static_cast<float>(k + 1);
            steps[static_cast<size_t>(k)] = static_cast<std::uint32_t>(f / kMusicRate * 4294967296.0);
            weights[static_cast<size_t>(k)] =
                f < kMusicRate * 0.45f ? 1.0f / static_cast<float>((k + 1) * (k + 1)) : 0.0f;
        }
        float level = 1.0f;
        for (int i = std::max(0, first); i < last; ++i) {
            const float t = static_cast<float>(i - first) / kMusicRate;
            float e = attack > 0.0f && t < attack ? t / attack : 1.0f;
            const float remaining = duration - t;
            if (remaining < release) e *= remaining / release;
            e *= level;
            level *= decayStep;
            float v = 0.0f;
            for (size_t k = 0; k < Harmonics; ++k) {
                v += weights[k] * table[phases[k] >> 20];
                phases[k] += steps[k];
            }
            m_aLeft[static_cast<size_t>(i)] += v * e * left;
            m_aRight[static_cast<size_t>(i)] += v * e * right;
        }
    }

    // The interleaved 16-bit frames, faded in and out, into `out`.
    void finish(std::vector<std::int16_t>& out) const
    {
        const size_t frames = m_aLeft.size();
        const size_t fadeIn = kMusicRate, fadeOut = 3 * kMusicRate;
        float loudest = 1e-6f;
        for (size_t i = 0; i < frames; ++i)
            loudest = std::max({loudest, std::fabs(m_aLeft[i]), std::fabs(m_aRight[i])});
        out.resize(frames * 2);
        for (size_t i = 0; i < frames; ++i) {
            float g = 0.95f / loudest;
            if (i < fadeIn) g *= static_cast<float>(i) / fadeIn;
            if (frames - i < fadeOut) g *= static_cast<float>(frames - i) / fadeOut;
            out[2 * i] = static_cast<std::int16_t>(std::lround(std::clamp(m_aLeft[i] * g, -1.0f, 1.0f) * 32767.0f));
            out[2 * i + 1] =
                static_cast<std::int16_t>(std::lround(std::clamp(m_aRight[i] * g, -1.0f, 1.0f) * 32767.0f));
        }
    }

private:
    std::vector<float> m_aLeft;
    std::vector<float> m_aRight;
};

std::uint32_t musicSeed(const std::string& name)
{
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return h;
}

void compose(const std::string& name, SoundRandom& r, Piece& piece, std::vector<std::int16_t>& samples)
{
    const bool dance = name.find("_d.") != std::string::npos;
    const bool night = name.find("_n") != std::string::npos;
    const float bpm = dance ? r.uniform(108.0f, 124.0f) : r.uniform(66.0f, 92.0f);
    const float beat = 60.0f / bpm;
    const float bar = 4.0f * beat;
    const int bars = static_cast<int>(std::ceil(41.0f / bar));
    const float seconds = static_cast<float>(bars) * bar + 1.5f;
    static const int kMajor[] = {0, 2, 4, 7, 9};
    static const int kMinor[] = {0, 3, 5, 7, 10};
    const int* scale = night ? kMinor : kMajor;
    const int root = r.range(50, 57);
    // Chords as scale-degree roots of a four-bar round.
    static const int kRounds[][4] = {{0, 5, 3, 4}, {0, 3, 4, 0}, {0, 4, 5, 3}, {5, 3, 0, 4}};
    const int* round = kRounds[r.range(0, 3)];
    static const int kMajorSemitones[] = {0, 2, 4, 5, 7, 9, 11};

    piece.start(seconds);
    int melody = 2;
    for (int b = 0; b < bars; ++b) {
        const float t0 = 0.5f + static_cast<float>(b) * bar;
        const int chordRoot = root + kMajorSemitones[round[b % 4]];
        const bool minorChord = night ? (round[b % 4] != 4) : (round[b % 4] == 5);
        for (int interval : {0, minorChord ? 3 : 4, 7})
            piece.note<2>(t0, bar + 0.3f, midiHz(chordRoot + 12 + interval), 0.10f, bar * 0.35f, 0.0f,
                          interval == 0 ? 0.0f : (interval == 7 ? 0.5f : -0.5f));
        for (int k = 0; k < 4; k += dance ? 1 : 2)
            piece.note<4>(t0 + static_cast<float>(k) * beat, beat * 1.8f, midiHz(chordRoot - 12 + (k == 2 ? 7 : 0)),
                          0.35f, 0.01f, 0.35f, 0.0f);
        const int steps = dance ? 8 : 4;
        const float step = bar / static_cast<float>(steps);
        for (int k = 0; k < steps; ++k) {
            if (r.range(0, 3) == 0) continue;
            melody = std::clamp(melody + r.range(-2, 2), 0, 9);
            const int note = root + 12 + 12 * (melody / 5) + scale[melody % 5];
            piece.note<5>(t0 + static_cast<float>(k) * step, step * 2.5f, midiHz(note), 0.28f, 0.008f, 0.4f,
                          (k % 2 == 0) ? -0.3f : 0.3f);
        }
    }
    piece.finish(samples);
}

bool writeMusic(const std::filesystem::path& gameDir)
{
    const auto started = std::chrono::steady_clock::now();
    Piece piece;
    std::vector<std::int16_t> samples;
    for (const std::string& name : musicList()) {
        const std::uint32_t seed = musicSeed(name);
        SoundRandom random(seed);
        compose(name, random, piece, samples);
        const std::vector<std::uint8_t> bytes =
            encodeOggVorbis(samples, 2, kMusicRate, 0.2f, static_cast<int>(seed & 0x7fffffffu));
        if (bytes.empty()) {
            std::fprintf(stderr, "music: the encoder refused %s\n", name.c_str());
            return false;
        }
        if (!writeGameFile(gameDir, name, bytes)) return false;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::printf("music: %zu tracks in %.1f s\n", musicList().size(), took.count());
    return true;
}

} // namespace
} // namespace content

CONTENT_STEP(music, content::writeMusic);
