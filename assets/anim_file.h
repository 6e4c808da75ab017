#pragma once
// Skeletal animation files (".anim"): int32 magic 1031, a format string
// ("anim" matrix keys, "anim2" quaternion keys, "anim3" quaternion keys and a
// root offset per frame), then named sections; only a section called "frames"
// has a body: int32 frame count, then per frame an int32 key count, the keys
// (int32 bone id and 16 or 4 floats) and, for "anim3", the root offset.

#include "assets/byte_stream.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

constexpr std::int32_t kAnimFileMagic = 1031;

struct animFileKey {
    std::int32_t iBone = 0;
    std::array<float, 16> aMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // format "anim"
    std::array<float, 4> aQuat{0, 0, 0, 1};                                        // "anim2", "anim3"
    bool operator==(const animFileKey&) const = default;
};

struct animFileFrame {
    std::vector<animFileKey> aKeys;
    fileVec3 vRootOffset; // "anim3" only
    bool operator==(const animFileFrame&) const = default;
};

struct animFileSection {
    std::string sName = "frames";
    std::vector<animFileFrame> aFrames; // only a section named "frames" has them
    bool operator==(const animFileSection&) const = default;
};

struct animFile {
    std::string sFormat = "anim3";
    std::vector<animFileSection> aSections;
    bool operator==(const animFile&) const = default;
};

bool isAnimFormat(const std::string& format);
// Quaternion keys ("anim2", "anim3") rather than matrices ("anim").
bool isCompactAnimFormat(const std::string& format);

bool encodeAnimFile(const animFile& anim, std::vector<std::uint8_t>& out, std::string& error);

// On failure out still holds every frame that was complete before it (and the
// sections read so far): a broken animation keeps what it had.
// declaredFrames, when given, receives the frame count each "frames" section
// announces (also where fewer frames could be read).
bool decodeAnimFile(std::span<const std::uint8_t> bytes, animFile& out, std::string& error,
                    std::vector<std::int32_t>* declaredFrames = nullptr);

bool saveAnimFile(const std::filesystem::path& path, const animFile& anim, std::string& error);
