#pragma once
// Every reader of files from outside the program, each as one function over
// the bytes of one file. The fuzz targets drive them with libFuzzer and the
// test suite replays what fuzzing once found through the same functions.
// Whatever the bytes, a reader ends in a result or a clean refusal: never a
// crash, a leak or a sanitizer report.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct fuzzReader {
    const char* name; // also names its folder of seeds and of regression inputs
    // True when the reader took the input in whole; a refusal is false.
    bool (*read)(std::span<const std::uint8_t> bytes);
    // Writes a few inputs through the game's own writers into the folder.
    void (*writeSeeds)(const std::filesystem::path& folder);
};

const std::vector<fuzzReader>& fuzzReaders();
// Null for a name no reader has.
const fuzzReader* findFuzzReader(const std::string& name);

// A scratch game folder of this process ("models" inside it), made the
// current folder on first use: readers take their files from there.
void enterFuzzFolder();
