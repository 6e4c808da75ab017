/*
 * Puts files into the game folder in one fixed sequence: check the relative path, create the
 * folders, write a temporary file, rename it to its final name, and record the name. Text and
 * copied files end up in the same byte-writing function, so they follow the same steps. The record
 * of names is shared by the whole process under a mutex and lets a caller find out which files had
 * more than one writer. Failures print a message to stderr and return false.
 */
#include "output_file.h"

#include "core/file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

namespace content {

// Judges the text alone and does not look at the disk, so a symbolic link in the folder is not
// noticed. "a//b" fails on its empty middle part and "a/../b" on its second.
bool isSafeRelativePath(std::string_view relative)
{
    if (relative.empty() || relative.front() == '/' || relative.back() == '/') return false;
    if (relative.find('\\') != std::string_view::npos || relative.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= relative.size()) {
        // Without a further slash find gives npos, which min cuts to the length. The last part is
        // thus checked too, and start then passes the length and ends the loop.
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        const std::string_view part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

namespace {

// The mutex guards both containers; a name enters twice only when it is already in once.
struct writtenNames {
    std::mutex mutex;
    std::set<std::string, std::less<>> once;
    std::vector<std::string> twice;
};

writtenNames& writtenLog()
{
    // Built on the first call, which the language makes thread-safe, so it is ready whenever the
    // first file is written.
    static writtenNames names;
    return names;
}

void noteWritten(std::string_view relative)
{
    writtenNames& names = writtenLog();
    std::lock_guard<std::mutex> lock(names.mutex);
    // The first write of a name inserts it and stops here. The second goes on to the list of
    // repeats, and a third finds itself there and adds nothing.
    if (names.once.emplace(relative).second) return;
    for (const std::string& name : names.twice)
        if (name == relative) return;
    names.twice.emplace_back(relative);
}

} // namespace

std::vector<std::string> filesWrittenTwice()
{
    writtenNames& names = writtenLog();
    std::lock_guard<std::mutex> lock(names.mutex);
    // The copy is made while the lock is held, so the caller can read it during further writes.
    return names.twice;
}

bool writeGameFile(const std::filesystem::path& gameDir, std::string_view relative, std::span<const std::uint8_t> bytes)
{
    if (!isSafeRelativePath(relative)) {
        std::fprintf(stderr, "vadrel_content: refusing to write '%.*s': not a path inside the game folder\n",
                     static_cast<int>(relative.size()), relative.data());
        return false;
    }
    const std::filesystem::path target = gameDir / std::filesystem::path(relative);
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "vadrel_content: cannot create folder %s: %s\n", target.parent_path().c_str(),
                     ec.message().c_str());
        return false;
    }
    str temporaryName;
    std::FILE* out = openTemporaryBeside(str(target.c_str()), temporaryName);
    if (!out) {
        std::fprintf(stderr, "vadrel_content: cannot write beside %s: %s\n", target.c_str(), std::strerror(errno));
        return false;
    }
    const std::filesystem::path temporary(temporaryName.c_str());
    // An empty file skips fwrite, as an empty span may have a null pointer.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Saved at once, because fclose can change errno before the message is printed.
    const int writeError = errno;
    // fclose writes out what is still buffered, so a full disk may show only here. The file must
    // also be complete before it is renamed.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "vadrel_content: writing %s failed: %s\n", temporary.c_str(),
                     std::strerror(written ? errno : writeError));
        std::filesystem::remove(temporary, ec);
        return false;
    }
    // Replaces an existing target. Both names lie in the same folder, so readers see either the
    // old file or the complete new one.
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::fprintf(stderr, "vadrel_content: cannot rename %s into place: %s\n", temporary.c_str(),
                     ec.message().c_str());
        std::filesystem::remove(temporary, ec);
        return false;
    }
    // Only successful writes count, so a retry after a failure is not taken for a second writer.
    noteWritten(relative);
    return true;
}

bool writeGameFile(const std::filesystem::path& gameDir, std::string_view relative, std::string_view text)
{
    return writeGameFile(gameDir, relative, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool copyIntoGame(const std::filesystem::path& source, const std::filesystem::path& gameDir, std::string_view relative)
{
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vadrel_content: cannot read %s (is its Debian package installed? see scripts/setup.sh)\n",
                     source.c_str());
        return false;
    }
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "vadrel_content: reading %s failed\n", source.c_str());
        return false;
    }
    return writeGameFile(gameDir, relative, bytes);
}

} // namespace content
