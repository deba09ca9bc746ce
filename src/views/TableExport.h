// The text of a table view as the clipboard gets it: rich text and plain text built from the
// same parts in the same order (text block, extra text, second table, first table, notes), so
// that the rich text read as plain text (a table's cells TABs, its rows lines) is the plain
// copy but for the blanks that align count cells in the plain text. Both grow as they are
// written; nothing is cut.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tb {

// Appends a table to `out`, as rich text (which opens with a paragraph mark, "\\par") in a
// font of `points`, or as plain text.
using TableAppender = std::function<void(std::string& out, bool rich, int points)>;

struct TableExportParts {
    bool showText = true;
    std::string_view text;       // lines end in CR LF
    std::string_view extraText;  // written after the text block when not empty
    TableAppender secondTable;   // empty when there is none or it is hidden
    TableAppender firstTable;    // empty when it is hidden
    bool hasNotes = false;
    std::string_view notes;  // lines end in CR LF (see NotesWithCrLf)
    int fontPoints = 9;      // size of the rich text's font
};

// Notes as far as copies and prints take them (characters).
inline constexpr std::size_t kNotesLimit = 32700;

// The notes box's text for copies and prints: line feeds become CR LF (a CR LF stays one),
// cut to kNotesLimit characters.
std::string NotesWithCrLf(std::string_view notes);

// The opening of the rich text: font and colour tables, then the body font (Courier New).
std::string RichTextHeader(int fontPoints);

// The whole view as rich text (rich) or plain text.
std::string BuildExportText(const TableExportParts& parts, bool rich);

}  // namespace tb
