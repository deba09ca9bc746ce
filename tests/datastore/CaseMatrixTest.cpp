#include "datastore/CaseMatrix.h"
#include "platform/RecordingReporter.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(CaseMatrix, SplitColumnsCasesPerBlock) {
    RecordingReporter rec;
    ScopedReporter scope(rec);
    struct Case {
        int n, cases;
    } cases[] = {{0, 31999}, {9, 3199}, {599, 32000 / 600 - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<std::size_t> cols;
        EXPECT_EQ(SplitColumns(cols, kCaseBufferFloats, c.n), c.cases);
        ASSERT_EQ(cols.size(), static_cast<std::size_t>(c.n + 1));
        EXPECT_EQ(cols.back(), static_cast<std::size_t>(c.n) * (c.cases + 1));
    }
    EXPECT_TRUE(rec.Empty());
    std::vector<std::size_t> cols;
    EXPECT_EQ(SplitColumns(cols, kCaseBufferFloats, 600), -1);
    EXPECT_EQ(rec.Last(),
              "Attempt to read data for more than 600 variables at once -- please report this "
              "problem to Tabulor Technical Support");
}

TEST(CaseMatrix, AllocateGrowsNeverShrinksAndLaysOutColumns) {
    CaseMatrix m;
    ASSERT_EQ(m.Allocate(10, 3, 2, 5), 1);
    EXPECT_EQ(m.floats.size(), 33u);
    EXPECT_EQ(m.doubles.size(), 22u);
    EXPECT_EQ(m.texts.size(), 50u);
    EXPECT_EQ(m.Col(2) - m.Col(0), 22);
    ASSERT_EQ(m.Allocate(4, 2, 0, 0), 1);  // smaller: buffers kept, columns re-spaced
    EXPECT_EQ(m.floats.size(), 33u);
    EXPECT_EQ(m.FloatColumnCount(), 3);
    EXPECT_EQ(m.Col(1) - m.Col(0), 5);
    EXPECT_EQ(m.doubles.size(), 22u);
    m.Free();
    EXPECT_TRUE(m.floats.empty());
    EXPECT_EQ(m.Allocate(-1, 1, 0, 0), 0);
}

TEST(CaseMatrix, EnsureCaseBufferAndSelectionCopy) {
    CaseMatrix m;
    ASSERT_EQ(EnsureCaseBuffer(1000, m, 4, 0), 0);  // all 1000 cases
    EXPECT_GE(m.floats.size(), 5u * 1001u);
    EXPECT_EQ(m.FloatColumnCount(), 5);
    m.listed = 2;
    m.vars[1].number = 7;
    m.rangeLow[3] = 5.0f;
    m.Col(1)[1] = 42.0f;
    CaseMatrix copy;
    copy.CopySelectionFrom(m);
    EXPECT_EQ(copy.listed, 2);
    EXPECT_EQ(copy.vars[1].number, 7);
    EXPECT_EQ(copy.rangeLow[3], 5.0f);
    EXPECT_TRUE(copy.floats.empty());  // a dialog copy shares no buffers
}

}  // namespace
}  // namespace tb
