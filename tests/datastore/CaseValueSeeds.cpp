// The seed inputs of the case-value fuzz target (tests/fuzz/corpus/casevalues/), built here
// by the store itself: with TABULOR_WRITE_SEEDS=1 in the environment the test writes them
// anew; it always checks that the committed seeds read back the values they were built with.
#include "CaseValueFixture.h"
#include "datastore/CaseNames.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/OpenText.h"
#include "datastore/StoreIo.h"
#include "support/SeedWriter.h"

namespace tb::test {
namespace {

constexpr int kC = 8;

struct Seed {
    std::string name;
    CaseOrderShape shape;
};

std::vector<Seed> Seeds() {
    return {{"kinds-identity", IdentityOrder(kC, kC)},
            {"kinds-free-slots", OrderWithFreeSlots(kC, 5, {2, 6})},
            {"kinds-shuffled", ShuffledOrder(kC, 7, 4)}};
}

class CaseValueSeedTest : public CaseValueTest {
protected:
    // One variable of each kind with values in every slot, a case-name variable, texts in
    // area 30 and an old-version text chain after the end named by header 1500.
    void Build(const Seed& s) {
        MakeFile(kC, 10);
        AddOpenTextArea(f, kC, 20 * kC + 1);
        const VarInfo code4 = AddVariable(StorageKind::Code4, 0, 1, 15);
        const VarInfo code8 = AddVariable(StorageKind::Code8, 0, -5, 200);
        const VarInfo real = AddVariable(StorageKind::Float32, 2);
        const VarInfo wide = AddVariable(StorageKind::Float64, 3);
        const VarInfo name = AddVariable(StorageKind::FixedText, 4);
        const VarInfo open = AddVariable(StorageKind::OpenText);
        const VarInfo answers = AddVariable(StorageKind::MultiResponse, 2);
        for (int p = 1; p <= kC; ++p) {
            ASSERT_EQ(PutCaseValue(f, code4, p, p), 1);
            ASSERT_EQ(PutCaseValue(f, code8, p, p * 10), 1);
            ASSERT_EQ(PutCaseValue(f, real, p, p * 0.5), 1);
            ASSERT_EQ(PutCaseValue(f, wide, p, p * 1e9), 1);
            ASSERT_EQ(PutCaseText(f, name, p, "n" + std::to_string(p)), 1);
            if (p % 3 != 0) {
                ASSERT_EQ(PutCaseText(f, open, p, "answer " + std::to_string(p)), 1);
            }
            ASSERT_EQ(PutCaseText(f, answers, p, "ab"), 1);
        }
        f.header.SetCaseNameVar(static_cast<std::int16_t>(name.number));
        ApplyOrder(s.shape);
        const std::int64_t chain = f.file.Size();
        std::uint8_t block[6 + 5] = {};
        le::PutI32(block, 0);
        le::PutI16(block + 4, 5);
        std::copy_n("chain", 5, block + 6);
        ASSERT_TRUE(f.file.WriteAt(chain, block, sizeof block));
        f.header.SetI32(1500, static_cast<std::int32_t>(chain + 1));
        f.header.SetF64(288, 0);  // fixed times: the same seed every time
        f.header.SetF64(296, 0);
        ASSERT_EQ(f.WriteHeader(), 0);
        ExpectSound();
    }
};

TEST_F(CaseValueSeedTest, SeedsReadBackTheirValues) {
    const bool write = WritingSeeds();
    for (const Seed& s : Seeds()) {
        SCOPED_TRACE(s.name);
        if (write) {
            Build(s);
            WriteSeed(SeedDir("casevalues") / s.name, FileBytes());
        }
        LoadSeed(f, SeedDir("casevalues") / s.name);
        ExpectSound();
        const int N = s.shape.cases;
        std::vector<double> d(N);
        for (int v = 1; v <= 4; ++v) {
            VarInfo info;
            ASSERT_EQ(GetVarInfo(f, info, v), 0);
            ASSERT_EQ(GetCase(f, info, 1, N, d), 1);
            const double scale[] = {1, 10, 0.5, 1e9};
            for (int j = 1; j <= N; ++j) EXPECT_EQ(d[j - 1], s.shape.SlotOf(j) * scale[v - 1]);
        }
        std::vector<std::string> names;
        ASSERT_EQ(GetCaseNames(f, 1, 2, names, 11), 0);
        EXPECT_THAT(names, ::testing::ElementsAre("n1", "n2"));
        VarInfo open;
        ASSERT_EQ(GetVarInfo(f, open, 6), 0);
        std::string text;
        EXPECT_EQ(GetOpenText(f, open, 2, text), 1);
        EXPECT_EQ(text, "answer 2");
        EXPECT_EQ(ReadOpenTextChainV3(f, f.header.I32(1500), text), 1);
        EXPECT_EQ(text, "chain");
    }
}

}  // namespace
}  // namespace tb::test
