#include "fileops/export/ExportFrame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#include "datastore/BigMats.h"
#include "datastore/NameCache.h"
#include "datastore/NumberDigits.h"
#include "platform/CNumber.h"
#include "platform/FailureCause.h"
#include "platform/FormatNumber.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tb {

namespace {

constexpr long kProgressSteps = 10000;
constexpr std::size_t kOutputChunk = 64 * 1024;
constexpr std::size_t kNamesShown = 20;  // names listed in a note; the rest are counted

bool IsTextKind(int kind) {
    return kind == static_cast<int>(StorageKind::DateText) ||
           kind == static_cast<int>(StorageKind::FixedText);
}

// Digits before the point of a range end: 1 for a missing end or one within -1 ... 1; an
// infinite or NaN end (a damaged range) counts as the widest float, 39 digits.
int RangeDigits(float x, float missingMark) {
    if (x == missingMark || IsMissing(x) || std::fabs(x) <= 1.0f) return 1;
    if (!std::isfinite(x)) return 39;
    return static_cast<int>(std::log10(std::fabs(static_cast<double>(x))) + 1.0);
}

bool IsNegativeEnd(float x, float missingMark) {
    return x < 0.0f && x != missingMark && !IsMissing(x);
}

constexpr int kMostDecimals = 100;

// A number's text as a run of digits and the place of the last one (value = digits x
// 10^last), leading and trailing zeros left out: two texts of one value, fixed or exponent
// form, give the same digits. Zero has none. Only short runs are compared (a value's 15
// digits, or a text with fewer places than those); a longer one is marked.
constexpr int kDigitsRoom = 48;
struct Digits {
    char d[kDigitsRoom];
    int n = 0;
    int last = 0;
    bool negative = false;
    bool overflow = false;
    int Lead() const { return last + n - 1; }  // the place of the first digit (n > 0)
};

Digits DigitsOf(std::string_view text) {
    Digits r;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        r.negative = true;
        ++i;
    }
    int after = 0;  // digits after the point, leading zeros included
    bool point = false;
    int exponent = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            point = true;
        } else if (c == 'e' || c == 'E') {
            const char* from = text.data() + i + 1;
            if (from < text.data() + text.size() && *from == '+') ++from;
            std::from_chars(from, text.data() + text.size(), exponent);
            break;
        } else {
            if (point) ++after;
            if (r.n == 0 && c == '0') continue;
            if (r.n == kDigitsRoom) {
                r.overflow = true;
                return r;
            }
            r.d[r.n++] = c;
        }
    }
    int trailing = 0;
    while (r.n > 0 && r.d[r.n - 1] == '0') {
        --r.n;
        ++trailing;
    }
    r.last = r.n == 0 ? 0 : exponent - after + trailing;
    if (r.n == 0) r.negative = false;
    return r;
}

// The digits of a text in the exponent form std::to_chars writes ("-1.2345e-07", "5e-324").
Digits ScientificDigits(std::string_view text) {
    Digits r;
    const char* c = text.data();
    const char* end = c + text.size();
    if (c < end && *c == '-') {
        r.negative = true;
        ++c;
    }
    for (; c < end && *c != 'e'; ++c) {
        if (*c == '.') continue;
        if (r.n == kDigitsRoom) {
            r.overflow = true;
            return r;
        }
        r.d[r.n++] = *c;
    }
    int exponent = 0;
    if (c < end) {
        ++c;  // 'e'
        const bool minus = c < end && *c == '-';
        if (c < end && (*c == '-' || *c == '+')) ++c;
        for (; c < end; ++c) exponent = exponent * 10 + (*c - '0');
        if (minus) exponent = -exponent;
    }
    while (r.n > 0 && r.d[r.n - 1] == '0') --r.n;
    r.last = exponent - (r.n - 1);
    if (r.n == 0 || r.d[0] == '0') {  // zero ("0e+00")
        r.n = 0;
        r.last = 0;
        r.negative = false;
    }
    return r;
}

// "%.*f" as std::to_chars writes it, correctly rounded, without a sign on a value that rounds
// to zero ("-0.00" is "0.00"). The length; 0 when the buffer is too small.
int FixedChars(char* out, double value, int decimals) {
    const auto r = std::to_chars(out, out + kExportNumberRoom, value, std::chars_format::fixed,
                                 decimals);
    if (r.ec != std::errc()) return 0;
    int size = static_cast<int>(r.ptr - out);
    const auto zero = [](char c) { return c == '0' || c == '.'; };
    if (out[0] == '-' && std::all_of(out + 1, out + size, zero)) {
        std::memmove(out, out + 1, static_cast<std::size_t>(size - 1));
        --size;
    }
    return size;
}

// The value rounded to `significant` significant digits, and the place the rounding kept.
Digits Rounded(double value, int significant, int* place) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                 significant - 1);
    const Digits digits = ScientificDigits(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
    // The place of the last digit kept, zeros included: the first digit's less the others.
    if (place) *place = (digits.n > 0 ? digits.Lead() : 0) - (significant - 1);
    return digits;
}

// Digits rounded to the place p. False, with the digits unchanged, when they end in exactly a
// half there: the digits are themselves a rounding of the value, which alone settles a half.
bool RoundAt(Digits& v, int p) {
    if (v.overflow) return false;
    if (v.n == 0 || v.last >= p) return true;
    const int keep = v.Lead() - p + 1;  // digits at places p and above
    if (keep < 0) {
        v.n = 0;
        v.last = 0;
        v.negative = false;
        return true;
    }
    const char first = v.d[keep];      // the first digit dropped (keep < n as last < p)
    const bool rest = keep + 1 < v.n;  // a non-zero digit after it (no zeros end the digits)
    if (first == '5' && !rest) return false;
    const bool up = first >= '5';  // an exact half has returned above
    v.n = keep;
    v.last = p;
    if (up) {
        int k = keep - 1;
        while (k >= 0 && v.d[k] == '9') v.d[k--] = '0';
        if (k >= 0) {
            ++v.d[k];
        } else {
            // 999 -> 1000: one digit more in front.
            std::memmove(v.d + 1, v.d, static_cast<std::size_t>(std::min(v.n, kDigitsRoom - 1)));
            v.d[0] = '1';
            v.n = std::min(v.n + 1, kDigitsRoom);
        }
    }
    while (v.n > 0 && v.d[v.n - 1] == '0') {
        --v.n;
        ++v.last;
    }
    if (v.n == 0) {
        v.last = 0;
        v.negative = false;
    }
    return true;
}

// At most the place of a value's first digit (one less near a power of ten): |value| is at
// least 2^(e-1).
int LeadAtLeast(double value) {
    int e = 0;
    std::frexp(value, &e);
    return static_cast<int>(std::floor((e - 1) * 0.30102999566398120));
}

// The digits a value holds as the data set keeps it: a double its 15 significant digits; a
// float the text at its variable's decimals, of which its 7 significant digits count.
Digits HeldDigits(double value, int decimals, bool doublePrecision, int* place) {
    int p = 0;
    Digits r = Rounded(value, doublePrecision ? kDoubleDigits : kFloatDigits, &p);
    if (!doublePrecision && p < -decimals) {
        char buf[kExportNumberRoom];
        const int size = FixedChars(buf, value, decimals);
        r = DigitsOf(std::string_view(buf, static_cast<std::size_t>(size)));
        p = -decimals;
    }
    if (place) *place = p;
    return r;
}

// A text rounded at `textPlace` keeps every digit held (the value rounded at `heldPlace`):
// it reaches the last place held, or what it leaves out of them is zeros, and then it is the
// same number. Digits compared, never a text read back (whose rounding tips near a half).
bool KeepsHeld(int textPlace, const Digits& held, int heldPlace) {
    return textPlace <= heldPlace || held.n == 0 || held.last >= textPlace;
}

int LayOutFixed(char* out, const Digits& v, int decimals);

// "%.*f" of a double made from its 15 significant digits, which decide it where they reach
// the decimals and what they leave out is not exactly a half (rounded once, as the value
// itself). 0 where the value itself must be formatted.
int FixedFromHeld(char* out, const Digits& held, int heldPlace, int decimals) {
    if (-decimals < heldPlace) return 0;
    Digits r = held;
    if (!RoundAt(r, -decimals)) return 0;
    return LayOutFixed(out, r, decimals);
}

// Digits laid out in fixed form with `decimals` decimals (at least the digits' own).
int LayOutFixed(char* out, const Digits& v, int decimals) {
    char* o = out;
    if (v.negative) *o++ = '-';
    const int lead = v.n > 0 ? v.Lead() : -1;
    // Digit k of the run stands at place lead - k; places without one are zeros.
    int k = 0;
    if (lead < 0) {
        *o++ = '0';
    } else {
        for (int place = lead; place >= 0; --place) *o++ = k < v.n ? v.d[k++] : '0';
    }
    if (decimals > 0) {
        *o++ = '.';
        int place = -1;
        for (; place > lead && place >= -decimals; --place) *o++ = '0';
        for (; place >= -decimals; --place) *o++ = k < v.n ? v.d[k++] : '0';
    }
    return static_cast<int>(o - out);
}

// Digits in the exponent form of the C library, no zeros at the end ("2.98004e+10",
// "1e-05").
int LayOutExponent(char* out, const Digits& v) {
    int size = 0;
    if (v.negative) out[size++] = '-';
    out[size++] = v.n > 0 ? v.d[0] : '0';
    if (v.n > 1) {
        out[size++] = '.';
        for (int k = 1; k < v.n; ++k) out[size++] = v.d[k];
    }
    const int e = v.n > 0 ? v.Lead() : 0;
    out[size++] = 'e';
    out[size++] = e < 0 ? '-' : '+';
    const int a = e < 0 ? -e : e;
    if (a < 10) out[size++] = '0';
    const auto r = std::to_chars(out + size, out + size + 4, a);
    return static_cast<int>(r.ptr - out);
}

int WholeLength(const Digits& v) {
    return (v.negative ? 1 : 0) + (v.n > 0 ? std::max(v.Lead(), 0) + 1 : 1);
}

int FixedLength(const Digits& v, int decimals) {
    return WholeLength(v) + (decimals > 0 ? decimals + 1 : 0);
}

// One kind of change by variable: how many values and since which case. `one` and `many`
// read with a count and a name, `several` with a total and a count of variables.
std::string ByVariableNote(const std::vector<ExportChanges::ByVariable>& counts, const char* one,
                           const char* many, const char* several) {
    const auto cases = [](const ExportChanges::ByVariable& v) {
        return v.values == 1 ? CFormat("case %d", static_cast<int>(v.firstCase))
                             : CFormat("first: case %d", static_cast<int>(v.firstCase));
    };
    long long total = 0;
    std::size_t variables = 0;
    const ExportChanges::ByVariable* only = nullptr;
    for (const auto& v : counts) {
        if (v.values == 0) continue;
        total += v.values;
        ++variables;
        only = &v;
    }
    if (variables == 0) return {};
    if (variables == 1)
        return only->values == 1
                   ? CFormat(one, only->name.c_str(), cases(*only).c_str())
                   : CFormat(many, static_cast<long long>(only->values), only->name.c_str(),
                             cases(*only).c_str());
    std::string note = CFormat(several, total, static_cast<int>(variables));
    std::size_t shown = 0;
    for (const auto& v : counts) {
        if (v.values == 0) continue;
        if (shown == kNamesShown) break;
        note += (shown++ > 0 ? ", " : "") + v.name +
                CFormat(" %lld (%s)", static_cast<long long>(v.values), cases(v).c_str());
    }
    if (shown < variables) note += CFormat(" and %d more", static_cast<int>(variables - shown));
    return note + ".";
}

void Count(std::vector<ExportChanges::ByVariable>& counts, DataSetFile& f, const VarInfo& v,
           int entry, std::int32_t caseNumber) {
    const auto at = static_cast<std::size_t>(entry);
    if (counts.size() <= at) counts.resize(at + 1);
    ExportChanges::ByVariable& c = counts[at];
    if (c.values++ == 0) {
        GetVarName(f, v.number, c.name);
        c.firstCase = caseNumber;
    }
}

}  // namespace

void ExportProgress::Start(std::string_view caption, std::string_view text) {
    if (!sink_) return;
    sink_->Start(kProgressSteps, caption);
    sink_->ShowText(text);
    running_ = true;
}

bool ExportProgress::Step(double fraction) {
    if (!sink_) return false;
    const double f = std::clamp(fraction, 0.0, 1.0);
    return sink_->Step(static_cast<long>(f * kProgressSteps)) != 0;
}

void ExportProgress::Finish() {
    if (sink_ && running_) sink_->Finish();
    running_ = false;
}

bool IsExportMissing(double value, float missingCode) {
    return IsMissing(value) || IsMissing(static_cast<float>(value)) ||
           value == static_cast<double>(missingCode);
}

float HeaderMissingCode(const DataSetFile& f) {
    return static_cast<float>(f.header.NoValueCode());
}

float RangeMissingMark(const DataSetFile& f) {
    return f.header.Version() < 4 ? HeaderMissingCode(f) : kMissing;
}

int ExportWidth(const VarInfo& v, int decimals, float rangeMissing, int cap) {
    int width =
        std::max(RangeDigits(v.minimum, rangeMissing), RangeDigits(v.maximum, rangeMissing));
    width += std::max(decimals, 0);
    if (IsNegativeEnd(v.minimum, rangeMissing) || IsNegativeEnd(v.maximum, rangeMissing)) ++width;
    if (decimals > 0) ++width;
    return cap > 0 ? std::min(width, cap) : width;
}

int ExportWholeWidth(const VarInfo& v, int decimals, float rangeMissing) {
    const int ruled = ExportWidth(v, 0, rangeMissing, 0);  // digits and sign by the rule
    const bool isDouble = v.kind == static_cast<int>(StorageKind::Float64);
    const int d = std::clamp(decimals, 0, kMostDecimals);
    int digits = 0;
    for (const float x : {v.minimum, v.maximum}) {
        if (x == rangeMissing || IsMissing(x) || !std::isfinite(x)) continue;
        double bound = std::fabs(static_cast<double>(x));
        if (isDouble) {
            // The largest double whose nearest float is this end: half-way to the next float.
            const float next = std::nextafter(std::fabs(x), std::numeric_limits<float>::infinity());
            if (std::isfinite(next)) bound += (static_cast<double>(next) - bound) / 2;
        }
        char text[kExportNumberRoom];
        const int size = FixedChars(text, bound, d);
        digits = std::max(digits, size - (d > 0 ? d + 1 : 0));
    }
    const bool sign = IsNegativeEnd(v.minimum, rangeMissing) || IsNegativeEnd(v.maximum, rangeMissing);
    return std::max(ruled, digits + (sign ? 1 : 0));
}

int ExportFieldWidth(const VarInfo& v, int decimals, float rangeMissing, int cap) {
    // A range end that is missing or not finite says nothing of the values' width.
    const auto missing = [&](float x) {
        return x == rangeMissing || IsMissing(x) || !std::isfinite(x);
    };
    if (cap > 0 && (missing(v.minimum) || missing(v.maximum))) return cap;
    const int width = ExportWholeWidth(v, decimals, rangeMissing) +
                      (decimals > 0 ? decimals + 1 : 0);
    return cap > 0 ? std::min(width, cap) : width;
}

void FormatExportNumber(NumberChars& out, double value, int decimals, int width,
                        bool doublePrecision) {
    out.size = 0;
    out.fewerDigits = false;
    const int d = std::clamp(decimals, 0, kMostDecimals);
    const auto fits = [width](int size) { return size > 0 && size <= width; };
    if (!std::isfinite(value)) {
        const std::string text = FormatNumber(value, d, width);
        if (fits(static_cast<int>(text.size()))) out.Set(text);
        return;
    }
    if (value == 0) value = 0.0;  // no sign on -0.0
    const int keep = doublePrecision ? kDoubleDigits : kFloatDigits;
    Digits held;
    int heldPlace = 0;
    bool haveHeld = false;
    // The variable's decimals; a double whose decimals round away digits it holds takes more,
    // as many as its 15 digits need, laid out from those digits. Either text keeps every
    // digit held (a float's are its text at its decimals).
    int k = d;
    int size = 0;
    if (!doublePrecision || LeadAtLeast(value) + d + 1 >= keep) {
        // The decimals hold every digit the variable keeps.
        size = FixedChars(out.text, value, d);
    } else {
        held = HeldDigits(value, d, true, &heldPlace);
        haveHeld = true;
        if (-held.last > d) {
            k = -held.last;
            size = k <= kMostDecimals ? LayOutFixed(out.text, held, k) : 0;
        } else {
            size = FixedFromHeld(out.text, held, heldPlace, d);
            if (size == 0) size = FixedChars(out.text, value, d);
        }
    }
    const int whole = size > 0 ? size - (k > 0 ? k + 1 : 0) : WholeLength(held);
    if (fits(size)) {
        out.size = size;
        return;
    }
    if (!haveHeld) held = HeldDigits(value, d, doublePrecision, &heldPlace);
    // Too wide: the most decimals that fit, fewer than wanted, when they keep what it holds;
    // else the exponent form with the digits held; else, with fewer digits, the most decimals
    // that fit down to the variable's own.
    NumberChars fallback;
    int kf = std::min({k - 1, kMostDecimals, width - whole - 1});
    if (kf < 0 && whole <= width) kf = 0;
    while (kf >= 0) {
        NumberChars shorter;
        const int n = FixedChars(shorter.text, value, kf);
        if (!fits(n)) {
            --kf;  // a carry made it one longer
            continue;
        }
        const std::string_view t = shorter.View(n);
        // Digits compared, not the text's places counted: fewer decimals may round up into
        // one more leading digit (9.99999999999995e-07 at 20 decimals is
        // 0.00000100000000000000), and its places then stop a digit short of those held.
        if (KeepsHeld(-kf, held, heldPlace)) {
            out.Set(t);
            return;
        }
        if (kf >= d) fallback.Set(t);
        break;
    }
    const Digits exponentDigits = doublePrecision ? held : Rounded(value, keep, nullptr);
    const int e = LayOutExponent(out.text, exponentDigits);
    if (fits(e)) {
        out.size = e;
        return;
    }
    if (fallback.size > 0) {
        out.Set(fallback.View(fallback.size));
        out.fewerDigits = true;
    }
}

void FormatFieldNumber(NumberChars& out, double value, int fieldDecimals, int decimals,
                       int width, bool doublePrecision) {
    out.size = 0;
    out.fewerDigits = false;
    if (!std::isfinite(value)) {
        const std::string text = FormatNumber(value, 0, width);
        if (width >= 0 && text.size() <= static_cast<std::size_t>(width)) out.Set(text);
        return;
    }
    if (value == 0) value = 0.0;
    const int fd = std::clamp(fieldDecimals, 0, 99);
    const int own = std::clamp(decimals, 0, kMostDecimals);
    if (doublePrecision && LeadAtLeast(value) + fd + 1 < kDoubleDigits) {
        // Fewer places than a double keeps: its 15 digits make the text and tell what it
        // leaves out.
        int heldPlace = 0;
        const Digits held = HeldDigits(value, own, true, &heldPlace);
        int size = FixedFromHeld(out.text, held, heldPlace, fd);
        if (size == 0) size = FixedChars(out.text, value, fd);
        if (size == 0 || size > width) return;
        out.size = size;
        out.fewerDigits = !KeepsHeld(-fd, held, heldPlace);
        return;
    }
    const int size = FixedChars(out.text, value, fd);
    if (size == 0 || size > width) return;
    out.size = size;
    // A float at its own decimals, or decimals reaching as many places below the value's own
    // first digit as the variable keeps, keep every digit; the rest are compared digit by
    // digit with what the data set holds. The places are counted from the value, never from
    // its text, whose first digit may be one carried up (0.00001000000 of 9.999996e-06).
    if (!doublePrecision && fd >= own) return;
    if (-fd <= LeadAtLeast(value) - ((doublePrecision ? kDoubleDigits : kFloatDigits) - 1)) return;
    int heldPlace = 0;
    const Digits held = HeldDigits(value, own, doublePrecision, &heldPlace);
    out.fewerDigits = !KeepsHeld(-fd, held, heldPlace);
}

void FormatCsvDouble(NumberChars& out, double value, int decimals, int room) {
    out.size = 0;
    out.fewerDigits = false;
    if (!std::isfinite(value)) {
        out.Set(FormatNumber(value, 0, 0));
        return;
    }
    if (value == 0) value = 0.0;
    // The shortest digits that read back as the same double, once; the variable's decimals
    // when they hold them, in fixed form while that is no longer than the room.
    char shortest[64];
    const auto r = std::to_chars(shortest, shortest + sizeof shortest, value,
                                 std::chars_format::scientific);
    const std::string_view s(shortest, static_cast<std::size_t>(r.ptr - shortest));
    const Digits digits = ScientificDigits(s);
    const int k = std::max(std::clamp(decimals, 0, kMostDecimals), -digits.last);
    if (FixedLength(digits, k) <= std::clamp(room, 1, kExportNumberRoom - 1)) {
        out.size = LayOutFixed(out.text, digits, k);
        return;
    }
    out.Set(s);
}

ExportNumber ExportNumberText(double value, int decimals, int width, bool doublePrecision) {
    NumberChars n;
    FormatExportNumber(n, value, decimals, width, doublePrecision);
    return {std::string(n.View(n.size)), n.fewerDigits};
}

ExportNumber ExportFieldNumber(double value, int fieldDecimals, int decimals, int width,
                               bool doublePrecision) {
    NumberChars n;
    FormatFieldNumber(n, value, fieldDecimals, decimals, width, doublePrecision);
    return {std::string(n.View(n.size)), n.fewerDigits};
}

std::string ExportCsvDoubleText(double value, int decimals, int room) {
    NumberChars n;
    FormatCsvDouble(n, value, decimals, room);
    return std::string(n.View(n.size));
}

void CountTooWide(ExportChanges& changes, DataSetFile& f, const VarInfo& v, int entry,
                  std::int32_t caseNumber) {
    Count(changes.tooWide, f, v, entry, caseNumber);
}

void CountFewerDigits(ExportChanges& changes, DataSetFile& f, const VarInfo& v, int entry,
                      std::int32_t caseNumber) {
    Count(changes.fewerDigits, f, v, entry, caseNumber);
}

std::string ExportChangesNote(const ExportChanges& changes) {
    std::string note;
    // Variables not in the file come first, by name: a user misses a whole column soonest.
    const auto names = [&note](const std::vector<std::string>& list, const char* one,
                               const char* many) {
        if (list.empty()) return;
        if (!note.empty()) note += "\r\n";
        note += list.size() == 1 ? std::string(one) : CFormat(many, static_cast<int>(list.size()));
        note += " (this export writes fixed-width texts only): ";
        const std::size_t shown = std::min(list.size(), kNamesShown);
        for (std::size_t k = 0; k < shown; ++k) note += (k > 0 ? ", " : "") + list[k];
        if (shown < list.size())
            note += CFormat(" and %d more", static_cast<int>(list.size() - shown));
        note += ".";
    };
    names(changes.leftOut, "1 open-ended text variable was left out",
          "%d open-ended text variables were left out");
    names(changes.dropped, "1 open-ended text variable holds \"dropped\" in place of its texts",
          "%d open-ended text variables hold \"dropped\" in place of their texts");
    const auto byVariable = [&note](const std::string& part) {
        if (part.empty()) return;
        if (!note.empty()) note += "\r\n";
        note += part;
    };
    byVariable(ByVariableNote(
        changes.tooWide,
        "1 number of %s was too wide for its field and was written as missing (%s).",
        "%lld numbers of %s were too wide for its field and were written as missing (%s).",
        "%lld numbers of %d variables were too wide for their fields and were written as "
        "missing: "));
    if (changes.fields)
        byVariable(ByVariableNote(
            changes.fewerDigits,
            "1 value of %s was written with fewer digits than the data set holds, as many as its "
            "field takes (%s).",
            "%lld values of %s were written with fewer digits than the data set holds, as many as "
            "its field takes (%s).",
            "%lld values of %d variables were written with fewer digits than the data set holds, "
            "as many as their fields take: "));
    else
        byVariable(ByVariableNote(
            changes.fewerDigits,
            "1 value of %s was written with fewer digits than the data set holds (%s).",
            "%lld values of %s were written with fewer digits than the data set holds (%s).",
            "%lld values of %d variables were written with fewer digits than the data set "
            "holds: "));
    const auto add = [&note](int n, const char* one, const char* many) {
        if (n <= 0) return;
        if (!note.empty()) note += "\r\n";
        note += n == 1 ? std::string(one) : CFormat(many, n);
    };
    add(changes.textsChanged, "1 text held tabs or line breaks, written as spaces.",
        "%d texts held tabs or line breaks, written as spaces.");
    add(changes.plainLetters,
        "1 text held letters the portable file has no place for, written as plain letters.",
        "%d texts held letters the portable file has no place for, written as plain letters.");
    add(changes.multiResponse, "1 multiple-response variable has no answers in this file.",
        "%d multiple-response variables have no answers in this file.");
    add(changes.earlyDates, "1 date before 1900 was left out: the worksheet has no earlier dates.",
        "%d dates before 1900 were left out: the worksheet has no earlier dates.");
    add(changes.shortCells,
        "1 value keeps fewer digits than its decimals in the worksheet's short number form.",
        "%d values keep fewer digits than their decimals in the worksheet's short number form.");
    return note;
}

std::string WithChangesNote(std::string message, const ExportChanges& changes) {
    const std::string note = ExportChangesNote(changes);
    if (!note.empty()) message += "\r\n\r\n" + note;
    return message;
}

std::string CreateFailureText(std::string message, const std::filesystem::path& path,
                              const FileError& error) {
    message += "\r\n" + PathShown(path);
    const std::string cause = error.code != 0 ? FailureCauseText(error) : error.text;
    if (cause.empty()) return message + ".";
    return message + ": " + cause + (cause.back() == '.' ? "" : ".");
}

std::string SpacedControls(std::string_view text, ExportChanges& changes) {
    std::string out(text);
    bool changed = false;
    for (char& c : out) {
        if (c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
            changed = true;
        }
    }
    if (changed) ++changes.textsChanged;
    return out;
}

void ExportOutput::Write(std::string_view bytes) {
    Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                        bytes.size()));
}

void ExportOutput::Write(std::span<const std::uint8_t> bytes) {
    if (!ok_) return;
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    if (buffer_.size() >= kOutputChunk) Flush();
}

bool ExportOutput::Flush() {
    if (ok_ && !buffer_.empty()) {
        ok_ = file_.WriteAt(pos_, buffer_.data(), buffer_.size());
        pos_ += static_cast<std::int64_t>(buffer_.size());
        buffer_.clear();
    }
    return ok_;
}

bool ExportCaseBlock::Allocate(std::span<const VarInfo> list, int cases) {
    list_ = list;
    column_.assign(list.size(), -1);
    floatColumns_ = doubleColumns_ = 0;
    int textBytes = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int kind = list[i].kind;
        if (kind == static_cast<int>(StorageKind::Float64)) {
            column_[i] = doubleColumns_++;
        } else if ((kind >= 0 && kind <= 3) || IsTextKind(kind)) {
            column_[i] = floatColumns_++;
            if (IsTextKind(kind)) textBytes += std::max<int>(list[i].width, 0) + 1;
        }
    }
    try {
        if (m_.Allocate(cases, floatColumns_, doubleColumns_, textBytes) != 1) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (column_[i] < 0) continue;
        if (list[i].kind == static_cast<int>(StorageKind::Float64))
            m_.DoubleCol(column_[i])[0] = static_cast<double>(i);
        else
            m_.Col(column_[i])[0] = static_cast<float>(i);
    }
    return true;
}

bool ExportCaseBlock::Read(DataSetFile& f, std::int32_t first, std::int32_t last, bool physical) {
    // The store reads no text of a width below 1 and says nothing of it.
    for (const VarInfo& v : list_) {
        if (!IsTextKind(v.kind) || v.width >= 1) continue;
        std::string name;
        GetVarName(f, v.number, name);
        ReportMessage(CFormat(kExportTextWidthMessage, name.c_str(), static_cast<int>(v.width)));
        return false;
    }
    m_.firstCase = first;
    m_.lastCase = last;
    if (floatColumns_ == 0 && doubleColumns_ == 0) return true;
    return GetBigMats(f, m_, list_, floatColumns_, doubleColumns_, physical) == 1;
}

float ExportCaseBlock::Float(int entry, int row) const {
    return m_.Col(column_[static_cast<std::size_t>(entry)])[row];
}

double ExportCaseBlock::Double(int entry, int row) const {
    return const_cast<CaseMatrix&>(m_).DoubleCol(column_[static_cast<std::size_t>(entry)])[row];
}

const char* ExportCaseBlock::Text(int entry, int row) const {
    const float offset = Float(entry, row);
    return m_.texts.data() + static_cast<std::size_t>(offset);
}

}  // namespace tb
