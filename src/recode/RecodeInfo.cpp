/*
 * Ties each recode kind to its payload type through one switch in DefaultPayload(). SetKind() and
 * PayloadFitsKind() both go through that switch, while IsKnownRecodeKind() keeps its own range
 * test, so a new kind touches both places. The remaining functions compare stored records and
 * renumber a sum's items.
 */
#include "recode/RecodeInfo.h"

namespace tb {

// Kind 1 lies in the gap between none and rate and is refused.
bool IsKnownRecodeKind(std::int32_t kind) {
    return kind == kRecodeNone || (kind >= kRecodeRate && kind <= kRecodeCollapse);
}

RecodePayload DefaultPayload(std::int32_t kind) {
    switch (kind) {
        case kRecodeRate:
            return RateRecodeInfo{};
        case kRecodeSum:
            return SumRecodeInfo{};
        case kRecodeTypology:
            return TypologyRecodeInfo{};
        case kRecodeRank:
            return RankRecodeInfo{};
        case kRecodeZScore: {
            TransformRecodeInfo t;
            t.type = kTransformZScore;
            return t;
        }
        case kRecodeTransform:
            return TransformRecodeInfo{};
        case kRecodeCustom:
            return CustomRecodeInfo{};
        case kRecodeMacro:
            return MacroRecodeInfo{};
        case kRecodeTime:
            return TimeRecodeInfo{};
        case kRecodeCollapse:
            return CollapseRecodeInfo{};
        default:
            return std::monostate{};
    }
}

bool PayloadFitsKind(const RecodePayload& payload, std::int32_t kind) {
    // Only the variant's alternative is compared, so a transform payload fits both kind 6 and kind
    // 10, whatever its type field says.
    return payload.index() == DefaultPayload(kind).index();
}

void RecodeInfo::SetKind(std::int32_t kind) {
    header.SetKind(kind);
    payload = DefaultPayload(kind);
}

bool SameRecord(const RecodeInfo& a, const RecodeInfo& b) {
    return a.header == b.header && a.sources == b.sources && a.dependents == b.dependents &&
           a.wizardVars == b.wizardVars && a.payload == b.payload;
}

void RenumberSumItems(SumRecodeInfo& p, const std::vector<std::int16_t>& from,
                      const std::vector<std::int16_t>& to) {
    for (auto* flags : {&p.reverse, &p.exclude})
        for (std::int32_t& f : *flags) {
            if (f == 0) continue;
            for (std::size_t j = 0; j < from.size() && j < to.size(); ++j)
                if (from[j] == f) {
                    // Stopping at the first pair keeps a new number from being mapped again: with
                    // from 3, 5 and to 5, 9, item 3 becomes 5, not 9.
                    f = to[j];
                    break;
                }
        }
}

}  // namespace tb
