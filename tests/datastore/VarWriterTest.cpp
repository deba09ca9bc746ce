#include <bit>

#include "WriterFixture.h"
#include "datastore/CaseWriters.h"
#include "datastore/CategoryLabels.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/NameCache.h"
#include "datastore/StoreIo.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "platform/Text.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct KindCase {
    StorageKind kind;
    int width;
};
// Every kind a writer meets (kind 2 is obsolete and refused by the value writers).
const std::vector<KindCase> kKinds = {
    {StorageKind::Code4, 0},     {StorageKind::Code8, 0},     {StorageKind::Float32, 0},
    {StorageKind::Float64, 0},   {StorageKind::NoValues, 0},  {StorageKind::MultiResponse, 3},
    {StorageKind::DateText, 10}, {StorageKind::FixedText, 6}, {StorageKind::OpenText, 0},
};

std::string Missing(const KindCase& k) {
    return MissingCell(k.kind, k.width);
}

VarSpec Labelled(const std::string& name, const KindCase& k, int seed) {
    VarSpec s = MakeSpec(name, k.kind, k.width);
    s.description = "About " + name;
    s.AddLabel(1, "one" + std::to_string(seed), "the first of " + name);
    s.AddLabel(2, "two" + std::to_string(seed));
    return s;
}

class VarWriterTest : public WriterTest {
protected:
    void SetUp() override {
        MakeFile(20, 4);
        ApplyOrder(IdentityOrder(20, 12));
    }
    std::vector<VarImage> Images() {
        std::vector<VarImage> out;
        for (int n = 1; n <= f.header.NumVars(); ++n) out.push_back(Image(n));
        return out;
    }
};

// Variables of every kind are appended far beyond the variable capacity, so every area grows
// on the way; each append leaves all earlier variables byte for byte as they were.
TEST_F(VarWriterTest, AppendLeavesEarlierVariablesByteIdentical) {
    std::vector<VarImage> before;
    for (int round = 0; round < 3; ++round) {
        for (const KindCase& k : kKinds) {
            const int count = f.header.NumVars();
            SCOPED_TRACE("variable " + std::to_string(count + 1));
            const int n = Put(Labelled("V" + std::to_string(count + 1), k, count));
            EXPECT_EQ(n, count + 1);
            EXPECT_EQ(f.header.NumVars(), count + 1);
            for (int m = 1; m <= count; ++m) EXPECT_TRUE(Image(m) == before[m - 1]) << m;
            EXPECT_THAT(Cells(n), ::testing::Each(Missing(k)));
            ExpectSound();
            for (int p : {1, 7, 12}) Fill(n, p, n);
            before.push_back(Image(n));
        }
    }
    EXPECT_GT(f.header.NumVars(), f.header.VarCapacity());
}

// What a new variable gets: the name padded or cut to 10, the description with its NUL, the
// labels flag, short labels within the range only, the long labels; a number beyond the count
// appends.
TEST_F(VarWriterTest, NewVariableGetsItsDefinition) {
    VarSpec s = MakeSpec("ALONGERNAME12", StorageKind::Code8);
    s.record.number = 99;
    s.description = "Years at school";
    s.AddLabel(1, "none", "No schooling at all");
    s.AddLabel(12, "outside");  // beyond the maximum 9: not kept as a short label
    ASSERT_EQ(PutVariable(f, s), 1);
    EXPECT_EQ(s.record.number, 1);
    EXPECT_EQ(f.header.NumVars(), 1);
    const VarRecord r = Record(1);
    EXPECT_EQ(r.hasLabels, 1);
    EXPECT_EQ(r.labelsTouched, 0);
    std::string name, text;
    EXPECT_EQ(GetVarName(f, 1, name), 0);
    EXPECT_EQ(name, "ALONGERNAM");
    EXPECT_EQ(GetVarDescriptionRaw(f, 1, text), 0);
    EXPECT_EQ(text, "Years at school");
    std::vector<std::string> labels;
    std::vector<float> values;
    EXPECT_EQ(GetCategoryLabelListV4(f, Info(1), labels, values), 1);
    EXPECT_THAT(labels, ElementsAre("none"));
    EXPECT_EQ(GetLongCategoryLabels(f, Info(1), labels, values), 1);
    EXPECT_THAT(labels, ElementsAre("No schooling at all"));

    VarSpec plain = MakeSpec("Plain", StorageKind::Float32);
    plain.record.number = 2;
    ASSERT_EQ(PutVariable(f, plain), 1);
    EXPECT_EQ(Record(2).hasLabels, 0);
    EXPECT_EQ(GetVarDescriptionRaw(f, 2, text), 0);
    EXPECT_EQ(text, "");
    ASSERT_EQ(f.WriteHeader(), 0);
    ExpectSound();
}

// PutVariable over an existing variable starts it afresh (values missing); UpdateVariable of
// the same kind keeps the values, and of another kind loses them. Neighbours never change.
TEST_F(VarWriterTest, PutOverExistingGivesMissingUpdateKeeps) {
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(static_cast<int>(k.kind));
        const int first = Put(Labelled("Before", {StorageKind::Float32, 0}, 1));
        const int n = Put(Labelled("Target", k, 2));
        const int last = Put(Labelled("After", {StorageKind::Code4, 0}, 3));
        for (int m : {first, n, last})
            for (int p = 1; p <= 12; ++p) Fill(m, p, m);
        const VarImage a = Image(first), c = Image(last);
        const std::vector<std::string> kept = Cells(n);

        VarSpec update = Labelled("Renamed", k, 4);
        update.record.number = n;
        ASSERT_EQ(UpdateVariable(f, update, static_cast<int>(k.kind), false, false), 0);
        ASSERT_EQ(f.WriteHeader(), 0);
        EXPECT_EQ(Cells(n), kept);
        std::string name;
        GetVarName(f, n, name);
        EXPECT_EQ(name, "Renamed");
        ExpectSound();

        VarSpec again = Labelled("Again", k, 5);
        again.record.number = n;
        ASSERT_EQ(PutVariable(f, again), 1);
        ASSERT_EQ(f.WriteHeader(), 0);
        EXPECT_EQ(f.header.NumVars(), last);
        EXPECT_THAT(Cells(n), ::testing::Each(Missing(k)));
        for (int p = 1; p <= 12; ++p) Fill(n, p, 9);

        const KindCase otherKind{
            k.kind == StorageKind::Float64 ? StorageKind::Float32 : StorageKind::Float64, 0};
        VarSpec other = Labelled("Other", otherKind, 6);
        other.record.number = n;
        ASSERT_EQ(UpdateVariable(f, other, static_cast<int>(k.kind), true, true), 0);
        ASSERT_EQ(f.WriteHeader(), 0);
        EXPECT_THAT(Cells(n), ::testing::Each(Missing(otherKind)));
        EXPECT_TRUE(Image(first) == a);
        EXPECT_TRUE(Image(last) == c);
        ExpectSound();
    }
}

// UpdateVariable's label rules: which lists are rewritten and what offset 36 says.
TEST_F(VarWriterTest, UpdateKeepsOrRewritesLabels) {
    struct Case {
        const char* name;
        bool newLabels, keepShort, keepLong;
        int hasLabels;
        std::vector<std::string> shorts, longs;
    };
    const std::vector<Case> cases = {
        {"rewrite both", true, false, false, 1, {"new1", "new2"}, {"new long"}},
        {"no labels", false, false, false, 0, {}, {}},
        {"keep short", false, true, false, 1, {"old1", "old2"}, {}},
        {"keep long", false, false, true, 1, {}, {"old long"}},
        {"keep both", true, true, true, 1, {"old1", "old2"}, {"old long"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VarSpec s = MakeSpec("Var", StorageKind::Code8);
        s.AddLabel(1, "old1", "old long");
        s.AddLabel(2, "old2");
        const int n = Put(s);
        VarSpec u = MakeSpec("Var", StorageKind::Code8);
        u.record.number = n;
        u.record.hasLabels = 1;
        if (c.newLabels) {
            u.AddLabel(3, "new1", "new long");
            u.AddLabel(4, "new2");
        }
        ASSERT_EQ(UpdateVariable(f, u, 1, c.keepShort, c.keepLong), 0);
        ASSERT_EQ(f.WriteHeader(), 0);
        EXPECT_EQ(Record(n).hasLabels, c.hasLabels);
        std::vector<std::string> texts;
        std::vector<float> values;
        GetCategoryLabelListV4(f, Info(n), texts, values);
        EXPECT_EQ(texts, c.shorts);
        GetLongCategoryLabels(f, Info(n), texts, values);
        EXPECT_EQ(texts, c.longs);
        ExpectSound();
    }
}

// A text variable whose width changes gets a block of the new width with its texts cut or
// padded (the old block would be read past its end).
TEST_F(VarWriterTest, UpdateOfTextWidthKeepsTexts) {
    const int before = Put(MakeSpec("Before", StorageKind::FixedText, 4));
    const int n = Put(MakeSpec("Town", StorageKind::FixedText, 6));
    const int after = Put(MakeSpec("After", StorageKind::FixedText, 4));
    for (int m : {before, n, after})
        for (int p = 1; p <= 12; ++p) Fill(m, p, m);
    const VarImage a = Image(before), c = Image(after);
    const std::vector<std::string> old = Cells(n);
    for (int width : {3, 9}) {
        SCOPED_TRACE(width);
        VarSpec u = MakeSpec("Town", StorageKind::FixedText, width);
        u.record.number = n;
        ASSERT_EQ(UpdateVariable(f, u, 8, false, false), 0);
        ASSERT_EQ(f.WriteHeader(), 0);
        const std::vector<std::string> now = Cells(n);
        for (std::size_t p = 0; p < old.size(); ++p)
            EXPECT_EQ(now[p], PadTo(std::string_view(old[p]).substr(0, 3), width)) << p + 1;
        EXPECT_TRUE(Image(before) == a);
        EXPECT_TRUE(Image(after) == c);
        ExpectSound();
    }
}

// Area 30 is made by the first kind-9 variable at the end of the used file: index capacity =
// number of cases, 10 C data bytes; later ones use it.
TEST_F(VarWriterTest, OpenTextAreaAppearsWithFirstOpenEndedVariable) {
    Put(MakeSpec("Number", StorageKind::Float32));
    EXPECT_FALSE(f.header.Record(kOpenTextArea).Exists());
    const int n = Put(MakeSpec("Remarks", StorageKind::OpenText));
    const RecordArea a = f.header.Record(kOpenTextArea);
    ASSERT_TRUE(a.Exists());
    std::int32_t lastEnd = 0;  // the new area follows every other one
    for (int id = 0; id < 4; ++id) lastEnd = std::max(lastEnd, f.header.Fixed(id).end);
    for (int id : kRecordAreaIds)
        if (id != kOpenTextArea) lastEnd = std::max(lastEnd, f.header.Record(id).end);
    EXPECT_EQ(a.indexStart, lastEnd + 1);
    EXPECT_EQ(a.capacity, 12);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.dataSize, 200);
    EXPECT_EQ(a.writePos, a.dataBase);
    EXPECT_EQ(f.header.UsedEnd(), a.end);
    EXPECT_EQ(I32At(a.end), kEndMarkerGrowth);
    const int m = Put(MakeSpec("More", StorageKind::OpenText));
    EXPECT_EQ(f.header.Record(kOpenTextArea).indexStart, a.indexStart);
    for (int p = 1; p <= 12; ++p) {
        Fill(n, p, 1);
        Fill(m, p, 2);
    }
    EXPECT_EQ(Cells(m)[11], "t2012");
    ExpectSound();
}

TEST_F(VarWriterTest, OpenTextAreaAppearsWithAnUpdateToKind9) {
    const int n = Put(MakeSpec("Number", StorageKind::Float32));
    VarSpec u = MakeSpec("Remarks", StorageKind::OpenText);
    u.record.number = n;
    ASSERT_EQ(UpdateVariable(f, u, 3, false, false), 0);
    ASSERT_EQ(f.WriteHeader(), 0);
    EXPECT_TRUE(f.header.Record(kOpenTextArea).Exists());
    Fill(n, 3, 4);
    EXPECT_EQ(Cells(n)[2], "t4003");
    ExpectSound();
}

// A growth that fails (the disk is full) makes PutVariable return 0 with the variable count
// and every variable as they were; the file stays sound and is not marked damaged. The room
// left varies, so that the failing growth comes at each step of the append.
TEST_F(VarWriterTest, FailedGrowthLeavesTheFileAsItWas) {
    int failures = 0;
    for (int i = 0; i < 150; ++i) {
        const KindCase& k = kKinds[i % kKinds.size()];
        SCOPED_TRACE(i);
        const int count = f.header.NumVars();
        const std::vector<VarImage> before = Images();
        int result = 0;
        {
            FileSizeLimit full(StoreFileSize(f) + (i * 397) % 3000);
            VarSpec s = Labelled("V" + std::to_string(i), k, i);
            s.record.number = count + 1;
            result = PutVariable(f, s);
        }
        ASSERT_EQ(f.damaged, 0);
        if (result == 0) {
            ++failures;
            EXPECT_EQ(f.header.NumVars(), count);
            EXPECT_TRUE(Images() == before);
            ExpectSound();
        } else {
            ASSERT_EQ(f.WriteHeader(), 0);
            ExpectSound();
            Fill(count + 1, 5, i);
        }
    }
    EXPECT_GT(failures, 10);
}

// A replacement whose new block cannot be had keeps the variable as it was.
TEST_F(VarWriterTest, FailedBlockKeepsTheReplacedVariable) {
    const int n = Put(Labelled("Small", {StorageKind::Code4, 0}, 1));
    for (int p = 1; p <= 12; ++p) Fill(n, p, 3);
    const VarImage before = Image(n);
    {
        FileSizeLimit full(StoreFileSize(f));
        VarSpec s = MakeSpec("Wide", StorageKind::FixedText, 200);
        s.record.number = n;
        EXPECT_EQ(PutVariable(f, s), 0);
        s.record.number = n;
        EXPECT_EQ(UpdateVariable(f, s, 0, false, false), -1);
    }
    EXPECT_EQ(f.damaged, 0);
    const VarImage after = Image(n);
    EXPECT_EQ(after.descriptor, before.descriptor);
    EXPECT_EQ(after.values, before.values);
    ExpectSound();
}

// A write that fails on the way gives 0; either the file is marked damaged or it is sound
// with its variables unchanged.
TEST_F(VarWriterTest, WriteFailureGivesZero) {
    for (long k = 0;; ++k) {
        SCOPED_TRACE(k);
        ASSERT_LT(k, 400);
        MakeFile(20, 4);
        ApplyOrder(IdentityOrder(20, 12));
        Put(Labelled("First", {StorageKind::Float32, 0}, 1));
        BinFile::InjectWriteFailureAfter(k);
        VarSpec s = Labelled("Second", {StorageKind::OpenText, 0}, 2);
        s.record.number = 2;
        const int result = PutVariable(f, s);
        BinFile::InjectWriteFailureAfter(-1);
        if (result == 1) break;
        if (f.damaged) continue;
        EXPECT_EQ(f.header.NumVars(), 1);
        ExpectSound();
    }
}

TEST_F(VarWriterTest, RefusesWhatCannotBeWritten) {
    VarSpec bad = MakeSpec("Bad", StorageKind::Float32);
    bad.record.kind = 12;
    EXPECT_EQ(PutVariable(f, bad), 0);
    VarSpec none = MakeSpec("None", StorageKind::Float32);
    none.record.number = -1;
    EXPECT_EQ(PutVariable(f, none), 0);
    none.record.number = 1;
    EXPECT_EQ(UpdateVariable(f, none, 3, false, false), -1);  // no variable 1 yet
    EXPECT_EQ(f.header.NumVars(), 0);
    ExpectSound();
}

}  // namespace
}  // namespace tb::test
