#include <algorithm>

#include "datastore/DescriptionTexts.h"
#include "platform/CNumber.h"

namespace tb {

namespace {
constexpr int kMaxDecimals = 100;  // keeps a damaged width from making a huge text

struct RangeParts {
    bool minKnown = false;
    bool maxKnown = false;
    int decimals = 0;
};

// Old-version files mark an unknown bound with their no-value code taken as a number.
RangeParts PartsOf(const DataSetFile& f, const VarInfo& v) {
    const float unknown =
        f.header.Version() < 4 ? static_cast<float>(f.header.NoValueCode()) : kMissing;
    return {v.minimum != unknown, v.maximum != unknown, std::clamp<int>(v.width, 0, kMaxDecimals)};
}

std::string NumericRange(const RangeParts& p, const VarInfo& v) {
    const double lo = v.minimum, hi = v.maximum;
    const int d = p.decimals;
    if (p.minKnown && p.maxKnown)
        return CFormat("RANGE: %.*f to %.*f", d, lo, d, hi) +
               (v.rangeCheck == -1 ? "  (open)" : "");
    if (p.minKnown) return CFormat("RANGE: %.*f to open", d, lo);
    if (p.maxKnown) return CFormat("RANGE: open to %.*f", d, hi);
    return "RANGE: open";
}

std::string PrecisionRange(const RangeParts& p, const VarInfo& v) {
    const double lo = v.minimum, hi = v.maximum;
    const int d = p.decimals;
    if (p.minKnown && p.maxKnown)
        return v.rangeCheck == -1 ? CFormat("RANGE: %.2e to %.2e\r\n(Precision Variable)", lo, hi)
                                  : CFormat("RANGE: %.*f to %.*f", d, lo, d, hi);
    if (p.minKnown) return CFormat("Precision RANGE: %.2e to open\r\n(Precision Variable)", lo);
    if (p.maxKnown) return CFormat("RANGE: open to %.2e\r\n(Precision Variable)", hi);
    return "RANGE: open\r\n(Precision Variable)";
}

const char* DateText(int format) {
    switch (format) {
        case 1:
            return "DATE: MM/DD/YYYY";
        case 2:
            return "DATE: MM/DD/YY";
        case 3:
            return "DATE: YYYY";
        case 4:
            return "DATE: YYYY:Q";
        case 5:
            return "DATE: YYYY:MM";
        case 6:
            return "DATE: 5-digit number";
        default:
            return nullptr;
    }
}

const char* RecodeName(int kind) {
    switch (kind) {
        case 2:
            return "Rate";
        case 3:
            return "Sum/Index";
        case 4:
            return "Typology";
        case 5:
            return "Rank";
        case 6:
        case 10:
            return "Transformation";
        case 7:
            return "Custom";
        case 9:
            return "Time";
        case 11:
            return "Collapse";
        default:
            return "(undefined!)";
    }
}
}  // namespace

int GetVarRangeText(DataSetFile& f, std::string& out, int n, const VarInfo* info) {
    out.clear();
    VarInfo read;
    if (!info) {
        if (GetVarInfo(f, read, n) != 0) return -1;
        info = &read;
    }
    const VarInfo& v = *info;
    if (IsEmptyVariable(v)) return 0;
    switch (v.kind) {
        case 0:
        case 1:
        case 2:
        case 3:
            out = NumericRange(PartsOf(f, v), v);
            break;
        case 4:
            out = PrecisionRange(PartsOf(f, v), v);
            break;
        case 6:
            out = "Multiple Response Question";
            break;
        case 7: {
            const char* date = DateText(v.numCategories);
            if (!date) return 0;
            out = date;
            break;
        }
        case 8:
            out = CFormat("ALPHA: %d characters", static_cast<int>(v.width));
            break;
        case 9:
            out = "OPEN-ENDED ALPHA";
            break;
        default:
            out = CFormat("Range Information not available yet for type = %d",
                          static_cast<int>(v.kind));
    }
    out += "\r\n";
    return 0;
}

void GetRecodeOriginText(std::string& out, const VarRecord& record) {
    out.clear();
    if (record.recodeKind <= 0 || record.recodeKind == 20) return;
    out = CFormat("Created with %s Recode\r\n", RecodeName(record.recodeKind));
}

}  // namespace tb
