/*
 * Turns a variable's kind, width, bounds and range-check flag into what a question form needs:
 * list items, prompts, typing limits, refusal messages and cursor moves. The functions keep no
 * state; apart from the label lookup in the data file, they work from their arguments alone. An
 * empty result carries meaning: no items means the question is answered in an edit, and no message
 * means the number may pass on to the caller's further checks. Cursor moves take a PanelRoom built
 * beforehand, and grid column steps go through the same rules as the panel's.
 */
#include "entry/QuestionPanel.h"

#include <algorithm>
#include <cmath>

#include "datastore/CategoryLabels.h"
#include "datastore/NumberDigits.h"
#include "platform/CNumber.h"
#include "platform/Text.h"

namespace tb {
namespace {

bool Present(float bound) { return bound != kMissing; }

// Width counts decimals for kinds 3 and 4 only; for text kinds it is a length, so it must not
// reach a number format.
int Decimals(const VarInfo& info) {
    return info.kind == 3 || info.kind == 4 ? std::max<int>(0, info.width) : 0;
}

std::string Bound(const VarInfo& info, float v) {
    if (!Present(v)) return "open";
    if (info.kind == 4) return CFormat("%.2e", static_cast<double>(v));
    return CFormat("%.*f", Decimals(info), static_cast<double>(v));
}

std::string IntegerText(float v) { return CFormat("%d", static_cast<int>(v)); }

}  // namespace

// This looks at the category count, while BuildCategoryItems looks at the span of the bounds. Both
// must pass, so a caller still has to handle an empty list.
bool UsesCategoryList(const VarInfo& info, bool hasLabels) {
    return hasLabels && info.kind >= 0 && info.kind < 3 && info.numCategories < 100;
}

std::vector<CategoryItem> BuildCategoryItems(DataSetFile& f, const VarInfo& info,
                                             bool shortLabels, const char* firstItem) {
    std::vector<CategoryItem> items;
    if (!Present(info.minimum) || !Present(info.maximum) || info.maximum < info.minimum)
        return items;
    const int low = static_cast<int>(std::floor(info.minimum));
    const int high = static_cast<int>(std::floor(info.maximum));
    // Both ends count: 0 to 99 gives 100 values and is listed, 0 to 100 gives 101 and is not.
    if (high - low + 1 > 100 || Decimals(info) != 0) return items;
    std::vector<std::string> labels;
    std::vector<float> values;
    // A category labelled on one side only (a question given only enhanced descriptions, or
    // only names) still shows its label.
    GetCategoryLabelTexts(f, info, labels, values, shortLabels ? kShortElseLongLabels
                                                               : kLongElseShortLabels);
    // One below the lowest code, so ItemIsAnswer rejects it: a range from 1 gives 0 here, a range
    // from 0 gives -1.
    items.push_back({firstItem, static_cast<double>(low) - 1.0});
    for (int v = low; v <= high; ++v) {
        std::string label;
        // The small addition keeps a value stored just under its code, such as 2.999995, from
        // being floored to 2. The first matching label wins, and a code without one is listed as
        // its number alone.
        for (std::size_t k = 0; k < labels.size() && k < values.size(); ++k)
            if (static_cast<int>(std::floor(values[k] + 0.00001f)) == v) {
                label = labels[k];
                break;
            }
        items.push_back({CFormat("%d) %s", v, label.c_str()), static_cast<double>(v)});
    }
    return items;
}

int CategoryItemOf(const std::vector<CategoryItem>& items, bool present, double value) {
    if (items.empty()) return -1;
    if (!present) return 0;
    // Starts past the first item, so a stored number equal to its data is not shown as blank: with
    // codes 1 to 3, a stored 0 gives -1, not 0.
    for (std::size_t k = 1; k < items.size(); ++k)
        if (items[k].data == value) return static_cast<int>(k);
    return -1;
}

bool ItemIsAnswer(const VarInfo& info, double data) {
    return Present(info.minimum) && data >= info.minimum;
}

std::string PanelRangePrompt(const VarInfo& info) {
    if (info.rangeCheck == 1)
        return "Limited to range: " + Bound(info, info.minimum) + " to " + Bound(info, info.maximum);
    // Only two missing bounds shorten the prompt; with just the minimum 1 set, an integer question
    // reads "Current range: 1 to open".
    if (!Present(info.minimum) && !Present(info.maximum)) return "Current range: open";
    return "Current range: " + Bound(info, info.minimum) + " to " + Bound(info, info.maximum);
}

std::string FormPrompt(const VarInfo& info) {
    if (info.kind >= 7) return kTextPrompt;
    if (info.rangeCheck != 1) return "Type a number and press [Enter].";
    return "Type a number between " + Bound(info, info.minimum) + " and " +
           Bound(info, info.maximum) + " and press [Enter].";
}

int AnswerTypingLimit(const VarInfo& info) {
    switch (info.kind) {
        case 9:
            return 2000;
        case 6:
            return std::max(1, static_cast<int>(info.numCategories));
        case 7:
        case 8:
            return info.width > 0 ? info.width : 2000;
        case 3:
        // For a float with two decimals: 7 digits, a sign and a point make 9.
        case 4:
            // The digits the field holds, a sign, and a point with decimals.
            return DigitsHeld(info.kind) + 1 + (info.width > 0 ? 1 : 0);
        default: {
            // The minus sign counts, so -10 to 5 gives 3. Without bounds, 15 is used.
            const std::size_t w = std::max(Present(info.minimum) ? IntegerText(info.minimum).size() : 0,
                                           Present(info.maximum) ? IntegerText(info.maximum).size() : 0);
            return w > 0 ? static_cast<int>(w) : 15;
        }
    }
}

int AnswerKeyLimit(const VarInfo& info) {
    constexpr int kAnyLength = 32767;  // the edit's own largest limit
    return info.IsNumeric() ? kAnyLength : AnswerTypingLimit(info);
}

int PanelEditSize(const VarInfo& info) {
    // Tested before the medium size, since a kind 8 field wider than 50 would pass that test too.
    if (info.kind == 9 || (info.kind >= 7 && info.width > 50)) return 2;
    if (info.kind == 8 && info.width > 10) return 1;
    return 0;
}

std::string TooLongNumberMessage(const VarInfo& info, std::string_view text) {
    if (info.kind != 3 && info.kind != 4) return {};
    // Text that is no finite number gets no message here; judging it is left to the caller's other
    // checks.
    const std::optional<double> v = ParseDouble(std::string(text));
    if (!v || !std::isfinite(*v)) return {};
    const int decimals = Decimals(info);
    // A float is also judged as it keeps the value: rounding to the nearest float must not
    // carry the print into one digit more.
    if (!NeedsMoreDigits(*v, decimals, info.kind) &&
        !(info.kind == 3 && NeedsMoreDigits(static_cast<float>(*v), decimals, info.kind)))
        return {};
    const std::string printed = CFormat("%.*f", decimals, *v);
    // Appended, not joined with +: GCC 12 at -O2 reports a false overrun for the + form.
    return std::string(kTooLongNumberMessage).append(" ").append(printed);
}

std::string PastedNumberMessage(const VarInfo& info, std::string_view text) {
    std::string message = TooLongNumberMessage(info, text);
    // A float takes no more digits pasted than typed: a column holding a longer value is
    // locked at the next Enter Data.
    if (message.empty() || info.kind != 4) return message;
    // Blanks around a copied value would otherwise make the exact text comparison below fail.
    const std::string field(TrimBlanks(text));
    const std::optional<double> v = ParseDouble(field);
    if (!v || !std::isfinite(*v) || std::fabs(*v) > 3.0e38) return message;
    // What the cell would show once the value is stored in the variable's field.
    return FormatFixed(*v, Decimals(info)) == field ? std::string() : message;
}

// With columns read-only, free, free, read-only, the editable span is 1 to 2. Without any columns
// it is 0 to -1.
PanelRoom MakePanelRoom(std::vector<bool> readOnly, int rows, int caseMode) {
    PanelRoom room;
    const int columns = static_cast<int>(readOnly.size());
    while (room.firstEditable < columns - 1 && readOnly[static_cast<std::size_t>(room.firstEditable)])
        ++room.firstEditable;
    room.lastEditable = columns - 1;
    while (room.lastEditable > room.firstEditable && readOnly[static_cast<std::size_t>(room.lastEditable)])
        --room.lastEditable;
    room.rows = rows;
    room.caseMode = caseMode;
    // Moved last, because both scans above still read the vector.
    room.readOnly = std::move(readOnly);
    return room;
}

PanelMove NextPanelCell(int col, int row, int direction, const PanelRoom& room) {
    auto readOnly = [&room](int c) {
        return c >= 0 && c < static_cast<int>(room.readOnly.size()) && room.readOnly[c];
    };
    PanelMove m{col, row, false};
    if (direction < 0) {
        --m.col;
        // Stepping back from the first editable column of row 2 lands on the last editable column
        // of row 1; in row 0 the cursor stays.
        if (m.col < room.firstEditable) {
            if (m.row > 0) {
                m.col = room.lastEditable;
                --m.row;
            } else {
                m.col = room.firstEditable;
            }
        }
        while (readOnly(m.col) && m.col > room.firstEditable) --m.col;
        return m;
    }
    ++m.col;
    if (m.col > room.lastEditable) {
        if (m.row + 1 < room.rows) {
            m.col = room.firstEditable;
            ++m.row;
        } else if (room.caseMode == 0) {
            // The returned row equals room.rows, one past the existing cases, so the case must be
            // added before the cursor goes there.
            m.col = room.firstEditable;
            ++m.row;
            m.appendCase = true;
            return m;
        } else {
            return PanelMove{col, row, false, true};
        }
    }
    while (readOnly(m.col) && m.col < room.lastEditable) ++m.col;
    // Keeps the row within the existing cases, or at 0 when there are none.
    if (room.caseMode == 1) {
        m.col = std::min(m.col, room.lastEditable);
        m.row = std::min(m.row, std::max(0, room.rows - 1));
    }
    return m;
}

PanelMove NextGridCell(int col, int row, int nextCol, int nextRow, const PanelRoom& room) {
    if (nextCol != col || nextRow == row) {
        // The row decides first: a wrap from the last column of row 2 to column 0 of row 3 is a
        // forward step although the column shrinks. The proposed cell gives only the direction, so
        // read-only columns are still skipped.
        const bool back = nextRow < row || (nextRow == row && nextCol < col);
        return NextPanelCell(col, row, back ? -1 : 0, room);
    }
    if (nextRow < 0) return PanelMove{col, row};
    if (nextRow < room.rows) return PanelMove{col, nextRow};
    // Unlike a step past the last column, a row step into a new case keeps its column.
    if (room.caseMode == 0) return PanelMove{col, nextRow, true};
    return PanelMove{col, row, false, true};
}

const char* LastCaseMessage(int caseMode, bool mapOrTime, bool survey) {
    // The file's own limits are named before the run's, as changing the case mode would not lift
    // them.
    if (survey) return kLastCaseMasterMessage;
    if (mapOrTime) return kLastCaseMapMessage;
    return caseMode == 2 ? kLastListedCaseMessage : kLastCaseMessage;
}

}  // namespace tb
