/*
 * Picks the stored form of an array element at compile time; writeElement and readElement test the
 * same cases in the same order, so a change to one needs the same change in the other.
 * file::readArray uses savedElementMinBytes to check a count before it sizes the array. The header
 * must come after class file, str, vec2 and vec3 are complete, as it does at the end of
 * core/file.h.
 */
#pragma once

// Saved forms of array elements, used by file::writeArray and file::readArray.
// An element type may also bring its own `save(file&) const` and `load(file&)`.

#include <type_traits>

class file;

// Both members are needed, and save must work on a const T; a type with only one of them falls
// through to raw bytes.
template <typename T>
concept savesItself = requires(T& t, const T& c, file& f)
{
    c.save(f);
    t.load(f);
};

template <typename T>
void writeElement(file& f, const T& v)
{
    if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, float>)
        f.writeInt(v);
    else if constexpr (std::is_same_v<T, bool>)
        f.writeBool(v);
    else if constexpr (std::is_same_v<T, double>)
        f.writeDouble(v);
    else if constexpr (std::is_same_v<T, vec2>)
        f.writeVec2(v);
    else if constexpr (std::is_same_v<T, vec3>)
        f.writeVec3(v);
    else if constexpr (std::is_same_v<T, str>)
        f.writeString(v);
    else if constexpr (std::is_same_v<T, wstr>)
        f.writeWString(v);
    else if constexpr (std::is_enum_v<T> && sizeof(T) == 4)
        f.writeInt(static_cast<int32_t>(v));
    else if constexpr (savesItself<T>)
        v.save(f);
    else {
        // Raw bytes make the memory layout the file format, so reordering or resizing fields
        // breaks saved files. Enums that are not 4 bytes wide also land here.
        static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>, "element type needs a saved form");
        f.writeBytes(&v, static_cast<int32_t>(sizeof(T)));
    }
}

template <typename T>
void readElement(file& f, T& v)
{
    if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, float>)
        f.readInt(v);
    else if constexpr (std::is_same_v<T, bool>)
        f.readBool(v);
    else if constexpr (std::is_same_v<T, double>)
        f.readDouble(v);
    else if constexpr (std::is_same_v<T, vec2>)
        f.readVec2(v);
    else if constexpr (std::is_same_v<T, vec3>)
        f.readVec3(v);
    else if constexpr (std::is_same_v<T, str>)
        f.readString(v);
    else if constexpr (std::is_same_v<T, wstr>)
        f.readWString(v);
    else if constexpr (std::is_enum_v<T> && sizeof(T) == 4) {
        int32_t raw;
        f.readInt(raw);
        // The cast accepts any 32-bit value, so a range check is up to the caller.
        v = static_cast<T>(raw);
    } else if constexpr (savesItself<T>)
        v.load(f);
    else {
        static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>, "element type needs a saved form");
        f.readBytes(&v, static_cast<int32_t>(sizeof(T)));
    }
}

// The fewest bytes one element can take in a file, so a count can be checked
// against the bytes left before the array is sized.
template <typename T>
constexpr int64_t savedElementMinBytes()
{
    // A type with its own save must write at least 1 byte, or checkCount can reject its arrays at
    // the end of a file.
    if constexpr (std::is_same_v<T, str> || std::is_same_v<T, wstr>)
        return 4;
    else if constexpr (std::is_same_v<T, bool>)
        return 1;
    else if constexpr (savesItself<T>)
        return 1;
    else
        return static_cast<int64_t>(sizeof(T));
}
