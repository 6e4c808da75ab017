/*
 * Lists the save folder and decides which names may become save files. The listing passes through
 * two orders: names are sorted by bytes to number the entries, then the entries are sorted by
 * time, newest first. Callers can thus take the newest from the front and still find the first
 * name through iListed. File system errors are logged and shorten the list instead of throwing.
 */
#include "menus/save_folder.h"

#include "core/file.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/utf.h"
#include "save/autosave.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Longest file name the file systems the game runs on accept, in bytes.
constexpr size_t kMaxFileNameBytes = 255;
constexpr const char16_t* kSaveEnding = u".save";

std::int64_t secondsSince1970(const fs::file_time_type& time)
{
    // The file clock's epoch is left to the implementation, so the time is converted to the system
    // clock before counting seconds.
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A high surrogate must be followed directly by a low one, and the pair is stepped over together:
// D83D DE00 passes, either half alone fails.
bool isProperUtf16(const wstr& text)
{
    const char16_t* units = text.c_str();
    const int32_t n = text.length();
    for (int32_t i = 0; i < n; ++i) {
        if (!isSurrogate(units[i])) continue;
        if (!isHighSurrogate(units[i]) || i + 1 >= n || !isLowSurrogate(units[i + 1])) return false;
        ++i;
    }
    return true;
}

bool hasSaveEnding(const std::string& name)
{
    // The length test comes first, as size() - 5 would wrap around for a shorter name.
    return name.size() >= 5 && name.compare(name.size() - 5, 5, ".save") == 0;
}

// Converts there and back: bytes that are not UTF-8 do not survive the trip unchanged, so the
// comparison fails.
bool isValidUtf8(const std::string& bytes)
{
    const wstr wide = utf8ToWide(bytes.c_str(), static_cast<int32_t>(bytes.size()));
    return std::string(wideToUtf8(wide).c_str()) == bytes;
}

} // namespace

fs::path saveFolderPath() { return fs::path(nativePath(gUserDirectory + wstr(u"/save")).c_str()); }

std::vector<saveFileEntry> listSaveFiles()
{
    std::error_code error;
    fs::directory_iterator it(saveFolderPath(), error);
    if (error) {
        logLine("WARNING: cannot list the save folder: %s", error.message().c_str());
        return {};
    }
    std::vector<std::pair<std::string, std::int64_t>> found;
    const std::string halfRotatedAutosave = wideToUtf8(wstr(AUTOSAVE_NEXT_NAME)).c_str();
    // increment() reports through error, where ++ would throw. A failure also ends the iteration,
    // so it is logged after the loop, and the files found so far are kept.
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        std::error_code entryError;
        const std::string name = it->path().filename().string();
        // A half-rotated autosave of an earlier build is no save of its own:
        // the next tidying takes it in as "autosave.save".
        if (!hasSaveEnding(name) || name == halfRotatedAutosave) continue;
        if (!it->is_regular_file(entryError)) {
            logLine("WARNING: skipping save folder entry that is no file: %s", name.c_str());
            continue;
        }
        if (!isValidUtf8(name)) {
            logLine("WARNING: skipping save file whose name is not UTF-8");
            continue;
        }
        const fs::file_time_type time = it->last_write_time(entryError);
        // A file whose time cannot be read stays in the list with time 0, which puts it behind
        // files dated after 1970.
        found.emplace_back(name, entryError ? 0 : secondsSince1970(time));
    }
    if (error) logLine("WARNING: cannot list the save folder: %s", error.message().c_str());
    // Directory order differs between file systems; byte order of the names
    // makes "the first listed" the same everywhere.
    std::sort(found.begin(), found.end());
    std::vector<saveFileEntry> files;
    for (size_t i = 0; i < found.size(); ++i) {
        const std::string& name = found[i].first;
        saveFileEntry entry;
        entry.sName = utf8ToWide(name.c_str(), static_cast<int32_t>(name.size() - 5));
        entry.iWriteTime = found[i].second;
        // Numbered before the sort by time: with "a" at 10 and "b" at 20, "b" comes first in the
        // result but "a" has iListed 0. The stable sort leaves equal times in name order.
        entry.iListed = static_cast<int>(i);
        files.push_back(entry);
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const saveFileEntry& a, const saveFileEntry& b) { return a.iWriteTime > b.iWriteTime; });
    return files;
}

bool isPlainSaveName(const wstr& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || !isProperUtf16(name)) return false;
    const char16_t* units = name.c_str();
    for (int32_t i = 0; i < name.length(); ++i) {
        const char16_t c = units[i];
        // Control characters and both slashes are refused, so the name stays a single path
        // component.
        if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\') return false;
    }
    // The limit counts UTF-8 bytes with the ending: 250 ASCII letters plus 5 just fit in 255, but
    // of two-byte letters only 125 do.
    return wideToUtf8(name + wstr(kSaveEnding)).length() <= static_cast<int32_t>(kMaxFileNameBytes);
}
