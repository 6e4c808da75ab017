/*
 * Moves binary values and text between memory and disk through one buffer over an unbuffered stdio
 * stream. Reads draw from a loose file or, for names under models/, from a slice of the asset
 * archive. Writes collect in a temporary beside the target, and closing flushes, syncs and renames
 * it, so the target changes as a whole or not at all. Failed transfers throw the int 0, and
 * failures marked on a write stream make closing drop the temporary. The parsed archive directory
 * is shared by later opens until the archive on disk changes, and the packing code at the end
 * builds that archive from the models folder.
 */
#include "core/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/utf.h"

namespace {

constexpr const char* kArchiveName = "data.data";
constexpr int32_t kArchiveMagic = 12121212;
// Name count, offset and size of the smallest directory entry.
constexpr int64_t kArchiveEntryMinBytes = 12;
// Magic, data start and entry count, four bytes each.
constexpr int64_t kArchiveHeaderBytes = 12;

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "saved forms assume IEEE 754 sizes");

// Our own buffer does the work; the stream's would only copy the bytes once
// more. This must come before any other call on the stream.
FILE* openUnbuffered(const char* path, const char* mode)
{
    FILE* stream = std::fopen(path, mode);
    if (stream) std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

} // namespace

// Creates a new file next to the target, since a rename cannot cross file systems. For target
// "a.sav", process 4242 and counter 7 the name is "a.sav.4242.7.tmp". tempPath is set only on
// success; null means nothing was left behind.
FILE* openTemporaryBeside(const str& target, str& tempPath)
{
    // Another process (or another stream of this one) may be writing the same
    // target right now: the process id and a counter keep the names apart,
    // and the exclusive create retries over a name left behind by a crash.
    static std::atomic<uint32_t> counter{0};
    for (int attempt = 0; attempt < 64; ++attempt) {
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(::getpid()),
                      counter.fetch_add(1, std::memory_order_relaxed));
        str candidate = target + str(suffix);
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // Only a taken name is worth another attempt, as the counter supplies a different one.
            // Other errors, such as a missing folder, would just repeat.
            if (errno == EEXIST) continue;
            return nullptr;
        }
        FILE* stream = ::fdopen(fd, "wb");
        if (!stream) {
            ::close(fd);
            std::remove(candidate.c_str());
            return nullptr;
        }
        std::setvbuf(stream, nullptr, _IONBF, 0);
        tempPath = candidate;
        return stream;
    }
    return nullptr;
}

// Replacing single bytes works on UTF-8, because a backslash byte cannot occur inside a multi-byte
// character.
str nativePath(const wstr& path)
{
    str native = wideToUtf8(path);
    for (int32_t i = 0; i < native.length(); ++i)
        if (native.m_pData[i] == '\\') native.m_pData[i] = '/';
    return native;
}

// Opening never throws for a missing file: m_pFile stays null and the first transfer throws. A
// loose file wins over the archive, and only FILE_READ without bNoArchive falls back to the
// archive. The count of exceptions in flight is kept for finishTemporary.
file::file(wstr path, int32_t mode, bool bNoArchive) : m_iUncaughtAtOpen(std::uncaught_exceptions())
{
    str native = nativePath(path);
    switch (mode) {
    case FILE_READ:
    case FILE_READ_TEXT:
    case FILE_READ_LOOSE: {
        // A folder opens as a stream on Linux; only plain files count.
        struct stat info;
        if (::stat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode)) m_pFile = openUnbuffered(native.c_str(), "rb");
        if (m_pFile)
            measureSize();
        else if (mode == FILE_READ && !bNoArchive)
            openArchiveEntry(path);
        break;
    }
    case FILE_WRITE:
    case FILE_WRITE_TEXT:
        m_pFile = openTemporaryBeside(native, m_sTempPath);
        // A write stream that did not open is failed from the start: every
        // transfer throws and close() reports the file as not written.
        m_bWriting = m_pFile != nullptr;
        m_bFailed = !m_pFile;
        if (m_pFile) m_sTargetPath = native;
        break;
    default: break;
    }
    if (m_pFile) startBuffer();
}

// Needs m_iSize, so it runs after the size of the file or entry is known. A refill asks for no
// more than bytesLeft(), which is why a 300-byte file manages with 300 bytes; an empty one still
// gets 1.
void file::startBuffer()
{
    // A small file needs no more buffer than its own size.
    int32_t size = m_bWriting ? kBufferSize : std::clamp(m_iSize, 1, kBufferSize);
    m_pBuffer.reset(new unsigned char[static_cast<size_t>(size)]);
}

// The result of close() is lost here, so a writer that must know whether the target was replaced
// calls close() itself first.
file::~file() { close(); }

// Reading streams just close. Writing streams are finished and renamed over the target. A repeated
// call does no work and answers from the failure mark.
bool file::close()
{
    if (!m_pFile) return !m_bFailed;
    if (m_sTempPath.isEmpty()) {
        FILE* stream = std::exchange(m_pFile, nullptr);
        // A shared stream now belongs to the file object that openArchiveEntry filled.
        if (!m_bShared) std::fclose(stream);
        return true;
    }
    str temporary;
    if (!finishTemporary(temporary)) return false;
    if (std::rename(temporary.c_str(), m_sTargetPath.c_str()) != 0) {
        logLine("ERROR: cannot rename %s: %s", temporary.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        m_bFailed = true;
        return false;
    }
    // The result is not passed on: the target already carries the new content, and syncFolderOf
    // logs its own failure.
    syncFolderOf(m_sTargetPath);
    return true;
}

// Closes the temporary and hands its name to the caller, who then has to rename or remove it. On
// failure the temporary is removed here, the name comes back empty and the file is marked failed.
// A stream that is not writing gives false without that mark.
bool file::finishTemporary(str& temporary)
{
    if (!m_pFile || m_sTempPath.isEmpty()) return false;
    FILE* stream = std::exchange(m_pFile, nullptr);
    // A file destroyed by an exception is only half written and must not replace the target.
    // Comparing with the count at opening, not with zero, lets a file opened and closed during an
    // unwinding finish: 1 in flight then, 1 now.
    bool complete = !m_bFailed && std::uncaught_exceptions() <= m_iUncaughtAtOpen;
    if (complete) {
        // flushWrites works through m_pFile and m_bWriting, so the stream is put back for this one
        // call and m_bWriting is cleared only afterwards.
        m_pFile = stream;
        try {
            flushWrites();
        } catch (int) {
            complete = false;
        }
        m_pFile = nullptr;
    }
    m_bWriting = false;
    complete = std::fflush(stream) == 0 && !std::ferror(stream) && complete;
    // On disk before it takes the old file's name, so a crash leaves one or the other whole.
    complete = complete && ::fsync(::fileno(stream)) == 0;
    // The call stands before the && so that it runs even after an earlier failure; otherwise the
    // stream would leak. fclose can also report a write error of its own.
    complete = std::fclose(stream) == 0 && complete;
    temporary = std::exchange(m_sTempPath, str());
    if (complete) return true;
    std::remove(temporary.c_str());
    temporary = str();
    m_bFailed = true;
    return false;
}

bool syncFolderOf(const str& path)
{
    // A rename is only a change of the folder: until the folder reaches the
    // disk, a power cut can bring back the old name.
    const std::string folder = std::filesystem::path(path.c_str()).parent_path().string();
    // A bare name such as "data.data" has an empty parent path, which stands for the current
    // folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool synced = fd >= 0 && ::fsync(fd) == 0;
    // Some file systems cannot sync a folder at all; there is nothing more to do.
    if (!synced && (errno == EINVAL || errno == ENOTSUP)) synced = true;
    if (!synced) logLine("ERROR: cannot sync the folder %s: %s", folder.c_str(), std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return synced;
}

// Sizes and positions are 32-bit, so a larger file counts as INT32_MAX bytes, and a failed ftell
// (-1) counts as empty.
void file::measureSize()
{
    std::fseek(m_pFile, 0, SEEK_END);
    long end = std::ftell(m_pFile);
    std::fseek(m_pFile, 0, SEEK_SET);
    m_iSize = static_cast<int32_t>(std::clamp<long>(end, 0, INT32_MAX));
    m_iBaseOffset = 0;
    m_iBufferStart = 0;
}

// The mark outlives the exception: even if a caller catches the 0, close() will not put a damaged
// file in the target's place. requireOpen and checkCount throw the same value but leave the mark
// alone.
void file::fail()
{
    m_bFailed = true;
    throw 0;
}

void file::requireOpen() const
{
    if (!m_pFile) throw 0;
}

// Delivers all n bytes or throws, possibly after part of the buffer was filled. While reading, the
// stream stands at m_iBufferStart + m_iBufferLen. With 10 bytes held and 30 asked for, 10 are
// copied, the window moves on, and the other 20 come from a refill or directly from the stream.
void file::readRaw(void* buffer, size_t n)
{
    requireOpen();
    if (n == 0) return;
    // Reading past the end of an archive entry would read the next entry.
    if (m_bWriting || static_cast<int64_t>(n) > bytesLeft()) fail();
    auto* out = static_cast<unsigned char*>(buffer);
    size_t held = static_cast<size_t>(m_iBufferLen - m_iBufferPos);
    size_t fromBuffer = std::min(n, held);
    std::memcpy(out, m_pBuffer.get() + m_iBufferPos, fromBuffer);
    m_iBufferPos += static_cast<int32_t>(fromBuffer);
    size_t rest = n - fromBuffer;
    if (rest == 0) return;
    // The buffer is used up; the stream stands right behind it.
    m_iBufferStart += m_iBufferLen;
    m_iBufferPos = m_iBufferLen = 0;
    // A large rest goes straight to the caller and saves a copy. So does a read that ends exactly
    // at the end, because nothing would remain worth buffering.
    if (rest >= static_cast<size_t>(kBufferSize) / 2 || static_cast<int64_t>(rest) == bytesLeft()) {
        if (std::fread(out + fromBuffer, 1, rest, m_pFile) != rest) fail();
        m_iBufferStart += static_cast<int64_t>(rest);
    } else {
        // Never buffer beyond the end of the file or entry.
        size_t want = static_cast<size_t>(std::min<int64_t>(kBufferSize, bytesLeft()));
        size_t got = std::fread(m_pBuffer.get(), 1, want, m_pFile);
        m_iBufferLen = static_cast<int32_t>(got);
        if (got < rest) fail();
        std::memcpy(out + fromBuffer, m_pBuffer.get(), rest);
        m_iBufferPos = static_cast<int32_t>(rest);
    }
}

void file::writeRaw(const void* buffer, size_t n)
{
    requireOpen();
    if (n == 0) return;
    if (!m_bWriting) fail();
    // A piece of kBufferSize or more never fits beside held bytes, so these are flushed before the
    // direct fwrite below and the order in the file is kept.
    if (n > static_cast<size_t>(kBufferSize - m_iBufferLen)) flushWrites();
    if (n >= static_cast<size_t>(kBufferSize)) {
        if (std::fwrite(buffer, 1, n, m_pFile) != n) fail();
        m_iBufferStart += static_cast<int64_t>(n);
    } else {
        std::memcpy(m_pBuffer.get() + m_iBufferLen, buffer, n);
        m_iBufferLen += static_cast<int32_t>(n);
    }
}

void file::flushWrites()
{
    if (!m_bWriting || m_iBufferLen == 0) return;
    size_t n = static_cast<size_t>(m_iBufferLen);
    // Emptied before the write, so that a block that failed is not sent again by a later flush. On
    // a reading stream this method does nothing, which lets moveTo call it in either mode.
    m_iBufferLen = 0;
    m_iBufferStart += static_cast<int64_t>(n);
    if (std::fwrite(m_pBuffer.get(), 1, n, m_pFile) != n) fail();
}

// The position counts from the start of the stream, not of an archive entry. Held writes must go
// out before the stream moves, or they would land at the new place.
void file::moveTo(int64_t absolute)
{
    requireOpen();
    flushWrites();
    m_iBufferPos = m_iBufferLen = 0;
    if (absolute < 0 || absolute > INT32_MAX || std::fseek(m_pFile, static_cast<long>(absolute), SEEK_SET) != 0) fail();
    m_iBufferStart = absolute;
}

// Checks a count read from the file before memory is taken for it: 1000 elements of 4 bytes need
// 4000 bytes left. The product is formed in 64 bits, and an element size below 1 counts as 1.
void file::checkCount(int32_t count, int64_t bytesEach) const
{
    requireOpen();
    if (count < 0 || static_cast<int64_t>(count) * std::max<int64_t>(bytesEach, 1) > bytesLeft()) throw 0;
}

void file::readBool(bool& v)
{
    unsigned char byte;
    readFixed<1>(&byte);
    // Any other byte value would be an invalid bool.
    v = byte != 0;
}

void file::readVec2(vec2& v)
{
    readInt(v.x);
    readInt(v.y);
}

void file::readVec3(vec3& v)
{
    readInt(v.x);
    readInt(v.y);
    readInt(v.z);
}

void file::readBytes(void* buffer, int32_t n)
{
    // A negative count would turn into a huge size_t in the cast below.
    if (n < 0) fail();
    readRaw(buffer, static_cast<size_t>(n));
}

// The form is a length and then that many bytes without a terminator, as writeString leaves it.
// Length 0 gives an empty string.
void file::readString(str& s)
{
    int32_t n;
    readInt(n);
    checkCount(n, 1);
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(n)]);
    readRaw(buffer.get(), static_cast<size_t>(n));
    s = str::fromUnits(buffer.get(), n);
}

// Each 16-bit unit takes four bytes in the file, and only the low half is kept. The length counts
// units, so a two-letter name takes 4 + 8 bytes, and a character stored as a surrogate pair counts
// twice.
void file::readWString(wstr& s)
{
    int32_t n;
    readInt(n);
    checkCount(n, 4);
    std::unique_ptr<uint32_t[]> wide(new uint32_t[static_cast<size_t>(n)]);
    readRaw(wide.get(), static_cast<size_t>(n) * 4);
    std::unique_ptr<char16_t[]> units(new char16_t[static_cast<size_t>(n)]);
    for (int32_t i = 0; i < n; ++i) units[i] = static_cast<char16_t>(wide[i] & 0xFFFF);
    s = wstr::fromUnits(units.get(), n);
}

void file::writeBool(bool v)
{
    unsigned char byte = v ? 1 : 0;
    writeFixed<1>(&byte);
}

void file::writeVec2(const vec2& v)
{
    writeInt(v.x);
    writeInt(v.y);
}

void file::writeVec3(const vec3& v)
{
    writeInt(v.x);
    writeInt(v.y);
    writeInt(v.z);
}

void file::writeBytes(const void* buffer, int32_t n)
{
    if (n < 0) fail();
    writeRaw(buffer, static_cast<size_t>(n));
}

void file::writeString(const str& s)
{
    writeInt(s.length());
    writeRaw(s.c_str(), static_cast<size_t>(s.length()));
}

void file::writeWString(const wstr& s)
{
    int32_t n = s.length();
    writeInt(n);
    // Widens every unit to 32 bits with a zero upper half, the form readWString expects.
    std::vector<uint32_t> wide(s.c_str(), s.c_str() + n);
    writeRaw(wide.data(), wide.size() * 4);
}

// n may be negative. With the buffer index at 100, skip(-3) just sets it to 97; a target outside
// the buffer, or a writing stream, goes through moveTo.
void file::skip(int32_t n)
{
    requireOpen();
    // Inside what the read buffer holds there is nothing to seek.
    int64_t target = static_cast<int64_t>(m_iBufferPos) + n;
    if (!m_bWriting && target >= 0 && target <= m_iBufferLen) {
        m_iBufferPos = static_cast<int32_t>(target);
        return;
    }
    moveTo(position() + n);
}

// Offsets count from the start of the file or entry: 40 in an entry based at 1000 moves the stream
// to 1040.
void file::seek(int32_t offset)
{
    if (offset < 0) fail();
    moveTo(static_cast<int64_t>(m_iBaseOffset) + offset);
}

// False means the end was reached before a line began; an empty line gives true. "a\r\nb\n" yields
// "a" and "b" and no third, empty line.
bool file::readLine(wstr& line)
{
    requireOpen();
    // A UTF-8 byte order mark is looked for once, at the very start, and three bytes that are
    // something else are given back. Shorter files cannot hold one.
    if (!m_bSkippedMark && position() == m_iBaseOffset && bytesLeft() >= 3) {
        unsigned char mark[3];
        readRaw(mark, 3);
        if (!(mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)) skip(-3);
    }
    m_bSkippedMark = true;
    if (bytesLeft() <= 0) return false;
    std::string bytes;
    while (bytesLeft() > 0) {
        char c;
        readFixed<1>(&c);
        if (c == '\n') break;
        bytes += c;
    }
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    line = utf8ToWide(bytes.data(), static_cast<int32_t>(bytes.size()));
    return true;
}

// Line ends become a single \n and the last one is dropped: "a\r\nb\r\n" gives "a\nb".
wstr file::readText()
{
    wstr text;
    wstr line;
    // Testing for empty text instead would lose the break after an empty first line.
    bool first = true;
    while (readLine(line)) {
        if (!first) text += wstr(u"\n");
        text += line;
        first = false;
    }
    return text;
}

void file::writeText(const wstr& text) { writeText(wideToUtf8(text)); }

// Writes the bare bytes, without the length that writeString puts in front.
void file::writeText(const str& text) { writeRaw(text.c_str(), static_cast<size_t>(text.length())); }

// ---------------------------------------------------------------------------
// The asset archive

namespace {

struct archiveEntry {
    // Counted from the data start, not from the start of the archive.
    int32_t offset;
    int32_t size;
};

// One parsed directory with the identity of the archive file it came from. Readers share it as
// const, so a replaced one lives until its last reader lets go. A refusal is kept the same way,
// which spares a damaged archive from being parsed at every open.
struct archiveDirectory {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {};
    int32_t dataStart = 0;
    std::map<std::u16string, archiveEntry> entries;
    // Why this version of the archive was refused; empty when it is sound.
    std::string refusal;

    bool describes(const struct stat& info) const
    {
        // Device and inode show a file renamed into place, as rebuildDataFile does; size and time
        // show one changed where it lies.
        return device == info.st_dev && inode == info.st_ino && size == info.st_size &&
               modified.tv_sec == info.st_mtim.tv_sec && modified.tv_nsec == info.st_mtim.tv_nsec;
    }
};

std::mutex gArchiveMutex;
std::shared_ptr<const archiveDirectory> gArchiveDirectory;

struct archiveRefused {
    std::string reason;
};

[[noreturn]] void refuseArchive(const std::string& reason) { throw archiveRefused{reason}; }

// Expects the archive at its first byte: the header, then name, offset and size for each entry.
// Values that cannot be right throw archiveRefused, while running out of bytes throws the int 0 of
// the reads.
void readDirectoryEntries(file& archive, archiveDirectory& directory)
{
    int32_t magic, dataStart, count;
    archive.readInt(magic);
    if (magic != kArchiveMagic) refuseArchive("it is not an asset archive (magic " + std::to_string(magic) + ")");
    archive.readInt(dataStart);
    archive.readInt(count);
    if (dataStart < kArchiveHeaderBytes || dataStart > archive.m_iSize)
        refuseArchive("bad data start " + std::to_string(dataStart));
    // Even an entry with an empty name takes 12 bytes, so 1000 entries need at least 12000 bytes.
    if (count < 0 || count * kArchiveEntryMinBytes > archive.bytesLeft())
        refuseArchive("bad entry count " + std::to_string(count));
    directory.dataStart = dataStart;
    for (int32_t i = 0; i < count; ++i) {
        wstr name;
        int32_t offset, size;
        archive.readWString(name);
        archive.readInt(offset);
        archive.readInt(size);
        // The sum is formed in 64 bits. Since m_iSize fits 32 bits, an accepted entry's data start
        // plus offset does too, which openArchiveEntry relies on.
        if (offset < 0 || size < 0 || int64_t(dataStart) + offset + size > archive.m_iSize)
            refuseArchive("entry " + std::to_string(i) + " lies outside the file");
        // The first entry of a name is the one a lookup finds.
        directory.entries.try_emplace(std::u16string(name.c_str(), name.length()), archiveEntry{offset, size});
    }
    // A gap before the data is accepted, an overlap is not.
    if (archive.position() > dataStart) refuseArchive("the directory runs into the data");
}

// Reads and checks the whole directory; every count, length, offset and size
// must fit the file before it is used. A damaged archive is refused as a
// whole, with one error line for each version of the file: reads then see
// only the loose files.
std::shared_ptr<const archiveDirectory> readArchiveDirectory(file& archive, const struct stat& info)
{
    auto directory = std::make_shared<archiveDirectory>();
    directory->device = info.st_dev;
    directory->inode = info.st_ino;
    directory->size = info.st_size;
    directory->modified = info.st_mtim;
    try {
        readDirectoryEntries(archive, *directory);
    } catch (const archiveRefused& refused) {
        directory->refusal = refused.reason;
    } catch (int) {
        directory->refusal = archive.m_iSize == 0 ? "it is empty" : "its directory is cut short";
    }
    if (!directory->refusal.empty()) {
        directory->entries.clear();
        logLine("ERROR: %s is damaged and not used: %s", kArchiveName, directory->refusal.c_str());
    }
    return directory;
}

// Asks the open stream, not the path, so the identity belongs to the very file being read even if
// another is renamed over it. The lock is held while parsing, so threads opening at once parse the
// directory only once. Null means the stream could not be examined.
std::shared_ptr<const archiveDirectory> archiveDirectoryFor(file& archive)
{
    struct stat info;
    if (::fstat(fileno(archive.m_pFile), &info) != 0) return nullptr;
    std::lock_guard lock(gArchiveMutex);
    if (!gArchiveDirectory || !gArchiveDirectory->describes(info))
        gArchiveDirectory = readArchiveDirectory(archive, info);
    return gArchiveDirectory;
}

} // namespace

void forgetArchiveDirectory()
{
    std::lock_guard lock(gArchiveMutex);
    gArchiveDirectory.reset();
}

// Also empty while no directory is held, before the first lookup or after forgetArchiveDirectory.
std::string archiveRefusal()
{
    std::lock_guard lock(gArchiveMutex);
    return gArchiveDirectory ? gArchiveDirectory->refusal : std::string();
}

// Finds names stored relative to models/: "models\\a\\b.png" is looked up as "a/b.png", and paths
// outside that folder are not found. On success this object reads a window of the archive's
// stream, bounded by m_iBaseOffset and m_iSize.
bool file::openArchiveEntry(const wstr& path)
{
    wstr slashed = path;
    for (int32_t i = 0; i < slashed.length(); ++i)
        if (slashed.m_pData[i] == u'\\') slashed.m_pData[i] = u'/';
    if (slashed == u"data.data") return false;
    static const wstr prefix(u"models/");
    if (!slashed.startsWith(prefix)) return false;

    // FILE_READ_LOOSE keeps this inner open from searching the archive in turn.
    file archive(wstr(kArchiveName), FILE_READ_LOOSE);
    if (!archive.m_pFile) return false;
    std::shared_ptr<const archiveDirectory> directory = archiveDirectoryFor(archive);
    if (!directory || !directory->refusal.empty()) return false;
    auto found =
        directory->entries.find(std::u16string(slashed.c_str() + prefix.length(), slashed.length() - prefix.length()));
    if (found == directory->entries.end()) return false;

    m_iSize = found->second.size;
    m_iBaseOffset = directory->dataStart + found->second.offset;
    m_iBufferStart = m_iBaseOffset;
    // Parsing the directory may have moved the stream, so it is placed at the entry before it
    // changes hands.
    if (std::fseek(archive.m_pFile, m_iBaseOffset, SEEK_SET) != 0) return false;
    // Take the stream over; the archive object must leave it open.
    m_pFile = archive.m_pFile;
    archive.m_bShared = true;
    return true;
}

// ---------------------------------------------------------------------------
// Packing

namespace {

// The endings carry no dot and are compared as plain suffixes. "tst2" needs its own entry because
// a name ending in it does not end in "tst".
bool hasAssetEnding(const str& name)
{
    static const char* const endings[] = {"png", "tst", "tst2", "build", "floor", "snowblock", "anim", "skeleton"};
    for (const char* ending : endings)
        if (name.endsWith(str(ending))) return true;
    return false;
}

// The order of a directory listing is unspecified; sorting by name keeps the order of the
// archive's entries stable. A folder that cannot be listed throws filesystem_error, which
// rebuildDataFile catches.
std::vector<std::filesystem::directory_entry> sortedEntries(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::directory_entry> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) entries.push_back(entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

struct packedFile {
    str name; // relative to "models/", UTF-8
    int32_t offset;
    int32_t size;
};

// Takes files directly in models and one folder below it; deeper folders are left out. Without a
// models folder the list is empty, not an error.
std::vector<packedFile> listAssetFiles()
{
    std::vector<packedFile> files;
    std::error_code error;
    if (!std::filesystem::is_directory("models", error)) return files;
    for (const auto& entry : sortedEntries("models")) {
        str name(entry.path().filename().string().c_str());
        if (entry.is_directory()) {
            for (const auto& inner : sortedEntries(entry.path())) {
                str innerName(inner.path().filename().string().c_str());
                if (!inner.is_directory() && hasAssetEnding(innerName))
                    files.push_back({name + str("/") + innerName, 0, 0});
            }
        } else if (hasAssetEnding(name)) {
            files.push_back({name, 0, 0});
        }
    }
    return files;
}

} // namespace

// Works in two passes: the first measures the files and assigns offsets, the second copies their
// bytes behind the directory. Errors throw 0, and unwinding then discards the unfinished output,
// so an existing archive stays as it was.
void rebuildDataFile()
{
    std::vector<packedFile> files;
    try {
        files = listAssetFiles();
    } catch (const std::filesystem::filesystem_error& e) {
        logLine("ERROR: cannot list the models folder: %s", e.what());
        throw 0;
    }
    int64_t offset = 0;
    for (packedFile& f : files) {
        file source(utf8ToWide(str("models/") + f.name), FILE_READ_LOOSE);
        if (!source.m_pFile) {
            logLine("ERROR: cannot read models/%s", f.name.c_str());
            throw 0;
        }
        // Offsets are running sums: sizes 100, 50 and 30 give 0, 100 and 150. The cast fits
        // because the check below already covered the previous sum.
        f.offset = static_cast<int32_t>(offset);
        f.size = source.m_iSize;
        offset += f.size;
        if (offset > INT32_MAX) {
            logLine("ERROR: the models folder is too large for %s", kArchiveName);
            throw 0;
        }
    }

    file out(wstr(kArchiveName), FILE_WRITE);
    out.writeInt(kArchiveMagic);
    // Holds the place of the data start, which is known only once all the names, of varying
    // length, are written.
    out.writeInt(0);
    out.writeInt(static_cast<int32_t>(files.size()));
    for (const packedFile& f : files) {
        out.writeWString(utf8ToWide(f.name));
        out.writeInt(f.offset);
        out.writeInt(f.size);
    }
    int32_t dataStart = static_cast<int32_t>(out.position());
    for (const packedFile& f : files) {
        // Without the true, a loose file that vanished since the first pass could be taken from
        // the old archive.
        file source(utf8ToWide(str("models/") + f.name), FILE_READ, true);
        std::vector<char> bytes(static_cast<size_t>(f.size));
        // Reads exactly the measured size: a file that shrank since then throws, and one that grew
        // is cut, so the written offsets stay valid.
        source.readBytes(bytes.data(), f.size);
        out.writeBytes(bytes.data(), f.size);
    }
    // Byte 4 is the data start, right behind the magic.
    out.seek(4);
    out.writeInt(dataStart);
    if (!out.close()) {
        logLine("ERROR: cannot write %s", kArchiveName);
        throw 0;
    }
}
