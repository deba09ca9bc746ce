#include "views/TableExport.h"

#include "platform/CNumber.h"
#include "platform/FormatNumber.h"

namespace tb {
namespace {

constexpr std::string_view kRichLineEnd = "\r\n\\par ";
constexpr std::string_view kPlainLineEnd = "\r\n";

void AppendBlock(std::string& out, std::string_view text, bool rich) {
    if (rich) {
        out += TextToRtf(text);
        out += kRichLineEnd;
    } else {
        out += text;
        out += kPlainLineEnd;
    }
}

}  // namespace

std::string NotesWithCrLf(std::string_view notes) {
    std::string out;
    out.reserve(notes.size() + notes.size() / 16);
    for (std::size_t i = 0; i < notes.size() && out.size() < kNotesLimit; ++i) {
        const char c = notes[i];
        if (c == '\n' && (i == 0 || notes[i - 1] != '\r')) out += '\r';
        out += c;
    }
    if (out.size() > kNotesLimit) out.resize(kNotesLimit);
    // A CR LF is never split by the cut.
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return out;
}

std::string RichTextHeader(int fontPoints) {
    std::string out =
        "{\\rtf1\\ansi\\deff0\\deftab1296{\\fonttbl{\\f0\\fswiss MS Sans Serif;}"
        "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\froman Times New Roman;}"
        "{\\f3\\fmodern\\fprq1 Courier New;}}";
    out += "\r\n{\\colortbl\\red0\\green0\\blue0;}";
    out += CFormat("\r\n\\deflang1033\\pard\\plain\\f3\\fs%d ", 2 * fontPoints);
    return out;
}

std::string BuildExportText(const TableExportParts& parts, bool rich) {
    std::string out;
    if (rich) out = RichTextHeader(parts.fontPoints);
    if (parts.showText) AppendBlock(out, parts.text, rich);
    if (!parts.extraText.empty()) AppendBlock(out, parts.extraText, rich);
    // A table's rich text opens with a paragraph mark; the plain copy gets the same blank line.
    for (const TableAppender* table : {&parts.secondTable, &parts.firstTable}) {
        if (!*table) continue;
        if (!rich) out += kPlainLineEnd;
        (*table)(out, rich, parts.fontPoints);
    }
    if (parts.hasNotes) {
        if (rich) {
            out += kRichLineEnd;
            out += TextToRtf(parts.notes);
            out += kRichLineEnd;
        } else {
            out += kPlainLineEnd;
            out += parts.notes;
            out += kPlainLineEnd;
        }
    }
    // The closing paragraph mark ends the plain copy with a line end too.
    out += rich ? std::string_view("\\par }") : kPlainLineEnd;
    return out;
}

}  // namespace tb
