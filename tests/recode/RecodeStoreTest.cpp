// Recode records in the data set: written and read through the recode area, lists replaced
// around a kept payload, damaged records read as no recode, and the missing-label bracket.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "RecodeFixture.h"
#include "datastore/Bytes.h"
#include "datastore/CaseMatrix.h"
#include "datastore/NameCache.h"
#include "datastore/RecordAreaAccess.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/VarAreaRead.h"
#include "recode/MissingLabels.h"
#include "recode/RecodeRecord.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;

class RecodeStoreTest : public RecodeTest {
protected:
    std::int32_t Entry(int v) {
        std::int32_t rel = 0;
        EXPECT_EQ(ReadAreaEntry(f, kRecodeArea, v, rel), 1);
        return rel;
    }
    std::vector<std::uint8_t> StoredBody(int v) {
        AreaRecord rec;
        EXPECT_EQ(ReadAreaRecord(f, kRecodeArea, v, rec), 1);
        EXPECT_EQ(rec.key, v);
        return rec.bytes;
    }
};

TEST_F(RecodeStoreTest, EveryKindIsStoredAsItsBytesAndReadBack) {
    const std::vector<GoldenCase> cases = GoldenCases();
    MakeVars(static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const int v = static_cast<int>(i) + 1;
        ASSERT_EQ(engine.PutRecode(f, cases[i].info, v, false), 1);
        EXPECT_EQ(StoredBody(v), cases[i].bytes);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(SameRecord(Read(static_cast<int>(i) + 1), cases[i].info));
    }
    EXPECT_THAT(Violations(), ::testing::IsEmpty());
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(RecodeStoreTest, RecordOfNothingLeavesNoEntryAndReadsAsNoRecode) {
    MakeVars(3);
    ASSERT_EQ(engine.PutRecode(f, MakeRecode(kRecodeRank, {1}, {}, {1}), 2, false), 1);
    ASSERT_NE(Entry(2), kNoRecord);
    ASSERT_EQ(engine.PutRecode(f, MakeRecode(kRecodeNone, {}, {}, {}), 2, false), 1);
    EXPECT_EQ(Entry(2), kNoRecord);
    RecodeInfo r = MakeRecode(kRecodeSum, {1}, {1}, {1});
    EXPECT_EQ(engine.GetRecode(f, r, 2, false), 0);
    EXPECT_EQ(r.Kind(), kRecodeNone);
    EXPECT_TRUE(r.sources.empty() && r.dependents.empty());
    ExpectSound();
}

TEST_F(RecodeStoreTest, InsertAddsAnEntryAndMovesLaterRecordsUp) {
    MakeVars(3);
    ASSERT_EQ(engine.PutRecode(f, MakeRecode(kRecodeRank, {1}, {}, {1}), 3, false), 1);
    // The store's own entry for the new variable first, as the variable writer makes it.
    ASSERT_EQ(engine.PutRecode(f, MakeRecode(kRecodeNone, {}, {3}, {}), 2, true), 1);
    EXPECT_EQ(f.header.Record(kRecodeArea).count, 4);
    EXPECT_THAT(Dependents(2), ElementsAre(3));
    EXPECT_EQ(Read(4).Kind(), kRecodeRank);
}

TEST_F(RecodeStoreTest, PayloadOfAnotherKindIsRefusedAndNothingWritten) {
    MakeVars(2);
    RecodeInfo r = MakeRecode(kRecodeSum, {1}, {}, {1});
    r.payload = RateRecodeInfo{};
    EXPECT_EQ(engine.PutRecode(f, r, 2, false), 0);
    EXPECT_EQ(Entry(2), kNoRecord);
}

TEST_F(RecodeStoreTest, ReplacingListsKeepsALongStatementByteForByte) {
    MakeVars(3);
    RecodeInfo r = MakeRecode(kRecodeCustom, {1}, {}, {1});
    std::string statement;
    for (int i = 0; statement.size() < kMaxStatementChars; ++i)
        statement += static_cast<char>('A' + i % 26);
    r.Payload<CustomRecodeInfo>()->statement = statement;
    r.Payload<CustomRecodeInfo>()->lineCount = 9;
    ASSERT_EQ(engine.PutRecode(f, r, 3, false), 1);
    const std::vector<std::uint8_t> before = StoredBody(3);
    const std::vector<std::uint8_t> payload(before.end() - 4029, before.end());

    RecodeInfo lists;
    ASSERT_EQ(engine.GetRecode(f, lists, 3, true), 1);
    lists.dependents = {4, 5};
    lists.sources = {1, 2};
    ASSERT_EQ(engine.ReplaceRecodeLists(f, lists, 3), 1);

    const std::vector<std::uint8_t> after = StoredBody(3);
    ASSERT_EQ(after.size(), 56u + 2 * 5 + 4029);
    EXPECT_EQ(std::vector<std::uint8_t>(after.end() - 4029, after.end()), payload);
    const RecodeInfo read = Read(3);
    EXPECT_EQ(read.Payload<CustomRecodeInfo>()->statement, statement);
    EXPECT_THAT(read.dependents, ElementsAre(4, 5));
}

TEST_F(RecodeStoreTest, ReplacingListsUnderAnotherKindIsRefused) {
    MakeVars(2);
    ASSERT_EQ(engine.PutRecode(f, MakeRecode(kRecodeRank, {1}, {}, {1}), 2, false), 1);
    EXPECT_EQ(engine.ReplaceRecodeLists(f, MakeRecode(kRecodeSum, {1}, {}, {1}), 2), 0);
    EXPECT_EQ(Read(2).Kind(), kRecodeRank);
}

TEST_F(RecodeStoreTest, DamagedRecordsAreNoRecodeReportedOnce) {
    struct Case {
        std::string name;
        std::function<void(int)> damage;  // of variable v's record
    };
    std::vector<Case> cases;
    for (const NamedBody& b : HostileBodies())
        cases.push_back({b.name, [this, b](int v) { PutBody(v, b.bytes); }});
    cases.push_back({"longer than any sound record", [this](int v) {
                         PutBody(v, Body::Head(0, 0, 0, 0).Zeros(kMaxRecodeBody).bytes);
                     }});
    const auto good = [this](int v) {
        ASSERT_EQ(engine.PutRecode(f, MakeRecode(kRecodeRank, {1}, {}, {1}), v, false), 1);
    };
    cases.push_back({"wrong key", [&, this](int v) {
                         good(v);
                         PokeI32(RecordPos(kRecodeArea, v), v + 1);
                     }});
    cases.push_back({"negative length", [&, this](int v) {
                         good(v);
                         PokeI32(RecordPos(kRecodeArea, v) + 4, -60);
                     }});
    cases.push_back({"entry outside the area", [&, this](int v) {
                         good(v);
                         RecordArea a;
                         ASSERT_TRUE(LoadRecordArea(f, kRecodeArea, a));
                         PokeI32(EntryPos(a, v), a.dataSize + 100);
                     }});
    MakeVars(static_cast<int>(cases.size()) + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const int v = static_cast<int>(i) + 2;
        cases[i].damage(v);
        reporter.Clear();
        RecodeInfo r = MakeRecode(kRecodeSum, {1}, {1}, {1});
        EXPECT_EQ(engine.GetRecode(f, r, v, false), 0);
        EXPECT_EQ(r.Kind(), kRecodeNone);
        EXPECT_TRUE(r.sources.empty() && r.dependents.empty() && r.wizardVars.empty());
        std::string text = "unchanged";
        engine.DescribeRecode(f, v, text, false);
        EXPECT_EQ(text, "unchanged");
        EXPECT_THAT(reporter.Texts(), ElementsAre(kDamagedTextsMessage, kDamagedTextsMessage));
        reporter.Clear();
    }
}

TEST_F(RecodeStoreTest, DescriptorWithAnotherAreasIdIsWrittenInItsOwnPlace) {
    MakeVars(3);
    const RecordArea descriptions = f.header.Record(kDescriptionArea);
    // The id field of the recode area's descriptor (first i32 of its slot) says 14.
    le::PutI32(&f.header.bytes[2136 + RecordArea::kBytes * RecordAreaSlot(kRecodeArea)],
               kDescriptionArea);
    ASSERT_EQ(engine.PutRecode(f, MakeRecode(kRecodeRank, {1}, {}, {1}), 3, false), 1);
    EXPECT_EQ(Read(3).Kind(), kRecodeRank);
    EXPECT_EQ(f.header.Record(kDescriptionArea), descriptions);
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(RecodeStoreTest, QuotedNamesAreStoredAsVariableNumbers) {
    MakeVars(3);
    RecodeInfo r = MakeRecode(kRecodeCustom, {2}, {}, {2});
    r.Payload<CustomRecodeInfo>()->statement =
        "IF \"A2\" GT 1 THEN \"A3\"*2 + \"a1\" + \"NONE\"\r\n\"A1";
    ASSERT_EQ(engine.PutRecode(f, r, 3, false), 1);
    EXPECT_EQ(Read(3).Payload<CustomRecodeInfo>()->statement,
              "IF V2 GT 1 THEN V3*2 + \"a1\" + \"NONE\"\r\n\"A1");
    // The caller's text keeps the names.
    EXPECT_EQ(r.Payload<CustomRecodeInfo>()->statement.substr(0, 7), "IF \"A2\"");
}

TEST_F(RecodeStoreTest, GetRecodeVarListLoadsListThreeWithDescriptors) {
    MakeVars(4);
    SetRange(3, 0, 9);
    ASSERT_EQ(engine.PutRecode(f, MakeRecode(kRecodeSum, {1, 3}, {}, {3, 1, 3}), 4, false), 1);
    auto sel = std::make_unique<CaseMatrix>();
    RecodeHeader header;
    ASSERT_EQ(engine.GetRecodeVarList(f, header, *sel, 4), 1);
    EXPECT_EQ(header.Kind(), kRecodeSum);
    ASSERT_EQ(sel->listed, 3);
    EXPECT_EQ(sel->vars[1].number, 3);
    EXPECT_EQ(sel->vars[1].maximum, 9.0f);
    EXPECT_EQ(sel->vars[2].number, 1);
    EXPECT_EQ(sel->vars[3].number, 3);
    EXPECT_EQ(engine.GetRecodeVarList(f, header, *sel, 2), 0);
}

TEST_F(RecodeStoreTest, AppendNewVariableAddsAWholeVariableWithoutRecode) {
    MakeVars(2);
    VarSpec def;
    def.record = CodedRecord(1, 3);
    def.name = "NEWVAR";
    def.description = "Made by a wizard";
    def.AddLabel(1, "Low");
    ASSERT_EQ(AppendNewVariable(f, def), 1);
    EXPECT_EQ(f.header.NumVars(), 3);
    EXPECT_EQ(FindVarInNameCache(f, "NEWVAR", false), 3);
    EXPECT_EQ(Entry(3), kNoRecord);
    EXPECT_EQ(Record(3).hasLabels, 1);
    EXPECT_EQ(f.modified, 1);
    ExpectSound();
}

class MissingLabelsTest : public RecodeTest {
protected:
    void SetUp() override {
        MakeVars(1);
        const std::vector<std::string> names{"DK", "NA", "REF", "", "SKIP", "X"};
        for (int i = 0; i < kMissingNameCount; ++i)
            f.missingNames[static_cast<std::size_t>(i)] = names[static_cast<std::size_t>(i)];
        f.missingNamesPresent = 1;
        header.SetLabel(0, "Unknown");
        header.SetLabel(2, "Refused");
    }
    void ExpectFileNamesBack() {
        EXPECT_THAT(f.missingNames, ElementsAre("DK", "NA", "REF", "", "SKIP", "X"));
        EXPECT_EQ(f.missingNamesPresent, 1);
    }
    RecodeHeader header;
};

TEST_F(MissingLabelsTest, RecodeLabelsStandAtTheirPositionsAndComeBack) {
    SavedMissingNames saved;
    SaveMissingLabels(f, header, saved);
    EXPECT_THAT(f.missingNames, ElementsAre("Unknown", "", "Refused", "", "", ""));
    EXPECT_EQ(f.missingNamesPresent, 2);
    RestoreMissingLabels(f, saved);
    ExpectFileNamesBack();
}

TEST_F(MissingLabelsTest, ScopeRestoresOnEveryWayOut) {
    {
        MissingLabelScope scope(f, header);
        EXPECT_EQ(f.missingNames[0], "Unknown");
    }
    ExpectFileNamesBack();
    try {
        MissingLabelScope scope(f, header);
        throw std::runtime_error("cancelled");
    } catch (const std::runtime_error&) {
    }
    ExpectFileNamesBack();
    RecodeHeader none;
    {
        MissingLabelScope scope(f, none);
        EXPECT_EQ(f.missingNamesPresent, 0);
    }
    ExpectFileNamesBack();
}

}  // namespace
}  // namespace tb::test
