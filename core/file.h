#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

// Open modes of `file`.
enum : int32_t {
    FILE_READ = 0,       // binary read; falls back into "data.data" unless told not to
    FILE_READ_TEXT = 1,  // UTF-8 text read (readLine, readText)
    FILE_WRITE = 2,      // binary write
    FILE_WRITE_TEXT = 3, // text write (writeText encodes UTF-8)
    FILE_READ_LOOSE = 4, // binary read of a plain file only
};

// One stream over one file with typed little-endian transfers. Every transfer
// that cannot move all of its bytes, and every transfer on a stream that did
// not open, throws the int 0. Counts and lengths read from the stream are
// checked against the bytes left before anything is allocated.
//
// Paths are 16-bit text; "\" is taken as "/" and the path is opened as UTF-8.
// A binary read of a path that is not a plain file is retried inside the
// asset archive "data.data" of the current folder (entry "models/" + name).
// A damaged archive is refused as a whole with one error line in the log,
// and its entries are then simply not found.
//
// Writes go to a temporary file of their own beside the target, which replaces the target
// only when the file is closed after every transfer succeeded and no
// exception is on its way out; otherwise the target is left as it was.
//
// Transfers go through a buffer of the stream's own, so the many small typed
// transfers of a saved game cost little more than one block. Move through
// the file with skip and seek only: the position of m_pFile itself runs
// ahead of (or, for writes, behind) the stream's position.
class file {
public:
    file(wstr path, int32_t mode, bool bNoArchive = false);
    virtual ~file();
    file(const file&) = delete;
    file& operator=(const file&) = delete;

    // Ends the stream; for writes this is the moment the new file replaces the
    // old one (and the folder is synced, so the new name outlives a power
    // cut). Returns false when a write could not be completed.
    bool close();
    // Ends a write stream as close() does but leaves the complete file, on
    // disk, under its temporary name, which it hands over: the caller renames
    // it into place or removes it. False, with nothing left, when the write
    // could not be completed.
    bool finishTemporary(str& temporary);

    FILE* m_pFile = nullptr;
    int32_t m_iSize = 0;       // of the plain file or the archive entry
    bool m_bShared = false;    // the stream belongs to another object
    int32_t m_iBaseOffset = 0; // of the archive entry inside "data.data"

    bool isOpen() const { return m_pFile != nullptr; }
    // Absolute position of the stream (inside "data.data" for an entry).
    int64_t position() const { return m_iBufferStart + (m_bWriting ? m_iBufferLen : m_iBufferPos); }
    // Bytes between the position and the end of the file or entry.
    int64_t bytesLeft() const { return m_pFile ? int64_t(m_iBaseOffset) + m_iSize - position() : 0; }
    bool atEnd() const { return bytesLeft() <= 0; }

    void readInt(int32_t& v) { readFixed<4>(&v); }
    void readInt(uint32_t& v) { readFixed<4>(&v); }
    void readInt(float& v) { readFixed<4>(&v); }
    void readBool(bool& v);
    void readDouble(double& v) { readFixed<8>(&v); }
    void readVec2(vec2& v);
    void readVec3(vec3& v);
    void readBytes(void* buffer, int32_t n);
    void readString(str& s);
    void readWString(wstr& s);

    void writeInt(int32_t v) { writeFixed<4>(&v); }
    void writeInt(uint32_t v) { writeFixed<4>(&v); }
    void writeInt(float v) { writeFixed<4>(&v); }
    void writeBool(bool v);
    void writeDouble(double v) { writeFixed<8>(&v); }
    void writeVec2(const vec2& v);
    void writeVec3(const vec3& v);
    void writeBytes(const void* buffer, int32_t n);
    void writeString(const str& s);
    void writeWString(const wstr& s);

    // Relative seek; negative moves back.
    void skip(int32_t n);
    // Absolute seek inside the file or entry (0 is its first byte).
    void seek(int32_t offset);

    // Text streams. readLine gives one line without its line break ("\r\n" or
    // "\n"), decoded from UTF-8 (a leading byte-order mark is skipped); false
    // at the end. readText gives everything that is left.
    bool readLine(wstr& line);
    wstr readText();
    void writeText(const wstr& text);
    void writeText(const str& text);

    // Throws (like a short read) unless count is 0 or more and count elements
    // of at least bytesEach bytes fit in the bytes left.
    void checkCount(int32_t count, int64_t bytesEach) const;

    // Arrays: an int32 count, then the elements in their own saved form
    // (core/file_element.h decides the form of each element type).
    template <typename T, int Step>
    void writeArray(const chunk_array<T, Step>& a);
    template <typename T, int Step>
    void readArray(chunk_array<T, Step>& a);

private:
    // The fast path of the small transfers stays inline.
    template <size_t N>
    void readFixed(void* out)
    {
        if (m_iBufferLen - m_iBufferPos >= static_cast<int32_t>(N)) {
            std::memcpy(out, m_pBuffer.get() + m_iBufferPos, N);
            m_iBufferPos += N;
        } else {
            readRaw(out, N);
        }
    }
    template <size_t N>
    void writeFixed(const void* in)
    {
        if (m_bWriting && kBufferSize - m_iBufferLen >= static_cast<int32_t>(N)) {
            std::memcpy(m_pBuffer.get() + m_iBufferLen, in, N);
            m_iBufferLen += N;
        } else {
            writeRaw(in, N);
        }
    }

    static constexpr int32_t kBufferSize = 1 << 16;

    void readRaw(void* buffer, size_t n);
    void writeRaw(const void* buffer, size_t n);
    void flushWrites();
    void moveTo(int64_t absolute);
    [[noreturn]] void fail();
    void requireOpen() const;
    bool openArchiveEntry(const wstr& path);
    void measureSize();
    void startBuffer();

    std::unique_ptr<unsigned char[]> m_pBuffer;
    int64_t m_iBufferStart = 0; // absolute position of the buffer's first byte
    int32_t m_iBufferPos = 0;   // reads: next byte to hand out
    int32_t m_iBufferLen = 0;   // reads: bytes held; writes: bytes waiting
    bool m_bWriting = false;    // a write stream that is open

    str m_sTargetPath; // writes: where the temporary file goes on close
    str m_sTempPath;
    bool m_bFailed = false;
    int m_iUncaughtAtOpen = 0;
    bool m_bSkippedMark = false;
};

// "\" to "/" and UTF-16 to UTF-8: the form handed to the system.
str nativePath(const wstr& path);

// Packs the "models" folder of the current folder into "data.data" (files at
// the top and one folder down with the asset endings), in sorted order.
// Throws int 0 when a file cannot be read or written.
void rebuildDataFile();

// The archive directory is read once and kept until "data.data" changes;
// this drops it at once.
void forgetArchiveDirectory();

// Why the last "data.data" looked at was refused as damaged (its entries are
// then not found), or empty when it was sound or none was looked at.
std::string archiveRefusal();

// Creates a new temporary file beside target, under a name no other writer
// of the same target uses at the same time, and opens it for binary writing.
// Null when it cannot be created.
FILE* openTemporaryBeside(const str& target, str& tempPath);

// Syncs the folder that holds the path, so that a rename into it is on disk.
// A failure is logged; a file system that cannot sync folders is no failure.
bool syncFolderOf(const str& path);

#include "core/file_element.h"

template <typename T, int Step>
void file::writeArray(const chunk_array<T, Step>& a)
{
    writeInt(a.size());
    for (const T& element : a) writeElement(*this, element);
}

template <typename T, int Step>
void file::readArray(chunk_array<T, Step>& a)
{
    int32_t count;
    readInt(count);
    checkCount(count, savedElementMinBytes<T>());
    a.resize(count);
    for (T& element : a) readElement(*this, element);
}
