// The output grid's table as tab-separated text or rich text.
#include <algorithm>
#include <vector>

#include "grid/GridCore.h"
#include "grid/OutputTable.h"
#include "platform/FormatNumber.h"
#include "platform/RichTable.h"

namespace tb {

namespace {

struct ExportCell {
    bool count = false;  // a count cell: its lines are right-aligned in data columns
    std::string line[2];
    // The rich form: the number (or text) alone, its stars apart, and its alignment.
    std::string richLine[2];
    std::string richStars;
    char align = 'l';
};

// Every star is kept; the star field is as wide as the widest in the table (at least the
// usual " **"), so numbers and counts stay aligned.
int StarFieldWidth(GridCore& grid, OutputTableExtent table) {
    std::size_t widest = 3;
    GridCell cell;
    for (int r = 0; r <= table.lastRow; ++r) {
        for (int c = 0; c <= table.lastCol; ++c) {
            grid.GetCellMerged(c, r, cell);
            if (cell.cellType != kNumberCountCellType || cell.text.empty()) continue;
            widest = std::max(widest, SplitCountCell(cell.text).stars.size());
        }
    }
    return static_cast<int>(widest);
}

ExportCell CellLines(GridCore& grid, int col, int row, int starWidth) {
    GridCell cell;
    grid.GetCellMerged(col, row, cell);
    ExportCell out;
    const int a = cell.alignment < 0 ? 0 : cell.alignment;
    out.align = (a & gridalign::kRight) ? 'r' : (a & gridalign::kCenter) ? 'c' : 'l';
    if (cell.cellType != kNumberCountCellType) {
        out.line[0] = cell.text;
        out.richLine[0] = cell.text;
        return out;
    }
    out.count = true;
    out.align = 'r';
    if (cell.text.empty()) return out;
    const CountCellParts parts = SplitCountCell(cell.text);
    const std::size_t width = static_cast<std::size_t>(starWidth);
    std::string stars = parts.stars;
    stars.resize(std::max(stars.size(), width), ' ');
    out.line[0] = parts.number + stars;
    const bool hasCount = cell.text.find('\r') != std::string::npos;
    out.line[1] = (hasCount ? parts.count : std::string(" ")) + std::string(width, ' ');
    out.richLine[0] = parts.number;
    out.richLine[1] = hasCount ? parts.count : std::string();
    out.richStars = parts.stars.empty() ? std::string() : parts.stars.substr(1);
    return out;
}

void AppendLine(const std::vector<ExportCell>& cells, int line, int exportWidth,
                std::string& dest) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::string text = cells[i].line[line];
        const bool dataColumn = i > 0;
        if (dataColumn && cells[i].count && static_cast<int>(text.size()) < exportWidth)
            text.insert(0, static_cast<std::size_t>(exportWidth) - text.size(), ' ');
        dest += text;
        if (i + 1 < cells.size()) dest += "\t";
    }
    dest += "\r\n";
}

// The rich table's cells of one output line: the row heading, then per column its text and,
// when the table has stars, the stars in a cell of their own (a spreadsheet then reads the
// number as a number, and a word processor keeps them on the number's line).
std::vector<RichTableCell> RichCells(const std::vector<ExportCell>& row, int line, bool stars) {
    std::vector<RichTableCell> out;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const ExportCell& c = row[i];
        // A blank cell stays empty (a spreadsheet would keep the blank as text).
        const std::string& text = c.richLine[line];
        const bool blank = text.find_first_not_of(' ') == std::string::npos;
        out.push_back({i == 0 ? 'l' : c.align, blank ? std::string() : text});
        if (i > 0 && stars) out.push_back({'l', line == 0 ? c.richStars : std::string()});
    }
    return out;
}

}  // namespace

OutputExport AppendOutputText(GridCore& grid, OutputTableExtent table, int linesPerRow, bool rich,
                              int richPoints, std::string& dest) {
    const int starWidth = StarFieldWidth(grid, table);
    const int lines = std::clamp(linesPerRow, 1, 2);
    std::vector<std::vector<ExportCell>> rows;
    for (int r = -1; r <= table.lastRow; ++r) {
        std::vector<ExportCell> row;
        for (int c = -1; c <= table.lastCol; ++c) row.push_back(CellLines(grid, c, r, starWidth));
        rows.push_back(std::move(row));
    }
    OutputExport result;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        for (std::size_t c = 1; c < rows[r].size(); ++c) {
            for (int l = 0; l < lines; ++l) {
                result.exportWidth =
                    std::max(result.exportWidth, static_cast<int>(rows[r][c].line[l].size()));
            }
        }
    }
    if (rich) {
        bool stars = false;
        for (std::size_t r = 1; r < rows.size(); ++r)
            for (const ExportCell& c : rows[r]) stars = stars || !c.richStars.empty();
        std::vector<std::vector<RichTableCell>> richRows;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const int rowLines = r == 0 ? 1 : lines;
            for (int l = 0; l < rowLines; ++l) richRows.push_back(RichCells(rows[r], l, stars));
        }
        dest += "\r\n\\par ";
        AppendRichTable(richRows, richPoints, dest);
        return result;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int rowLines = r == 0 ? 1 : lines;
        for (int l = 0; l < rowLines; ++l) AppendLine(rows[r], l, result.exportWidth, dest);
    }
    return result;
}

}  // namespace tb
