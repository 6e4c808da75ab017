/*
 * Converts animations to and from bytes: a magic number, a format name, then named sections, of
 * which only "frames" carries data. The format name decides the key layout and whether a frame
 * ends with a root offset, so writing and reading must ask the same helpers. Encoding rejects what
 * the layout cannot hold, while decoding keeps what it read before a failure.
 */
#include "assets/anim_file.h"

#include "assets/asset_file_io.h"

namespace {

const char* const kFramesSection = "frames";

bool hasRootOffset(const std::string& format) { return format == "anim3"; }

// A bone number plus 4 or 16 floats: 20 bytes for a compact key, 68 for a full one.
std::size_t keySize(bool compact) { return 4 + (compact ? 4 : 16) * 4; }

void writeKey(byteWriter& w, const animFileKey& key, bool compact)
{
    w.writeInt(key.iBone);
    if (compact)
        for (float f : key.aQuat) w.writeFloat(f);
    else
        for (float f : key.aMatrix) w.writeFloat(f);
}

bool readFrame(byteReader& r, const std::string& format, animFileFrame& frame)
{
    const bool compact = isCompactAnimFormat(format);
    std::int32_t k = 0;
    // The count is checked before the resize below allocates for it.
    if (!r.readCount(keySize(compact), k, "key")) return false;
    frame.aKeys.resize(static_cast<std::size_t>(k));
    for (auto& key : frame.aKeys) {
        r.readInt(key.iBone);
        if (compact)
            for (float& f : key.aQuat) r.readFloat(f);
        else
            for (float& f : key.aMatrix) r.readFloat(f);
    }
    // The reads above are not checked one by one; the failed() test at the end covers them all.
    if (hasRootOffset(format)) r.readVec3(frame.vRootOffset);
    return !r.failed();
}

} // namespace

bool isAnimFormat(const std::string& format) { return format == "anim" || isCompactAnimFormat(format); }
bool isCompactAnimFormat(const std::string& format) { return format == "anim2" || format == "anim3"; }

bool encodeAnimFile(const animFile& anim, std::vector<std::uint8_t>& out, std::string& error)
{
    if (!isAnimFormat(anim.sFormat)) {
        error = "unknown animation format \"" + anim.sFormat + "\"";
        return false;
    }
    const bool compact = isCompactAnimFormat(anim.sFormat);
    byteWriter w;
    w.writeInt(kAnimFileMagic);
    w.writeString(anim.sFormat);
    w.writeCount(anim.aSections.size());
    for (const auto& section : anim.aSections) {
        if (section.sName.empty()) {
            error = "a section needs a name";
            return false;
        }
        w.writeString(section.sName);
        if (section.sName != kFramesSection) {
            // Other sections are stored as a bare name, so frames in them would be lost without
            // notice.
            if (!section.aFrames.empty()) {
                error = "only a \"frames\" section can hold frames";
                return false;
            }
            continue;
        }
        w.writeCount(section.aFrames.size());
        for (const auto& frame : section.aFrames) {
            w.writeCount(frame.aKeys.size());
            for (const auto& key : frame.aKeys) writeKey(w, key, compact);
            if (hasRootOffset(anim.sFormat)) w.writeVec3(frame.vRootOffset);
        }
    }
    // Assigned only here, so a rejected animation leaves the caller's bytes as they were.
    out = w.take();
    return true;
}

bool decodeAnimFile(std::span<const std::uint8_t> bytes, animFile& out, std::string& error,
                    std::vector<std::int32_t>* declaredFrames)
{
    out = animFile{};
    if (declaredFrames) declaredFrames->clear();
    byteReader r(bytes);
    std::int32_t magic = 0;
    // The value is judged only if it could be read, so a failed read keeps its own error.
    if (r.readInt(magic) && magic != kAnimFileMagic) r.fail("magic " + std::to_string(magic) + " is not an animation");
    std::string format;
    if (!r.failed() && r.readString(format)) {
        if (isAnimFormat(format))
            out.sFormat = format;
        else
            r.fail("unknown animation format \"" + format + "\"");
    }
    // Sections, like frames, are taken one at a time and allocate nothing up
    // front: a count past the data simply ends where the data ends, keeping
    // what came before.
    std::int32_t sections = 0;
    if (!r.failed() && r.readInt(sections) && sections < 0)
        r.fail("negative section count " + std::to_string(sections));
    for (std::int32_t s = 0; s < sections && !r.failed(); ++s) {
        animFileSection section;
        if (!r.readString(section.sName)) break;
        // Added before its frames are read, so a section that breaks off part way still stays in
        // out.
        out.aSections.push_back(std::move(section));
        if (out.aSections.back().sName != kFramesSection) continue;
        std::int32_t frames = 0;
        if (!r.readInt(frames)) break;
        if (frames < 0) {
            r.fail("negative frame count " + std::to_string(frames));
            break;
        }
        // Holds the count the file states, one entry per "frames" section, even if fewer frames
        // can be read: 10 may stand here beside 7 kept frames.
        if (declaredFrames) declaredFrames->push_back(frames);
        for (std::int32_t f = 0; f < frames; ++f) {
            animFileFrame frame;
            // This leaves only the frame loop; the section loop then stops on its own failed()
            // test.
            if (!readFrame(r, out.sFormat, frame)) break;
            out.aSections.back().aFrames.push_back(std::move(frame));
        }
    }
    // On false, out still holds the sections and frames read so far.
    if (r.failed()) {
        error = r.error();
        return false;
    }
    return true;
}

bool saveAnimFile(const std::filesystem::path& path, const animFile& anim, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    // Encoding finishes first, so an animation it rejects never reaches the file.
    return encodeAnimFile(anim, bytes, error) && writeFileReplacing(path, bytes, error);
}
