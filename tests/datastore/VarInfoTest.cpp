#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

// A header followed by a descriptor table of the given records at offset 3000.
class VarInfoFile : public ::testing::Test {
protected:
    test::ScratchDir dir;
    DataSetFile f;

    void Build(const std::vector<VarRecord>& recs) {
        f.Init();
        ASSERT_TRUE(f.file.Open(dir / "v.tb4", BinFile::Mode::Truncate));
        FixedArea a = f.header.Fixed(3);
        a.start = 3000;
        a.capacity = static_cast<std::int32_t>(recs.size());
        f.header.SetFixed(a);
        f.header.SetNumVars(static_cast<std::int16_t>(recs.size()));
        ASSERT_EQ(f.WriteHeader(), 0);
        for (std::size_t i = 0; i < recs.size(); ++i) {
            std::uint8_t raw[VarRecord::kBytes];
            recs[i].Encode(raw);
            ASSERT_TRUE(f.file.WriteAt(3000 + 76 * static_cast<std::int64_t>(i), raw, 76));
        }
    }
};

VarRecord Rec(int n, StorageKind kind, float mn, float mx) {
    VarRecord r;
    r.number = n;
    r.kind = static_cast<int>(kind);
    r.minimum = mn;
    r.maximum = mx;
    return r;
}

TEST_F(VarInfoFile, CategoryCountsAndRangeFallback) {
    VarRecord found = Rec(2, StorageKind::Code4, kMissing, kMissing);
    found.foundMin = 2.0f;
    found.foundMax = 7.0f;
    VarRecord date = Rec(3, StorageKind::DateText, kMissing, kMissing);
    date.numCategories = 4.0f;
    date.width = 7;
    VarRecord huge = Rec(4, StorageKind::Float32, -3e9f, 3e9f);
    VarRecord text = Rec(5, StorageKind::FixedText, kMissing, kMissing);
    text.numCategories = kMissing;
    VarRecord wide = Rec(6, StorageKind::Code8, 0, 9);
    wide.number = 0x10006;  // readers take the low 16 bits
    wide.rangeCheck = -1;
    Build({Rec(1, StorageKind::Code4, 1, 5), found, date, huge, text, wide});

    struct Case {
        int n, categories;
        float mn, mx;
    } cases[] = {{1, 5, 1, 5}, {2, 6, 2, 7}, {3, 4, kMissing, kMissing},
                 {4, 2'000'000'000, -3e9f, 3e9f}, {5, 0, kMissing, kMissing}, {6, 10, 0, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        VarInfo info;
        ASSERT_EQ(GetVarInfo(f, info, c.n), 0);
        EXPECT_EQ(info.number, c.n);
        EXPECT_EQ(info.loaded, 1);
        EXPECT_EQ(info.numCategories, c.categories);
        EXPECT_EQ(info.minimum, c.mn);
        EXPECT_EQ(info.maximum, c.mx);
    }
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, 6), 0);
    EXPECT_EQ(info.rangeCheck, -1);
    ASSERT_EQ(GetVarInfo(f, info, 3), 0);
    EXPECT_EQ(info.width, 7);
}

TEST_F(VarInfoFile, BadNumberAndShortRead) {
    Build({Rec(1, StorageKind::Float32, 0, 1)});
    VarInfo info;
    EXPECT_EQ(GetVarInfo(f, info, 0), -1);
    EXPECT_EQ(GetVarInfo(f, info, 2), -1);
    // The header claims a second variable whose descriptor lies past the end.
    f.header.SetNumVars(2);
    EXPECT_EQ(GetVarInfo(f, info, 2), -1);
    VarRecord rec;
    EXPECT_EQ(GetVarRecord(f, info, rec, 2), -1);
    EXPECT_EQ(GetVarRecord(f, info, rec, 1), 0);
    EXPECT_EQ(rec.kind, 3);
}

TEST(VarInfo, EmptyVariableMarker) {
    VarRecord rec;
    rec.number = 4;
    InitEmptyVarRecord(rec);
    VarInfo info;
    VarInfoFromRecord(rec, info);
    EXPECT_TRUE(IsEmptyVariable(info));
    EXPECT_EQ(info.rangeCheck, 1);
    info.numCategories = 2;
    EXPECT_FALSE(IsEmptyVariable(info));
    VarInfo plain;
    VarInfoFromRecord(Rec(1, StorageKind::Code4, -103.5f, -103.5f), plain);
    EXPECT_FALSE(IsEmptyVariable(plain));
}

TEST_F(VarInfoFile, OldVersionDescriptorsThroughThePointerTable) {
    f.Init();
    ASSERT_TRUE(f.file.Open(dir / "v.tb3", BinFile::Mode::Truncate));
    f.header.SetNumVars(2);
    f.header.SetVersion(3);
    // Pointer table at 1-based position 3001: entry n at offset 3001 + 4n - 1.
    f.header.SetDescriptorsStart(3001);
    VarRecordV3 a{7, 0, 1, 2, 1.0f, 10.0f, 1, 0};  // stored number differs from 1
    VarRecordV3 b{2, 0, 8, 12, kMissing, kMissing, 0, 3};
    std::uint8_t raw[22];
    std::uint8_t p[4];
    a.Encode(raw);
    ASSERT_TRUE(f.file.WriteAt(4000, raw, 22));
    le::PutI32(p, 4001);
    ASSERT_TRUE(f.file.WriteAt(3001 + 4 * 1 - 1, p, 4));
    b.Encode(raw);
    ASSERT_TRUE(f.file.WriteAt(4100, raw, 22));
    le::PutI32(p, 4101);
    ASSERT_TRUE(f.file.WriteAt(3001 + 4 * 2 - 1, p, 4));

    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, 1), 0);
    EXPECT_EQ(info.number, 1);
    EXPECT_EQ(info.kind, 1);
    EXPECT_EQ(info.numCategories, 10);
    ASSERT_EQ(GetVarInfo(f, info, 2), 0);
    EXPECT_EQ(info.kind, 8);
    EXPECT_EQ(info.width, 12);
    EXPECT_EQ(info.numCategories, 3);
    VarRecordV3 back;
    PackVarInfoV3(info, back);
    EXPECT_EQ(back.kind, b.kind);
    EXPECT_EQ(back.numCategories, 3);
}

}  // namespace
}  // namespace tb
