/*
 * Checks that damaged saves, PNG images and data archives are refused cleanly. Each test writes
 * one good file, makes kVariants damaged copies with a seeded damager, and puts each copy through
 * the real reader. The save and PNG tests first prove that the good file reads, then count
 * refusals to prove that the damage has an effect. The archive test instead checks that whatever
 * still opens lies inside the file. An int other than 0 is recorded as a failure, and an exception
 * of another type escapes to GoogleTest and fails the test.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <random>

#include "core/archive.h"
#include "core/file.h"
#include "core/png.h"
#include "core/utf.h"
#include "temp_folder.h"

// Every reader of outside files meets truncated and bit-flipped copies of a
// good file. Each must either read it or throw int 0 (or return false), and
// never crash, read out of range or allocate without bound; the sanitizers
// watch the rest.

namespace {

using bytes = std::vector<unsigned char>;

constexpr int kVariants = 300;

wstr widePath(const std::filesystem::path& p) { return utf8ToWide(str(p.string().c_str())); }

// A cut, a few flipped bits, or both; the same seed gives the same copies.
class damager {
public:
    explicit damager(uint32_t seed) : m_random(seed) {}

    // Kind 0 only cuts, kind 1 only flips bits, kind 2 does both. A cut keeps between 0 and size -
    // 1 bytes, so it removes at least one. Flips number 1 to 8 and may hit the same bit twice,
    // which restores it, so a flipped copy can equal the good one.
    bytes damage(const bytes& good)
    {
        bytes copy = good;
        int kind = pick(3);
        if (kind != 1) copy.resize(static_cast<size_t>(pick(static_cast<int>(good.size()))));
        // A cut may leave nothing, and then there is no byte to flip: pick(0) gives 0, which would
        // index past the end of an empty vector.
        if (kind != 0 && !copy.empty()) {
            int flips = 1 + pick(8);
            for (int i = 0; i < flips; ++i)
                copy[static_cast<size_t>(pick(static_cast<int>(copy.size())))] ^=
                    static_cast<unsigned char>(1 << pick(8));
        }
        return copy;
    }

private:
    // Takes a remainder instead of using a standard distribution, because mt19937's sequence is
    // fixed by the C++ standard while the results of distributions differ between libraries. The
    // guard avoids a remainder by zero.
    int pick(int n) { return n <= 0 ? 0 : static_cast<int>(m_random() % static_cast<uint32_t>(n)); }
    std::mt19937 m_random;
};

// Writes a 4 by 4 RGBA image, 16 bytes a row, with byte values running from 0 to 63. It must
// return void because ASSERT_NE leaves with a plain return, which ends this helper but not the
// test that called it.
void writeSmallPng(const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    FILE* out = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(out, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, 4, 4, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_byte row[16];
    for (int y = 0; y < 4; ++y) {
        for (int i = 0; i < 16; ++i) row[i] = static_cast<png_byte>(y * 16 + i);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

// On success the pixels belong to the caller and are released with delete[]. On failure nothing is
// released here, so loadPng must not leave a buffer behind. The sizes start unset and are read
// only after success.
bool tryLoadPng(const wstr& path)
{
    int width, height, channels;
    unsigned char* pixels = nullptr;
    if (!loadPng(path, width, height, channels, pixels)) return false;
    EXPECT_GT(width * height, 0);
    EXPECT_TRUE(channels == 3 || channels == 4);
    delete[] pixels;
    return true;
}

// The stream holds no field names or type marks, so load must read the fields in exactly the order
// save wrote them.
struct savedRecord {
    int32_t id;
    str name;
    wstr label;
    chunk_array<vec3> points;
    void save(file& f) const
    {
        f.writeInt(id);
        f.writeString(name);
        f.writeWString(label);
        f.writeArray(points);
    }
    void load(file& f)
    {
        f.readInt(id);
        f.readString(name);
        f.readWString(label);
        f.readArray(points);
    }
};

struct target {
    int32_t m_iSaveIndex;
};

// Needs at least two targets, since targets[1] is saved as the single reference. The order of the
// writes is the format: readSavedForm repeats it call by call. The stream ends with the function,
// so the file is complete when the caller opens it.
void writeSavedForm(const wstr& path, const chunk_array<target*>& targets)
{
    archive out(path, FILE_WRITE);
    out.writeInt(SAVE_VERSION);
    out.writeDouble(1234.5);
    out.writeBool(true);
    out.writeVec3({1, 2, 3});
    chunk_array<savedRecord> records;
    for (int i = 0; i < 5; ++i)
        records.push({i, str("record"), wstr(u"\u0417\u0430\u043f\u0438\u0441"), {{1, 0, 0}, {float(i), 1, 2}}});
    out.writeArray(records);
    chunk_array<str> names{str("a"), str("bb"), str()};
    out.writeArray(names);
    refFixupTable<target>::writeArray(out, targets);
    refFixupTable<target>::write(out, targets[1]);
}

// Reads what writeSavedForm wrote; false when the stream threw.
bool readSavedForm(const wstr& path, const chunk_array<target*>& targets)
{
    try {
        archive in(path, FILE_READ);
        // The version goes into the stream object before anything else is read, matching the
        // SAVE_VERSION written first.
        in.readInt(in.m_iVersion);
        double d;
        bool b;
        vec3 v;
        in.readDouble(d);
        in.readBool(b);
        in.readVec3(v);
        chunk_array<savedRecord> records;
        in.readArray(records);
        chunk_array<str> names;
        in.readArray(names);
        refFixupTable<target> table;
        // The table needs the list before resolve can turn saved references into pointers, and
        // resolve comes after both reads.
        table.setList(&targets);
        chunk_array<target*> refs;
        table.readArray(in, refs);
        target* single = nullptr;
        table.read(in, &single);
        table.resolve("ERROR: invalid ref in save");
        // A damaged reference may become null but never a stray pointer. The pointer is only
        // compared, not followed, so a bad one is reported without a crash.
        for (target* t : refs) EXPECT_TRUE(t == nullptr || targets.indexOf(t) >= 0);
        return true;
    } catch (int code) {
        EXPECT_EQ(code, 0);
        return false;
    }
}

} // namespace

TEST(DamagedInput, SavedFormsReadOrThrow)
{
    tempFolder folder;
    target targets[3] = {{0}, {1}, {2}};
    chunk_array<target*> list{&targets[0], &targets[1], &targets[2]};
    auto goodPath = folder / "good.sav";
    writeSavedForm(widePath(goodPath), list);
    // If the good file did not read, the failures counted below would prove nothing.
    ASSERT_TRUE(readSavedForm(widePath(goodPath), list));

    bytes good = readBytesFrom(goodPath);
    damager damage(11);
    int failed = 0;
    for (int i = 0; i < kVariants; ++i) {
        writeBytesTo(folder / "bad.sav", damage.damage(good));
        failed += !readSavedForm(widePath(folder / "bad.sav"), list);
    }
    // About two copies in three are cut short, roughly 200 of 300, so asking for more than 100
    // failures leaves room for chance.
    EXPECT_GT(failed, kVariants / 3);
}

TEST(DamagedInput, PngImagesLoadOrGiveFalse)
{
    tempFolder folder;
    writeSmallPng(folder / "good.png");
    ASSERT_TRUE(tryLoadPng(widePath(folder / "good.png")));
    bytes good = readBytesFrom(folder / "good.png");
    damager damage(12);
    int failed = 0;
    for (int i = 0; i < kVariants; ++i) {
        writeBytesTo(folder / "bad.png", damage.damage(good));
        failed += !tryLoadPng(widePath(folder / "bad.png"));
    }
    EXPECT_GT(failed, kVariants / 3);
}

TEST(DamagedInput, ArchivesOpenOrThrow)
{
    tempFolder folder(true);
    writeSmallPng(folder / "models/ui/icon.png");
    writeBytesTo(folder / "models/a.tst", {1, 2, 3, 4, 5, 6, 7, 8});
    writeBytesTo(folder / "models/ui/b.anim", bytes(100, 9));
    rebuildDataFile();
    // The loose files must move away after the archive is built, so that the entries can only come
    // from data.data.
    std::filesystem::rename(folder / "models", folder / "loose");
    bytes good = readBytesFrom(folder / "data.data");
    const char16_t* entries[] = {u"models/a.tst", u"models/ui/b.anim", u"models/ui/icon.png"};

    damager damage(13);
    for (int i = 0; i < kVariants; ++i) {
        // The directory is kept between opens; without this call, entries would be looked up
        // through the directory of an earlier copy.
        forgetArchiveDirectory();
        writeBytesTo(folder / "data.data", damage.damage(good));
        for (const char16_t* name : entries) {
            try {
                file entry(wstr(name), FILE_READ);
                if (entry.isOpen()) {
                    // The sum is made in 64 bits, because a damaged offset and size could overflow
                    // an int and pass as small. The relative path needs the test folder to be the
                    // working directory.
                    EXPECT_LE(entry.m_iBaseOffset + int64_t(entry.m_iSize),
                              int64_t(std::filesystem::file_size("data.data")));
                    // A negative size would become a huge size_t and make the vector throw a
                    // standard exception, which the int handler does not catch, so the test would
                    // fail.
                    bytes content(static_cast<size_t>(entry.m_iSize));
                    entry.readBytes(content.data(), entry.m_iSize);
                }
            } catch (int code) {
                EXPECT_EQ(code, 0);
            }
        }
        tryLoadPng(wstr(u"models/ui/icon.png"));
    }
    // Leaves no directory of a damaged archive behind for tests that run later in the same
    // process.
    forgetArchiveDirectory();
}
