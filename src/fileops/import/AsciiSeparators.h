// Which character divides the fields of a text file's lines, for the import's Step 1. The
// import reads commas and fixed columns only; a file written with semicolons (a spreadsheet
// set for decimal commas) or tabs between its fields, or one column of numbers written with
// decimal commas, is named, with how to save it again, so that no type is proposed that would
// cut its fields wrong.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb {

// DecimalComma: no separator; one number a line under a names line, written with a decimal
// comma, which a comma-separated reading would cut in two.
enum class FieldSeparator { None, Comma, Semicolon, Tab, DecimalComma };

namespace asciimsg {
// Step 1, under the types, and again in a box when Next finds no type chosen.
inline constexpr const char* kSemicolonFile =
    "The fields of this file are separated by semicolons (;).  Tabulor reads fields separated "
    "by commas, or in fixed columns: save the file again from the spreadsheet as "
    "comma-separated values, with a full stop (.) as the decimal mark, and import that file.";
inline constexpr const char* kTabFile =
    "The fields of this file are separated by tabs.  Tabulor reads fields separated by commas, "
    "or in fixed columns: save the file again from the spreadsheet as comma-separated values, "
    "with a full stop (.) as the decimal mark, and import that file.";
// After either, where the file's numbers are written with decimal commas.
inline constexpr const char* kFullStopAdvice =
    "  Its numbers are written with a decimal comma (3,5): a spreadsheet writes a full stop "
    "instead when its language setting (locale) is one that uses it, such as English; change "
    "that setting before you save the file.";
inline constexpr const char* kDecimalCommaFile =
    "The numbers of this file are written with a decimal comma (3,5), one to a line.  Tabulor "
    "reads a full stop (.) as the decimal mark, and read as comma-separated values each number "
    "would be cut in two at its comma: save the file again from the spreadsheet with its "
    "language setting (locale) set to one that writes a full stop, such as English, and import "
    "that file.  If the commas do divide the fields, choose Comma-Separated.";
inline constexpr const char* kSemicolonCaption = "Fields Separated by Semicolons";
inline constexpr const char* kTabCaption = "Fields Separated by Tabs";
inline constexpr const char* kDecimalCommaCaption = "Numbers Written with Decimal Commas";
// Step 1, under the types, for a comma file whose quoted fields are such numbers: the type is
// proposed all the same.
inline constexpr const char* kQuotedDecimalCommas =
    "Some fields of this file are numbers written with a decimal comma in quotation marks "
    "(\"3,5\"), which Tabulor imports as texts, as every field in quotation marks.  To import "
    "them as numbers, save the file again from the spreadsheet with its language setting "
    "(locale) set to one that writes a full stop (.) as the decimal mark, such as English, and "
    "import that file.";
// Step 3, under the ruler, when a row shown holds a tab.
inline constexpr const char* kTabMarkNote = "Each \xBB in the rows is a tab: it takes one column.";
}  // namespace asciimsg

// How Step 3 shows a tab of a row under the ruler: one column, as the column list counts it.
inline constexpr char kRulerTabMark = '\xBB';

// The fields of `line` between `separator`s outside double quotation marks (as written,
// quotation marks kept).
std::vector<std::string_view> SplitOutsideQuotes(std::string_view line, char separator);

// "3,385", "-44,5": one comma between digits, and a number as the import reads it once the
// comma is a full stop. Blanks around it are allowed.
bool IsDecimalCommaNumber(std::string_view field);

// The separator of the lines (Step 1's first lines), blank lines passed over. By the counts:
// among comma, semicolon and tab, those found outside quotation marks in every line from the
// first line holding any of them (a title above the data is passed over). Of these, the one
// that gives every line the same number of fields, then the one whose fields hold more numbers
// (a decimal comma counts between semicolons or tabs), then the one with fewer fields that are
// no numbers, then comma before semicolon before tab. Where the counts give a comma or none,
// the commas may be decimal marks: a semicolon (or tab) in every line from the first holding
// one, below fewer title lines that hold no comma between digits, with every comma inside a
// number, gives the semicolon (tab); a first line of one name over lines of one number each,
// some written with a decimal comma, gives DecimalComma. None when nothing else fits.
FieldSeparator GuessFieldSeparator(const std::vector<std::string_view>& lines);

// Step 1's note for a file the import would cut wrong (semicolons, tabs, DecimalComma), with
// kFullStopAdvice where the fields of `lines` hold numbers written with a decimal comma; empty
// for None and Comma.
std::string SeparatorNote(FieldSeparator separator, const std::vector<std::string_view>& lines);
const char* SeparatorCaption(FieldSeparator separator);
// Step 1's advice for a comma file (Comma or None) whose quoted fields hold a number written
// with a decimal comma: kQuotedDecimalCommas; else empty.
std::string DecimalCommaNote(const std::vector<std::string_view>& lines, FieldSeparator separator);

// A row under Step 3's ruler: each tab shown as kRulerTabMark, so that column N of the ruler
// is byte N of the record.
std::string RulerRowText(std::string_view row);

}  // namespace tb
