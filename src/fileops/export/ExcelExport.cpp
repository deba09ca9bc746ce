#include "fileops/export/ExcelExport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "datastore/CaseOrder.h"
#include "datastore/NameCache.h"
#include "fileops/export/CompoundFile.h"
#include "platform/PermissionsNote.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

constexpr int kMaxDecimals = 15;  // the formats by decimals end here
constexpr int kLabelXf = 21;
constexpr int kDateXf = 22;
constexpr int kMaxColumnChars = 255;

double MaxMagnitude(const VarInfo& v) {
    // A damaged (infinite or NaN) maximum gives no width either.
    return IsMissing(v.maximum) || !std::isfinite(v.maximum) ? 0.0
                                                              : std::fabs(static_cast<double>(v.maximum));
}

int Digit2(const char* t, int at) {
    const char a = t[at], b = t[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

// The serial of a "MM/DD/YYYY" text, or false when it gets no cell.
bool DateCellValue(const char* text, double& serial) {
    if (std::strlen(text) != 10) return false;
    int year = 0;
    for (int k = 6; k < 10; ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
        year = year * 10 + (text[k] - '0');
    }
    if (year < 1900 || year > 9999) return false;
    serial = ExcelDateSerial(year, Digit2(text, 0), Digit2(text, 3));
    return true;
}

// A full MM/DD/YYYY text of a year before 1900, which the worksheet cannot hold.
bool IsEarlyDate(const char* text) {
    if (std::strlen(text) != 10) return false;
    int year = 0;
    for (int k = 6; k < 10; ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
        year = year * 10 + (text[k] - '0');
    }
    return year < 1900;
}

// True when the short form `rk` of v no longer shows v at its decimals.
bool LosesShownDigits(float v, std::uint32_t rk, int decimals) {
    const std::uint64_t bits = static_cast<std::uint64_t>(rk & ~3u) << 32;
    double kept = 0.0;
    std::memcpy(&kept, &bits, sizeof kept);
    const double scale = std::pow(10.0, std::clamp(decimals, 0, 15));
    return std::round(kept * scale) != std::round(static_cast<double>(v) * scale);
}

}  // namespace

int ExcelExport::Export(DataSetFile& f, const fs::path& path) {
    dataSet_ = &f;
    changes_ = {};
    if (f.header.NumVars() > kExcelMaxVars) {
        ReportMessage(kExcelTooManyVarsMessage);
        return 0;
    }
    if (f.header.NumCases() > kExcelMaxCases) {
        ReportMessage(kExcelTooManyCasesMessage);
        return 0;
    }
    ExportProgress prog(progress);
    prog_ = &prog;
    prog.Start(kExcelCaption, "Building Variable List");
    BiffStream book;
    const bool built = WriteGlobals(book) == 1 && WriteSheetData(book) == 1;
    prog.Finish();
    prog_ = nullptr;
    if (!built) return 0;
    const std::vector<std::uint8_t> file = BuildCompoundFile("Book", book.Bytes());
    ReplaceOutcome outcome;
    if (!ReplaceFile(path, file, outcome, LinkRule::Refuse, NewFileMode::Shared)) {
        ReportMessage(CreateFailureText(kExcelCreateMessage, path, outcome.error));
        return 0;
    }
    SayPermissionsNotKept(path, outcome);
    ReportMessage(WithChangesNote(kExcelSavedMessage, changes_), {}, MsgIcon::Information);
    return 1;
}

int ExcelExport::DecimalsXf(int decimals) const {
    return xfByDecimals_[static_cast<std::size_t>(std::clamp(decimals, 0, kMaxDecimals))];
}

int ExcelExport::BuildVariableList(BiffStream& s) {
    DataSetFile& f = *dataSet_;
    const int n = f.header.NumVars();
    xfByDecimals_.fill(-1);
    formats_ = 0;
    list_.clear();
    for (int i = 1; i <= n; ++i) {
        VarInfo v;
        if (GetVarInfo(f, v, i) != 0) return 0;
        if (v.kind == static_cast<int>(StorageKind::OpenText)) {
            changes_.leftOut.emplace_back();
            GetVarName(f, i, changes_.leftOut.back());
            continue;
        }
        if (v.kind == static_cast<int>(StorageKind::MultiResponse)) ++changes_.multiResponse;
        list_.push_back(v);
        if (v.kind < 0 || v.kind > 4) continue;
        // Decimals beyond the table share the format of its last entry.
        const int d = std::clamp<int>(v.width, 0, kMaxDecimals);
        if (xfByDecimals_[static_cast<std::size_t>(d)] >= 0) continue;
        const std::string text =
            d == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(d), '0');
        s.Write(BiffRecord(0x041E)
                    .U16(164u + static_cast<unsigned>(formats_))
                    .U8(static_cast<unsigned>(text.size()))
                    .Bytes(text));
        xfByDecimals_[static_cast<std::size_t>(d)] = 23 + formats_++;
    }
    listed_ = static_cast<int>(list_.size());
    return 1;
}

ExcelColumn ExcelExport::ColumnOf(const VarInfo& v) const {
    ExcelColumn c;
    const double mag = MaxMagnitude(v);
    const int lead = mag > 1.0 ? static_cast<int>(std::ceil(std::log10(mag))) : 0;
    switch (v.kind) {
        case 0:
        case 1:
        case 2:
            return {ExcelCellKind::RkInteger, 4, DecimalsXf(v.width)};
        case 3: {
            // Without a recorded range (missing, or damaged to infinite or NaN at either end)
            // nothing bounds the values: the full form.
            if (IsMissing(v.maximum) || !std::isfinite(v.maximum) || !std::isfinite(v.minimum))
                return {ExcelCellKind::Number, 8 + std::max<int>(v.width, 0), DecimalsXf(v.width)};
            if (mag <= 1.0) return {ExcelCellKind::RkFloat, 4, DecimalsXf(v.width)};
            const int d = lead + v.width;
            return {d <= 5 ? ExcelCellKind::RkFloat : ExcelCellKind::Number, d + 2,
                    DecimalsXf(v.width)};
        }
        case 4:
            return {ExcelCellKind::Number, v.width + 2 + lead, DecimalsXf(v.width)};
        case 7:
            if (v.numCategories == 1) return {ExcelCellKind::RkDate, v.width, kDateXf};
            return {ExcelCellKind::Label, v.width, kLabelXf};
        case 8:
            return {ExcelCellKind::Label, v.width, kLabelXf};
        default:
            return c;  // no cells: the default cell format
    }
}

void ExcelExport::WriteCell(BiffStream& s, const ExportCaseBlock& block, int i, int row,
                            int caseRow) {
    const ExcelColumn& c = columns_[static_cast<std::size_t>(i)];
    const auto col = static_cast<unsigned>(i);
    const auto r = static_cast<unsigned>(row);
    const auto rk = [&](std::uint32_t value, int xf) {
        s.Write(BiffRecord(0x027E).U16(r).U16(col).U16(static_cast<unsigned>(xf)).U32(value));
    };
    const auto number = [&](double value) {
        s.Write(BiffRecord(0x0203).U16(r).U16(col).U16(static_cast<unsigned>(c.xf)).F64(value));
    };
    // The header's missing code is missing here as in every other export.
    const float code = HeaderMissingCode(*dataSet_);
    switch (c.kind) {
        case ExcelCellKind::RkInteger: {
            const float v = block.Float(i, caseRow);
            std::uint32_t value = 0;
            if (IsExportMissing(v, code)) return;
            if (RkInteger(v, value))
                rk(value, DecimalsXf(0));
            else
                number(std::trunc(static_cast<double>(v)));
            return;
        }
        case ExcelCellKind::RkFloat: {
            const float v = block.Float(i, caseRow);
            if (IsExportMissing(v, code)) return;
            const std::uint32_t value = RkFloat(v);
            if (LosesShownDigits(v, value, list_[static_cast<std::size_t>(i)].width))
                ++changes_.shortCells;
            rk(value, c.xf);
            return;
        }
        case ExcelCellKind::Number: {
            const bool isDouble = list_[static_cast<std::size_t>(i)].kind == 4;
            const double v = isDouble ? block.Double(i, caseRow) : block.Float(i, caseRow);
            if (!IsExportMissing(v, code)) number(v);
            return;
        }
        case ExcelCellKind::RkDate: {
            double serial = 0.0;
            const char* text = block.Text(i, caseRow);
            if (DateCellValue(text, serial))
                rk(RkFloat(serial), kDateXf);
            else if (IsEarlyDate(text))
                ++changes_.earlyDates;
            return;
        }
        case ExcelCellKind::Label: {
            const std::string_view text(block.Text(i, caseRow));
            if (text.empty()) return;
            const std::string_view cut = text.substr(0, 255);
            s.Write(BiffRecord(0x0204)
                        .U16(r)
                        .U16(col)
                        .U16(kLabelXf)
                        .U16(static_cast<unsigned>(cut.size()))
                        .Bytes(cut));
            return;
        }
        case ExcelCellKind::None:
            return;
    }
}

// Rows firstRow ... lastRow (row r = case r; row 0 the names) with their DBCELL.
int ExcelExport::WriteRowBlock(BiffStream& s, ExportCaseBlock& block, int firstRow, int lastRow,
                               bool physical) {
    const std::uint32_t p0 = s.Position();
    for (int r = firstRow; r <= lastRow; ++r)
        s.Write(BiffRecord(0x0208)
                    .U16(static_cast<unsigned>(r))
                    .U16(0)
                    .U16(static_cast<unsigned>(listed_))
                    .U16(255)
                    .U16(0)
                    .U16(0)
                    .U16(0)
                    .U16(0));
    std::vector<std::uint32_t> firstCells;
    if (firstRow == 0) {
        firstCells.push_back(s.Position());
        for (int i = 0; i < listed_; ++i) {
            std::string name;
            GetVarName(*dataSet_, list_[static_cast<std::size_t>(i)].number, name);
            s.Write(BiffRecord(0x0204)
                        .U16(0)
                        .U16(static_cast<unsigned>(i))
                        .U16(kLabelXf)
                        .U16(static_cast<unsigned>(name.size()))
                        .Bytes(name));
        }
    }
    const int firstCase = std::max(firstRow, 1);
    if (firstCase <= lastRow) {
        if (!block.Read(*dataSet_, firstCase, lastRow, physical)) return 0;
        for (int r = firstCase; r <= lastRow; ++r) {
            firstCells.push_back(s.Position());
            for (int i = 0; i < listed_; ++i) WriteCell(s, block, i, r, r - firstCase + 1);
        }
    }
    BiffRecord dbcell(0x00D7);
    const std::uint32_t here = s.Position();
    dbcell.U32(here - p0);
    std::uint32_t from = p0 + 20;
    for (std::uint32_t cell : firstCells) {
        dbcell.U16(cell - from);
        from = cell;
    }
    dbcells_.push_back(here);
    return s.Write(dbcell) ? 1 : 0;
}

int ExcelExport::WriteSheetData(BiffStream& s) {
    prog_->Start(kExcelCaption, "Writing Case Data");
    columns_.clear();
    for (int j = 0; j < listed_; ++j) {
        const ExcelColumn c = ColumnOf(list_[static_cast<std::size_t>(j)]);
        columns_.push_back(c);
        const int w = std::clamp(c.width, 0, kMaxColumnChars);
        s.Write(BiffRecord(0x007D)
                    .U16(static_cast<unsigned>(j))
                    .U16(static_cast<unsigned>(j))
                    .U16(static_cast<unsigned>(w * 256 + 182))
                    .U16(static_cast<unsigned>(c.xf))
                    .U16(0)
                    .U16(4));
    }
    const std::int32_t n = dataSet_->header.NumCases();
    s.Write(BiffRecord(0x0200)
                .U16(0)
                .U16(static_cast<unsigned>(n + 1))
                .U16(0)
                .U16(static_cast<unsigned>(listed_))
                .U16(0));
    ExportCaseBlock block;
    if (!block.Allocate(list_, kExcelBlockRows)) {
        ReportMessage(kExportMemoryMessage);
        return 0;
    }
    if (n > 0 && prog_->Step(1.0 / n)) return 0;
    const bool physical = IsInOriginalOrder(*dataSet_) == 1;
    dbcells_.clear();
    for (int first = 0; first <= n; first += kExcelBlockRows) {
        const int last = std::min(first + kExcelBlockRows - 1, n);
        if (!WriteRowBlock(s, block, first, last, physical)) return 0;
        if (last < n && prog_->Step(static_cast<double>(last + 1) / n)) return 0;
    }
    s.Write(BiffRecord(0x023E).U16(0x06B6).U16(0).U16(0).U32(0));
    s.Write(BiffRecord(0x001D).U8(3).U16(0).U16(0).U16(0).U16(1).U16(0).U16(0).U8(0).U8(0));
    const bool ended = s.Write(BiffRecord(0x000A));
    for (std::size_t b = 0; b < dbcells_.size(); ++b)
        s.Patch32(indexPos_ + 16 + 4 * static_cast<std::uint32_t>(b), dbcells_[b]);
    return ended ? 1 : 0;
}

}  // namespace tb
