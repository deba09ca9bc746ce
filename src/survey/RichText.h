// Survey texts (question descriptions, the welcome message) are kept as rich text. This is the
// codec between those bytes and a list of styled runs, for the subset the description editor
// makes: bold, italic, underline, character sizes, tabs, paragraph marks, the font and colour
// tables (skipped), \deflang/\lang and \'hh bytes.
//
// A stored description is only the body of the rich text: from its "\deflang" (or "\lang")
// word up to, not including, its last "}". The fixed header is put back in front to show it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb {

class Reporter;

// One stretch of text with one format. Text is Windows-1252 bytes; '\t' is a tab and '\n' a
// paragraph mark between two paragraphs (the last paragraph's mark is not held).
struct RichRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = kPlainHalfPoints;  // the character height in half points ("\fs")

    static constexpr int kPlainHalfPoints = 17;  // 8.5 points, the plain-text font
    bool operator==(const RichRun&) const = default;
    bool SameFormat(const RichRun& o) const {
        return bold == o.bold && italic == o.italic && underline == o.underline &&
               halfPoints == o.halfPoints;
    }
};
using RichText = std::vector<RichRun>;

inline constexpr char kRtfHeader[] =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}"
    "{\\f1\\froman\\fcharset2 Symbol;}}{\\colortbl\\red0\\green0\\blue0;}";
inline constexpr char kPlainWrapStart[] = "\\deflang1033\\pard\\plain\\f0\\fs17 ";
inline constexpr char kPlainWrapEnd[] = "\\par";
inline constexpr std::size_t kRichTextMost = 3800;
inline constexpr char kTooManyFormatCodes[] =
    "Too many format codes -- remove some before saving.";

// The three character sizes, in twips: Small, Medium, Large.
inline constexpr int kRichSizeTwips[3] = {165, 190, 250};
// Half points written for a size index (twips / 10, the fraction dropped as the editor's
// writer does).
int SizeIndexHalfPoints(int index);
// The size index reported for a height: 0 below 190 twips, 1 below 250, 2 otherwise.
int SizeIndexOfHalfPoints(int halfPoints);

// Adjacent runs of one format joined, empty runs dropped.
RichText NormalizeRuns(const RichText& runs);
// The text of the runs without formats.
std::string RunsText(const RichText& runs);

// Reads rich text: a whole document, or a stored body (with or without the header). Groups of
// the font and colour tables and other destinations are skipped; unknown control words are
// ignored; a trailing paragraph mark closes the last paragraph and is not kept.
RichText ReadRichText(std::string_view rtf);

// The whole document the editor writes: header, "\deflang1033\pard\plain\f0\fsN " (N the first
// run's size, 17 when there is none), the runs, "\par }". Line breaks after "\par" are for readers only and remain as CR LF in the plain
// text of the body.
std::string WriteRichText(const RichText& runs);

// The stored body of a whole document: text before the first "\deflang" (or, when there is
// none, the first "\lang") removed, then cut at its last "}". Over 3800 characters: the
// message, false, and `body` unchanged.
bool TakeRichBody(std::string_view full, std::string& body, Reporter& reporter);
// The whole document checked against the same limit; `out` unchanged on failure.
bool TakeFullRich(std::string_view full, std::string& out, Reporter& reporter);

// What the editor is given for a stored text: empty stays empty; a text not beginning with
// "\" is wrapped as plain text (its "\", "{" and "}" escaped); then the header goes in front
// and "}" after.
std::string WrapStoredText(std::string_view text);

}  // namespace tb
