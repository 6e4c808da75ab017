// Every sound and music file the game plays must read with the game's own
// readers, in the format and within the lengths the game relies on; loops
// must run on from their end into their start.
#include "check_report.h"
#include "game_files.h"

#include "platform/music_stream.h"
#include "platform/wav_file.h"
#include "tools/content_kit/sound_list.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace content_check {
namespace {

// Each budget is 10,485,760 bytes for the whole list, not for one file. A total of exactly that
// size still passes, as only a larger one is reported.
constexpr std::uintmax_t kSoundBudget = 10u * 1024u * 1024u;
constexpr std::uintmax_t kMusicBudget = 10u * 1024u * 1024u;
// Of full scale: how far the level and the slope may jump where a loop
// starts again.
constexpr int kLoopLevelStep = 3277;

// Finds the format chunk by looking for its tag byte by byte from offset 12, just past the RIFF
// header. The sample width lies 22 bytes after the tag: 8 for tag and length, then 14 for format,
// channels, rate, byte rate and block size. It is little-endian, so 0x10 0x00 gives 16.
int bitsPerSample(const std::vector<std::uint8_t>& bytes)
{
    // The sum stands on the left because size() is unsigned: size() - 36 would wrap round for a
    // short file and let the loop read past its end.
    for (std::size_t at = 12; at + 36 <= bytes.size(); ++at)
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) return bytes[at + 22] | (bytes[at + 23] << 8);
    // No format chunk gives 0, which then fails the 16-bit test in checkSounds.
    return 0;
}

void checkLoopEnds(const std::string& name, const wavSound& sound, CheckReport& report)
{
    const std::vector<int16_t>& s = sound.aSamples;
    // The slope test needs two samples at each end; shorter sounds are passed over.
    if (s.size() < 4) return;
    const int n = static_cast<int>(s.size());
    // The samples widen to int before the subtraction, so even 32767 against -32768 gives 65535
    // without overflow. The limit of 3277 is a tenth of 32768: an end at 1000 and a start at 5000
    // step by 4000 and fail.
    const int levelStep = std::abs(s[0] - s[static_cast<size_t>(n - 1)]);
    // Compares the rise over the first two samples with the rise over the last two. An end of 100,
    // 200 and a start of 300, 400 both rise by 100, so the slope step is 0.
    const int slopeStep = std::abs((s[1] - s[0]) - (s[static_cast<size_t>(n - 1)] - s[static_cast<size_t>(n - 2)]));
    if (levelStep > kLoopLevelStep || slopeStep > kLoopLevelStep)
        report.fail(name + ": the loop jumps where it starts again (" + std::to_string(levelStep) + ", " +
                    std::to_string(slopeStep) + ")");
}

void checkSounds(const std::filesystem::path& gameDir, CheckReport& report)
{
    std::uintmax_t total = 0;
    for (const content::SoundSpec& spec : content::soundList()) {
        const auto bytes = readBytes(gameDir / spec.name);
        if (!bytes) {
            report.fail(spec.name + " is missing");
            continue;
        }
        // Counted before decoding, so a file that cannot be decoded still weighs on the budget.
        total += bytes->size();
        wavSound sound;
        std::string reason;
        if (decodeWav(bytes->data(), bytes->size(), sound, reason) != wavError::NONE) {
            report.fail(spec.name + ": " + reason);
            continue;
        }
        // The width comes from the raw bytes because the decoded samples are int16_t whatever the
        // file held.
        if (sound.iChannels != 1 || sound.iRate != content::kSoundRate || bitsPerSample(*bytes) != 16)
            report.fail(spec.name + ": not mono 16-bit at " + std::to_string(content::kSoundRate) + " Hz");
        if (sound.seconds() < spec.minSeconds || sound.seconds() > spec.maxSeconds)
            report.fail(spec.name + ": " + std::to_string(sound.seconds()) + " s, outside " +
                        std::to_string(spec.minSeconds) + " to " + std::to_string(spec.maxSeconds) + " s");
        if (spec.loop) checkLoopEnds(spec.name, sound, report);
    }
    if (total > kSoundBudget) report.fail("sounds/ holds " + std::to_string(total) + " bytes, over its budget");
}

void checkMusic(const std::filesystem::path& gameDir, CheckReport& report)
{
    std::uintmax_t total = 0;
    // Room for 8192 stereo frames, two samples each; the buffer is reused for every read of every
    // file.
    std::vector<int16_t> scratch(8192 * 2);
    for (const std::string& name : content::musicList()) {
        const std::filesystem::path path = gameDir / name;
        std::error_code error;
        total += std::filesystem::file_size(path, error);
        musicStream stream;
        std::string reason;
        if (!stream.open(path.c_str(), reason)) {
            report.fail(name + ": " + reason);
            continue;
        }
        if (stream.channels() != 2 || stream.rate() != content::kMusicRate)
            report.fail(name + ": not stereo at " + std::to_string(content::kMusicRate) + " Hz");
        long frames = 0;
        // Plays the whole stream through, since only decoding to the end shows how much music
        // there really is. A result of 0 or less ends the loop.
        for (int got; (got = stream.read(scratch.data(), 8192)) > 0;) frames += got;
        const double decoded = static_cast<double>(frames) / content::kMusicRate;
        if (stream.seconds() < content::kMusicMinSeconds || stream.seconds() > content::kMusicMaxSeconds)
            report.fail(name + ": " + std::to_string(stream.seconds()) + " s, outside the music lengths");
        // The length the stream states may differ from the decoded one by 0.05 s. A stream that
        // claims 120 s and breaks off after 90 fails here, though its stated length may be in
        // range.
        if (std::fabs(decoded - stream.seconds()) > 0.05)
            report.fail(name + ": decodes to " + std::to_string(decoded) + " s of its " +
                        std::to_string(stream.seconds()));
    }
    if (total > kMusicBudget) report.fail("music/ holds " + std::to_string(total) + " bytes, over its budget");
}

} // namespace
} // namespace content_check

CONTENT_CHECK(sounds, content_check::checkSounds);
CONTENT_CHECK(music, content_check::checkMusic);
