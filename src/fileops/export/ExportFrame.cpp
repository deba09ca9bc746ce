#include "fileops/export/ExportFrame.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "datastore/BigMats.h"
#include "datastore/NameCache.h"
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

std::string ExportNumberText(double value, int decimals, int width, bool doublePrecision) {
    const int d = std::clamp(decimals, 0, 100);
    if (!doublePrecision && width < 8) return FormatFixed(value, d);
    return FormatNumber(value, d, width);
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
