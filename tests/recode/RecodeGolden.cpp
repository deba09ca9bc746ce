// The record of every kind spelt out field by field, and bodies that break the record's rules.
#include "RecodeFixture.h"
#include "recode/RecodeRecord.h"

namespace tb::test {

// Each case pairs a RecodeInfo with the bytes that stand for it, so a conversion can be checked in
// either direction. After the header come sources, dependents and wizard variables as 16-bit
// numbers, then a payload that depends on the kind.
std::vector<GoldenCase> GoldenCases() {
    std::vector<GoldenCase> cases;
    {
        // Kind 0 has no payload; this record exists only for its list of dependents.
        RecodeInfo r = MakeRecode(kRecodeNone, {}, {5}, {});
        cases.push_back(
            {"plain variable with one dependent", r, Body::Head(0, 1, 0, 0).I16s({5}).bytes});
    }
    {
        RecodeInfo r = MakeRecode(kRecodeRate, {4, 9}, {}, {9, 4});
        *r.Payload<RateRecodeInfo>() = {-2, 1, 0, 100.0f};
        // The lists take 8 bytes; the payload is three integers and a float, 16 bytes.
        cases.push_back(
            {"rate", r,
             Body::Head(2, 0, 2, 2).I16s({4, 9, 9, 4}).I32s({-2, 1, 0}).F32s({100.0f}).bytes});
    }
    {
        // All three lists are filled, and the wizard variables are in another order than the
        // sources, so a swap of two lists would show in the bytes.
        RecodeInfo r = MakeRecode(kRecodeSum, {3, 5, 8}, {12}, {8, 3, 5});
        *r.Payload<SumRecodeInfo>() = {{0, 1, 0}, {0, 0, 1}, 1, 2, 0.75f};
        // The payload starts with the item count 3, then holds the first item list whole, the
        // second one whole, the two integers and the float.
        cases.push_back({"sum", r,
                         Body::Head(3, 1, 3, 3)
                             .I16s({3, 5, 8, 12, 8, 3, 5})
                             .I32s({3, 0, 1, 0, 0, 0, 1, 1, 2})
                             .F32s({0.75f})
                             .bytes});
    }
    {
        RecodeInfo r = MakeRecode(kRecodeTypology, {2, 3}, {}, {2, 3});
        *r.Payload<TypologyRecodeInfo>() = {{1, 2, -1, 3}, {1, 1, 0}, {2, 2, 0}};
        // The count 4 covers just the codes; the two groups of three floats have a fixed size and
        // need no count.
        cases.push_back({"typology", r,
                         Body::Head(2, 0, 2, 4)
                             .I16s({2, 3, 2, 3})
                             .I32s({4, 1, 2, -1, 3})
                             .F32s({1, 1, 0, 2, 2, 0})
                             .bytes});
    }
    {
        RecodeInfo r = MakeRecode(kRecodeRank, {6}, {}, {6});
        *r.Payload<RankRecodeInfo>() = {3, 2, {}};
        // The third member is left empty and has no bytes, so the payload is two integers.
        cases.push_back({"rank", r, Body::Head(1, 0, 1, 5).I16s({6, 6}).I32s({3, 2}).bytes});
    }
    {
        RecodeInfo r = MakeRecode(kRecodeZScore, {3}, {}, {3});
        r.header.SetLabel(0, "DK");
        r.header.SetLabel(2, "REFUSED");
        r.header.SetLabelCount(2);
        // The unset middle label still takes its 11 bytes, which keeps REFUSED in third place.
        // This kind has no payload.
        cases.push_back({"z-score with missing labels", r,
                         Body::Head(1, 0, 1, 6, {"DK", "", "REFUSED"}, 2).I16s({3, 3}).bytes});
    }
    {
        RecodeInfo r = MakeRecode(kRecodeCustom, {1}, {}, {1});
        *r.Payload<CustomRecodeInfo>() = {"V1+1", 1, 0, -1, 2, 77, 1, {}};  // no program stored
        // The stored length is 5 for a statement of 4 characters, as it counts the closing zero
        // byte. Six integers follow.
        cases.push_back({"custom", r,
                         Body::Head(1, 0, 1, 7)
                             .I16s({1, 1})
                             .I32s({5})
                             .Text("V1+1")
                             .Zeros(1)
                             .I32s({1, 0, -1, 2, 77, 1})
                             .bytes});
    }
    {
        RecodeInfo r = MakeRecode(kRecodeMacro, {}, {}, {});
        r.Payload<MacroRecodeInfo>()->action = 3;
        // With all three lists empty, the payload follows the header directly.
        cases.push_back({"macro", r, Body::Head(0, 0, 0, 8).I32s({3}).bytes});
    }
    {
        RecodeInfo r = MakeRecode(kRecodeTime, {4}, {}, {4});
        *r.Payload<TimeRecodeInfo>() = {6, -2};
        cases.push_back({"time lag", r, Body::Head(1, 0, 1, 9).I16s({4, 4}).I32s({6, -2}).bytes});
    }
    {
        RecodeInfo r = MakeRecode(kRecodeTransform, {2}, {}, {2});
        r.Payload<TransformRecodeInfo>()->type = kTransformLog;
        cases.push_back(
            {"transformation", r, Body::Head(1, 0, 1, 10).I16s({2, 2}).I32s({5}).bytes});
    }
    {
        RecodeInfo r = MakeRecode(kRecodeCollapse, {5}, {}, {5});
        r.Payload<CollapseRecodeInfo>()->ranges = {{1, 0.0f, 9.5f}, {2, 10.0f, 99.0f}};
        // Ranges are stored by column: both codes, both lower ends, then both upper ends. Written
        // range by range, 9.5 would come before 10.
        cases.push_back({"collapse", r,
                         Body::Head(1, 0, 1, 11)
                             .I16s({5, 5})
                             .I32s({2})
                             .I16s({1, 2})
                             .F32s({0.0f, 10.0f, 9.5f, 99.0f})
                             .bytes});
    }
    return cases;
}

// Bodies that break a bound or do not add up to their length.
std::vector<NamedBody> HostileBodies() {
    // The count k is set apart from the items really present. An item takes 8 bytes, one integer
    // from each list, next to a fixed 12, so k = 3 with 2 items claims 36 bytes where 28 follow.
    auto sumItems = [](std::int32_t k, std::size_t items) {
        return Body::Head(0, 0, 0, 3).I32s({k}).Zeros(12 + 8 * items).bytes;
    };
    // A code takes 4 bytes and the six floats 24, so k = 5 with 4 codes claims 44 bytes where 40
    // follow.
    auto typologyCodes = [](std::int32_t k, std::size_t codes) {
        return Body::Head(0, 0, 0, 4).I32s({k}).Zeros(24 + 4 * codes).bytes;
    };
    // A length of 40 with 10 characters claims 64 bytes where 34 follow, the last 24 being the six
    // integers.
    auto custom = [](std::int32_t len, std::size_t textBytes) {
        return Body::Head(0, 0, 0, 7).I32s({len}).Text(std::string(textBytes, 'V')).Zeros(24).bytes;
    };
    // Where an upper bound is tested, the length agrees with the count, as with 251 list entries
    // in 502 bytes, so only the bound can refuse the body. Other rows get the length wrong: a rate
    // payload needs 16 bytes and has 12, a rank payload needs 8 and has 12.
    return {
        {"shorter than a header", std::vector<std::uint8_t>(55, 0)},
        {"251 sources", Body::Head(251, 0, 0, 0).Zeros(502).bytes},
        {"251 dependents", Body::Head(0, 251, 0, 0).Zeros(502).bytes},
        {"negative list count", Body::Head(0, 0, -1, 0).bytes},
        {"lists longer than the record", Body::Head(2, 2, 2, 0).I16s({1, 2, 3}).bytes},
        {"204 sum items", sumItems(kMaxSumItems + 1, kMaxSumItems + 1)},
        {"negative sum item count", sumItems(-1, 0)},
        {"sum item count beyond the record", sumItems(3, 2)},
        {"sum item count short of the record", sumItems(1, 2)},
        {"204 typology codes", typologyCodes(kMaxTypologyCodes + 1, kMaxTypologyCodes + 1)},
        {"typology count beyond the record", typologyCodes(5, 4)},
        {"203 collapse ranges",
         Body::Head(0, 0, 0, 11).I32s({kMaxCollapseRanges + 1}).Zeros(10 * 203).bytes},
        {"negative collapse count", Body::Head(0, 0, 0, 11).I32s({-1}).bytes},
        {"collapse count beyond the record", Body::Head(0, 0, 0, 11).I32s({3}).Zeros(20).bytes},
        {"statement of 4001 characters", custom(kMaxStatementChars + 2, kMaxStatementChars + 2)},
        {"statement length 0", custom(0, 0)},
        {"negative statement length", custom(-5, 0)},
        {"statement length beyond the record", custom(40, 10)},
        {"rate payload short", Body::Head(0, 0, 0, 2).I32s({1, 2, 3}).bytes},
        {"rank payload long", Body::Head(0, 0, 0, 5).I32s({1, 2, 3}).bytes},
        {"z-score with a payload", Body::Head(0, 0, 0, 6).I32s({2}).bytes},
        {"kind 0 with a payload", Body::Head(0, 0, 0, 0).I32s({2}).bytes},
    };
}

}  // namespace tb::test
