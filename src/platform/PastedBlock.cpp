/*
 * Reads pasted text as rows of fields and words the messages for a paste that was refused or only
 * partly taken. SplitBlockText is the one parser: measuring, the block test and the first-field
 * lookup each run it afresh, so they agree on what a row is. PasteLeftOut counts the fields no
 * cell took, and PasteLeftOutMessage turns the counts into text.
 */
#include "platform/PastedBlock.h"

#include "platform/CNumber.h"

namespace tb {

std::vector<std::vector<std::string>> SplitBlockText(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    // A row starts with one empty field, so back() is valid and a blank line still gives a row:
    // "a\tb\n\nc" becomes {a, b}, {""}, {c}.
    std::vector<std::string> row(1);
    bool open = false;  // the last row has content not yet closed by a break
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // Steps over the LF of a CR LF pair, which would otherwise add an empty row.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            rows.push_back(std::move(row));
            row.assign(1, std::string());
            open = false;
            continue;
        }
        open = true;
        if (c == '\t')
            row.emplace_back();
        else
            row.back().push_back(c);
    }
    // "a\n" ends with `open` false and gives one row; "a\nb" gives two.
    if (open) rows.push_back(std::move(row));
    return rows;
}

PasteShape MeasurePasteText(std::string_view text) {
    PasteShape shape;
    if (text.empty()) return shape;
    std::vector<std::vector<std::string>> rows = SplitBlockText(text);
    shape.rows = static_cast<int>(rows.size());
    shape.columns = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    return shape;
}

bool IsBlockText(std::string_view text) {
    const std::vector<std::vector<std::string>> rows = SplitBlockText(text);
    return rows.size() > 1 || (rows.size() == 1 && rows.front().size() > 1);
}

std::string FirstField(std::string_view text) {
    const std::vector<std::vector<std::string>> rows = SplitBlockText(text);
    return rows.empty() ? std::string() : rows.front().front();
}

std::string BlockRefusedMessage(const PasteShape& shape) {
    std::string held;
    if (shape.rows > 1 && shape.columns > 1)
        held = CFormat("a block of %d rows and %d columns", shape.rows, shape.columns);
    else if (shape.rows > 1)
        held = CFormat("a column of %d values", shape.rows);
    else
        held = CFormat("a row of %d values", shape.columns);
    return "The clipboard holds " + held +
           ", and this box takes one value: nothing was pasted. Copy a single cell to paste it "
           "here.";
}

void PasteLeftOut::NoteOutside(std::string_view field) {
    if (field.empty()) return;
    // The old count is tested, so only the first field's text is kept while the count goes on.
    if (outside++ == 0) firstOutside.assign(field);
}

void PasteLeftOut::NoteLocked(std::string_view field) {
    if (field.empty()) return;
    if (locked++ == 0) firstLocked.assign(field);
}

namespace {

std::string LeftOut(int count, const std::string& first, const char* one, const char* many) {
    if (count <= 0) return {};
    if (count == 1) return "The pasted value \"" + first + "\" " + one + " and was left out.";
    // The pasted text is joined on outside CFormat, so a percent sign in it is not read as a
    // format.
    return CFormat("%d pasted values ", count) + many + " and were left out, the first \"" + first +
           "\".";
}

}  // namespace

std::string PasteLeftOutMessage(const PasteLeftOut& left) {
    const std::string outside = LeftOut(left.outside, left.firstOutside, "fell outside the table",
                                        "fell outside the table");
    const std::string locked =
        LeftOut(left.locked, left.firstLocked, "fell on a cell that cannot be changed",
                "fell on cells that cannot be changed");
    if (outside.empty()) return locked;
    return locked.empty() ? outside : outside + " " + locked;
}

}  // namespace tb
