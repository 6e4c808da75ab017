#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "audio/playing_sound.h"
#include "audio/sound_play.h"
#include "tests/support/audio_fixture.h"
#include "tests/support/headless_map_view.h"

namespace {

// A world whose sound mixes on a loopback output, inside a scratch folder
// with `tracks` short sound files.
class benchAudioWorld {
public:
    explicit benchAudioWorld(int tracks)
    {
        m_previous = std::filesystem::current_path();
        m_folder = audioTempPath("bench");
        for (int i = 0; i < tracks; ++i)
            writeTestFile(m_folder / ("sounds/effect_" + std::to_string(i) + ".wav"), encodeWav(testTone(0.2f)));
        std::filesystem::current_path(m_folder);
        auto* device = new audioDevice();
        std::string error;
        device->openLoopback(kTestAudioRate, error);
        m_world.world().m_pAudioSystem = device;
        for (int i = 0; i < tracks; ++i)
            playSound2D(m_world.world(), wstr(("sounds/effect_" + std::to_string(i) + ".wav").c_str()));
    }
    ~benchAudioWorld()
    {
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    uiMapView& world() { return m_world.world(); }

private:
    headlessMapView m_world;
    std::filesystem::path m_folder;
    std::filesystem::path m_previous;
};

} // namespace

// An effect of a file cached among 80, the world's records cleared now and
// then as a level clear would.
static void BM_PlaySoundEffect3D(benchmark::State& state)
{
    benchAudioWorld w(80);
    const wstr name("sounds/effect_61.wav");
    int played = 0;
    for (auto _ : state) {
        playSoundEffect3D(w.world(), name, vec3(static_cast<float>(played % 300), 0, 0), 600.0f, 1.0f);
        if (++played % 400 == 0) {
            playingSound::stopAll(w.world().m_aPlayingSounds);
            w.world().m_aPlayingSounds.clear();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlaySoundEffect3D);

// The per-frame update of the output with all 512 channels playing, most of
// them virtual.
static void BM_AudioUpdate512Channels(benchmark::State& state)
{
    benchAudioWorld w(1);
    audioDevice& device = *w.world().m_pAudioSystem;
    const int buffer = device.createBuffer(testTone(2.0f));
    for (int i = 0; i < audioDevice::kVirtualChannels; ++i) {
        soundStart s;
        s.iBuffer = buffer;
        s.bLoop = true;
        s.bPositional = true;
        s.vPosition = vec3(static_cast<float>(i * 3), 0, 0);
        s.flMaxDistance = 800.0f;
        device.play(s);
    }
    for (auto _ : state) device.update(1.0f / 60.0f);
    state.counters["channels"] = device.channelsInUse();
}
BENCHMARK(BM_AudioUpdate512Channels);
