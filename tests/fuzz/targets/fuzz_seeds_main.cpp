// Writes the seed inputs of every fuzz target through the game's own writers:
//   fuzz_seeds <folder>   gives <folder>/<reader>/...
//   fuzz_seeds --list     names every reader, one a line
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/log.h"
#include "tests/fuzz/fuzz_readers.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder> | --list\n");
        return 2;
    }
    if (std::string(argv[1]) == "--list") {
        for (const fuzzReader& reader : fuzzReaders()) std::printf("%s\n", reader.name);
        return 0;
    }
    gbVerbose = false;
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    enterFuzzFolder();
    for (const fuzzReader& reader : fuzzReaders()) {
        std::filesystem::create_directories(out / reader.name);
        reader.writeSeeds(out / reader.name);
    }
    return 0;
}
