#pragma once
// A kind's plain saved fields, named once as a tuple of references (std::tie)
// and walked in that order by both the writer and the reader, so that the two
// cannot drift apart. Each field keeps the bytes of the archive call it
// stands for: an int32 or float in 4 bytes, a bool in 1, a vec3 in 12, an
// entity or node as its save number. What is gated by a version, counted, or
// read into a slot of its own stays outside the tuple, beside it.

#include <array>
#include <concepts>
#include <cstddef>
#include <limits>
#include <tuple>

#include "core/archive.h"
#include "core/vec.h"
#include "ent/base.h"

namespace recordFields {

inline void writeField(archive& ar, int32_t v) { ar.writeInt(v); }
inline void writeField(archive& ar, float v) { ar.writeInt(v); }
inline void writeField(archive& ar, bool v) { ar.writeBool(v); }
inline void writeField(archive& ar, const vec3& v) { ar.writeVec3(v); }
void writeField(archive& ar, const NavNode* node);
void writeField(archive& ar, const NavWall* wall);
template <std::derived_from<ent::base> T>
void writeField(archive& ar, const T* entity)
{
    ar.writeEntRef(entity);
}
template <std::derived_from<ent::base> T, int Step>
void writeField(archive& ar, const chunk_array<T*, Step>& entities)
{
    ar.writeEntRefArray(entities);
}

inline void readField(archive& ar, int32_t& v) { ar.readInt(v); }
inline void readField(archive& ar, float& v) { ar.readInt(v); }
inline void readField(archive& ar, bool& v) { ar.readBool(v); }
inline void readField(archive& ar, vec3& v) { ar.readVec3(v); }
inline void readField(archive& ar, NavNode*& node) { ar.readNodeRef(&node); }
inline void readField(archive& ar, NavWall*& wall) { ar.readWallRef(&wall); }
template <std::derived_from<ent::base> T>
void readField(archive& ar, T*& entity)
{
    ar.readEntRef(&entity);
}
template <std::derived_from<ent::base> T, int Step>
void readField(archive& ar, chunk_array<T*, Step>& entities)
{
    ar.readEntRefArray(entities);
}

// A fixed row of fields is saved element by element, with no count.
template <class T, std::size_t N>
void writeField(archive& ar, const T (&values)[N])
{
    for (const T& v : values) writeField(ar, v);
}
template <class T, std::size_t N>
void writeField(archive& ar, const std::array<T, N>& values)
{
    for (const T& v : values) writeField(ar, v);
}
template <class T, std::size_t N>
void readField(archive& ar, T (&values)[N])
{
    for (T& v : values) readField(ar, v);
}
template <class T, std::size_t N>
void readField(archive& ar, std::array<T, N>& values)
{
    for (T& v : values) readField(ar, v);
}

// A saved count of things taking bytesEach bytes each. One below zero,
// above `most` or needing more bytes than are left ends the load with an
// ERROR line naming the kind and what is counted.
int32_t readCount(archive& ar, const char* kind, const char* what, int64_t bytesEach,
                  int32_t most = std::numeric_limits<int32_t>::max());

// A saved list of references (entities, nodes or walls), its count checked
// by readCount; every reference takes one int32.
template <class T>
void loadRefList(archive& ar, chunk_array<T*>& list, const char* kind, const char* what,
                 int32_t most = std::numeric_limits<int32_t>::max())
{
    const int32_t count = readCount(ar, kind, what, 4, most);
    list.clear();
    list.resize(count);
    for (T*& ref : list) {
        ref = nullptr;
        readField(ar, ref);
    }
}

// The writing side of loadRefList: the count, then each reference.
template <class T>
void saveRefList(archive& ar, const chunk_array<T*>& list)
{
    ar.writeInt(list.size());
    for (const T* ref : list) writeField(ar, ref);
}

// Load repairs. A time that is no number becomes none (-1); a countdown
// outside 0..1 is clamped into it, one that is no number starts again at 1.
// Each repair logs a WARNING line naming the kind and what was repaired.
void repairDeadline(float& time, const char* kind, const char* what);
void repairCountdown(float& countdown, const char* kind, const char* what);
// A value outside 0..most is clamped into it, one that is no number is 0;
// `what` leads the number in the WARNING line ("a lift of", "livestock limit").
void repairRange(float& value, float most, const char* kind, const char* what);
void repairRange(int32_t& value, int32_t most, const char* kind, const char* what);

template <class... T>
void save(archive& ar, const std::tuple<T&...>& fields)
{
    std::apply([&ar](const T&... field) { (writeField(ar, field), ...); }, fields);
}

template <class... T>
void load(archive& ar, const std::tuple<T&...>& fields)
{
    std::apply([&ar](T&... field) { (readField(ar, field), ...); }, fields);
}

} // namespace recordFields
