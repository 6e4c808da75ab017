#pragma once
// Saved-record layouts pinned byte for byte: a record as one save call
// writes it, and the fields a kind appends after its base record, put
// together by hand in the file's little-endian order.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/archive.h"

class uiMapView;

// The bytes one save call writes at the given version, with the world's
// entities and nodes numbered as a saved game numbers them.
std::vector<char> savedRecordBytes(uiMapView& w, const std::filesystem::path& scratch, int32_t version,
                                   const std::function<void(archive&)>& save);

struct recordTail {
    std::vector<char> bytes;
    void flag(bool v) { bytes.push_back(v ? 1 : 0); }
    void i32(int32_t v) { raw(&v, 4); }
    void f32(float v) { raw(&v, 4); }
    void raw(const void* p, size_t n)
    {
        const auto* c = static_cast<const char*>(p);
        bytes.insert(bytes.end(), c, c + n);
    }
    // The base record followed by these fields.
    std::vector<char> after(std::vector<char> head) const
    {
        head.insert(head.end(), bytes.begin(), bytes.end());
        return head;
    }
};
