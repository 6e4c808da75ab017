/*
 * Parses and builds the binary primitives of the asset formats in memory. Fixed-size reads go
 * through take, which checks the bytes left before it copies and advances. The first failure is
 * remembered and blocks all later reads, so callers may read a run of fields and check once at the
 * end. The writer appends the same layouts to a growing buffer.
 */
#include "assets/byte_stream.h"

#include <bit>
#include <cstring>

// Numbers are copied byte for byte with memcpy, so another byte order would swap them.
static_assert(std::endian::native == std::endian::little, "asset formats are read in host order");
static_assert(sizeof(float) == 4);

// Keeps the first message, which names the real cause. The constant false lets callers write
// "return fail(...)".
bool byteReader::fail(std::string message)
{
    if (m_sError.empty()) m_sError = std::move(message);
    return false;
}

bool byteReader::take(void* out, std::size_t size, const char* what)
{
    if (failed()) return false;
    if (size > remaining()) return fail(std::string("file ends inside ") + what + " at byte " + std::to_string(m_iPos));
    std::memcpy(out, m_bytes.data() + m_iPos, size);
    m_iPos += size;
    return true;
}

bool byteReader::readInt(std::int32_t& out) { return take(&out, 4, "an integer"); }
bool byteReader::readFloat(float& out) { return take(&out, 4, "a number"); }
bool byteReader::readByte(std::uint8_t& out) { return take(&out, 1, "a flag"); }

// Takes all 12 bytes or none, so a point cut short leaves both out and the position unchanged.
bool byteReader::readVec3(fileVec3& out)
{
    float v[3];
    if (!take(v, sizeof v, "a point")) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool byteReader::readString(std::string& out)
{
    std::int32_t length = 0;
    if (!readInt(length)) return false;
    if (length <= 0)
        return fail("bad string length " + std::to_string(length) + " at byte " + std::to_string(m_iPos - 4));
    if (static_cast<std::size_t>(length) > remaining())
        return fail("string of " + std::to_string(length) + " bytes runs past the end at byte " +
                    std::to_string(m_iPos));
    out.assign(reinterpret_cast<const char*>(m_bytes.data() + m_iPos), static_cast<std::size_t>(length));
    m_iPos += static_cast<std::size_t>(length);
    return true;
}

// Divides the bytes left instead of multiplying the count, which could overflow. With 100 bytes
// left and 36-byte elements, 2 fit and a count of 3 is refused before anything is allocated.
bool byteReader::readCount(std::size_t minElementSize, std::int32_t& out, const char* what)
{
    std::int32_t count = 0;
    if (!readInt(count)) return false;
    if (count < 0) return fail(std::string("negative ") + what + " count " + std::to_string(count));
    if (minElementSize > 0 && static_cast<std::size_t>(count) > remaining() / minElementSize)
        return fail(std::string(what) + " count " + std::to_string(count) + " does not fit in the " +
                    std::to_string(remaining()) + " bytes left");
    out = count;
    return true;
}

void byteWriter::writeInt(std::int32_t value)
{
    std::uint8_t b[4];
    std::memcpy(b, &value, 4);
    m_aBytes.insert(m_aBytes.end(), b, b + 4);
}

void byteWriter::writeFloat(float value)
{
    std::uint8_t b[4];
    std::memcpy(b, &value, 4);
    m_aBytes.insert(m_aBytes.end(), b, b + 4);
}

void byteWriter::writeByte(std::uint8_t value) { m_aBytes.push_back(value); }

void byteWriter::writeVec3(const fileVec3& value)
{
    writeFloat(value.x);
    writeFloat(value.y);
    writeFloat(value.z);
}

// The value must not be empty: readString refuses a length of 0.
void byteWriter::writeString(const std::string& value)
{
    writeInt(static_cast<std::int32_t>(value.size()));
    m_aBytes.insert(m_aBytes.end(), value.begin(), value.end());
}
