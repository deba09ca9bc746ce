// Custom statements, seasons from dated case names and weighted files through the executor:
// values land at each case's slot, texts in text variables, and the statement sees case
// numbers, never slots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RecodeFixture.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseValueFixture.h"
#include "datastore/CaseWriters.h"
#include "datastore/RoundDecimals.h"
#include "recode/RecodeCustom.h"
#include "recode/RecodeExecutor.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr float FM = kMissing;

class RecodeCustomRunTest : public CaseValueTest {
protected:
    // Capacity 10: 1 a number, 2 a text of 8, then the target.
    void Fill(const CaseOrderShape& shape, const std::vector<float>& numbers,
              const std::vector<std::string>& texts, VarRecord target) {
        MakeFile(10, 6);
        number = AddVariable(StorageKind::Float32, 2);
        text = AddVariable(StorageKind::FixedText, 8);
        ApplyOrder(shape);
        for (std::size_t c = 0; c < numbers.size(); ++c) {
            const std::int32_t slot = shape.SlotOf(static_cast<std::int32_t>(c) + 1);
            ASSERT_EQ(PutCaseValue(f, number, slot, numbers[c] == FM ? kMissingD : numbers[c]), 1);
            ASSERT_EQ(PutCaseText(f, text, slot, texts[c]), 1);
        }
        if (target.kind == static_cast<std::int32_t>(StorageKind::OpenText))
            AddOpenTextArea(f, 10, 400);
        out = AddVariable(target);
        ASSERT_EQ(GetVarRecord(f, out, record, 3), 0);
        f.LoadNameCache();
    }
    RecodeInfo Custom(const std::string& statement, std::int32_t targetVar = 3) {
        RecodeInfo r = MakeRecode(kRecodeCustom, {}, {}, {});
        r.Payload<CustomRecodeInfo>()->statement = statement;
        r.targetVar = targetVar;
        r.target.record = record;
        return r;
    }
    // Compiles through the runner recomputation uses, then runs cases first ... last.
    int Run(RecodeInfo& r, std::int32_t first, std::int32_t last) {
        RecodeExecutor runner;
        if (runner.ParseRecode(f, *sel, r) != 0) return -1;
        return runner.RunRecode(f, r, record, *sel, first, last);
    }
    std::vector<float> Numbers(std::int32_t n) {
        std::vector<float> values(static_cast<std::size_t>(n));
        EXPECT_EQ(GetCaseFloats(f, out, 1, n, values), 1);
        return values;
    }
    std::vector<std::string> Texts(const CaseOrderShape& shape, std::int32_t n) {
        std::vector<std::string> texts;
        for (std::int32_t c = 1; c <= n; ++c) {
            std::string t;
            EXPECT_EQ(GetCaseText(f, out, shape.SlotOf(c), t), 1);
            texts.push_back(t);
        }
        return texts;
    }
    VarRecord FloatTarget(int decimals = 2) {
        VarRecord t;
        t.kind = static_cast<std::int32_t>(StorageKind::Float32);
        t.width = decimals;
        t.rangeCheck = -1;
        return t;
    }
    VarInfo number, text, out;
    VarRecord record;
    std::unique_ptr<CaseMatrix> sel = std::make_unique<CaseMatrix>();
};

const std::vector<std::string> kStates = {"Alabama", "Alaska", "Arizona", "Ark", "Cal"};

std::vector<CaseOrderShape> Shapes() {
    return {IdentityOrder(10, 5), ShuffledOrder(10, 5, 7), OrderWithFreeSlots(10, 5, {2, 4})};
}

TEST_F(RecodeCustomRunTest, NumbersFollowTheirCasesAndSeeCaseNumbers) {
    for (const CaseOrderShape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        Fill(shape, {1, 2, FM, 4, 5}, kStates, FloatTarget());
        RecodeInfo r = Custom("V1*2+V0");
        ASSERT_EQ(Run(r, 1, 5), 1);
        EXPECT_THAT(sel->listed, 2);
        EXPECT_THAT(Numbers(5), ElementsAre(3, 6, FM, 12, 15));
        EXPECT_EQ(record.minimum, 3);
        EXPECT_EQ(record.maximum, 15);
        // One case, named by its slot: the statement still sees the case number.
        ASSERT_EQ(PutCaseValue(f, number, shape.SlotOf(4), 10), 1);
        ASSERT_EQ(Run(r, shape.SlotOf(4), shape.SlotOf(4)), 1);
        EXPECT_THAT(Numbers(5), ElementsAre(3, 6, FM, 24, 15));
        EXPECT_TRUE(reporter.Empty());
    }
}

TEST_F(RecodeCustomRunTest, TextsLandInFixedAndOpenTextVariables) {
    for (const CaseOrderShape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        VarRecord fixed;
        fixed.kind = static_cast<std::int32_t>(StorageKind::FixedText);
        fixed.width = 6;
        Fill(shape, {1, 2, FM, 4, 5}, kStates, fixed);
        RecodeInfo r = Custom("LEFT$(V2,3) & STR$(V1)");
        ASSERT_EQ(Run(r, 1, 5), 1);
        EXPECT_THAT(Texts(shape, 5), ElementsAre("Ala1  ", "Ala2  ", "      ", "Ark4  ", "Cal5  "));
        VarRecord open;
        open.kind = static_cast<std::int32_t>(StorageKind::OpenText);
        Fill(shape, {1, 2, FM, 4, 5}, kStates, open);
        RecodeInfo o = Custom("V2 & STR$(V1*10)");
        ASSERT_EQ(Run(o, 1, 5), 1);
        // A fixed-width source comes as stored, blanks included.
        EXPECT_THAT(Texts(shape, 5),
                    ElementsAre("Alabama 10", "Alaska  20", "", "Ark     40", "Cal     50"));
        ExpectSound();
    }
}

TEST_F(RecodeCustomRunTest, PrecisionTargetsKeepDoublesAndRangesRefuseValues) {
    VarRecord precise;
    precise.kind = static_cast<std::int32_t>(StorageKind::Float64);
    precise.width = 9;
    precise.rangeCheck = -1;
    Fill(ShuffledOrder(10, 5, 3), {1, 2, FM, 4, 5}, kStates, precise);
    RecodeInfo r = Custom("V1/3");
    ASSERT_EQ(Run(r, 1, 5), 1);
    double v = 0;
    ASSERT_EQ(GetCaseValue(f, out, ShuffledOrder(10, 5, 3).SlotOf(2), v), 1);
    EXPECT_EQ(v, RoundToDecimals(2.0 / 3.0, 9));

    VarRecord ranged = FloatTarget(0);
    ranged.rangeCheck = 1;
    ranged.minimum = 0;
    ranged.maximum = 10;
    Fill(IdentityOrder(10, 5), {1, 2, FM, 4, 5}, kStates, ranged);
    RecodeInfo s = Custom("V1*3");
    ASSERT_EQ(Run(s, 1, 5), 1);
    EXPECT_THAT(Numbers(5), ElementsAre(3, 6, FM, FM, FM));
}

TEST_F(RecodeCustomRunTest, RefusedStatementsAreNotRun) {
    Fill(IdentityOrder(10, 5), {1, 2, FM, 4, 5}, kStates, FloatTarget());
    // The target's own values and later variables: always said, even without the user.
    RecodeInfo own = Custom("V3+1");
    EXPECT_EQ(Run(own, 1, 5), -1);
    EXPECT_EQ(reporter.Texts().size(), 1u);
    RecodeInfo later = Custom("V1+1", 1);
    EXPECT_EQ(Run(later, 1, 5), -1);
    RecodeInfo wrongType = Custom("V2");
    EXPECT_EQ(Run(wrongType, 1, 5), -1);
    EXPECT_EQ(reporter.Texts().size(), 2u);  // the mismatch is said only to the user
    EXPECT_THAT(Numbers(5), ElementsAre(FM, FM, FM, FM, FM));
    // An uncompiled statement is never run.
    RecodeInfo raw = Custom("V1+1");
    EXPECT_EQ(RunRecode(f, raw, record, *sel, 1, 5), 0);
}

// Seasons need the case names: a dated case-name variable, read by case through the order.
TEST_F(RecodeCustomRunTest, SeasonsComeFromDatedCaseNames) {
    struct Dated {
        int format;
        std::vector<std::string> names;
        std::vector<float> months, quarters;
    };
    const std::vector<Dated> table{
        {5,
         {"1997:11", "1998:03", "1998:12", "1999:01", "1999:07"},
         {11, 3, 12, 1, 7},
         {4, 1, 4, 1, 3}},
        {2,
         {"03/15/98", "11/02/97", "01/01/00", "06/30/99", "12/31/99"},
         {3, 11, 1, 6, 12},
         {1, 4, 1, 2, 4}},
        {4, {"1998:3", "1998:4", "1999:1", "1999:2", "1999:3"}, {3, 4, 1, 2, 3}, {3, 4, 1, 2, 3}},
    };
    for (const Dated& d : table) {
        SCOPED_TRACE(d.format);
        const CaseOrderShape shape = ShuffledOrder(10, 5, 5);
        MakeFile(10, 6);
        VarRecord dates;
        dates.kind = static_cast<std::int32_t>(StorageKind::DateText);
        dates.width = 10;
        dates.numCategories = static_cast<float>(d.format);
        const VarInfo names = AddVariable(dates);
        out = AddVariable(FloatTarget(0));
        ASSERT_EQ(GetVarRecord(f, out, record, 2), 0);
        ApplyOrder(shape);
        for (std::int32_t c = 1; c <= 5; ++c)
            ASSERT_EQ(
                PutCaseText(f, names, shape.SlotOf(c), d.names[static_cast<std::size_t>(c - 1)]),
                1);
        f.header.SetCaseNameVar(1);
        for (int kind : {4, 5}) {
            RecodeInfo r = MakeRecode(kRecodeTime, {}, {}, {});
            *r.Payload<TimeRecodeInfo>() = {kind, 0};
            sel->listed = 0;
            ASSERT_EQ(RunRecode(f, r, record, *sel, 1, 5), 1);
            EXPECT_THAT(Numbers(5), ElementsAreArray(kind == 4 ? d.months : d.quarters));
        }
    }
}

// A weight variable, zero for some cases, changes no recode value: every case gets its own.
TEST_F(RecodeCustomRunTest, WeightsLeaveRecodeValuesAlone) {
    for (const CaseOrderShape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        Fill(shape, {1, 2, FM, 4, 5}, kStates, FloatTarget());
        const VarInfo weight = AddVariable(StorageKind::Float32, 1);
        const std::vector<double> weights{0, 2, 1, 0, 0.5};
        for (std::int32_t c = 1; c <= 5; ++c)
            ASSERT_EQ(
                PutCaseValue(f, weight, shape.SlotOf(c), weights[static_cast<std::size_t>(c - 1)]),
                1);
        f.header.SetWeightVar(static_cast<std::int16_t>(weight.number));
        ASSERT_EQ(f.WriteHeader(), 0);
        RecodeInfo custom = Custom("V1*V1");
        ASSERT_EQ(Run(custom, 1, 5), 1);
        EXPECT_THAT(Numbers(5), ElementsAre(1, 4, FM, 16, 25));
        RecodeInfo square = MakeRecode(kRecodeTransform, {1}, {}, {1});
        square.Payload<TransformRecodeInfo>()->type = kTransformCube;
        sel->listed = 1;
        sel->vars[1] = number;
        ASSERT_EQ(RunRecode(f, square, record, *sel, 1, 5), 1);
        EXPECT_THAT(Numbers(5), ElementsAre(1, 8, FM, 64, 125));
        RecodeInfo z = MakeRecode(kRecodeZScore, {1}, {}, {1});
        ASSERT_TRUE(ComputeTransformStats(f, z, 1));
        EXPECT_DOUBLE_EQ(z.Payload<TransformRecodeInfo>()->mean, 3);  // unweighted
    }
}

}  // namespace
}  // namespace tb::test
