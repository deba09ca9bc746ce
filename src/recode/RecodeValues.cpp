#include "recode/RecodeValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "datastore/RoundDecimals.h"

namespace tb {
namespace {

bool IsMissing(double v) {
    return v == kMissingD;
}

double RateValue(const RateRecodeInfo& p, std::span<const double> row) {
    if (row.size() < 2 || IsMissing(row[0]) || IsMissing(row[1]) || row[1] == 0) return kMissingD;
    return row[0] / row[1] * static_cast<double>(p.multiplier);
}

double SumValue(const SumRecodeInfo& p, std::span<const double> row,
                std::span<const VarInfo> sources) {
    double sum = 0, count = 0, positives = 0;
    const std::size_t k =
        std::min({static_cast<std::size_t>(p.ItemCount()), row.size(), sources.size()});
    for (std::size_t j = 0; j < k; ++j) {
        if (p.exclude[j] != 0) continue;
        double x = row[j];
        if (IsMissing(x)) {
            if (p.missingRule == 0) return kMissingD;
            if (p.missingRule == 1) count += 1;
            continue;
        }
        if (p.reverse[j] != 0) x = static_cast<double>(sources[j].minimum) + sources[j].maximum - x;
        sum += x;
        count += 1;
        if (x != 0) positives += 1;  // "non-zero", as the wizard and the description say
    }
    switch (p.style) {
        case 0:
            return sum;
        case 1:
            return count == 0 ? kMissingD : sum / count;
        case 2:
            return positives;
        default:
            return count == 0 ? kMissingD : positives / count;
    }
}

// The code of the combination of categories; missing when a value lies outside the range its
// variable had, so the index would leave the code table.
double TypologyValue(const TypologyRecodeInfo& p, std::span<const double> row,
                     std::span<const VarInfo> sources) {
    const std::size_t n = std::min(row.size(), sources.size());
    double index = 0, radix = 1;
    for (std::size_t j = n; j-- > 0;) {
        const double m = sources[j].minimum;
        const double categories = sources[j].numCategories;
        const double x = row[j];
        if (IsMissing(x)) {
            index += categories * radix;
        } else {
            const double offset = std::trunc(x - m);
            if (offset < 0 || offset >= categories) return kMissingD;
            index += offset * radix;
        }
        radix *= categories + 1;
    }
    index = std::trunc(index);
    if (!(index >= 0 && index < static_cast<double>(p.codes.size()))) return kMissingD;
    const std::int32_t code = p.codes[static_cast<std::size_t>(index)];
    return code == -1 ? kMissingD : code;
}

double TransformValue(const TransformRecodeInfo& p, double x, const VarInfo& source) {
    if (IsMissing(x)) return kMissingD;
    switch (p.type) {
        case kTransformDummy:
            return x - source.minimum + 1 == p.dummyCategory ? 1 : 0;
        case kTransformZScore:
            if (p.deviation == 0 || IsMissing(p.deviation) || IsMissing(p.mean)) return kMissingD;
            return (x - p.mean) / p.deviation;
        case kTransformSquare:
            return x * x;
        case kTransformCube:
            return x * x * x;
        case kTransformLog:
            return x < 1.0e-8 ? kMissingD : std::log(x);
        case kTransformSquareRoot:
            return x < 0 ? kMissingD : std::sqrt(x);
        case kTransformReciprocal:
            return x == 0 ? kMissingD : 1 / x;
        default:
            return kMissingD;
    }
}

double CollapseValue(const CollapseRecodeInfo& p, double x) {
    if (IsMissing(x)) return kMissingD;
    for (const CollapseRange& r : p.ranges)
        if (r.low <= x && x <= r.high) return r.category;
    return kMissingD;
}

}  // namespace

int CheckSevenDigits(double value, int decimals) {
    if (value == kMissingD) return 0;
    if (!(value <= kSevenDigitLimit && value >= -kSevenDigitLimit)) return -1;
    const long long whole = static_cast<long long>(std::trunc(value));
    const std::string digits = std::to_string(whole);
    return static_cast<int>(digits.size()) + decimals > 7 ? -1 : 0;
}

double StoredRecodeValue(double v, const VarRecord& target, bool time, bool& tooLong) {
    v = FiniteOrMissing(v);
    const bool floatTarget = target.kind == static_cast<std::int32_t>(StorageKind::Float32);
    if ((floatTarget || time) && CheckSevenDigits(v, target.width) == -1) {
        tooLong = true;
        return kMissingD;
    }
    if (v != kMissingD && floatTarget && !time) v = RoundToDecimals(v, target.width);
    return v;
}

bool RecodeKindRuns(std::int32_t k) {
    return k == kRecodeRate || k == kRecodeSum || k == kRecodeTypology || k == kRecodeRank ||
           k == kRecodeZScore || k == kRecodeCustom || k == kRecodeTime || k == kRecodeTransform ||
           k == kRecodeCollapse;
}

std::string RecodeRunProblem(const RecodeInfo& r) {
    const std::int32_t kind = r.Kind();
    if (!RecodeKindRuns(kind) || !PayloadFitsKind(r.payload, kind)) return kRecodeKindMessage;
    if (const auto* s = r.Payload<SumRecodeInfo>()) {
        if (s->style < 0 || s->style > 3) return kSumStyleMessage;
        if (s->missingRule < 0 || s->missingRule > 2) return kSumRuleMessage;
        if (s->exclude.size() != s->reverse.size()) return kRecodeKindMessage;
    }
    return "";
}

double RecodeRowValue(const RecodeInfo& r, std::span<const double> row,
                      std::span<const VarInfo> sources) {
    const double x = row.empty() ? kMissingD : row[0];
    double v = kMissingD;
    if (const auto* p = r.Payload<RateRecodeInfo>())
        v = RateValue(*p, row);
    else if (const auto* p = r.Payload<SumRecodeInfo>())
        v = SumValue(*p, row, sources);
    else if (const auto* p = r.Payload<TypologyRecodeInfo>())
        v = TypologyValue(*p, row, sources);
    else if (const auto* p = r.Payload<TransformRecodeInfo>())
        v = sources.empty() ? kMissingD : TransformValue(*p, x, sources[0]);
    else if (const auto* p = r.Payload<CollapseRecodeInfo>())
        v = CollapseValue(*p, x);
    return FiniteOrMissing(v);
}

}  // namespace tb
