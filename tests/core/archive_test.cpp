#include <gtest/gtest.h>

#include <cstring>

#include "core/archive.h"
#include "core/utf.h"
#include "temp_folder.h"
#include "tests/support/captured_log.h"

namespace {

// Stand-ins for world entities: only their addresses and save indexes matter
// to the reference tables.
struct testEntity {
    int32_t m_iSaveIndex;
};

wstr widePath(const std::filesystem::path& p) { return utf8ToWide(str(p.string().c_str())); }

std::vector<int32_t> intsIn(const std::filesystem::path& path)
{
    std::vector<unsigned char> raw = readBytesFrom(path);
    std::vector<int32_t> out(raw.size() / 4);
    std::memcpy(out.data(), raw.data(), out.size() * 4);
    return out;
}

class EntityRefTest : public ::testing::Test {
protected:
    tempFolder m_folder;
    testEntity m_entities[6];
    chunk_array<testEntity*> m_list;

    void SetUp() override
    {
        for (int i = 0; i < 6; ++i) {
            m_entities[i].m_iSaveIndex = i;
            m_list.push(&m_entities[i]);
        }
    }

    std::filesystem::path writeInts(std::initializer_list<int32_t> values)
    {
        auto path = m_folder / "refs.bin";
        file out(widePath(path), FILE_WRITE);
        for (int32_t v : values) out.writeInt(v);
        return path;
    }
};

} // namespace

TEST_F(EntityRefTest, ReferencesAreWrittenAsSaveIndexes)
{
    auto path = m_folder / "refs.bin";
    {
        file out(widePath(path), FILE_WRITE);
        refFixupTable<testEntity>::write(out, &m_entities[4]);
        refFixupTable<testEntity>::write(out, static_cast<testEntity*>(nullptr));
        chunk_array<testEntity*> refs{&m_entities[4], nullptr, &m_entities[0]};
        refFixupTable<testEntity>::writeArray(out, refs);
    }
    EXPECT_EQ(intsIn(path), (std::vector<int32_t>{4, -1, 3, 4, -1, 0}));
}

TEST_F(EntityRefTest, ReadingQueuesValidIndexesAndNullsTheRest)
{
    auto path = writeInts({-1, 6, -7, 5, 2, 3, 4, -1, 0});
    file in(widePath(path), FILE_READ);
    refFixupTable<testEntity> table;
    table.setList(&m_list);
    table.setBoundAtRead(true);

    testEntity* poison = &m_entities[1];
    testEntity *none = poison, *tooLarge = poison, *negative = poison, *later = poison, *twice = poison;
    table.read(in, &none);
    table.read(in, &tooLarge);
    table.read(in, &negative);
    table.read(in, &later);
    table.read(in, &twice);
    chunk_array<testEntity*> refs;
    table.readArray(in, refs);

    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(tooLarge, nullptr);
    EXPECT_EQ(negative, nullptr);
    EXPECT_EQ(later, poison); // untouched until the table is resolved
    ASSERT_EQ(refs.size(), 3);
    EXPECT_EQ(refs[1], nullptr);
    EXPECT_EQ(table.pending(), 4);

    table.resolve("ERROR: invalid ent id in save");
    EXPECT_EQ(later, &m_entities[5]);
    EXPECT_EQ(twice, &m_entities[2]);
    EXPECT_EQ(refs[0], &m_entities[4]);
    EXPECT_EQ(refs[1], nullptr);
    EXPECT_EQ(refs[2], &m_entities[0]);
    EXPECT_EQ(table.pending(), 0);
}

TEST_F(EntityRefTest, ListsThatGrowOrShrinkWhileLoading)
{
    // Entities later in the file are in the list's count from the start; one
    // the list no longer holds at the end becomes null with an error line.
    auto path = writeInts({5, 1, 0});
    file in(widePath(path), FILE_READ);
    refFixupTable<testEntity> table;
    table.setList(&m_list);
    testEntity *first = nullptr, *second = nullptr;
    table.read(in, &first);
    table.read(in, &second);
    chunk_array<testEntity*> empty{&m_entities[0]};
    table.readArray(in, empty);
    EXPECT_EQ(empty.size(), 0);
    EXPECT_EQ(empty.capacity(), 0);

    m_list.resize(3);
    bool verbose = gbVerbose;
    gbVerbose = true;
    testing::internal::CaptureStdout();
    table.resolve("ERROR: invalid ent id in save");
    std::string log = testing::internal::GetCapturedStdout();
    gbVerbose = verbose;
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, &m_entities[1]);
    EXPECT_EQ(log, "ERROR: invalid ent id in save\n");
}

TEST_F(EntityRefTest, DamagedCountsThrowLikeShortReads)
{
    refFixupTable<testEntity> table;
    table.setList(&m_list);
    for (int32_t count : {-1, 3, 1 << 30}) {
        auto path = writeInts({count, 0, 1});
        file in(widePath(path), FILE_READ);
        chunk_array<testEntity*> refs;
        EXPECT_THROW(table.readArray(in, refs), int) << count;
    }
    auto path = writeInts({});
    file in(widePath(path), FILE_READ);
    testEntity* slot = nullptr;
    EXPECT_THROW(table.read(in, &slot), int);
}

TEST_F(EntityRefTest, ArchiveCarriesVersionAndEntityTable)
{
    auto path = writeInts({2, 2, 1, 9});
    archive in(widePath(path), FILE_READ);
    EXPECT_EQ(in.m_iVersion, SAVE_VERSION);
    // The archive's entity table works on the world's entity pointers; these
    // stand-ins are never dereferenced.
    chunk_array<ent::base*> ents;
    for (testEntity& e : m_entities) ents.push(reinterpret_cast<ent::base*>(&e));
    in.setEntList(&ents);
    ent::base* single = nullptr;
    chunk_array<ent::base*> refs;
    in.readEntRef(&single);
    in.readEntRefArray(refs);
    in.resolveRefs();
    EXPECT_EQ(single, ents[2]);
    ASSERT_EQ(refs.size(), 2);
    EXPECT_EQ(refs[0], ents[1]);
    EXPECT_EQ(refs[1], nullptr);
}

namespace {

// A list of one kind holding targets of several narrower kinds.
struct creature {
    virtual ~creature() = default;
    int32_t m_iSaveIndex = -1;
};
struct dog : creature {};
struct cat : creature {};

} // namespace

// A slot of a narrower kind than the list takes only a target of its kind: a
// damaged file naming a cat where a dog belongs leaves the slot empty and
// says so, and the slot of the list's own kind takes anything.
TEST_F(EntityRefTest, TargetsOfTheWrongKindAreDroppedWithAWarning)
{
    dog rex;
    cat tom;
    chunk_array<creature*> creatures{&rex, &tom};
    auto path = writeInts({0, 1, 1, 2, 1, 0});
    file in(widePath(path), FILE_READ);
    refFixupTable<creature> table;
    table.setList(&creatures);
    dog *aDog = nullptr, *notADog = &rex;
    creature* anything = nullptr;
    chunk_array<dog*> dogs;
    table.read(in, &aDog);
    table.read(in, &notADog);
    table.read(in, &anything);
    table.readArray(in, dogs);
    std::string log = capturedLogOf([&] { table.resolve("ERROR: invalid creature id in save"); });
    EXPECT_EQ(aDog, &rex);
    EXPECT_EQ(notADog, nullptr);
    EXPECT_EQ(anything, &tom);
    EXPECT_EQ(dogs.toVector(), (std::vector<dog*>{nullptr, &rex}));
    EXPECT_EQ(log, "WARNING: saved reference to 1 is of the wrong kind; dropped\n"
                   "WARNING: saved reference to 1 is of the wrong kind; dropped\n");
}
