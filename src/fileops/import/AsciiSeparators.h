// Which character divides the fields of a text file's lines, for the import's Step 1. The
// import reads commas and fixed columns only; a file written with semicolons (a spreadsheet
// set for decimal commas) or tabs between its fields is named, with how to save it with commas,
// so that no type is proposed that would cut its fields wrong.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb {

enum class FieldSeparator { None, Comma, Semicolon, Tab };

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
inline constexpr const char* kSemicolonCaption = "Fields Separated by Semicolons";
inline constexpr const char* kTabCaption = "Fields Separated by Tabs";
// Step 3, under the ruler, when a row shown holds a tab.
inline constexpr const char* kTabMarkNote = "Each \xBB in the rows is a tab: it takes one column.";
}  // namespace asciimsg

// How Step 3 shows a tab of a row under the ruler: one column, as the column list counts it.
inline constexpr char kRulerTabMark = '\xBB';

// The fields of `line` between `separator`s outside double quotation marks (as written,
// quotation marks kept).
std::vector<std::string_view> SplitOutsideQuotes(std::string_view line, char separator);

// The separator of the lines (Step 1's first lines): among comma, semicolon and tab, those
// found outside quotation marks in every line that is not blank, from the first line holding
// any of them (a title above the data is passed over). Of these, the one that gives every line
// the same number of fields, then the one whose fields hold more numbers (a decimal comma
// counts between semicolons or tabs), then the one with fewer fields that are no numbers,
// then comma before semicolon before tab. None when no character is in every line.
FieldSeparator GuessFieldSeparator(const std::vector<std::string_view>& lines);

// Step 1's note for a separator the import does not read; empty for None and Comma.
std::string SeparatorNote(FieldSeparator separator);
const char* SeparatorCaption(FieldSeparator separator);

// A row under Step 3's ruler: each tab shown as kRulerTabMark, so that column N of the ruler
// is byte N of the record.
std::string RulerRowText(std::string_view row);

}  // namespace tb
