/*
 * Opens archive entries from three threads while a fourth keeps discarding the shared directory,
 * so that opens meet reloads. Mismatches go into an atomic counter, checked once all threads are
 * joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/file.h"
#include "core/log.h"
#include "core/random.h"
#include "temp_folder.h"

// The model loader opens archive entries on its own thread while the main
// thread opens others; the shared directory and the shared generator must
// hold up under that.
TEST(ArchiveThreads, EntriesOpenFromSeveralThreadsAtOnce)
{
    tempFolder folder(true);
    constexpr int kFiles = 40;
    // File i holds i + 4 bytes of value i, so even the first is long enough for one int. Entry 2,
    // for example, reads as 0x02020202, which is 2 * 0x01010101.
    for (int i = 0; i < kFiles; ++i)
        writeBytesTo(folder / ("models/f" + std::to_string(i) + ".tst"),
                     std::vector<unsigned char>(static_cast<size_t>(i + 4), static_cast<unsigned char>(i)));
    rebuildDataFile();
    std::filesystem::rename(folder / "models", folder / "loose");
    forgetArchiveDirectory();

    std::atomic<int> wrong{0};
    std::atomic<bool> stop{false};
    auto opener = [&](int first) {
        for (int round = 0; round < 10; ++round)
            for (int k = 0; k < kFiles; ++k) {
                int i = (first + k) % kFiles;
                file entry(wstr().format(u"models/f%i.tst", i), FILE_READ);
                int32_t value = 0;
                if (!entry.isOpen() || entry.m_iSize != i + 4)
                    ++wrong;
                else
                    entry.readInt(value);
                if (value != i * 0x01010101) ++wrong;
                gameRandom();
            }
    };
    std::thread forgetter([&] {
        while (!stop.load()) forgetArchiveDirectory();
    });
    std::thread a(opener, 0), b(opener, 13), c(opener, 27);
    a.join();
    b.join();
    c.join();
    // Set only after the openers have finished, so the directory is being discarded for as long as
    // they run.
    stop = true;
    forgetter.join();
    EXPECT_EQ(wrong.load(), 0);
}
