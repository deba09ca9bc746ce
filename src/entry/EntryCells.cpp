#include "entry/EntryCells.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/Dates.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/NumberDigits.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"

namespace tb {
namespace {

bool Present(float bound) { return bound != kMissing; }

std::string Trimmed(std::string_view s) {
    std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    std::size_t b = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(a, b - a + 1));
}

int Decimals(const VarRecord& r) { return r.kind == 3 || r.kind == 4 ? std::max(0, r.width) : 0; }

std::string Bound(float v, int decimals) { return FormatFixed(v, decimals); }

void Widen(float& low, float& high, double value) {
    float v = static_cast<float>(value);
    if (!Present(low) || v < low) low = v;
    if (!Present(high) || v > high) high = v;
}

}  // namespace

int ReadEntryCell(DataSetFile& f, const VarInfo& info, std::int32_t p, EntryCell& out) {
    out = EntryCell{};
    switch (info.kind) {
    case 0: case 1: case 3: case 4: {
        double v = kMissingD;
        if (GetCaseValue(f, info, p, v) != 1) return 0;
        if (v == kMissingD) return 1;
        out.number = true;
        out.value = v;
        out.text = FormatFixed(v, info.kind >= 3 ? std::max<int>(0, info.width) : 0);
        return 1;
    }
    case 6: {
        std::string s;
        if (GetCaseText(f, info, p, s) != 1) return 0;
        int n = std::clamp<int>(info.numCategories, 0, static_cast<int>(s.size()));
        out.text = s.substr(0, n);
        std::replace(out.text.begin(), out.text.end(), ' ', '*');
        return 1;
    }
    case 7: case 9:
        return GetCaseText(f, info, p, out.text);
    case 8: {
        if (GetCaseText(f, info, p, out.text) != 1) return 0;
        out.text.erase(out.text.find_last_not_of(' ') + 1);
        return 1;
    }
    default:
        return 0;
    }
}

EntryVerdict CheckEntryText(const VarRecord& record, std::string_view typed) {
    EntryVerdict out;
    out.record = record;
    out.text = Trimmed(typed);
    out.missing = out.text.empty();
    int kind = record.kind;
    if (kind == 2 || kind == 5 || kind < 0 || kind > 9) {
        out.message = kReadOnlyCellMessage;
        return out;
    }
    VarRecord& r = out.record;
    if (kind <= 4) {
        if (out.missing) {
            out.value = kMissingD;
            out.ok = true;
            return out;
        }
        std::optional<double> v = ParseDouble(out.text);
        if (!v || !std::isfinite(*v) || std::fabs(*v) > 3.0e38) {
            out.message = kNotNumberMessage;
            return out;
        }
        out.value = *v;
        bool codes = kind <= 1;
        // Codes are whole numbers from the declared range: widening the range of a code
        // variable would change what its stored codes mean, so codes are always checked.
        if (codes && *v != std::floor(*v)) {
            out.message = "Please type a whole number.";
            return out;
        }
        bool checked = codes || r.rangeCheck == 1;
        if (checked && ((Present(r.minimum) && *v < r.minimum) ||
                        (Present(r.maximum) && *v > r.maximum))) {
            int d = Decimals(r);
            out.message = CFormat("The value must lie from %s to %s.",
                                  Present(r.minimum) ? Bound(r.minimum, d).c_str() : "-",
                                  Present(r.maximum) ? Bound(r.maximum, d).c_str() : "-");
            return out;
        }
        if (codes) {
            double code = *v - ((Present(r.minimum) ? r.minimum : 1.0) - 1.0);
            if (code < 1 || code > (kind == 0 ? 15 : 255)) {
                out.message = "This value has no code in this variable.";
                return out;
            }
        }
        if (!checked) Widen(r.minimum, r.maximum, *v);
        Widen(r.foundMin, r.foundMax, *v);
        out.ok = true;
        return out;
    }
    if (kind == 6) {
        // Only "0" and "1" are answers; every other position is left blank.
        std::string answers;
        for (char c : out.text) answers.push_back(c == '0' || c == '1' ? c : ' ');
        out.text = answers;
        r.foundMin = r.minimum;
        r.foundMax = r.maximum;
        out.ok = true;
        return out;
    }
    if (kind == 7 && !out.missing) {
        std::string date = out.text;
        if (CheckDateText(date, static_cast<int>(r.numCategories), r.minimum, r.maximum,
                          kMissing) != kDateValid)
            return out;  // the check has shown its own message
        out.text = date;
    }
    if (kind == 8 && r.width > 0 && static_cast<int>(out.text.size()) > r.width)
        out.text.resize(r.width);
    out.ok = true;
    return out;
}

bool RekeyMatches(std::string_view existing, std::string_view typed, const VarInfo& info) {
    std::string t = Trimmed(typed), e = Trimmed(existing);
    if (info.kind == 6) {
        // Answers by position: "*" (as shown) and a blank both mean "not ticked".
        auto ticks = [](std::string s) {
            for (char& c : s)
                if (c != '0' && c != '1') c = ' ';
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        return ticks(t) == ticks(std::string(existing));
    }
    int decimals = info.kind == 3 || info.kind == 4 ? info.width : 0;
    if (info.kind <= 4 && decimals == 0) {
        std::size_t dot = t.find('.');
        if (dot != std::string::npos && dot > 0 &&
            t.find_first_not_of('0', dot + 1) == std::string::npos)
            t.resize(dot);
    }
    return t == e;
}

std::string RekeyShown(std::string_view text) {
    return text.empty() ? std::string(kBlankShown) : std::string(text);
}

EntryStore StoreEntryText(DataSetFile& f, std::int32_t v, std::int32_t p, std::string_view typed) {
    VarInfo info;
    VarRecord record;
    if (GetVarRecord(f, info, record, v) != 0) {
        CurrentReporter().Message("Trouble");
        return EntryStore::Failed;
    }
    if (p < 1 || p > f.header.CaseCapacity()) {
        CurrentReporter().Message(kWrongRowMessage);
        return EntryStore::Refused;
    }
    EntryVerdict verdict = CheckEntryText(record, typed);
    if (!verdict.ok) {
        if (!verdict.message.empty()) CurrentReporter().Message(verdict.message);
        return EntryStore::Refused;
    }
    int written = 0;
    if (record.kind <= 4)
        written = PutCaseValue(f, info, p, verdict.missing ? kMissingD : verdict.value);
    else
        written = PutCaseText(f, info, p, verdict.text);
    // An open-ended text may have moved its area's bounds in the header image.
    if (written == 1 && record.kind == 9 && f.WriteHeader() != 0) written = 0;
    if (written != 1) {
        CurrentReporter().Message(kWriteProblemMessage);
        return EntryStore::Failed;
    }
    if (!(verdict.record == record)) {
        std::vector<std::uint8_t> raw(VarRecord::kBytes);
        verdict.record.Encode(raw.data());
        if (PutFixedRecord(f, kDescriptorArea, raw, v) != 1) {
            CurrentReporter().Message(kWriteProblemMessage);
            return EntryStore::Failed;
        }
    }
    f.modified = 1;
    return EntryStore::Written;
}

int NumericEditWidth(const VarInfo& info) {
    auto digits = [](double v) { return static_cast<int>(CFormat("%d", static_cast<int>(v)).size()); };
    if (info.kind >= 0 && info.kind <= 2) {
        int w = std::max(Present(info.minimum) ? digits(info.minimum) : 0,
                         Present(info.maximum) ? digits(info.maximum) : 0);
        return w > 0 ? w : 0;
    }
    if ((info.kind == 3 || info.kind == 4) && Present(info.minimum) && Present(info.maximum)) {
        // The digits decide, as for a typed value: a bound that typing takes never locks.
        const int decimals = std::max<int>(0, info.width);
        if (NeedsMoreDigits(info.minimum, decimals, info.kind) ||
            NeedsMoreDigits(info.maximum, decimals, info.kind))
            return -1;
        return static_cast<int>(std::max(FormatFixed(info.minimum, decimals).size(),
                                         FormatFixed(info.maximum, decimals).size()));
    }
    return 0;
}

std::vector<std::string> EntryNumberEnds(const VarRecord& rec) {
    if (rec.kind < 0 || rec.kind > 4 || rec.kind == 2) return {};
    const int decimals = Decimals(rec);
    std::vector<std::string> ends;
    for (float bound : {rec.minimum, rec.maximum, rec.foundMin, rec.foundMax}) {
        if (!Present(bound) || !std::isfinite(bound)) continue;
        ends.push_back(FormatFixed(static_cast<double>(bound) * (1.0 + 1e-6), decimals));
    }
    return ends;
}

int EntryColumnWidth(const VarRecord& rec, int numberWidth, int pad,
                     const std::function<int(std::string_view)>& textWidth) {
    switch (rec.kind) {
    case 6: {
        VarInfo info;
        VarInfoFromRecord(rec, info);
        return (info.numCategories + 4) * 12;
    }
    case 8: case 9:
        return rec.width <= 0 || rec.width > 29 ? 300 : std::max(numberWidth, rec.width * 12);
    default: {
        int width = numberWidth;
        for (const std::string& end : EntryNumberEnds(rec))
            width = std::max(width, textWidth(end) + 2 * pad);
        return width;
    }
    }
}

}  // namespace tb
