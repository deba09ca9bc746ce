#include "fileops/export/ExportFrame.h"

#include <algorithm>
#include <cmath>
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

// "%.*f" without a sign on a value that rounds to zero ("-0.00" is "0.00").
std::string Fixed(double value, int decimals) {
    std::string s = FormatFixed(value, decimals);
    if (s.front() == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
    return s;
}

// Digits of a fixed text from its first non-zero one on.
int SignificantDigits(const std::string& fixed) {
    const std::size_t first = fixed.find_first_of("123456789");
    if (first == std::string::npos) return 0;
    return static_cast<int>(std::count_if(fixed.begin() + static_cast<std::ptrdiff_t>(first),
                                          fixed.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

int DecimalsOf(const std::string& fixed) {
    const std::size_t point = fixed.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(fixed.size() - point - 1);
}

// The exponent form with `digits` significant digits, the zeros that end them dropped
// ("2.98004e+10", "1e-05").
std::string TrimmedExponent(double value, int digits) {
    std::string s = FormatExponent(value, digits - 1);
    const std::size_t e = s.find('e');
    if (e == std::string::npos) return s;
    std::size_t end = e;
    while (end > 0 && s[end - 1] == '0') --end;
    if (end > 0 && s[end - 1] == '.') --end;
    return s.substr(0, end) + s.substr(e);
}

// The text reads back within half a unit of the `digits`-th significant digit of `reference`.
bool Keeps(const std::string& text, double reference, int digits) {
    const std::optional<double> x = ParseDouble(text);
    if (!x) return false;
    if (*x == reference) return true;
    if (reference == 0 || !std::isfinite(reference)) return false;
    const double unit =
        std::pow(10.0, std::floor(std::log10(std::fabs(reference))) - (digits - 1));
    return std::fabs(*x - reference) <= 0.5 * unit * (1 + 1e-9);
}

// Which variables lost digits, how many values and since which case.
std::string FewerDigitsNote(const std::map<int, ExportChanges::FewerDigits>& lost) {
    const auto cases = [](const ExportChanges::FewerDigits& v) {
        return v.values == 1 ? CFormat("case %d", static_cast<int>(v.firstCase))
                             : CFormat("first: case %d", static_cast<int>(v.firstCase));
    };
    if (lost.size() == 1) {
        const ExportChanges::FewerDigits& v = lost.begin()->second;
        return v.values == 1
                   ? CFormat("1 value of %s was written with fewer digits than the data set "
                             "holds, as many as its field takes (%s).",
                             v.name.c_str(), cases(v).c_str())
                   : CFormat("%lld values of %s were written with fewer digits than the data set "
                             "holds, as many as its field takes (%s).",
                             static_cast<long long>(v.values), v.name.c_str(), cases(v).c_str());
    }
    long long total = 0;
    for (const auto& [entry, v] : lost) total += v.values;
    std::string note = CFormat(
        "%lld values of %d variables were written with fewer digits than the data set holds, as "
        "many as their fields take: ",
        total, static_cast<int>(lost.size()));
    std::size_t shown = 0;
    for (const auto& [entry, v] : lost) {
        if (shown == kNamesShown) break;
        note += (shown++ > 0 ? ", " : "") + v.name +
                CFormat(" %lld (%s)", static_cast<long long>(v.values), cases(v).c_str());
    }
    if (shown < lost.size())
        note += CFormat(" and %d more", static_cast<int>(lost.size() - shown));
    return note + ".";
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

int ExportFieldWidth(const VarInfo& v, int decimals, float rangeMissing, int cap) {
    // A range end that is missing or not finite says nothing of the values' width.
    const auto missing = [&](float x) {
        return x == rangeMissing || IsMissing(x) || !std::isfinite(x);
    };
    if (cap > 0 && (missing(v.minimum) || missing(v.maximum))) return cap;
    return ExportWidth(v, decimals, rangeMissing, cap);
}

ExportNumber ExportNumberText(double value, int decimals, int width, bool doublePrecision) {
    const int d = std::clamp(decimals, 0, kMostDecimals);
    const auto fits = [width](const std::string& s) {
        return width >= 0 && s.size() <= static_cast<std::size_t>(width);
    };
    if (!std::isfinite(value)) {
        std::string text = FormatNumber(value, d, width);
        return {fits(text) ? std::move(text) : std::string()};
    }
    if (value == 0) value = 0.0;  // no sign on -0.0
    const int keep = doublePrecision ? kDoubleDigits : kFloatDigits;
    std::string want = Fixed(value, d);
    // A double is measured against itself; a float against its own decimals, which are what
    // its variable says it holds.
    const double reference = doublePrecision ? value : ParseDouble(want).value_or(value);
    const auto kept = [&](const std::string& text) { return Keeps(text, reference, keep); };
    if (doublePrecision && SignificantDigits(want) < keep && !kept(want)) {
        // The decimals round away digits the double holds: more of them, the zeros after
        // the variable's own decimals dropped. log10 may land one off near a power of ten.
        const int needed = keep - 1 - static_cast<int>(std::floor(std::log10(std::fabs(value))));
        for (int extra = 0; extra < 2; ++extra) {
            want = Fixed(value, std::clamp(needed + extra, d, kMostDecimals));
            if (SignificantDigits(want) >= keep) break;
        }
        while (DecimalsOf(want) > d && want.back() == '0') want.pop_back();
        if (want.back() == '.') want.pop_back();
    }
    if (fits(want)) return {want, !kept(want)};
    // Too wide: fewer decimals while the digits the variable keeps stay.
    std::string fallback;  // the most decimals that fit, not below the variable's own
    for (int k = DecimalsOf(want) - 1; k >= 0; --k) {
        std::string shorter = Fixed(value, k);
        if (!fits(shorter)) continue;
        if (SignificantDigits(shorter) >= keep || kept(shorter))
            return {shorter, !kept(shorter)};
        // Fewer decimals only lose more.
        if (k >= d) fallback = std::move(shorter);
        break;
    }
    std::string exponent = TrimmedExponent(value, keep);
    if (fits(exponent)) return {exponent, !kept(exponent)};
    if (!fallback.empty()) return {fallback, !kept(fallback)};
    return {};
}

ExportNumber ExportFieldNumber(double value, int fieldDecimals, int decimals, int width,
                               bool doublePrecision) {
    if (value == 0) value = 0.0;
    std::string text = std::isfinite(value) ? Fixed(value, std::clamp(fieldDecimals, 0, 99))
                                            : FormatNumber(value, 0, width);
    if (width < 0 || text.size() > static_cast<std::size_t>(width)) return {};
    if (!std::isfinite(value)) return {text};
    const double reference =
        doublePrecision
            ? value
            : ParseDouble(Fixed(value, std::clamp(decimals, 0, kMostDecimals))).value_or(value);
    const bool kept = Keeps(text, reference, doublePrecision ? kDoubleDigits : kFloatDigits);
    return {std::move(text), !kept};
}

void CountFewerDigits(ExportChanges& changes, DataSetFile& f, const VarInfo& v, int entry,
                      std::int32_t caseNumber) {
    const auto [it, added] = changes.fewerDigits.try_emplace(entry);
    if (added) {
        GetVarName(f, v.number, it->second.name);
        it->second.firstCase = caseNumber;
    }
    ++it->second.values;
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
    if (!note.empty() && changes.tooWide > 0) note += "\r\n";
    if (changes.tooWide == 1)
        note += "1 number was too wide for its field and was written as missing.";
    else if (changes.tooWide > 1)
        note += CFormat("%d numbers were too wide for their fields and were written as missing.",
                        changes.tooWide);
    if (!changes.fewerDigits.empty()) {
        if (!note.empty()) note += "\r\n";
        note += FewerDigitsNote(changes.fewerDigits);
    }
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
    message += "\r\n" + Utf8ToCp1252(path.string());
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
