// The seed inputs of the case-block fuzz target (tests/fuzz/corpus/caseblock/), built here by
// the store itself: with TABULOR_WRITE_SEEDS=1 in the environment the test writes them anew;
// it always checks that the committed seeds load the blocks they were built with.
#include "CaseBlockFixture.h"
#include "datastore/CaseWriters.h"
#include "support/SeedWriter.h"

namespace tb::test {
namespace {

constexpr float M = kMissing;

struct Seed {
    std::string name;
    CaseOrderShape shape;
};

std::vector<Seed> Seeds() {
    return {{"weights-free-slots", OrderWithFreeSlots(12, 8, {2, 7})},
            {"weights-shuffled", ShuffledOrder(12, 10, 5)}};
}

float Weight(int j) {
    return j % 4 == 0 ? M : static_cast<float>(j % 3);
}
float Code(int j) {
    return static_cast<float>(1 + j % 6);
}

class CaseBlockSeedTest : public CaseBlockTest {
public:
    // A weight, a coded variable labelled with a missing-data name at 5, a real and a text
    // variable, and the name "Refused".
    void BuildSeed(const Seed& s) {
        Build(s.shape, 8);
        f.header.SetMissingName(0, "Refused");
        const int w = AddNumeric("W", NumericRecord(StorageKind::Float32, 0, 3, 1));
        const int c = AddNumeric("C", NumericRecord(StorageKind::Code4, 1, 6));
        const int x = AddNumeric("X", NumericRecord(StorageKind::Float64, 0, 100, 2));
        VarRecord text;
        text.kind = static_cast<int>(StorageKind::FixedText);
        text.width = 4;
        const int t = AddVar("T", text);
        PutLabels(c, {1, 5}, {"Yes", "REFUSED"});
        std::vector<float> ws, cs, xs;
        for (int j = 1; j <= s.shape.cases; ++j) {
            ws.push_back(Weight(j));
            cs.push_back(Code(j));
            xs.push_back(j * 2.5f);
            ASSERT_EQ(PutCaseText(f, Info(t), s.shape.SlotOf(j), "c" + std::to_string(j)), 1);
        }
        SetCases(w, ws);
        SetCases(c, cs);
        SetCases(x, xs);
        f.header.SetWeightVar(static_cast<std::int16_t>(w));
        f.header.SetF64(288, 0);  // fixed times: the same seed every time
        f.header.SetF64(296, 0);
        ASSERT_EQ(f.WriteHeader(), 0);
        ExpectSound();
    }

    void ExpectSound() { EXPECT_THAT(Violations(), ::testing::IsEmpty()); }
};

TEST_F(CaseBlockSeedTest, SeedsLoadTheirBlocks) {
    const bool write = WritingSeeds();
    for (const Seed& s : Seeds()) {
        SCOPED_TRACE(s.name);
        if (write) {
            BuildSeed(s);
            WriteSeed(SeedDir("caseblock") / s.name, FileBytes());
        }
        LoadSeed(f, SeedDir("caseblock") / s.name);
        ExpectSound();
        CaseMatrix m = Setup({2, 3}, 3 * 4);  // 3 cases a block
        const auto cols = LoadAll(m);
        ASSERT_EQ(cols.size(), 3u);
        for (int j = 1; j <= s.shape.cases; ++j) {
            SCOPED_TRACE(j);
            EXPECT_EQ(cols[0][j - 1], IsMissing(Weight(j)) ? 0.0f : Weight(j));
            EXPECT_EQ(cols[1][j - 1], Code(j) == 5 ? M : Code(j));
            EXPECT_EQ(cols[2][j - 1], j * 2.5f);
        }
        EXPECT_TRUE(reporter.Empty());
    }
}

}  // namespace
}  // namespace tb::test
