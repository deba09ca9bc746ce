// The seeds of the recode-record fuzz target (tests/fuzz/corpus/recode_record/): small data
// sets holding a record of every kind with their links, and one of damaged records. With
// TABULOR_WRITE_SEEDS set they are written anew; the committed ones are always read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RecodeFixture.h"
#include "recode/RecodeLinkCheck.h"
#include "support/SeedWriter.h"

namespace tb::test {
namespace {

using ::testing::IsEmpty;

constexpr char kTarget[] = "recode_record";

class RecodeSeedsTest : public RecodeTest {
protected:
    void Keep(const std::string& name) {
        if (WritingSeeds()) WriteSeed(SeedDir(kTarget) / name, FileBytes());
    }
    void LoadCommitted(const std::string& name) {
        DataSetFile seed;
        LoadSeed(seed, SeedDir(kTarget) / name);
        f = std::move(seed);
    }
};

TEST_F(RecodeSeedsTest, EveryKindWithItsLinks) {
    const std::vector<GoldenCase> cases = GoldenCases();
    const int count = static_cast<int>(cases.size()) + 1;
    MakeVars(count, 6);
    // Each record at its own variable; the links point at the variable after the last.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        RecodeInfo r = cases[i].info;
        r.sources.clear();
        r.dependents.clear();
        if (r.Kind() != kRecodeNone) r.sources = {static_cast<std::int16_t>(count)};
        ASSERT_EQ(engine.PutRecode(f, r, static_cast<int>(i) + 1, false), 1);
    }
    RecodeInfo last = MakeRecode(kRecodeNone, {}, {}, {});
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i].info.Kind() != kRecodeNone)
            last.dependents.push_back(static_cast<std::int16_t>(i + 1));
    ASSERT_EQ(engine.PutRecode(f, last, count, false), 1);
    ExpectSound();
    Keep("every-kind");

    LoadCommitted("every-kind");
    EXPECT_THAT(CheckRecodeLinks(f), IsEmpty());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (cases[i].info.Kind() == kRecodeNone) continue;  // its list went to the last variable
        EXPECT_EQ(Read(static_cast<int>(i) + 1).payload, cases[i].info.payload);
    }
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(RecodeSeedsTest, DamagedRecords) {
    const std::vector<NamedBody> bodies = HostileBodies();
    MakeVars(static_cast<int>(bodies.size()), 6);
    for (std::size_t i = 0; i < bodies.size(); ++i)
        PutBody(static_cast<int>(i) + 1, bodies[i].bytes);
    Keep("damaged-records");

    LoadCommitted("damaged-records");
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(bodies[i].name);
        RecodeInfo r;
        EXPECT_EQ(engine.GetRecode(f, r, static_cast<int>(i) + 1, false), 0);
    }
}

}  // namespace
}  // namespace tb::test
