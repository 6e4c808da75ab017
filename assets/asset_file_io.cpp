/*
 * Moves whole asset files between disk and memory. Writing goes through a temporary file that
 * takes the target's name only once all its bytes are written and closed. Reading sizes the buffer
 * from the opened file and turns failures into an error text for the caller.
 */
#include "assets/asset_file_io.h"

#include "core/file.h"

#include <cstdio>
#include <system_error>

bool writeFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error)
{
    str tempName;
    std::FILE* f = openTemporaryBeside(str(path.c_str()), tempName);
    if (!f) {
        error = "cannot create a temporary file beside " + path.string();
        return false;
    }
    const std::filesystem::path temp(tempName.c_str());
    // An empty span counts as written without calling fwrite, as its data pointer may be null.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes the buffered bytes, so a full disk may show up only here. It also has to
    // happen before the file is renamed or removed.
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(temp, ec);
        error = "cannot write " + temp.string();
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot replace " + path.string();
        return false;
    }
    return true;
}

#include "core/file.h"
#include "core/utf.h"

bool readModelsFolderFile(const str& name, std::vector<std::uint8_t>& out, std::string& error)
{
    file f(utf8ToWide(str("models/") + name), FILE_READ);
    if (!f.isOpen()) {
        error = std::string("can't find ") + name.c_str();
        // Otherwise the one line about the archive would be far up the log.
        if (const std::string refusal = archiveRefusal(); !refusal.empty())
            error += " (data.data is damaged: " + refusal + ")";
        return false;
    }
    // No model, point, animation or skeleton file comes near this; a larger
    // one is damaged, and is refused before it is read into memory.
    constexpr std::int64_t kMaxAssetFileBytes = std::int64_t(256) << 20;
    const std::int64_t size = f.bytesLeft();
    if (size > kMaxAssetFileBytes) {
        error = std::string(name.c_str()) + " is " + std::to_string(size) + " bytes, too large for an asset";
        return false;
    }
    try {
        out.resize(static_cast<std::size_t>(size > 0 ? size : 0));
        // The size limit above keeps this cast within int32. An int thrown while reading is turned
        // into an error, and out may already have been resized by then.
        if (!out.empty()) f.readBytes(out.data(), static_cast<std::int32_t>(out.size()));
    } catch (int) {
        error = std::string("can't read ") + name.c_str();
        return false;
    }
    return true;
}
