// A grid that records its notifications, and a host that records what the grid asks of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "grid/GridCore.h"

namespace tb::test {

// Answers the grid from plain public fields: a test sets `shift`, `control` or `clipboard` before
// acting and reads the counters afterwards. Nothing here resets a counter, so counts add up over
// the life of the object.
class FakeGridHost : public GridHost {
public:
    void InvalidateAll() override { ++invalidations; }
    void PlaceParts(const GridLayoutRects& r) override { rects = r; }
    bool SetClipboardText(const std::string& text) override {
        clipboard = text;
        return true;
    }
    // An unset clipboard gives nullopt, which differs from an empty string: that comes back as a
    // TypedText with no characters.
    std::optional<TypedText> ClipboardText() override {
        if (!clipboard) return std::nullopt;
        return TypedText{*clipboard, clipboardLacking};
    }
    // Positions pile up in `editorOpenedAt`, while `editorChar` holds just the character of the
    // latest opening.
    int OpenEditor(int col, int row, int ch) override {
        editorOpenedAt.push_back({col, row});
        editorChar = ch;
        return 0;
    }
    void CloseEditor() override { ++editorClosed; }
    bool ShiftHeld() const override { return shift; }
    bool ControlHeld() const override { return control; }

    int invalidations = 0;
    GridLayoutRects rects;
    std::optional<std::string> clipboard;
    std::vector<char32_t> clipboardLacking;  // what the clipboard's text holds beyond the code page
    std::vector<GridPoint> editorOpenedAt;
    int editorChar = -1;
    int editorClosed = 0;
    bool shift = false;
    bool control = false;
};

class RecordingGrid : public GridCore {
public:
    RecordingGrid() { SetHost(&host); }

    std::vector<std::string> log;
    int allowMove = 1;
    int allowScroll = 1;
    int rowsToAddPastEnd = 0;

    // The proposal is logged before the answer is given, so a move refused with `allowMove = 0`
    // still shows in `log`.
    int CanMoveCell(int oc, int orow, int nc, int nr) override {
        Note("CanMoveCell", {oc, orow, nc, nr});
        return allowMove;
    }
    int CanScrollView(int ol, int ot, int nl, int nt) override {
        Note("CanScrollView", {ol, ot, nl, nt});
        return allowScroll;
    }
    // Grows the grid from inside its own notification when `rowsToAddPastEnd` is not 0. The entry
    // is logged first, so `log` shows the call ahead of anything the resize sets off.
    void RowsPastEnd(int count, int wanted, int answer) override {
        Note("RowsPastEnd", {count, wanted, answer});
        if (rowsToAddPastEnd) SetNumberRows(GetNumberRows() + rowsToAddPastEnd);
    }
    void RowBeforeStart(int count, int wanted) override { Note("RowBeforeStart", {count, wanted}); }
    void ColumnChanged(int o, int n) override { Note("ColumnChanged", {o, n}); }
    void RowChanged(int o, int n) override { Note("RowChanged", {o, n}); }
    void CellChanged(int oc, int nc, int orow, int nr) override {
        Note("CellChanged", {oc, nc, orow, nr});
    }
    void LeftColumnChanged(int o, int n) override { Note("LeftColumnChanged", {o, n}); }
    void TopRowChanged(int o, int n) override { Note("TopRowChanged", {o, n}); }

    // The separator is a space before the first number and a comma from then on, so CanMoveCell(0,
    // 0, 1, 0) is logged as "CanMoveCell 0,0,1,0". Tests compare these strings exactly.
    void Note(const char* name, std::initializer_list<int> args) {
        std::string s = name;
        const char* sep = " ";
        for (int a : args) {
            s += sep + std::to_string(a);
            sep = ",";
        }
        log.push_back(s);
    }

    FakeGridHost host;
};

}  // namespace tb::test
