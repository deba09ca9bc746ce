// The text side of the ASCII import: the source file's bytes as stored texts (Windows-1252),
// its lines, the comma-separated record reader and the number reader. Everything works on the
// whole text held in memory; offsets are offsets into that text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

// One line: its start, its length with the line end, and without it.
struct AsciiLine {
    std::int64_t start = 0;
    std::int64_t length = 0;
    std::int64_t textLength = 0;
};

// The source as the import reads it.
struct AsciiSource {
    std::string text;      // Windows-1252 bytes
    bool wasUtf8 = false;  // converted from UTF-8 (a byte-order mark dropped)
    int unmappable = 0;    // characters without a Windows-1252 form, read as "?"
    std::int64_t fileBytes = 0;  // the file's size
    std::int64_t bytesRead = 0;  // bytes read before the load ended
    std::int64_t longRow = 0;    // the 1-based line that was too long (RowTooLong)
    // Marks dropped while composing from runs longer than a letter carries (kMostMarksInARow),
    // and the lines of the first few runs cut.
    std::int64_t marksDropped = 0;
    std::vector<std::int64_t> marksDroppedLines;
    // A UTF-8 file that composing changed: the file as written, one column per character (not
    // composed; a character without a Windows-1252 form as "?"), for fixed columns counted as
    // the file's writer counted them. The lines are those of `text`.
    std::string columnText;
    // The characters behind the "?"s of columnText that the code page lacks, by position, so
    // that a field cut from it can be composed (ComposedColumns).
    struct ColumnMark {
        std::uint32_t at = 0;
        char32_t cp = 0;
    };
    std::vector<ColumnMark> columnMarks;
};

// What the import can take: no more than a data set can hold. Rows longer than any case
// (every variable a widest field) and files larger than a data set are refused before they
// are read whole.
struct AsciiLimits {
    static constexpr int kMaxVariables = 32000;
    static constexpr int kMaxCases = 9999999;
    static constexpr std::int64_t kWidestField = 123;  // a 120-character text, quotes, comma
    std::int64_t maxSourceBytes = 2147483639;            // the largest data set's offsets
    std::int64_t maxRowBytes = kMaxVariables * kWidestField;
    int maxVariables = kMaxVariables;
};

enum class AsciiLoad { Ok, CannotOpen, TooLarge, RowTooLong, NoMemory };

// Reads the file in pieces, stopping at the first line longer than the limits allow. A file
// that is valid UTF-8 and holds a byte-order mark or a byte of 128 or more is converted to
// Windows-1252, composed first as typed text is (ComposedUtf8: a letter and an accent written
// apart become one letter; marks beyond a letter's limit dropped and counted), and kept as
// written too (columnText) when composing changed it; any other file is taken as Windows-1252.
AsciiLoad LoadAsciiSource(const std::filesystem::path& path, AsciiSource& out,
                          const AsciiLimits& limits = {});
// The conversion alone (exposed for tests): false when `bytes` is not valid UTF-8.
bool ConvertUtf8Source(std::string_view bytes, AsciiSource& out);
// A field cut from source.columnText (`columns` lies in it), composed on its own as the whole
// text is: the field itself when it holds nothing to compose, else the composed field in
// Windows-1252, held in `buffer`. Marks dropped from an overlong run are added to `dropped`.
// True when the field cut from source.columnText begins with a character that joins the one
// before it: the cut parts an accent written apart from its letter.
bool BeginsWithJoiningMark(const AsciiSource& source, std::string_view columns);
std::string_view ComposedColumns(const AsciiSource& source, std::string_view columns,
                                 std::string& buffer, std::int64_t* dropped = nullptr);

// The line at `pos`, moving `pos` past its line end; false at the end of the text.
bool NextAsciiLine(std::string_view text, std::int64_t& pos, AsciiLine& line);
// Where the last line that is not empty ends: the position after the last byte that is not a
// line end (0 for a text of line ends only). Blanks count: a line of blanks is a line.
std::int64_t AsciiTextEnd(std::string_view text);
// Lines from `start`: CR LF, LF and CR each end a line; a last line without a line end counts.
// At most `maxLines` (0: all).
std::vector<AsciiLine> ScanAsciiLines(std::string_view text, std::int64_t start,
                                      std::size_t maxLines = 0);
// True for a byte no text file holds: NUL and the other control bytes, tab, CR and LF apart.
bool IsNonTextByte(unsigned char c);

// 1 when the text holds a comma outside double quotation marks.
int HasCommaOutsideQuotes(std::string_view text);

// One field of a comma-separated record.
struct CsvField {
    std::string text;  // quotes removed, doubled quotes made single; unquoted: as written
    bool quoted = false;
};

// Reads comma-separated records (RFC 4180: a doubled quotation mark inside quotes is a quote;
// commas and line ends inside quotes belong to the text) out of a region of the text.
class CsvReader {
public:
    // `firstLine` is the 1-based line number of the region's first byte. A record keeps at
    // most `maxFields` fields (0: all); the others are only counted. With `blankIsRecord` a
    // line of blanks, and an empty line before the last line that is not empty, is a record of
    // one empty field; only the empty lines at the end are no records.
    CsvReader(std::string_view region, std::int64_t firstLine, std::size_t maxFields = 0,
              bool blankIsRecord = false);
    // The next record; false at the end. Blank lines that are no records are counted.
    bool Next(std::vector<CsvField>& fields);
    // Fields of the last record beyond `maxFields`.
    std::int64_t DroppedFields() const { return dropped_; }
    std::int64_t RecordLine() const { return recordLine_; }  // line where the record began
    std::int64_t BlankLines() const { return blankLines_; }
    std::int64_t FirstBlankLine() const { return firstBlank_; }
    std::size_t Position() const { return pos_; }
    const std::vector<std::int64_t>& BlankLineNumbers() const { return blanks_; }

private:
    bool AtLineEnd() const;
    void SkipLineEnd();
    void ReadField(CsvField& f);
    void SkipField();

    std::string_view s_;
    std::size_t maxFields_ = 0;
    bool blankIsRecord_ = false;
    std::int64_t dropped_ = 0;
    std::size_t textEnd_ = 0;  // AsciiTextEnd of the region, when blank lines are records
    std::size_t pos_ = 0;
    std::int64_t line_ = 1;
    std::int64_t recordLine_ = 0;
    std::int64_t blankLines_ = 0;
    std::int64_t firstBlank_ = 0;
    std::vector<std::int64_t> blanks_;  // the first few blank lines
};

// Fields of the first record in `region` (1 + commas outside quotation marks); 0 when the
// region holds no record. The fields are counted, not kept.
std::int64_t CountCommaFields(std::string_view region);

// A number as the import reads it: leading and trailing blanks, an optional sign, digits with
// an optional full stop, an optional exponent. Nothing else is a number ("inf", "1,5", "12a").
struct FieldNumber {
    enum class Kind { Blank, Number, NotNumber } kind = Kind::Blank;
    double value = 0;
    int decimals = 0;  // digits after the full stop, less the exponent (never below 0)
    bool whole = false;  // written as digits alone (with a sign or not): no full stop, no exponent
    // The number as written has more digits than a double variable holds (NeedsMoreDigits of
    // the digits written before any exponent, trailing zeros after the full stop not counted):
    // its value is not stored as written.
    bool moreDigits = false;
    // Of those, the ones whose double, printed with as many digits as were written, does not
    // give them back: only these lose digits.
    bool lostDigits = false;
};
FieldNumber ReadFieldNumber(std::string_view field);

// A missing mark of the programs data comes from, written unquoted: R's NA, and a number
// that is none or not finite as R, numpy, pandas, C and Java print it: NaN, nan, NAN, Inf,
// inf, INF, Infinity, infinity, INFINITY, each with or without a sign. Blanks around it are
// allowed. Among numbers it is a missing value, not a text; "Nan" or "nA" is a text.
bool IsMissingMark(std::string_view field);

}  // namespace tb
