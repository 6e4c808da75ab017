/*
 * Turns RIFF WAVE bytes into 16-bit samples and back, and averages stereo down to one channel.
 * Loading from disk checks the length, reads the whole file into memory and hands it to the
 * decoder, which walks the chunks, keeps the format it finds and converts the samples on reaching
 * the data. Each refusal returns an error code and puts its text in the caller's string, and the
 * sound is then left empty.
 */
#include "platform/wav_file.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kMinRate = 4000;
constexpr int kMaxRate = 192000;
// Two channels of two bytes at the top rate: 192000 * 2 * 2 * 300 = 230400000 bytes.
constexpr uint64_t kMaxDataBytes = static_cast<uint64_t>(kMaxRate) * 2 * 2 * kMaxWavSeconds;
// The data chunk at its largest plus room for the other chunks.
constexpr uint64_t kMaxFileBytes = kMaxDataBytes + 65536;

// Built byte by byte, low byte first, so neither the host's byte order nor the pointer's alignment
// matters.
uint32_t wavU16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
uint32_t wavU32(const uint8_t* p) { return wavU16(p) | (wavU16(p + 2) << 16); }

wavError refuse(wavError error, const char* text, std::string& reason)
{
    reason = text;
    return error;
}

struct wavFormat {
    int iChannels = 0;
    int iRate = 0;
    int iBits = 0;
};

// The size test must come first, as the fields up to offset 15 are read without further checks.
// The byte rate at offset 8 is not looked at.
wavError readFormat(const uint8_t* p, uint32_t size, wavFormat& format, std::string& reason)
{
    if (size < 16) return refuse(wavError::BAD_CHUNK, "format chunk too short", reason);
    if (wavU16(p) != 1) return refuse(wavError::UNSUPPORTED, "not PCM", reason);
    format.iChannels = static_cast<int>(wavU16(p + 2));
    const uint32_t rate = wavU32(p + 4);
    format.iBits = static_cast<int>(wavU16(p + 14));
    if (format.iChannels != 1 && format.iChannels != 2)
        return refuse(wavError::UNSUPPORTED, "only one or two channels are played", reason);
    if (format.iBits != 8 && format.iBits != 16)
        return refuse(wavError::UNSUPPORTED, "only 8 or 16 bits a sample are played", reason);
    // Compared while still unsigned, so a huge value cannot turn negative in the cast to int
    // below.
    if (rate < kMinRate || rate > kMaxRate) return refuse(wavError::UNSUPPORTED, "sample rate out of range", reason);
    format.iRate = static_cast<int>(rate);
    if (wavU16(p + 12) != static_cast<uint32_t>(format.iChannels * format.iBits / 8))
        return refuse(wavError::BAD_CHUNK, "block size does not match the format", reason);
    return wavError::NONE;
}

void readSamples(const uint8_t* p, uint32_t size, const wavFormat& format, wavSound& sound)
{
    // Stereo 16-bit gives 4, so a 10-byte chunk holds 2 whole frames and yields 4 samples.
    const uint32_t frameBytes = static_cast<uint32_t>(format.iChannels * format.iBits / 8);
    // A partial frame at the end is dropped.
    const uint32_t count = size / frameBytes * static_cast<uint32_t>(format.iChannels);
    sound.iChannels = format.iChannels;
    sound.iRate = format.iRate;
    sound.aSamples.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        if (format.iBits == 8)
            sound.aSamples[i] = static_cast<int16_t>((static_cast<int>(p[i]) - 128) * 256);
        else
            sound.aSamples[i] = static_cast<int16_t>(wavU16(p + 2 * i));
    }
}

void putU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    putU16(out, v & 0xffff);
    putU16(out, v >> 16);
}

// The tag needs at least four characters; its terminating zero is not written.
void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

} // namespace

wavError decodeWav(const uint8_t* bytes, size_t size, wavSound& sound, std::string& reason)
{
    sound = wavSound{};
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return refuse(wavError::NOT_RIFF, "not a RIFF WAVE file", reason);
    // Summed in 64 bits so a size field near the 32-bit limit cannot wrap. Bytes past this end are
    // ignored.
    const uint64_t riffEnd = 8ull + wavU32(bytes + 4);
    if (riffEnd > size) return refuse(wavError::BAD_CHUNK, "file shorter than its RIFF size", reason);
    wavFormat format;
    bool haveFormat = false;
    uint64_t at = 12;
    while (at + 8 <= riffEnd) {
        const uint8_t* chunk = bytes + at;
        const uint32_t chunkSize = wavU32(chunk + 4);
        // The loop condition keeps at + 8 within riffEnd, so this unsigned subtraction cannot
        // wrap.
        if (chunkSize > riffEnd - at - 8)
            return refuse(wavError::BAD_CHUNK, "chunk runs past the end of the file", reason);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (wavError e = readFormat(chunk + 8, chunkSize, format, reason); e != wavError::NONE) return e;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return refuse(wavError::NO_FORMAT, "data before the format chunk", reason);
            // The division yields whole seconds, so at 176400 bytes a second 52920000 bytes count
            // as 300 and are refused, while one byte fewer counts as 299. readFormat has already
            // ruled out a zero divisor.
            if (chunkSize > kMaxDataBytes ||
                chunkSize / (static_cast<uint64_t>(format.iRate) * format.iChannels * format.iBits / 8) >=
                    static_cast<uint64_t>(kMaxWavSeconds))
                return refuse(wavError::TOO_LARGE, "sound too long", reason);
            // The first data chunk ends the walk; an empty one succeeds with no samples.
            readSamples(chunk + 8, chunkSize, format, sound);
            return wavError::NONE;
        }
        // A 5-byte chunk moves on by 8 + 5 + 1 = 14, skipping its pad byte.
        at += 8ull + chunkSize + (chunkSize & 1u);
    }
    return refuse(haveFormat ? wavError::NO_DATA : wavError::NO_FORMAT,
                  haveFormat ? "no data chunk" : "no format chunk", reason);
}

wavError loadWavFile(const char* path, wavSound& sound, std::string& reason)
{
    sound = wavSound{};
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file) return refuse(wavError::CANNOT_OPEN, "file not found or unreadable", reason);
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return refuse(wavError::CANNOT_OPEN, "file cannot be read", reason);
    const long length = std::ftell(file.get());
    if (length < 0) return refuse(wavError::CANNOT_OPEN, "file cannot be read", reason);
    if (static_cast<uint64_t>(length) > kMaxFileBytes) return refuse(wavError::TOO_LARGE, "file too large", reason);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    std::rewind(file.get());
    // An empty file skips the read and is refused by decodeWav as too short.
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return refuse(wavError::CANNOT_OPEN, "file cannot be read", reason);
    return decodeWav(bytes.data(), bytes.size(), sound, reason);
}

std::vector<uint8_t> encodeWav(const wavSound& sound)
{
    const uint32_t dataBytes = static_cast<uint32_t>(sound.aSamples.size() * 2);
    const uint32_t blockAlign = static_cast<uint32_t>(sound.iChannels * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes + 1);
    putTag(out, "RIFF");
    // The file's length less the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36. Samples take two bytes each, so the padding term adds nothing.
    putU32(out, 36 + dataBytes + (dataBytes & 1u));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1);
    putU16(out, static_cast<uint32_t>(sound.iChannels));
    putU32(out, static_cast<uint32_t>(sound.iRate));
    putU32(out, static_cast<uint32_t>(sound.iRate) * blockAlign);
    putU16(out, blockAlign);
    putU16(out, 16);
    putTag(out, "data");
    putU32(out, dataBytes);
    for (int16_t s : sound.aSamples) putU16(out, static_cast<uint16_t>(s));
    return out;
}

wavSound downmixToMono(const wavSound& sound)
{
    if (sound.iChannels != 2) return sound;
    wavSound mono;
    mono.iChannels = 1;
    mono.iRate = sound.iRate;
    const int frames = sound.frames();
    mono.aSamples.resize(static_cast<size_t>(frames));
    // The sum is done in int, so two samples of 32767 do not overflow; halving rounds toward zero,
    // making -3 into -1.
    for (int i = 0; i < frames; ++i)
        mono.aSamples[static_cast<size_t>(i)] = static_cast<int16_t>(
            (sound.aSamples[2 * static_cast<size_t>(i)] + sound.aSamples[2 * static_cast<size_t>(i) + 1]) / 2);
    return mono;
}
