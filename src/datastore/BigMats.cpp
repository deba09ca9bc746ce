/*
 * Moves a block of cases between the data set and the columns of a case matrix, with GetBigMats
 * reading and PutBigMats writing. Element 0 of a column names its variable as an index into vars,
 * and elements 1 to count hold the cases from firstCase to lastCase. Float columns carry numbers
 * or, for text variables, offsets into m.texts, where the characters lie; double columns serve
 * Float64 variables only. Callers must set element 0 and size the columns and m.texts beforehand.
 */
#include "datastore/BigMats.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "datastore/CaseLoc.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

constexpr double kExactOffsets = 16777216.0;  // 2^24: offsets beyond it are not exact in f32

bool IsTextColumnKind(int kind) {
    return kind == static_cast<int>(StorageKind::DateText) ||
           kind == static_cast<int>(StorageKind::FixedText);
}

// The entry named by element 0 of a column, or nullptr.
template <class T>
const VarInfo* ColumnEntry(std::span<const VarInfo> vars, T element0) {
    // The index is 0-based, so 0 names the first entry. The negated range test also turns away
    // NaN, and the trunc test turns away fractions such as 2.5.
    const double e = static_cast<double>(element0);
    if (!(e >= 0.0 && e < static_cast<double>(vars.size())) || std::trunc(e) != e) return nullptr;
    return &vars[static_cast<std::size_t>(e)];
}

// The columns exist and each holds elements 0 ... count.
bool ColumnsFit(const CaseMatrix& m, int floatColumns, int doubleColumns) {
    // One element more than the cases, for element 0: cases 5 to 14 are 10 cases and need 11
    // elements.
    const std::size_t need = static_cast<std::size_t>(m.Count()) + 1;
    if (m.firstCase < 1 || m.Count() < 1 || floatColumns < 0 || doubleColumns < 0 ||
        floatColumns > m.FloatColumnCount() || doubleColumns > m.DoubleColumnCount())
        return false;
    for (int i = 0; i < floatColumns; ++i)
        if (m.ColumnRoom(i) < need) return false;
    for (int i = 0; i < doubleColumns; ++i)
        if (m.DoubleColumnRoom(i) < need) return false;
    return true;
}

// Returns 0 so that a caller can report and fail in one statement.
int OutOfMemory() {
    ReportMessage(kCaseMemoryMessage);
    return 0;
}

// Reads a text column into m.texts from `textPos` on and puts the offsets into the column.
bool GetTextColumn(DataSetFile& f, CaseMatrix& m, const VarInfo& info, float* col,
                   std::size_t& textPos, bool physical, std::span<const float> order) {
    const auto count = static_cast<std::size_t>(m.Count());
    // Each case takes the variable's width plus one byte: at width 8, 10 cases take 90 bytes and
    // start at textPos, textPos + 9 and so on.
    const std::size_t step = static_cast<std::size_t>(std::max<int>(info.width, 0)) + 1;
    const std::size_t bytes = count * step;
    // Room is compared by subtraction, after checking that textPos lies within the buffer, so the
    // unsigned difference cannot wrap. The offsets are stored as floats, hence the second limit.
    if (m.texts.size() < textPos || m.texts.size() - textPos < bytes ||
        static_cast<double>(textPos + bytes) > kExactOffsets)
        return OutOfMemory() != 0;
    const std::span<char> out(m.texts.data() + textPos, bytes);
    if (GetAlphaCase(f, info, m.firstCase, m.lastCase, out, true, physical, order) != 1)
        return false;
    // Element 0 is left alone, as it still names the variable. Moving textPos on afterwards places
    // the next text column behind this one.
    for (std::size_t j = 1; j <= count; ++j) col[j] = static_cast<float>(textPos + (j - 1) * step);
    textPos += bytes;
    return true;
}

}  // namespace

int GetBigMats(DataSetFile& f, CaseMatrix& m, std::span<const VarInfo> vars, int floatColumns,
               int doubleColumns, bool physical, std::span<const float> order) {
    if (!ColumnsFit(m, floatColumns, doubleColumns)) return OutOfMemory();
    const auto count = static_cast<std::size_t>(m.Count());
    std::vector<float> own;
    // Files of another version than the current one are always read in physical order.
    physical = physical || !DataSetHeader::IsCurrentVersion(f.header.Version());
    // Without an order from the caller, the case order is read once here and shared by all
    // columns. The span then points into own, which therefore has to live until the function ends.
    if (!physical && order.empty()) {
        try {
            if (!ReadCaseOrder(f, m.firstCase, m.lastCase, own)) {
                ReportMessage(kCaseDataDamagedMessage);
                return 0;
            }
        } catch (const std::bad_alloc&) {
            return OutOfMemory();
        }
        order = own;
    }
    // An order passed in must cover every case of the block.
    if (!physical && order.size() < count) return 0;
    // The position cursor is reset only by a block starting at case 1, so later blocks keep its
    // value; the other two are reset on every call.
    if (m.firstCase == 1) m.positionCursor = 1;
    m.currentEntry = 1;
    m.cursorCase = 0;
    std::size_t textPos = 0;
    for (int i = 0; i < floatColumns; ++i) {
        float* col = m.Col(i);
        const VarInfo* info = ColumnEntry(vars, col[0]);
        if (info && info->kind >= 0 && info->kind <= 3) {
            if (GetCaseFloats(f, *info, m.firstCase, m.lastCase, {col + 1, count}, physical,
                              order) != 1)
                return 0;
        } else if (info && IsTextColumnKind(info->kind)) {
            if (!GetTextColumn(f, m, *info, col, textPos, physical, order)) return 0;
        } else {
            // A column with no valid entry or an unsupported kind is reported and skipped; the
            // remaining columns are still read and the result can still be 1.
            ReportMessage(kGetBigMatsTypeMessage);
        }
    }
    for (int i = 0; i < doubleColumns; ++i) {
        double* col = m.DoubleCol(i);
        const VarInfo* info = ColumnEntry(vars, col[0]);
        if (info && info->kind == static_cast<int>(StorageKind::Float64)) {
            if (GetCase(f, *info, m.firstCase, m.lastCase, {col + 1, count}, physical, order) != 1)
                return 0;
        } else {
            ReportMessage(kGetBigMatsDoubleMessage);
        }
    }
    return 1;
}

// Writes the columns back and stops at the first failed write, leaving the columns before it
// written. The writers called here return 0 for success, unlike the readers above, which return 1.
int PutBigMats(DataSetFile& f, CaseMatrix& m, std::span<const VarInfo> vars, int floatColumns,
               int doubleColumns) {
    if (!ColumnsFit(m, floatColumns, doubleColumns) || m.lastCase > f.header.CaseCapacity())
        return 0;
    const auto count = static_cast<std::size_t>(m.Count());
    for (int i = 0; i < floatColumns; ++i) {
        const float* col = m.Col(i);
        const VarInfo* info = ColumnEntry(vars, col[0]);
        const std::span<const float> values(col + 1, count);
        if (info && info->kind >= 0 && info->kind <= 3) {
            if (PutCaseFloats(f, *info, values, m.firstCase, m.lastCase) != 0) return 0;
        } else if (info && IsTextColumnKind(info->kind)) {
            // For text variables the values are offsets into m.texts, in the form GetBigMats
            // leaves them.
            if (PutAlphaCases(f, *info, m.texts, values, m.firstCase, m.lastCase) != 0) return 0;
        } else {
            // Kind 9 too: its block holds entry numbers of area 30, which a text would
            // overwrite.
            ReportMessage(kPutBigMatsTypeMessage);
        }
    }
    for (int i = 0; i < doubleColumns; ++i) {
        const double* col = m.DoubleCol(i);
        const VarInfo* info = ColumnEntry(vars, col[0]);
        // As with the float columns, an unsuitable column is reported and passed over without
        // making the call fail.
        if (info && info->kind == static_cast<int>(StorageKind::Float64)) {
            if (PutDoubleCases(f, *info, {col + 1, count}, m.firstCase, m.lastCase) != 0) return 0;
        } else {
            ReportMessage(kPutBigMatsDoubleMessage);
        }
    }
    return 1;
}

}  // namespace tb
