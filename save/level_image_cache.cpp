/*
 * Decodes level PNGs and keeps copies of recent results, so that reading the same content again
 * costs a file read and a memory copy. decodeLevelImage reads the file's bytes, looks for an entry
 * with that path and those bytes, and on a miss decodes and stores a new entry. The list of
 * entries is shared under one mutex, which is not held during file reads or decoding. Pixels are
 * copied both into and out of the list, so a caller's image shares no memory with it.
 */
#include "save/level_image_cache.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/png.h"

namespace {

struct keptLevelImage {
    std::string path;
    // The file as it was decoded: reading it again costs far less than a
    // decode, and only the same bytes give the same pixels.
    std::vector<char> fileBytes;
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned char[]> pixels;
};

// A level's five images, and room for the level started before it.
constexpr size_t kKeptImages = 10;

std::mutex gKeptImagesMutex;
// Most recently used first.
std::list<keptLevelImage> gKeptImages;

// False for anything but a plain file that reads whole.
bool readPlainFile(const std::string& native, std::vector<char>& bytes)
{
    // With the error code overload a missing or unreadable path gives false here instead of
    // throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(native, error)) return false;
    std::ifstream in(native, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

size_t pixelBytes(int width, int height, int channels)
{
    // Widened before multiplying: 40000 x 40000 x 3 is 4.8 billion, more than a 32-bit int holds.
    return static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels);
}

std::unique_ptr<unsigned char[]> copyOfPixels(const unsigned char* pixels, size_t bytes)
{
    auto copy = std::make_unique_for_overwrite<unsigned char[]>(bytes);
    std::memcpy(copy.get(), pixels, bytes);
    return copy;
}

bool takeKeptImage(const std::string& native, const std::vector<char>& bytes, levelImage& image)
{
    const std::lock_guard<std::mutex> lock(gKeptImagesMutex);
    for (auto it = gKeptImages.begin(); it != gKeptImages.end(); ++it) {
        if (it->path != native) continue;
        // The file has changed since it was decoded, so the entry is dropped and the caller
        // decodes again.
        if (it->fileBytes != bytes) {
            gKeptImages.erase(it);
            return false;
        }
        // Relinks the node at the front without copying it, so `it` stays valid for the reads
        // below.
        gKeptImages.splice(gKeptImages.begin(), gKeptImages, it);
        image.m_iWidth = it->width;
        image.m_iHeight = it->height;
        image.m_iChannels = it->channels;
        // Copied while the lock is held, as another thread could otherwise evict the entry in the
        // middle.
        image.m_pPixels = copyOfPixels(it->pixels.get(), pixelBytes(it->width, it->height, it->channels));
        return true;
    }
    return false;
}

void keepImage(const std::string& native, std::vector<char> bytes, const levelImage& image)
{
    keptLevelImage kept;
    kept.path = native;
    kept.fileBytes = std::move(bytes);
    kept.width = image.m_iWidth;
    kept.height = image.m_iHeight;
    kept.channels = image.m_iChannels;
    // The large copy is made before the lock is taken, to keep other threads waiting less.
    kept.pixels = copyOfPixels(image.m_pPixels.get(), pixelBytes(image.m_iWidth, image.m_iHeight, image.m_iChannels));
    const std::lock_guard<std::mutex> lock(gKeptImagesMutex);
    // Another thread may have stored this path since the lookup missed. One entry per path must
    // remain, since takeKeptImage stops at the first match.
    gKeptImages.remove_if([&](const keptLevelImage& k) { return k.path == native; });
    gKeptImages.push_front(std::move(kept));
    while (gKeptImages.size() > kKeptImages) gKeptImages.pop_back();
}

} // namespace

bool decodeLevelImage(const str& path, levelImage& image)
{
    // Emptied first, so that a failed decode does not leave the previous pixels behind.
    image = levelImage();
    const wstr wide(path.c_str());
    const std::string native = nativePath(wide).c_str();
    std::vector<char> before;
    const bool plainFile = readPlainFile(native, before);
    if (plainFile && takeKeptImage(native, before, image)) return true;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = nullptr;
    if (!loadPng(wide, width, height, channels, pixels)) return false;
    image.m_iWidth = width;
    image.m_iHeight = height;
    image.m_iChannels = channels;
    image.m_pPixels.reset(pixels);
    // A file rewritten while it was decoded is not kept: its pixels may be
    // of neither version.
    std::vector<char> after;
    if (plainFile && readPlainFile(native, after) && after == before) keepImage(native, std::move(before), image);
    return true;
}
