/*
 * Builds the paths of saved games from the user folder and a name; the path functions join the
 * name unchecked, so isSafeSaveName has to pass first.
 */
#include "save/save_folder.h"

#include <sys/stat.h>

#include "core/file.h"
#include "core/globals.h"

namespace {
constexpr int kMaxSaveNameUnits = 128;
}

bool isSafeSaveName(const wstr& name)
{
    const int n = name.length();
    // Without a user folder there is no save folder to put anything in.
    if (gUserDirectory.isEmpty()) return false;
    if (n == 0 || n > kMaxSaveNameUnits) return false;
    // Both consist of characters the loop below accepts, so they need their own test.
    if (name == wstr(u".") || name == wstr(u"..")) return false;
    for (int i = 0; i < n; ++i) {
        const char16_t c = name[i];
        if (c < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == 0x7f) return false;
    }
    return true;
}

wstr saveFolder() { return gUserDirectory + wstr(u"/save"); }

wstr savePath(const wstr& name) { return saveFolder() + wstr(u"/") + name; }

str nativeSavePath(const wstr& name) { return nativePath(savePath(name)); }

bool saveFileExists(const wstr& name)
{
    // A directory of that name does not count as a save.
    struct stat st {};
    return ::stat(nativeSavePath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
