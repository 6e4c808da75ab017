// One libFuzzer target: the reader named by VADREL_FUZZ_READER.
#include <cstddef>
#include <cstdint>

#include "core/log.h"
#include "tests/fuzz/fuzz_readers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Damaged inputs log an error each; at thousands of runs a second the
    // log would be all the fuzzer does.
    gbVerbose = false;
    enterFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzzReader* reader = findFuzzReader(VADREL_FUZZ_READER);
    reader->read({data, size});
    return 0;
}
