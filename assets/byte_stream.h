#pragma once
// Little-endian reading and writing of the asset formats over memory buffers.
// Asset files are read whole (also out of "data.data") and parsed from memory,
// so every count can be checked against the bytes that are really left.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A point as it is stored in an asset file: three 4-byte floats.
struct fileVec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const fileVec3&) const = default;
};

// Reads from a byte span. A failed read sets the error, returns false and
// leaves the output untouched; later reads keep failing.
class byteReader {
public:
    explicit byteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t position() const { return m_iPos; }
    std::size_t remaining() const { return m_bytes.size() - m_iPos; }
    bool atEnd() const { return m_iPos >= m_bytes.size(); }
    bool failed() const { return !m_sError.empty(); }
    const std::string& error() const { return m_sError; }

    bool readInt(std::int32_t& out);
    bool readFloat(float& out);
    bool readByte(std::uint8_t& out);
    bool readVec3(fileVec3& out);
    // int32 length + bytes; a length of 0 is refused like a short read, as the
    // game's file layer refuses it.
    bool readString(std::string& out);
    // An int32 count of elements of at least minElementSize bytes each; refused
    // when negative or when that many elements cannot fit in the bytes left.
    bool readCount(std::size_t minElementSize, std::int32_t& out, const char* what);

    bool fail(std::string message);

private:
    bool take(void* out, std::size_t size, const char* what);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_iPos = 0;
    std::string m_sError;
};

class byteWriter {
public:
    void writeInt(std::int32_t value);
    void writeFloat(float value);
    void writeByte(std::uint8_t value);
    void writeVec3(const fileVec3& value);
    void writeString(const std::string& value);
    void writeCount(std::size_t count) { writeInt(static_cast<std::int32_t>(count)); }

    const std::vector<std::uint8_t>& bytes() const { return m_aBytes; }
    std::vector<std::uint8_t> take() { return std::move(m_aBytes); }

private:
    std::vector<std::uint8_t> m_aBytes;
};
