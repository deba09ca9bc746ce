// What the export writers share: progress in phases, the missing-value and width rules, the
// number text of the text-like formats, buffered output into the new file and the case block
// through which the writers read every case in logical order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"
#include "platform/BinFile.h"
#include "platform/Progress.h"
#include "platform/ReplaceFile.h"

namespace tb {

inline constexpr const char* kExportMemoryMessage = "Not enough memory to hold case data.";
inline constexpr int kExportBlockCases = 30;
// A text or date variable whose width is below 1 (its name, its width): no value of it can be
// read.
inline constexpr const char* kExportTextWidthMessage =
    "Variable %s has a text width of %d characters -- file may be damaged. Nothing was exported.";

// A long export's progress: each phase has a caption and a text, steps are fractions 0..1.
// A null sink shows nothing and is never cancelled.
class ExportProgress {
public:
    explicit ExportProgress(ProgressSink* sink) : sink_(sink) {}
    void Start(std::string_view caption, std::string_view text);
    // True when the user asked to cancel.
    bool Step(double fraction);
    void Finish();

private:
    ProgressSink* sink_;
    bool running_ = false;
};

// A value is missing when it is the store's missing value or the header's missing code.
bool IsExportMissing(double value, float missingCode);
// The header's missing code as the writers compare it.
float HeaderMissingCode(const DataSetFile& f);
// What marks a missing minimum or maximum for the width rule: the store's missing value, or
// the header's code in an old-version data set.
float RangeMissingMark(const DataSetFile& f);

// The field width of a numeric variable with `decimals` decimals: digits of the larger of
// the minimum and maximum, the decimals, a sign and a point; capped at `cap` (0 = no cap).
int ExportWidth(const VarInfo& v, int decimals, float rangeMissing, int cap);

// The digits before the point and the sign that every value of the variable's range takes at
// `decimals` decimals: a range end's text may carry into one more digit (9.996 is "10.00"),
// and a double's range is kept as the 32-bit float nearest to it, which may lie below the
// value it stands for (1e12 is kept as 999999995904), so its ends are widened to the most
// they may stand for. At least ExportWidth's digits and sign.
int ExportWholeWidth(const VarInfo& v, int decimals, float rangeMissing);

// The field of a numeric variable in the dBase and fixed-field files: room for every value of
// its range at its decimals (ExportWholeWidth, the decimals and the point), capped; the cap
// itself when the minimum or the maximum is missing, since nothing then bounds the values (a
// field of one digit would lose them all).
int ExportFieldWidth(const VarInfo& v, int decimals, float rangeMissing, int cap);

// A number's text in its field, and whether it lost digits the data set holds.
struct ExportNumber {
    std::string text;          // empty: no form of the value fits the field
    bool fewerDigits = false;  // see ExportNumberText
};

// Room for any number text the exports make: the widest double in fixed form with the most
// decimals a variable takes.
inline constexpr int kExportNumberRoom = 448;

// A number's text made in place, as the writers put it into their lines.
struct NumberChars {
    char text[kExportNumberRoom];
    int size = 0;  // 0: no form of the value fits the field
    bool fewerDigits = false;
    std::string_view View(int n) const { return {text, static_cast<std::size_t>(n)}; }
    std::string_view View() const { return View(size); }
    void Set(std::string_view t) {
        size = static_cast<int>(std::min<std::size_t>(t.size(), kExportNumberRoom));
        std::copy_n(t.data(), size, text);
    }
};

// A value of a variable with `decimals` decimals as the fixed-field file writes it, in a field
// of `width` characters: "%.*f" with the decimals; a double whose decimals round away digits
// it holds takes more decimals, up to the 15 significant digits a double keeps (zeros beyond
// the decimals dropped), as the worksheet and portable files keep them. A text too wide for
// the field loses decimals while it keeps the digits its variable keeps (15 for a double, 7
// for a float), then takes the exponent form with those digits (zeros at its end dropped),
// and, for a double, at last as many decimals as fit down to its own. No text when none of
// these fits. The form is chosen from the value's digits and made once (a second time only
// for a value too wide for its field).
// fewerDigits: the text leaves out a non-zero digit of those its variable keeps: of the
// stored value's 15 significant digits for a double, of the 7 of its text at its decimals for
// a float. Digits are compared, never a text read back.
void FormatExportNumber(NumberChars& out, double value, int decimals, int width,
                        bool doublePrecision);
ExportNumber ExportNumberText(double value, int decimals, int width, bool doublePrecision);

// A dBase number field: exactly the descriptor's `fieldDecimals` decimals, so that the
// descriptor describes every field, or no text when that is too wide. fewerDigits as above,
// a float compared with its text at its variable's own `decimals`.
void FormatFieldNumber(NumberChars& out, double value, int fieldDecimals, int decimals,
                       int width, bool doublePrecision);
ExportNumber ExportFieldNumber(double value, int fieldDecimals, int decimals, int width,
                               bool doublePrecision);

// A double in the comma-separated file, which has no fields: the shortest text that reads
// back as the same double, in fixed form with at least the variable's decimals while that is
// at most `room` characters, else in the exponent form ("1e-300", "1.7976931348623157e+308").
// It never loses a digit.
void FormatCsvDouble(NumberChars& out, double value, int decimals, int room);
std::string ExportCsvDoubleText(double value, int decimals, int room);

// What an export had to change so that other programs read its file: numbers too wide for
// their field (written as missing) or written with fewer digits than the data set holds, texts
// whose tabs and line breaks became spaces and, in the portable file, texts whose accented
// letters became plain ones.
// The formats' designed losses are counted with them: open-ended text variables (left out, or
// in the portable file written as "dropped"), multiple-response variables (no values in any
// export), and in the worksheet dates before 1900 and short-form cells that keep fewer digits
// than their decimals.
struct ExportChanges {
    std::vector<std::string> leftOut;  // names of the open-ended texts not in the file
    std::vector<std::string> dropped;  // names of those written as "dropped" in every case
    int textsChanged = 0;
    int multiResponse = 0;
    int earlyDates = 0;
    int shortCells = 0;
    int plainLetters = 0;  // texts whose accented letters the portable file wrote plain
    // Values of one variable the export changed, how many and since which case.
    struct ByVariable {
        std::string name;
        std::int64_t values = 0;
        std::int32_t firstCase = 0;
    };
    // By the variable's place in the writer's list (entries without values are not counted):
    // numbers too wide for their field in every form, written as missing, and numbers written
    // with fewer digits than the data set holds (ExportNumber::fewerDigits).
    std::vector<ByVariable> tooWide;
    std::vector<ByVariable> fewerDigits;
    // The file gives its numbers fields (dBase, fixed fields): a number with fewer digits has
    // as many as its field takes.
    bool fields = true;
};
// Counts a value of list entry `entry` (variable `v`) in logical case `caseNumber`, too wide
// for its field or written with fewer digits than the data set holds.
void CountTooWide(ExportChanges& changes, DataSetFile& f, const VarInfo& v, int entry,
                  std::int32_t caseNumber);
void CountFewerDigits(ExportChanges& changes, DataSetFile& f, const VarInfo& v, int entry,
                      std::int32_t caseNumber);
// The note on them for the closing message ("" when nothing changed).
std::string ExportChangesNote(const ExportChanges& changes);
// `message` with the note after a blank line.
std::string WithChangesNote(std::string message, const ExportChanges& changes);
// An export's "Unable to create" message followed by the file and why it could not be made
// (the cause the system reported), so that the user knows what to change before trying again.
std::string CreateFailureText(std::string message, const std::filesystem::path& path,
                              const FileError& error);
// `text` with every tab, CR and LF as a space; counts the text once when it changed.
std::string SpacedControls(std::string_view text, ExportChanges& changes);

// Buffered writing into the new file from offset 0; the first failed write is kept.
class ExportOutput {
public:
    explicit ExportOutput(BinFile& file) : file_(file) {}
    void Write(std::string_view bytes);
    void Write(std::span<const std::uint8_t> bytes);
    bool Flush();
    bool Ok() const { return ok_; }
    std::int64_t Position() const { return pos_ + static_cast<std::int64_t>(buffer_.size()); }

private:
    BinFile& file_;
    std::int64_t pos_ = 0;
    std::vector<std::uint8_t> buffer_;
    bool ok_ = true;
};

// The values of a variable list, read a block of cases at a time. Kinds 0-3 are floats, 4
// doubles, 7 and 8 texts; other kinds have no column.
class ExportCaseBlock {
public:
    // Lays out columns for `cases` cases per block; false when memory runs out.
    bool Allocate(std::span<const VarInfo> list, int cases);
    // Reads logical cases first ... last (at most the block size); false after the store's
    // own message, or after kExportTextWidthMessage for a text or date variable of width
    // below 1.
    bool Read(DataSetFile& f, std::int32_t first, std::int32_t last, bool physical);
    // Row 1 is case `first` of the last read.
    float Float(int entry, int row) const;
    double Double(int entry, int row) const;
    const char* Text(int entry, int row) const;

private:
    CaseMatrix m_;
    std::span<const VarInfo> list_;
    std::vector<int> column_;  // per entry: its float or double column, -1 for none
    int floatColumns_ = 0;
    int doubleColumns_ = 0;
};

}  // namespace tb
