/*
 * Works out where the user's files go and creates the folders. resolveUserFolder reads the
 * environment, resolveDocumentsFolder looks up the Documents folder in user-dirs.dirs or falls
 * back to Documents under the home folder, and a fixed subfolder is appended. An empty string
 * means no usable path throughout, and createUserFolders refuses it.
 */
#include "core/user_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr size_t kMaxUserDirsFile = 64 * 1024;
constexpr size_t kMaxLine = 4096;
const std::string kDocumentsKey = "XDG_DOCUMENTS_DIR";

// The quoted value of a "KEY=\"value\"" line with its backslash escapes undone;
// false when the line is not of that form.
bool quotedValue(const std::string& line, size_t from, std::string& value)
{
    if (from >= line.size() || line[from] != '"') return false;
    value.clear();
    for (size_t i = from + 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\') {
            // A backslash as the last character has nothing to escape and leaves the quote open.
            if (++i >= line.size()) return false;
            value += line[i];
        } else if (c == '"') {
            // Only blanks may follow the closing quote; '\r' is allowed because getline leaves it
            // on lines ending in CRLF.
            return line.find_first_not_of(" \t\r", i + 1) == std::string::npos;
        } else {
            value += c;
        }
    }
    return false;
}

// With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs" and "/data" stays as it is. Relative
// paths, "/" and names such as "$HOMEX" give an empty string.
std::string expandHome(const std::string& home, const std::string& value)
{
    const std::string prefix = "$HOME";
    if (value.compare(0, prefix.size(), prefix) == 0) {
        std::string rest = value.substr(prefix.size());
        // "$HOME" alone means the Documents folder was switched off.
        if (rest.empty() || rest == "/" || rest[0] != '/') return {};
        return home + rest;
    }
    if (!value.empty() && value[0] == '/' && value != "/") return value;
    return {};
}

std::string readSmallFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // The extra byte reveals a file over the limit, which is then treated like a missing one
    // instead of being cut in the middle of an entry.
    std::string text(kMaxUserDirsFile + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reading a shorter file sets the stream's fail state, but gcount still tells how much
    // arrived.
    auto got = static_cast<size_t>(in.gcount());
    if (got > kMaxUserDirsFile) return {};
    text.resize(got);
    return text;
}

} // namespace

std::string documentsFolderFromUserDirs(const std::string& home, const std::string& userDirsText)
{
    std::string result;
    std::istringstream lines(userDirsText);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() > kMaxLine) continue;
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (line.compare(start, kDocumentsKey.size(), kDocumentsKey) != 0) continue;
        size_t equals = start + kDocumentsKey.size();
        // The equals sign must follow directly, which rejects longer keys that merely begin with
        // this one.
        if (equals >= line.size() || line[equals] != '=') continue;
        std::string value;
        if (quotedValue(line, equals + 1, value))
            result = expandHome(home, value); // the last valid entry wins, as in xdg-user-dirs
    }
    return result;
}

std::string resolveDocumentsFolder(const std::string& home, const std::string& configHome)
{
    if (home.empty()) return {};
    // A relative XDG_CONFIG_HOME is ignored, so the result does not depend on the working
    // directory.
    std::string config = configHome.empty() || configHome[0] != '/' ? home + "/.config" : configHome;
    std::string folder = documentsFolderFromUserDirs(home, readSmallFile(config + "/user-dirs.dirs"));
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Trailing slashes are gone by now, so "/data/docs//" returns "/data/docs".
    return folder.empty() ? home + "/Documents" : folder;
}

std::string resolveUserFolder()
{
    const char* home = std::getenv("HOME");
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    std::string documents = resolveDocumentsFolder(home ? home : "", configHome ? configHome : "");
    return documents.empty() ? std::string() : documents + "/Vadrel";
}

namespace {

bool makeFolder(const std::string& path)
{
    std::error_code error;
    bool created = std::filesystem::create_directories(std::filesystem::path(path), error);
    // create_directories returns false without an error when the folder already exists, which
    // counts as success here.
    return created || !error;
}

} // namespace

bool createUserFolders(const std::string& folder)
{
    // The empty test comes first, since "" + "/save" would name a folder at the file system root.
    return !folder.empty() && makeFolder(folder) && makeFolder(folder + "/save");
}
