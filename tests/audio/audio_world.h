#pragma once
// A small real world whose sound output is silent (no device): every sound
// runs as a virtual channel, so tests see what plays and for how long. The
// sound files live in a scratch game folder that is the current folder for
// the test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "audio/playing_sound.h"
#include "audio/sound_play.h"
#include "core/random.h"
#include "core/sound_random.h"
#include "platform/ogg_encoder.h"
#include "settings/settings.h"
#include "tests/support/audio_fixture.h"
#include "tests/support/headless_map_view.h"

class audioWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousFolder = std::filesystem::current_path();
        m_folder = audioTempPath("game_" + std::to_string(m_iNextFolder++));
        std::filesystem::create_directories(m_folder);
        std::filesystem::current_path(m_folder);
        m_savedSettings = gSettings;
        seedGameRandom(1234);
        seedPresentationRandom(1234);
        seedSoundRandom(1234);
        world().m_pAudioSystem = new audioDevice();
        world().m_vEyePos = vec3(0.0f, 50.0f, 0.0f);
    }

    void TearDown() override
    {
        gSettings = m_savedSettings;
        std::filesystem::current_path(m_previousFolder);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    uiMapView& world() { return m_world.world(); }
    audioDevice& device() { return *world().m_pAudioSystem; }

    void writeSound(const std::string& name, float seconds, int channels = 1)
    {
        writeTestFile(m_folder / name, encodeWav(testTone(seconds, channels, 0.5f, 441.0f, 22050)));
    }
    void writeMusic(const std::string& name, float seconds)
    {
        const wavSound music = testTone(seconds, 2, 0.3f, 441.0f, 22050);
        writeTestFile(m_folder / name, encodeOggVorbis(music.aSamples, 2, 22050, 0.1f, 1));
    }

    headlessMapView m_world;
    std::filesystem::path m_folder;
    std::filesystem::path m_previousFolder;
    settings m_savedSettings;
    static inline int m_iNextFolder = 0;
};
