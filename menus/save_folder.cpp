#include "menus/save_folder.h"

#include "core/file.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/utf.h"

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
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool isProperUtf16(const wstr& text)
{
    const char16_t* units = text.c_str();
    const int32_t n = text.length();
    for (int32_t i = 0; i < n; ++i) {
        if (!isSurrogate(units[i]))
            continue;
        if (!isHighSurrogate(units[i]) || i + 1 >= n || !isLowSurrogate(units[i + 1]))
            return false;
        ++i;
    }
    return true;
}

} // namespace

fs::path saveFolderPath()
{
    return fs::path(nativePath(gUserDirectory + wstr(u"/save")).c_str());
}

std::vector<saveFileEntry> listSaveFiles()
{
    std::vector<saveFileEntry> files;
    std::error_code error;
    fs::directory_iterator it(saveFolderPath(), error);
    if (error) {
        logLine("WARNING: cannot list the save folder: %s", error.message().c_str());
        return files;
    }
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        std::error_code entryError;
        if (it->is_directory(entryError) || it->path().extension() != ".save")
            continue;
        const std::string name = it->path().stem().string();
        saveFileEntry entry;
        entry.sName = utf8ToWide(name.c_str(), static_cast<int32_t>(name.size()));
        const fs::file_time_type time = it->last_write_time(entryError);
        entry.iWriteTime = entryError ? 0 : secondsSince1970(time);
        files.push_back(entry);
    }
    if (error)
        logLine("WARNING: cannot list the save folder: %s", error.message().c_str());
    std::stable_sort(files.begin(), files.end(),
                     [](const saveFileEntry& a, const saveFileEntry& b) { return a.iWriteTime > b.iWriteTime; });
    return files;
}

bool saveFolderHasEntries()
{
    std::error_code error;
    fs::directory_iterator it(saveFolderPath(), error);
    if (error) {
        logLine("WARNING: cannot list the save folder: %s", error.message().c_str());
        return false;
    }
    return it != fs::directory_iterator();
}

bool isPlainSaveName(const wstr& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || !isProperUtf16(name))
        return false;
    const char16_t* units = name.c_str();
    for (int32_t i = 0; i < name.length(); ++i) {
        const char16_t c = units[i];
        if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\')
            return false;
    }
    return wideToUtf8(name + wstr(kSaveEnding)).length() <= static_cast<int32_t>(kMaxFileNameBytes);
}
