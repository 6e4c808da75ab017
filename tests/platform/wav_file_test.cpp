/*
 * Checks that the WAV encoder and decoder agree, that broken or unsupported input yields the right
 * wavError, and that stereo is mixed down to one channel. Most inputs start as a testTone run
 * through encodeWav, so damage is a small edit at a known header offset; one file is spelled out
 * byte by byte to reach layouts outside the encoder's round trip. Each decode gets a sound and a
 * reason string to fill, and refusals are checked for a filled reason and no samples.
 */
#include "platform/wav_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/audio_fixture.h"

namespace {

// Stores v low byte first, as RIFF sizes are kept: 0x7fffffff at 40 becomes ff ff ff 7f. The index
// is unchecked, so at + 4 must not exceed bytes.size().
void putLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(WavFile, WrittenSoundReadsBackSampleForSample)
{
    for (int channels : {1, 2}) {
        const wavSound tone = testTone(0.1f, channels, 0.7f, 441.0f, 22050);
        wavSound back;
        std::string reason;
        const std::vector<uint8_t> bytes = encodeWav(tone);
        ASSERT_EQ(decodeWav(bytes.data(), bytes.size(), back, reason), wavError::NONE) << reason;
        EXPECT_EQ(back.iChannels, channels);
        EXPECT_EQ(back.iRate, 22050);
        EXPECT_EQ(back.aSamples, tone.aSamples);
    }
}

// Chunks the reader does not know are skipped, odd ones with their pad byte;
// 8-bit samples are widened around their midpoint.
TEST(WavFile, SkipsUnknownOddChunksAndWidensEightBitSamples)
{
    // The RIFF size 51 is the 59 bytes here less the 8 of its own header. The LIST chunk says 3
    // bytes but occupies 4, so a reader that forgets the pad byte looks for the format chunk one
    // byte early.
    const uint8_t bytes[] = {'R', 'I', 'F', 'F', 51,  0,   0,    0,    'W', 'A', 'V',  'E',  'L', 'I', 'S',
                             'T', 3,   0,   0,   0,   'a', 'b',  'c',  0,   'f', 'm',  't',  ' ', 16,  0,
                             0,   0,   1,   0,   1,   0,   0x40, 0x1f, 0,   0,   0x40, 0x1f, 0,   0,   1,
                             0,   8,   0,   'd', 'a', 't', 'a',  3,    0,   0,   0,    128,  255, 0};
    wavSound s;
    std::string reason;
    ASSERT_EQ(decodeWav(bytes, sizeof(bytes), s, reason), wavError::NONE) << reason;
    ASSERT_EQ(s.aSamples.size(), 3u);
    EXPECT_EQ(s.aSamples[0], 0);
    // 255 lies 127 above the midpoint 128, and 127 * 256 = 32512; the byte 0 lies 128 below it and
    // reaches -32768.
    EXPECT_EQ(s.aSamples[1], 127 * 256);
    EXPECT_EQ(s.aSamples[2], -128 * 256);
    EXPECT_EQ(s.iRate, 8000);
}

struct damage {
    const char* what;
    void (*apply)(std::vector<uint8_t>&);
    wavError expected;
};

TEST(WavFile, DamagedOrUnsupportedFilesAreRefusedWithTheirReason)
{
    // 44-byte header: RIFF size at 4, format at 20, channels 22, rate 24,
    // block size 32, bits 34, data size 40.
    const damage cases[] = {
        {"truncated data", [](std::vector<uint8_t>& b) { b.erase(b.end() - 10, b.end()); }, wavError::BAD_CHUNK},
        {"data size past the RIFF end", [](std::vector<uint8_t>& b) { putLe32(b, 40, 0x7fffffff); },
         wavError::BAD_CHUNK},
        {"RIFF size past the file", [](std::vector<uint8_t>& b) { putLe32(b, 4, 0xfffffff0u); }, wavError::BAD_CHUNK},
        {"not RIFF", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, wavError::NOT_RIFF},
        {"compressed", [](std::vector<uint8_t>& b) { b[20] = 2; }, wavError::UNSUPPORTED},
        {"six channels", [](std::vector<uint8_t>& b) { b[22] = 6; }, wavError::UNSUPPORTED},
        {"24 bits", [](std::vector<uint8_t>& b) { b[34] = 24; }, wavError::UNSUPPORTED},
        {"rate zero", [](std::vector<uint8_t>& b) { putLe32(b, 24, 0); }, wavError::UNSUPPORTED},
        {"block size wrong", [](std::vector<uint8_t>& b) { b[32] = 7; }, wavError::BAD_CHUNK},
        {"data before format", [](std::vector<uint8_t>& b) { std::memcpy(&b[12], "junk", 4); }, wavError::NO_FORMAT},
        {"only a header",
         [](std::vector<uint8_t>& b) {
             // What remains is the 12 bytes up to WAVE. The RIFF size becomes 4, covering just
             // that word, so the sizes agree and the lack of a format is the sole fault.
             b.erase(b.begin() + 12, b.end());
             putLe32(b, 4, 4);
         },
         wavError::NO_FORMAT},
    };
    const std::vector<uint8_t> good = encodeWav(testTone(0.05f, 1, 0.5f, 441.0f, 22050));
    for (const damage& d : cases) {
        // A fresh copy for each case keeps one damage from leaking into the next.
        std::vector<uint8_t> bytes = good;
        d.apply(bytes);
        wavSound s;
        std::string reason;
        EXPECT_EQ(decodeWav(bytes.data(), bytes.size(), s, reason), d.expected) << d.what;
        EXPECT_FALSE(reason.empty()) << d.what;
        EXPECT_TRUE(s.aSamples.empty()) << d.what;
    }
}

// A header that claims hours of sound is refused before anything that size
// is allocated.
TEST(WavFile, OversizedSoundIsRefusedWithoutAllocatingIt)
{
    wavSound tiny = testTone(0.01f, 1, 0.5f, 441.0f, 4000);
    std::vector<uint8_t> bytes = encodeWav(tiny);
    const uint32_t claimed = 4000u * 2u * (kMaxWavSeconds + 10);
    putLe32(bytes, 40, claimed);
    // The 44-byte header less the first 8 bytes gives 36. With both sizes matching the resized
    // buffer, the length limit is what has to refuse the file.
    putLe32(bytes, 4, claimed + 36);
    bytes.resize(44 + claimed, 0);
    wavSound s;
    std::string reason;
    EXPECT_EQ(decodeWav(bytes.data(), bytes.size(), s, reason), wavError::TOO_LARGE);

    EXPECT_EQ(loadWavFile("/nonexistent/sound.wav", s, reason), wavError::CANNOT_OPEN);
}

TEST(WavFile, StereoIsAveragedToOneChannel)
{
    wavSound stereo;
    stereo.iChannels = 2;
    stereo.iRate = 22050;
    // The second pair sums to -65536, which does not fit in 16 bits, so the average must be taken
    // in a wider type to give -32768.
    stereo.aSamples = {1000, 3000, -32768, -32768, 32767, -32767};
    const wavSound mono = downmixToMono(stereo);
    EXPECT_EQ(mono.iChannels, 1);
    EXPECT_EQ(mono.aSamples, (std::vector<int16_t>{2000, -32768, 0}));
}

} // namespace
