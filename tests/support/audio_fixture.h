#pragma once
// Sounds made in code and an output that mixes on demand, so that tests hear
// exactly what the game would play.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio_device.h"
#include "platform/wav_file.h"
#include "tests/support/temp_path.h"

constexpr int kTestAudioRate = 44100;

// A steady sine tone, so that its level is the same wherever a mix starts.
inline wavSound testTone(float seconds, int channels = 1, float amplitude = 0.5f, float hz = 441.0f,
                         int rate = kTestAudioRate)
{
    wavSound s;
    s.iChannels = channels;
    s.iRate = rate;
    const int frames = static_cast<int>(seconds * static_cast<float>(rate));
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * M_PI * hz * i / rate);
        for (int c = 0; c < channels; ++c) s.aSamples.push_back(static_cast<int16_t>(std::lround(v * 32767.0)));
    }
    return s;
}

// Root mean square of each stereo channel of a rendered mix.
struct stereoLevel {
    double left = 0.0;
    double right = 0.0;
    double both() const { return std::sqrt((left * left + right * right) / 2.0); }
};

inline stereoLevel levelOf(const std::vector<float>& mix)
{
    double l = 0.0, r = 0.0;
    const size_t frames = mix.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        l += static_cast<double>(mix[2 * i]) * mix[2 * i];
        r += static_cast<double>(mix[2 * i + 1]) * mix[2 * i + 1];
    }
    if (frames == 0) return {};
    return {std::sqrt(l / static_cast<double>(frames)), std::sqrt(r / static_cast<double>(frames))};
}

inline std::vector<float> renderFrames(audioDevice& device, int frames)
{
    std::vector<float> mix(static_cast<size_t>(frames) * 2, 0.0f);
    device.renderLoopback(mix.data(), frames);
    return mix;
}

inline void writeTestFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::filesystem::path audioTempPath(const std::string& name) { return processTempPath("vadrel_audio") / name; }
