// Labels and texts of old-version files, kept after each variable's 22-byte descriptor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "VarsFixture.h"
#include "datastore/CategoryLabels.h"
#include "datastore/RecodeHeader.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarTexts.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

using ::testing::ElementsAre;

// One variable as Build writes it: the encoded descriptor, six i16 lengths, then the six texts end
// to end in array order.
struct OldVar {
    VarRecordV3 record;
    std::array<std::string, 6> texts;  // 0 description, 1 label entries, 2 ... 5 others
};

// Label entries: a code byte and the i16 number of the label in the pool.
std::string Entries(std::initializer_list<std::pair<int, int>> codes) {
    // Each entry takes three bytes, the label number low byte first: label 30000 is stored as 0x30
    // 0x75, and -3 as 0xFD 0xFF.
    std::string s;
    for (auto [code, label] : codes) {
        s += static_cast<char>(code);
        s += static_cast<char>(label & 0xFF);
        s += static_cast<char>(label >> 8);
    }
    return s;
}

class OldVersionTextsTest : public ::testing::Test {
protected:
    test::ScratchDir dir;
    DataSetFile f;
    RecordingReporter reporter;
    // Declared after the reporter it refers to, so it is destroyed first.
    ScopedReporter scope{reporter};

    // Pointer table at 1-based position 3001 (entry n at offset 3000 + 4n), descriptors from
    // 4000, 12-byte label
    // elements at offset 6000 (1-based 6001).
    void Build(const std::vector<OldVar>& vars, const std::vector<std::string>& pool) {
        // Init and the truncating open start afresh, so one test can call Build several times.
        f.Init();
        ASSERT_TRUE(f.file.Open(dir / "old.tb3", BinFile::Mode::Truncate));
        f.header.SetVersion(3);
        f.header.SetNumVars(static_cast<std::int16_t>(vars.size()));
        f.header.SetDescriptorsStart(3001);
        f.header.SetLabelPoolStart(6001);
        f.header.SetLabelSetting(12);
        ASSERT_EQ(f.WriteHeader(), 0);
        std::int64_t at = 4000;
        for (std::size_t i = 0; i < vars.size(); ++i) {
            std::uint8_t p[4];
            // Pointers are 1-based like the header positions: the first descriptor, at offset
            // 4000, is stored as 4001.
            le::PutI32(p, static_cast<std::int32_t>(at + 1));
            ASSERT_TRUE(f.file.WriteAt(3000 + 4 * static_cast<std::int64_t>(i + 1), p, 4));
            // The 22 descriptor bytes and 12 bytes of lengths come first, so the texts start at
            // offset 34 of the block.
            std::vector<std::uint8_t> block(VarRecordV3::kBytes + 12);
            vars[i].record.Encode(block.data());
            for (int k = 0; k < 6; ++k)
                le::PutI16(&block[VarRecordV3::kBytes + 2 * k],
                           static_cast<std::int16_t>(vars[i].texts[k].size()));
            for (const std::string& t : vars[i].texts)
                block.insert(block.end(), t.begin(), t.end());
            ASSERT_TRUE(f.file.WriteAt(at, block.data(), block.size()));
            // Blocks are ten bytes apart. AGE has 49 bytes of text, so its block is 83 bytes long
            // and the next one starts at 4093.
            at += static_cast<std::int64_t>(block.size()) + 10;
        }
        for (std::size_t k = 0; k < pool.size(); ++k)
            ASSERT_TRUE(
                f.file.WriteAt(6000 + 12 * static_cast<std::int64_t>(k), pool[k].data(), 12));
    }
    VarInfo Info(int n) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(f, info, n), 0);
        return info;
    }
};

// Every string must have at least 12 bytes, since Build writes that many from each. The last two
// are not part of the label, and label numbers count from 1, so label 2 is "Young" at offset 6012.
const std::vector<std::string> kPool = {"Old       xx", "Young     yy", "Middle    zz"};

TEST_F(OldVersionTextsTest, LabelsDescriptionAndTexts) {
    OldVar age{{1, 0, 1, 0, 1.0f, 3.0f, 1, 0},
               {"Age\x10 (hidden note)\x11 group   ", Entries({{1, 2}, {3, 1}}), "recode list", "",
                "more", ""}};
    OldVar many{{2, 0, 1, 0, 1.0f, 150.0f, 1, 0}, {"Wide", Entries({{1, 3}}), "", "", "", ""}};
    Build({age, many}, kPool);
    std::vector<std::string> labels;
    std::vector<float> values;
    EXPECT_EQ(GetCategoryLabelList(f, Info(1), labels, values), 2);
    // Code 1 points to label 2 and code 3 to label 1, so the result follows the entries, not the
    // pool.
    EXPECT_THAT(labels, ElementsAre("Young", "Old"));
    EXPECT_THAT(values, ElementsAre(1.0f, 3.0f));
    EXPECT_EQ(GetCategoryLabelListV4(f, Info(1), labels, values), 0);
    std::vector<std::string> slots;
    EXPECT_EQ(GetCategoryLabels(f, Info(1), slots, 3, true), 0);
    // Slots are indexed by code. Code 2 has no label and gets its own number as text, while slot 0
    // stays empty.
    EXPECT_THAT(slots, ElementsAre("", "Young", "2", "Old"));
    EXPECT_EQ(GetCategoryLabelList(f, Info(2), labels, values), 0);  // 101 categories or more

    std::string text;
    EXPECT_EQ(GetVarLabel(f, Info(1), text, 100), 0);
    // The stretch from \x10 to \x11 is dropped together with the trailing blanks.
    EXPECT_EQ(text, "Age group");
    EXPECT_EQ(GetVarLabel(f, Info(1), text, 3), 0);
    // A limit of 3 leaves room for two characters only.
    EXPECT_EQ(text, "Ag");
    std::array<std::string, 4> texts;
    std::array<std::int16_t, 6> lengths;
    EXPECT_EQ(ReadVarTextsV3(f, Info(1), texts, lengths), 0);
    EXPECT_THAT(texts, ElementsAre("recode list", "", "more", ""));
    // Lengths are those stored in the file: 28 still counts the hidden note and trailing blanks,
    // and 6 is two label entries. The four texts returned are numbers 2 to 5.
    EXPECT_THAT(lengths, ElementsAre(28, 6, 11, 0, 4, 0));

    // The areas of the current version do not exist here.
    EXPECT_EQ(GetLongCategoryLabels(f, Info(1), labels, values), 0);
    EXPECT_EQ(GetVarDescription(f, Info(1), text, 100), 0);
    EXPECT_EQ(text, "");
    RecodeHeader head;
    EXPECT_EQ(GetRecodeHeader(f, 1, head), 0);
    EXPECT_TRUE(reporter.Empty());
    test::SaveSeedIfAsked(f, "v3-texts");
}

TEST_F(OldVersionTextsTest, DamagedOldTextsGiveTheMessage) {
    const OldVar sound{{1, 0, 1, 0, 1.0f, 3.0f, 1, 0},
                       {"Sound", Entries({{1, 2}, {2, 1}}), "", "", "", ""}};
    struct Case {
        const char* what;
        OldVar var;
        // How many labels are still returned: a bad entry is passed over and the sound ones are
        // kept, as in the first case, where code 2 still gets its label.
        int labels;
    };
    std::vector<Case> cases = {
        {"label number 0", {sound.record, {"D", Entries({{1, 0}, {2, 1}}), "", "", "", ""}}, 1},
        {"label past the file", {sound.record, {"D", Entries({{1, 30000}}), "", "", "", ""}}, 0},
        {"negative label number", {sound.record, {"D", Entries({{1, -3}}), "", "", "", ""}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build({c.var}, kPool);
        reporter.Clear();
        std::vector<std::string> labels;
        std::vector<float> values;
        EXPECT_EQ(GetCategoryLabelList(f, Info(1), labels, values), c.labels);
        EXPECT_THAT(reporter.Texts(), ElementsAre(kDamagedTextsMessage));
    }

    // A negative text length, and a descriptor pointer past the end of the file.
    Build({sound}, kPool);
    std::uint8_t raw[2];
    le::PutI16(raw, -4);
    // Offset 4022 holds the first of the six lengths, that of the description.
    ASSERT_TRUE(f.file.WriteAt(4000 + VarRecordV3::kBytes, raw, 2));
    reporter.Clear();
    std::string text = "old";
    EXPECT_EQ(GetVarLabel(f, Info(1), text, 100), -1);
    EXPECT_EQ(text, "");
    std::uint8_t p[4];
    le::PutI32(p, 1 << 30);
    // Offset 3004 is the pointer of variable 1.
    ASSERT_TRUE(f.file.WriteAt(3004, p, 4));
    std::array<std::string, 4> texts;
    std::array<std::int16_t, 6> lengths;
    VarInfo info;  // the descriptor itself cannot be read any more
    info.number = 1;
    EXPECT_EQ(ReadVarTextsV3(f, info, texts, lengths), -1);
    // One message comes from each of the two failed reads, as the reporter was last cleared before
    // the first.
    EXPECT_THAT(reporter.Texts(), ElementsAre(kDamagedTextsMessage, kDamagedTextsMessage));
}

}  // namespace
}  // namespace tb
