/*
 * Turns the bytes of a text data file into Windows-1252 text and takes that text apart into lines,
 * comma-separated fields and numbers. LoadAsciiSource checks sizes and row lengths while reading,
 * then ConvertUtf8Source decodes the bytes; bytes it refuses become the text unchanged. When
 * composing accents alters the text, a second copy keeps one byte per written character, with a
 * sorted list of the characters behind its "?"s, and ComposedColumns uses both to rebuild a field
 * cut by position. The line scanner and CsvReader work on views, so the text must outlive them and
 * stay unmodified meanwhile.
 */
#include "fileops/import/AsciiText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <new>

#include "datastore/FileLayout.h"
#include "datastore/NumberDigits.h"
#include "platform/BinFile.h"
#include "platform/Text.h"
#include "platform/TypedText.h"

namespace tb {

namespace {

// Decodes one UTF-8 sequence at s[i]; 0 when it is not a valid, shortest-form sequence.
int Utf8Length(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    int n = 0;
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    // Lead bytes C0 and C1 could only spell characters below 0x80 in two bytes, so they are
    // refused here and the two-byte case needs no shortest-form test at the end.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is invalid. `cp` may already hold a partial
    // value on failure, so the return value decides whether it counts.
    if (i + static_cast<std::size_t>(n) > s.size()) return 0;
    for (int k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((c & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Refuses three- and four-byte forms of characters that fit in fewer bytes (E0 80 80 would
    // give 0), values past the last Unicode character, and surrogates.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Takes `cp` as a valid character without testing it; here it comes from text that Utf8Length has
// already accepted. U+0308 becomes CC 88.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Valid UTF-8 as Windows-1252, a character the code page lacks as '?' (counted in
// `unmappable`, and each passed to `lacking` with its offset in the result).
template <class Lacking>
std::string Utf8AsCp1252(std::string_view utf8, int& unmappable, Lacking lacking) {
    // Each character gives exactly one byte, so an offset in the result is also a count of
    // characters. The result never outgrows the input, which is why its size is reserved.
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const int n = Utf8Length(utf8, i, cp);
        const int b = cp < 0x80 ? static_cast<int>(cp) : UnicodeToCp1252(cp);
        if (b < 0) {
            // The count stops at the largest int, since overflowing a signed number is undefined.
            if (unmappable < std::numeric_limits<int>::max()) ++unmappable;
            // Called before the "?" is added, while the size is still the position that "?" will
            // take.
            lacking(text.size(), cp);
            text += '?';
        } else {
            text += static_cast<char>(b);
        }
        // Utf8Length gives 0 for an invalid byte; stepping at least one byte keeps the loop from
        // standing still.
        i += static_cast<std::size_t>(std::max(n, 1));
    }
    return text;
}

// The 1-based lines of byte offsets `at` (ascending): CR LF, LF and CR each end a line.
std::vector<std::int64_t> LinesAt(std::string_view text, const std::vector<std::size_t>& at) {
    std::vector<std::int64_t> lines;
    // `i` and `line` carry over from one offset to the next, so the text is walked once. An offset
    // smaller than the one before would be given the later line.
    std::int64_t line = 1;
    std::size_t i = 0;
    for (std::size_t offset : at) {
        for (; i < offset && i < text.size(); ++i) {
            const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
            if (text[i] == '\n' || (text[i] == '\r' && !crlf)) ++line;
        }
        // Several offsets on one line give a single entry.
        if (lines.empty() || lines.back() != line) lines.push_back(line);
    }
    return lines;
}

// The first of source.columnMarks at or after the start of `columns`, a field cut from
// source.columnText, and that start in `from`; end() when the field lies elsewhere or is empty.
std::vector<AsciiSource::ColumnMark>::const_iterator FirstMarkIn(const AsciiSource& source,
                                                                 std::string_view columns,
                                                                 std::size_t& from) {
    const std::string& all = source.columnText;
    const auto& marks = source.columnMarks;
    // std::less orders pointers into unrelated buffers too, where the built-in < promises nothing;
    // `columns` may come from another text.
    const std::less<const char*> before;
    if (columns.empty() || before(columns.data(), all.data()) ||
        before(all.data() + all.size(), columns.data() + columns.size()))
        return marks.end();
    // Set only once the field is known to lie in columnText; the early return leaves `from` as it
    // was.
    from = static_cast<std::size_t>(columns.data() - all.data());
    // The binary search needs the marks in ascending order, as ConvertUtf8Source appends them. The
    // mark found may lie past the field's end, so callers compare its position themselves.
    return std::lower_bound(
        marks.begin(), marks.end(), from,
        [](const AsciiSource::ColumnMark& m, std::size_t at) { return m.at < at; });
}

// True when `value`, printed with as many significant digits as `mantissa` holds (its
// leading zeros and the zeros that end it not counted), gives back those digits: the double
// read from the mantissa and `exponent` keeps the number as written (pandas' shortest floats,
// numpy's "%.18e"). Exact: std::to_chars prints the double's own digits, correctly rounded.
bool GivesBackDigits(std::string_view mantissa, long exponent, double value) {
    // The written number is 0.d1d2... times 10^point, d1 its first digit other than 0.
    std::string written;
    // For "0.00120" the first 0 raises and lowers `point`, the two zeros after the stop bring it
    // to -2, and the digits end as "12": 0.12 times 10^-2.
    long point = 0;
    bool before = true;
    for (char c : mantissa) {
        if (c == '.') {
            before = false;
            continue;
        }
        if (before) ++point;
        if (written.empty() && c == '0') {
            --point;
            continue;
        }
        written += c;
    }
    while (!written.empty() && written.back() == '0') written.pop_back();
    if (written.empty()) return true;  // zero
    // With the exponent written, in the form d1.d2... the power of ten is one less.
    const long writtenExponent = point + exponent - 1;
    // Scientific precision counts the digits after the first, so one less than the written digits
    // prints just as many.
    const int precision = static_cast<int>(written.size()) - 1;
    std::string printed(written.size() + 32, '\0');
    const auto [end, ec] = std::to_chars(printed.data(), printed.data() + printed.size(),
                                         std::fabs(value), std::chars_format::scientific,
                                         precision);
    if (ec != std::errc()) return false;
    const std::string_view p(printed.data(), static_cast<std::size_t>(end - printed.data()));
    const std::size_t e = p.find('e');
    if (e == std::string_view::npos) return false;
    std::string digitsPrinted;
    for (char c : p.substr(0, e))
        if (c != '.') digitsPrinted += c;
    while (digitsPrinted.size() > 1 && digitsPrinted.back() == '0') digitsPrinted.pop_back();
    long printedExponent = 0;
    const std::string_view ex = p.substr(e + 1);
    // std::from_chars reads a minus sign but not a plus, so the plus of "e+15" is stepped over.
    const char* from = ex.data() + (ex.front() == '+' ? 1 : 0);
    std::from_chars(from, ex.data() + ex.size(), printedExponent);
    // Rounding can change the digits or the exponent, so both must agree. "9007199254740993" is
    // read as the double 9007199254740992, whose 16 printed digits end in 2, so the answer is
    // false.
    return digitsPrinted == written && printedExponent == writtenExponent;
}

}  // namespace

bool BeginsWithJoiningMark(const AsciiSource& source, std::string_view columns) {
    std::size_t from = 0;
    const auto mark = FirstMarkIn(source, columns, from);
    // The test goes through columnMarks, not the byte: a question mark really written in the file
    // has no entry there and is not taken for an accent.
    return mark != source.columnMarks.end() && mark->at == from && JoinsTheOneBefore(mark->cp);
}

std::string_view ComposedColumns(const AsciiSource& source, std::string_view columns,
                                 std::string& buffer, std::int64_t* dropped) {
    std::size_t from = 0;
    const auto& marks = source.columnMarks;
    auto mark = FirstMarkIn(source, columns, from);
    // The first mark found may belong to a later field; then this one is returned as it stands and
    // `buffer` is untouched. Otherwise the result views `buffer` and lasts only until that string
    // is changed.
    if (mark == marks.end() || mark->at >= from + columns.size()) return columns;
    std::string utf8;
    utf8.reserve(columns.size() * 2);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Mark positions count from the start of columnText and `i` from the start of the field.
        // With a field "e?" starting at 10 and a mark U+0308 at 11, the "?" is replaced by the
        // accent at i = 1, so that composing can join it to the "e".
        if (mark != marks.end() && mark->at == from + i) {
            AppendUtf8(utf8, mark->cp);
            ++mark;
        } else {
            AppendCp1252AsUtf8(utf8, columns.substr(i, 1));
        }
    }
    DroppedMarks cut;
    const std::string composed = ComposedUtf8(utf8, &cut);
    // Added, not assigned, so a caller can total the marks over many fields.
    if (dropped) *dropped += cut.count;
    int unmappable = 0;
    buffer = Utf8AsCp1252(composed, unmappable, [](std::size_t, char32_t) {});
    return buffer;
}

bool ConvertUtf8Source(std::string_view bytes, AsciiSource& out) {
    const bool bom = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (bom) bytes.remove_prefix(3);
    // The whole input is checked before `out` is touched, so a false result leaves `out` as it
    // was. This also makes sure that the conversions below meet only valid sequences.
    bool wide = false;
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const int n = Utf8Length(bytes, i, cp);
        if (n == 0) return false;
        if (n > 1) wide = true;
        i += static_cast<std::size_t>(n);
    }
    // Plain ASCII without a byte-order mark is not reported as UTF-8: its bytes are the same in
    // both encodings.
    out.wasUtf8 = bom || wide;
    out.unmappable = 0;
    out.marksDropped = 0;
    out.marksDroppedLines.clear();
    out.columnText.clear();
    out.columnMarks.clear();
    if (!wide) {
        out.text.assign(bytes);
        return true;
    }
    // An accent written as a character of its own joins its letter first, as in typed text:
    // "e" + U+0308 is the code page's letter, not "e?".
    std::string composed;
    // `written` keeps the view of the bytes as they came, while `bytes` may move on to `composed`.
    // That string is declared outside the block because `bytes` still views it afterwards.
    const std::string_view written = bytes;
    if (!IsComposedUtf8(bytes)) {
        DroppedMarks dropped;
        composed = ComposedUtf8(bytes, &dropped);
        out.marksDropped = dropped.count;
        // The lines are looked up in the uncomposed text, which the offsets of the dropped marks
        // refer to.
        out.marksDroppedLines = LinesAt(written, dropped.at);
        bytes = composed;
    }
    int unmappable = 0;
    out.text = Utf8AsCp1252(bytes, unmappable, [](std::size_t, char32_t) {});
    out.unmappable = unmappable;
    // Fixed columns may count the characters as written: the file is kept so too, with what
    // its "?"s stand for. Only positions a data set's offsets hold are kept.
    if (!composed.empty() && composed != written &&
        written.size() <= std::numeric_limits<std::uint32_t>::max()) {
        // A count of its own, so that out.unmappable stays that of the composed text; here each
        // accent written apart may add another "?".
        int lacking = 0;
        out.columnText = Utf8AsCp1252(written, lacking, [&](std::size_t at, char32_t cp) {
            // Characters are converted in order, so positions are appended ascending, as
            // FirstMarkIn's search requires. The cast loses nothing: columnText is no longer than
            // `written`, whose size was just checked to fit 32 bits.
            out.columnMarks.push_back({static_cast<std::uint32_t>(at), cp});
        });
    }
    return true;
}

AsciiLoad LoadAsciiSource(const std::filesystem::path& path, AsciiSource& out,
                          const AsciiLimits& limits) {
    out = AsciiSource{};
    BinFile file;
    if (!file.Open(path, BinFile::Mode::Read)) return AsciiLoad::CannotOpen;
    const std::int64_t size = file.Size();
    if (size < 0) return AsciiLoad::CannotOpen;
    // Stored before the size test, so a refused file still reports its size.
    out.fileBytes = size;
    if (size > limits.maxSourceBytes) return AsciiLoad::TooLarge;
    // Read in pieces so that a row no case can hold stops the reading early, whatever the
    // file's size: a file of one endless line is refused after a few megabytes.
    constexpr std::size_t kPiece = 64 * 1024;
    std::int64_t rowLength = 0, line = 1;
    try {
        std::string bytes;
        while (static_cast<std::int64_t>(bytes.size()) < size) {
            const std::size_t at = bytes.size();
            const auto n = static_cast<std::size_t>(
                std::min<std::int64_t>(kPiece, size - static_cast<std::int64_t>(at)));
            // Pieces are appended to one string, so the check below can look back across a piece's
            // edge. Growing it may throw, which the handler below turns into NoMemory.
            bytes.resize(at + n);
            if (!file.ReadAt(static_cast<std::int64_t>(at), bytes.data() + at, n)) {
                out.bytesRead = static_cast<std::int64_t>(at);
                return AsciiLoad::CannotOpen;
            }
            out.bytesRead = static_cast<std::int64_t>(at + n);
            for (std::size_t i = at; i < at + n; ++i) {
                const char c = bytes[i];
                if (c == '\n' || c == '\r') {
                    // CR LF ends one line.
                    if (!(c == '\n' && i > 0 && bytes[i - 1] == '\r')) ++line;
                    // The count runs on over piece edges and starts again only at a line end. Line
                    // ends are not part of it, and a row of exactly maxRowBytes passes.
                    rowLength = 0;
                } else if (++rowLength > limits.maxRowBytes) {
                    out.longRow = line;
                    return AsciiLoad::RowTooLong;
                }
            }
        }
        // The bytes are moved only after the conversion has refused them, which leaves the rest of
        // `out` at its reset values.
        if (!ConvertUtf8Source(bytes, out)) out.text = std::move(bytes);
    } catch (const std::bad_alloc&) {
        // Resetting `out` frees half-built texts; the byte count is saved first because the reset
        // would clear it.
        const std::int64_t read = out.bytesRead;
        out = AsciiSource{};
        out.fileBytes = size;
        out.bytesRead = read;
        return AsciiLoad::NoMemory;
    }
    return AsciiLoad::Ok;
}

bool NextAsciiLine(std::string_view text, std::int64_t& pos, AsciiLine& line) {
    auto i = static_cast<std::size_t>(std::max<std::int64_t>(pos, 0));
    // At the end `pos` is not moved. A final line end opens no further line: "a\n" holds one.
    if (i >= text.size()) return false;
    line.start = static_cast<std::int64_t>(i);
    std::size_t j = i;
    while (j < text.size() && text[j] != '\r' && text[j] != '\n') ++j;
    line.textLength = static_cast<std::int64_t>(j - i);
    if (j < text.size()) {
        // For "ab\r\ncd" from 0, textLength is 2, length is 4 and `pos` moves to 4.
        if (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n')
            j += 2;
        else
            ++j;
    }
    line.length = static_cast<std::int64_t>(j - i);
    pos = static_cast<std::int64_t>(j);
    return true;
}

std::vector<AsciiLine> ScanAsciiLines(std::string_view text, std::int64_t start,
                                      std::size_t maxLines) {
    std::vector<AsciiLine> lines;
    std::int64_t pos = start;
    AsciiLine line;
    while ((maxLines == 0 || lines.size() < maxLines) && NextAsciiLine(text, pos, line))
        lines.push_back(line);
    return lines;
}

bool IsNonTextByte(unsigned char c) {
    // Bytes from 128 up pass, since Windows-1252 places letters and signs there.
    return (c < 32 && c != '\t' && c != '\r' && c != '\n') || c == 127;
}

int HasCommaOutsideQuotes(std::string_view text) {
    bool inside = false;
    for (char c : text) {
        if (c == '"')
            inside = !inside;
        else if (c == ',' && !inside)
            return 1;
    }
    return 0;
}

CsvReader::CsvReader(std::string_view region, std::int64_t firstLine, std::size_t maxFields,
                     bool blankIsRecord)
    : s_(region),
      maxFields_(maxFields),
      blankIsRecord_(blankIsRecord),
      textEnd_(blankIsRecord ? static_cast<std::size_t>(AsciiTextEnd(region)) : 0),
      line_(firstLine) {}

std::int64_t AsciiTextEnd(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
    return static_cast<std::int64_t>(end);
}

// A skipped field goes through the same reader as a kept one, so that quoted commas and line ends
// inside it neither end it early nor upset the line count.
void CsvReader::SkipField() {
    CsvField f;
    ReadField(f);
}

bool CsvReader::AtLineEnd() const {
    return pos_ < s_.size() && (s_[pos_] == '\r' || s_[pos_] == '\n');
}

void CsvReader::SkipLineEnd() {
    // Next comes here at the region's end when a last line of blanks has no line end; there is
    // nothing to skip and no line to count.
    if (pos_ >= s_.size()) return;
    if (s_[pos_] == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
}

// Leaves pos_ on a comma, on a line end or at the region's end, never past it; Next decides from
// that byte whether the record goes on. Without a closing quotation mark, a quoted field runs to
// the region's end.
void CsvReader::ReadField(CsvField& f) {
    f.text.clear();
    f.quoted = false;
    while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
    std::size_t from = pos_;
    if (pos_ < s_.size() && s_[pos_] == '"') {
        f.quoted = true;
        ++pos_;
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '"') {
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '"') {
                    f.text += '"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            // The CR of a CR LF is not counted here because its LF, read next, is; line_ thus
            // stays right for records after a quoted line end.
            if (c == '\n' || (c == '\r' && (pos_ + 1 >= s_.size() || s_[pos_ + 1] != '\n')))
                ++line_;
            f.text += c;
            ++pos_;
        }
        // Text after the closing mark is added to the field: "ab"cd gives abcd.
        from = pos_;
    }
    // Unquoted text, or what follows a closing quotation mark, up to the field's end.
    while (pos_ < s_.size() && s_[pos_] != ',' && s_[pos_] != '\r' && s_[pos_] != '\n') ++pos_;
    std::string_view rest = s_.substr(from, pos_ - from);
    f.text.append(TrimBlanks(rest));
}

bool CsvReader::Next(std::vector<CsvField>& fields) {
    fields.clear();
    while (true) {
        // Looks ahead with `j` and leaves pos_ alone, because the blanks may open a record's first
        // field.
        std::size_t j = pos_;
        while (j < s_.size() && IsBlank(s_[j])) ++j;
        const bool atEnd = j >= s_.size();
        if (!atEnd && s_[j] != '\r' && s_[j] != '\n') break;
        // textEnd_ parts empty lines between records from those at the end. In "1\n\n2\n\n" it is
        // 4: the empty line at 2 is a record, the one at 5 is only counted as blank.
        if (blankIsRecord_ && pos_ < textEnd_) {
            // A line of blanks, or an empty line before the last line that is not empty, is a
            // record of one empty field: a case of missing values.
            recordLine_ = line_;
            dropped_ = 0;
            fields.emplace_back();
            pos_ = j;
            SkipLineEnd();
            return true;
        }
        if (atEnd) {
            // Trailing blanks are passed over, so Position() gives the region's end.
            pos_ = s_.size();
            return false;
        }
        ++blankLines_;
        // Only the first three line numbers are kept, while blankLines_ counts on.
        if (blanks_.size() < 3) blanks_.push_back(line_);
        if (firstBlank_ == 0) firstBlank_ = line_;
        pos_ = j;
        SkipLineEnd();
    }
    // Taken before the fields are read, since a quoted field may hold line ends and move line_ on.
    recordLine_ = line_;
    dropped_ = 0;
    while (true) {
        if (maxFields_ == 0 || fields.size() < maxFields_) {
            fields.emplace_back();
            ReadField(fields.back());
        } else {
            SkipField();
            ++dropped_;
        }
        // A comma promises another field even when nothing follows: "1," gives two, the second
        // empty.
        if (pos_ < s_.size() && s_[pos_] == ',') {
            ++pos_;
            continue;
        }
        if (AtLineEnd()) SkipLineEnd();
        return true;
    }
}

std::int64_t CountCommaFields(std::string_view region) {
    // One field is kept and the others are counted as dropped: "a,b,c" gives 1 + 2. Blank lines
    // ahead of the first record are passed over.
    CsvReader reader(region, 1, 1);
    std::vector<CsvField> fields;
    return reader.Next(fields) ? static_cast<std::int64_t>(fields.size()) + reader.DroppedFields()
                               : 0;
}

FieldNumber ReadFieldNumber(std::string_view field) {
    FieldNumber out;
    field = TrimBlanks(field);
    if (field.empty()) return out;
    // Set ahead of the checks, so that each early return below reports a text that is not a
    // number.
    out.kind = FieldNumber::Kind::NotNumber;
    std::size_t i = 0;
    bool negative = false;
    // The sign is read by hand because std::from_chars takes no plus. Only one is accepted: in
    // "+-5" no digit follows the first sign and the field is refused.
    if (field[i] == '+' || field[i] == '-') negative = field[i++] == '-';
    const std::size_t body = i;
    std::size_t digits = 0, fraction = 0;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') ++i, ++digits;
    if (i < field.size() && field[i] == '.') {
        ++i;
        while (i < field.size() && field[i] >= '0' && field[i] <= '9') ++i, ++fraction;
    }
    // ".5" and "5." are numbers; a sign or a full stop alone is not.
    if (digits + fraction == 0) return out;
    const std::size_t mantissaEnd = i;
    long exponent = 0;
    if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
        std::size_t k = i + 1;
        bool expNegative = false;
        if (k < field.size() && (field[k] == '+' || field[k] == '-'))
            expNegative = field[k++] == '-';
        const std::size_t expDigits = k;
        // Six digits at most keep `exponent` from overflowing. A seventh stays unread, and the
        // test for leftover characters then refuses the field.
        while (k < field.size() && field[k] >= '0' && field[k] <= '9' && k - expDigits < 6)
            exponent = exponent * 10 + (field[k++] - '0');
        if (k == expDigits) return out;
        if (expNegative) exponent = -exponent;
        i = k;
    }
    if (i != field.size()) return out;
    double value = 0;
    const char* first = field.data() + body;
    // The scan above has already settled the form, which keeps out the "inf" and "nan" that
    // std::from_chars would accept. A value beyond a double's range, such as 1e999, is refused
    // here.
    const auto [end, ec] = std::from_chars(first, field.data() + field.size(), value);
    if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(value))
        return out;
    out.kind = FieldNumber::Kind::Number;
    out.value = negative ? -value : value;
    if (out.value == 0) out.value = 0;  // "-0" is 0
    // "1.25e-3" has 2 digits after the stop and exponent -3, giving 5 decimals (0.00125); "1.5e3"
    // would give -2 and is held at 0.
    out.decimals = static_cast<int>(std::max<long>(0, static_cast<long>(fraction) - exponent));
    // "5." has no digits after the stop, so the last character of the mantissa is looked at as
    // well.
    out.whole = fraction == 0 && mantissaEnd == i && field[mantissaEnd - 1] != '.';
    // A double gives back every number written with up to 15 digits (zeros that end a
    // fraction say nothing): only longer ones are asked, cheaply skipped on most fields.
    std::size_t shown = fraction;
    while (shown > 0 && field[mantissaEnd - fraction + shown - 1] == '0') --shown;
    // `digits` counts leading zeros too, so this test may let through a number that needs no
    // check, but it never skips one that does.
    if (digits + shown > static_cast<std::size_t>(kDoubleDigits)) {
        double mantissa = value;
        // `shown` counts digits of the mantissa, so NeedsMoreDigits must be given the mantissa's
        // own value, without the exponent.
        if (mantissaEnd != i) std::from_chars(first, field.data() + mantissaEnd, mantissa);
        out.moreDigits = NeedsMoreDigits(mantissa, static_cast<int>(shown),
                                         static_cast<int>(StorageKind::Float64));
        out.lostDigits = !GivesBackDigits(field.substr(body, mantissaEnd - body), exponent, value);
    }
    return out;
}

bool IsMissingMark(std::string_view field) {
    // Every numeric field is asked: a first letter that begins no mark answers at once.
    std::size_t first = 0;
    while (first < field.size() && IsBlank(field[first])) ++first;
    if (first < field.size() && (field[first] == '+' || field[first] == '-')) ++first;
    if (first >= field.size()) return false;
    const char c = field[first];
    // Must cover the first letter of every mark compared below; a new mark starting with another
    // letter would never be reached without being added here.
    if (c != 'N' && c != 'n' && c != 'I' && c != 'i') return false;
    field = TrimBlanks(field);
    // Compared before a sign is removed, so "-NA" is not a mark while "-Inf" is.
    if (field == "NA") return true;
    if (!field.empty() && (field[0] == '+' || field[0] == '-')) field.remove_prefix(1);
    for (std::string_view mark : {"NaN", "nan", "NAN", "Inf", "inf", "INF", "Infinity",
                                  "infinity", "INFINITY"})
        if (field == mark) return true;
    return false;
}

}  // namespace tb
