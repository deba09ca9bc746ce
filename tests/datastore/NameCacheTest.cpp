/*
 * Tests reading variable names from the cache and straight from the names area on disk, which must
 * agree. The fixture appends ten-byte, blank-padded records; LoadNameCache copies them into one
 * flat buffer of 11-byte cells and sets firstCached and lastCached. While firstCached is 0,
 * GetVarName reads the file instead.
 */
#include "StoreFixture.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/NameCache.h"
#include "datastore/StoreIo.h"

namespace tb::test {
namespace {

class NameCacheTest : public StoreTest {
protected:
    // Appends names to the names area (the number of variables follows).
    void AddNames(const std::vector<std::string>& names) {
        for (const std::string& s : names) {
            std::vector<std::uint8_t> raw(10, ' ');
            std::copy(s.begin(), s.begin() + std::min<std::size_t>(s.size(), 10), raw.begin());
            // The new record's number comes from the header's count, so the count must go up after
            // each insert before the next name is added.
            const std::int32_t n = f.header.NumVars() + 1;
            ASSERT_EQ(InsertFixedRecord(f, kNamesArea, raw, n), 1);
            f.header.SetNumVars(static_cast<std::int16_t>(n));
        }
    }
};

TEST_F(NameCacheTest, CachedAndUncachedNamesAgree) {
    MakeFile();
    AddNames({"AGE", "SEX", "INCOME 2", "LONGNAME10"});
    std::string name;
    // Nothing cached yet: every name comes from the file.
    ASSERT_EQ(GetVarName(f, 3, name), 0);
    EXPECT_EQ(name, "INCOME 2");
    ASSERT_EQ(f.LoadNameCache(), 0);
    EXPECT_EQ(f.firstCached, 1);
    EXPECT_EQ(f.lastCached, 4);
    EXPECT_EQ(f.nameCache.size(), 25u * 11);
    for (int n = 1; n <= 4; ++n) {
        std::string fromCache, fromFile;
        ASSERT_EQ(GetVarName(f, n, fromCache), 0);
        // A zero here sends the next GetVarName to the file; setting it back to 1 lets the next
        // round read the cache again.
        f.firstCached = 0;
        ASSERT_EQ(GetVarName(f, n, fromFile), 0);
        f.firstCached = 1;
        EXPECT_EQ(fromCache, fromFile);
    }
    ASSERT_EQ(GetVarName(f, 4, name), 0);
    EXPECT_EQ(name, "LONGNAME10");
    // The fourth cell starts at byte 33. Its ten characters fill bytes 33 to 42, so the terminator
    // is at 43.
    EXPECT_EQ(f.nameCache[3 * 11 + 10], '\0');
}

TEST_F(NameCacheTest, InitLeavesNothingCached) {
    MakeFile();
    AddNames({"AGE"});
    ASSERT_EQ(f.LoadNameCache(), 0);
    // The open file and header are carried around Init, so the names area can still be read once
    // the cache state has been reset.
    BinFile file = std::move(f.file);
    const DataSetHeader header = f.header;
    f.Init();
    f.file = std::move(file);
    f.header = header;
    EXPECT_EQ(f.firstCached, 0);
    EXPECT_TRUE(f.nameCache.empty());
    // Overwrite the name on disk: the answer must come from the file.
    std::vector<std::uint8_t> raw(10, ' ');
    raw[0] = 'Z';
    ASSERT_EQ(PutFixedRecord(f, kNamesArea, raw, 1), 1);
    std::string name;
    ASSERT_EQ(GetVarName(f, 1, name), 0);
    EXPECT_EQ(name, "Z");
}

TEST_F(NameCacheTest, FindTakesTheHighestMatch) {
    MakeFile();
    AddNames({"Region", "AGE", "REGION", "age", "X"});
    ASSERT_EQ(f.LoadNameCache(), 0);
    // With the flag true, case is ignored and both 1 and 3 match, so 3 wins. With it false only
    // the exact spelling counts. A prefix or an added trailing blank is no match.
    EXPECT_EQ(FindVarInNameCache(f, "region", true), 3);
    EXPECT_EQ(FindVarInNameCache(f, "Region", false), 1);
    EXPECT_EQ(FindVarInNameCache(f, "AGE", true), 4);
    EXPECT_EQ(FindVarInNameCache(f, "AGE", false), 2);
    EXPECT_EQ(FindVarInNameCache(f, "REG", true), 0);
    EXPECT_EQ(FindVarInNameCache(f, "X ", false), 0);
}

TEST_F(NameCacheTest, ReadsManyNamesInBatches) {
    MakeFile(100, 25);
    std::vector<std::string> names;
    for (int n = 1; n <= 250; ++n) names.push_back("V" + std::to_string(n));
    AddNames(names);
    EXPECT_GT(f.header.Fixed(kNamesArea).capacity, 250);
    ASSERT_EQ(f.LoadNameCache(), 0);
    EXPECT_EQ(f.nameCache.size(), 250u * 11);
    std::vector<char> out(250 * 11);
    // Names land at the cell of their own number, not from the start of the buffer: 151 names are
    // read, but room for 250 is needed.
    ASSERT_EQ(ReadVarNames(f, 100, 250, out), 0);
    for (int n = 100; n <= 250; ++n) {
        EXPECT_STREQ(&out[11 * (n - 1)], names[n - 1].c_str());
        EXPECT_STREQ(&f.nameCache[11 * (n - 1)], names[n - 1].c_str());
    }
    EXPECT_EQ(FindVarInNameCache(f, "v103", true), 103);
}

TEST_F(NameCacheTest, OldVersionPositionsAreOneBased) {
    MakeFile();
    AddNames({"FIRST", "SECOND"});
    // The same bytes read as an old-version file whose position points one byte further.
    f.header.SetVersion(3);
    f.header.SetNamesStart(f.header.NamesStart() + 1);
    std::string name;
    ASSERT_EQ(GetVarName(f, 2, name), 0);
    EXPECT_EQ(name, "SECOND");
}

TEST_F(NameCacheTest, NamesOutsideTheFileAreRefused) {
    MakeFile();
    AddNames({"A"});
    std::string name = "stale";
    EXPECT_EQ(GetVarName(f, 0, name), -1);
    EXPECT_EQ(name, "");
    EXPECT_EQ(GetVarName(f, 100000, name), -1);
    std::vector<char> small(11);
    EXPECT_EQ(ReadVarNames(f, 1, 2, small), -1);  // the buffer holds one name
    // A start far past the end of the file makes the load fail, which must leave no partly filled
    // cache behind.
    f.header.SetNamesStart(1 << 30);
    f.header.SetNumVars(1);
    EXPECT_EQ(f.LoadNameCache(), -1);
    EXPECT_EQ(f.firstCached, 0);
    EXPECT_TRUE(f.nameCache.empty());
}

}  // namespace
}  // namespace tb::test
