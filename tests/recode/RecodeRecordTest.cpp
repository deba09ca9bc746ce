// The bytes of recode records: every kind both ways against a body spelt out field by field,
// and bodies whose counts or lengths do not hold refused.
#include <gtest/gtest.h>

#include "RecodeFixture.h"
#include "recode/RecodeRecord.h"

namespace tb::test {
namespace {

TEST(RecodeRecordTest, EveryKindEncodesAndDecodesToItsGoldenBytes) {
    for (const GoldenCase& c : GoldenCases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> written;
        ASSERT_TRUE(EncodeRecodeBody(c.info, written));
        EXPECT_EQ(written, c.bytes);
        RecodeInfo read;
        ASSERT_TRUE(DecodeRecodeBody(c.bytes, read, false));
        EXPECT_TRUE(SameRecord(read, c.info));
    }
}

TEST(RecodeRecordTest, HeaderCountsFollowTheLists) {
    RecodeInfo r = MakeRecode(kRecodeRank, {6}, {}, {6});
    r.header.SetCount(1, 9);  // stale
    r.dependents = {7, 8};
    std::vector<std::uint8_t> written;
    ASSERT_TRUE(EncodeRecodeBody(r, written));
    EXPECT_EQ(written, Body::Head(1, 2, 1, 5).I16s({6, 7, 8, 6}).I32s({0, 0}).bytes);
}

TEST(RecodeRecordTest, ZScoreReadsAsTransformationTypeTwo) {
    RecodeInfo r;
    ASSERT_TRUE(DecodeRecodeBody(Body::Head(1, 0, 1, 6).I16s({3, 3}).bytes, r, false));
    ASSERT_NE(r.Payload<TransformRecodeInfo>(), nullptr);
    EXPECT_EQ(r.Payload<TransformRecodeInfo>()->type, kTransformZScore);
}

TEST(RecodeRecordTest, PayloadOfAnotherKindOrBeyondItsBoundIsNotWritten) {
    struct Case {
        std::string name;
        RecodeInfo info;
    };
    std::vector<Case> cases;
    RecodeInfo mismatch = MakeRecode(kRecodeSum, {1}, {}, {1});
    mismatch.payload = RateRecodeInfo{};
    cases.push_back({"rate payload under the sum kind", mismatch});
    RecodeInfo unknown = MakeRecode(kRecodeNone, {}, {}, {});
    unknown.header.SetKind(12);
    cases.push_back({"unknown kind", unknown});
    RecodeInfo sum = MakeRecode(kRecodeSum, {1}, {}, {1});
    sum.Payload<SumRecodeInfo>()->reverse.assign(kMaxSumItems + 1, 0);
    sum.Payload<SumRecodeInfo>()->exclude.assign(kMaxSumItems + 1, 0);
    cases.push_back({"204 sum items", sum});
    RecodeInfo uneven = MakeRecode(kRecodeSum, {1}, {}, {1});
    uneven.Payload<SumRecodeInfo>()->reverse = {1, 0};
    cases.push_back({"flag lists of different lengths", uneven});
    RecodeInfo typology = MakeRecode(kRecodeTypology, {1}, {}, {1});
    typology.Payload<TypologyRecodeInfo>()->codes.assign(kMaxTypologyCodes + 1, 1);
    cases.push_back({"204 typology codes", typology});
    RecodeInfo collapse = MakeRecode(kRecodeCollapse, {1}, {}, {1});
    collapse.Payload<CollapseRecodeInfo>()->ranges.assign(kMaxCollapseRanges + 1, {});
    cases.push_back({"203 collapse ranges", collapse});
    RecodeInfo custom = MakeRecode(kRecodeCustom, {1}, {}, {1});
    custom.Payload<CustomRecodeInfo>()->statement.assign(kMaxStatementChars + 1, '1');
    cases.push_back({"statement of 4001 characters", custom});
    RecodeInfo nul = MakeRecode(kRecodeCustom, {1}, {}, {1});
    nul.Payload<CustomRecodeInfo>()->statement = std::string("V1\0V2", 5);
    cases.push_back({"statement holding a NUL", nul});
    RecodeInfo list = MakeRecode(kRecodeNone, {}, {}, {});
    list.dependents.assign(kMaxRecodeList + 1, 3);
    cases.push_back({"251 dependents", list});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> written{1, 2, 3};
        EXPECT_FALSE(EncodeRecodeBody(c.info, written));
        EXPECT_TRUE(written.empty());
    }
}

TEST(RecodeRecordTest, BodiesBreakingABoundAreRefusedAndLeaveNoRecode) {
    for (const auto& [name, body] : HostileBodies()) {
        SCOPED_TRACE(name);
        RecodeInfo r = MakeRecode(kRecodeRank, {1}, {2}, {1});
        EXPECT_FALSE(DecodeRecodeBody(body, r, false));
        EXPECT_EQ(r.Kind(), kRecodeNone);
        EXPECT_TRUE(r.sources.empty() && r.dependents.empty() && r.wizardVars.empty());
        EXPECT_TRUE(std::holds_alternative<std::monostate>(r.payload));
    }
}

TEST(RecodeRecordTest, BoundsThemselvesAreAccepted) {
    RecodeInfo r;
    Body full = Body::Head(kMaxRecodeList, kMaxRecodeList, kMaxRecodeList, 7);
    full.Zeros(2 * 3 * kMaxRecodeList).I32s({kMaxStatementChars + 1});
    full.Text(std::string(kMaxStatementChars, 'V')).Zeros(1).Zeros(24);
    ASSERT_EQ(full.bytes.size(), static_cast<std::size_t>(kMaxRecodeBody));
    EXPECT_TRUE(DecodeRecodeBody(full.bytes, r, false));
    EXPECT_EQ(r.Payload<CustomRecodeInfo>()->statement.size(), 4000u);
    EXPECT_TRUE(DecodeRecodeBody(
        Body::Head(0, 0, 0, 3).I32s({kMaxSumItems}).Zeros(12 + 8 * kMaxSumItems).bytes, r, false));
    EXPECT_TRUE(DecodeRecodeBody(
        Body::Head(0, 0, 0, 11).I32s({kMaxCollapseRanges}).Zeros(10 * kMaxCollapseRanges).bytes, r,
        false));
}

TEST(RecodeRecordTest, UnknownKindKeepsItsListsAndNoPayload) {
    RecodeInfo r;
    ASSERT_TRUE(DecodeRecodeBody(Body::Head(0, 1, 0, 20).I16s({4}).I32s({9, 9}).bytes, r, false));
    EXPECT_EQ(r.Kind(), 20);
    EXPECT_EQ(r.dependents, (std::vector<std::int16_t>{4}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r.payload));
}

TEST(RecodeRecordTest, SourcePositionCountsNonzeroFlags) {
    const std::vector<std::int32_t> flags{0, 1, 1, 0, 0, 1};
    const std::vector<std::pair<int, int>> cases{{1, 2}, {2, 3}, {3, 6}, {4, 6}, {0, 0}};
    for (auto [n, expected] : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(RecodeEngine::SourcePosition(n, flags), expected);
    }
}

}  // namespace
}  // namespace tb::test
