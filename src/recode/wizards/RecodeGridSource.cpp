#include "recode/wizards/RecodeGridSource.h"

#include <algorithm>

#include "datastore/CaseNames.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/MissingCategories.h"
#include "datastore/VarInfo.h"
#include "grid/GridCell.h"
#include "recode/RankStats.h"
#include "recode/RecodeCustom.h"
#include "recode/RecodeValues.h"
#include "recode/TimeValues.h"

namespace tb {
namespace {

constexpr double kNoTextValue = -99'999'999.0;

bool IsTimeKind(const RecodeInfo& r) {
    return r.Payload<TimeRecodeInfo>() != nullptr;
}

// Values of logical cases first ... last as the executor reads them (missing categories
// under the names in force made missing); empty when they cannot be read.
std::vector<double> ReadCases(DataSetFile& f, const VarInfo& info, std::int32_t first,
                              std::int32_t last) {
    if (first < 1 || last < first) return {};
    std::vector<float> col(static_cast<std::size_t>(last - first + 1));
    if (GetCaseFloats(f, info, first, last, col) != 1) return {};
    ApplyMissingCategories(f, info, col);
    std::vector<double> out(col.size());
    for (std::size_t k = 0; k < col.size(); ++k) out[k] = col[k] == kMissing ? kMissingD : col[k];
    return out;
}

}  // namespace

RecodeGridSource::RecodeGridSource(DataSetFile& f, RecodeInfo& r, const CaseMatrix& selection,
                                   const RecodeOutputBlock& order)
    : f_(f), r_(r), selection_(selection), order_(order) {}

void RecodeGridSource::SetColumns(std::vector<std::int32_t> columns) {
    columns_ = std::move(columns);
    Reset();
}

void RecodeGridSource::Reset() {
    checked_ = false;
    problem_.clear();
    wholeReady_ = false;
    whole_.clear();
}

const std::string& RecodeGridSource::Problem() {
    if (!checked_) {
        checked_ = true;
        problem_ = RecodeRunProblem(r_);
    }
    return problem_;
}

bool RecodeGridSource::TextTarget() const {
    return r_.target.record.kind >= static_cast<std::int32_t>(StorageKind::DateText);
}

std::int32_t RecodeGridSource::SlotOfRow(int row) const {
    if (row >= 0 && static_cast<std::size_t>(row) < order_.order.size())
        return order_.order[static_cast<std::size_t>(row)];
    std::vector<float> slots;
    if (!ReadCaseOrder(f_, row + 1, row + 1, slots) || slots.empty()) return 0;
    return static_cast<std::int32_t>(slots[0]);
}

double RecodeGridSource::SourceValue(const VarInfo& info, int row) {
    const std::vector<double> v = ReadCases(f_, info, row + 1, row + 1);
    return v.empty() ? kMissingD : v[0];
}

void RecodeGridSource::PrepareWhole() {
    if (wholeReady_) return;
    wholeReady_ = true;
    const std::int32_t n = f_.header.NumCases();
    if (n <= 0) return;
    const VarInfo* first = selection_.listed >= 1 ? &selection_.vars[1] : nullptr;
    if (const auto* rank = r_.Payload<RankRecodeInfo>()) {
        if (!first) return;
        const std::vector<double> values = ReadCases(f_, *first, 1, n);
        if (values.empty()) return;
        const std::vector<float> ranks = RankValues(values, rank->style, rank->ties);
        for (float x : ranks) whole_.push_back(x == kMissing ? kMissingD : x);
    } else if (const auto* t = r_.Payload<TimeRecodeInfo>()) {
        std::vector<double> source;
        if (first && (source = ReadCases(f_, *first, 1, n)).empty()) return;
        std::vector<std::string> names;
        int format = 0;
        VarInfo nameInfo;
        const std::int16_t nameVar = f_.header.CaseNameVar();
        if ((t->timeKind == 4 || t->timeKind == 5) && nameVar > 0 &&
            GetVarInfo(f_, nameInfo, nameVar) == 0) {
            if (nameInfo.kind == static_cast<std::int16_t>(StorageKind::DateText))
                format = nameInfo.numCategories;
            for (std::int32_t c = 1; c <= n; ++c) {
                std::string name;
                GetCaseName(f_, SlotOfRow(c - 1), name, std::max<int>(nameInfo.width, 15) + 1);
                names.push_back(name);
            }
        }
        whole_ = TimeValues(*t, static_cast<std::size_t>(n), source, names, format);
    }
}

double RecodeGridSource::ResultValue(int row) {
    if (!Problem().empty() || TextTarget()) return kMissingD;
    const VarRecord& target = r_.target.record;
    bool tooLong = false;
    double v = kMissingD;
    if (const auto* custom = r_.Payload<CustomRecodeInfo>()) {
        if (!CustomCanRun(*custom, target)) return kMissingD;
        const std::int32_t c = row + 1;
        DataSetRecodeCases cases(f_, c, c);
        if (!cases.Load(custom->program)) return kMissingD;
        v = CustomNumericValue(EvaluateRecode(custom->program, cases, c), target);
    } else if (r_.Payload<RankRecodeInfo>() || IsTimeKind(r_)) {
        PrepareWhole();
        if (row >= 0 && static_cast<std::size_t>(row) < whole_.size())
            v = whole_[static_cast<std::size_t>(row)];
    } else {
        std::vector<double> values;
        std::vector<VarInfo> sources;
        for (int i = 1; i <= selection_.listed && i < kMatrixVarSlots; ++i) {
            sources.push_back(selection_.vars[static_cast<std::size_t>(i)]);
            values.push_back(SourceValue(sources.back(), row));
        }
        v = RecodeRowValue(r_, values, sources);
    }
    return StoredRecodeValue(v, target, IsTimeKind(r_), tooLong);
}

std::string RecodeGridSource::ResultText(int row) {
    const auto* custom = r_.Payload<CustomRecodeInfo>();
    if (!Problem().empty() || !TextTarget() || !custom ||
        !CustomCanRun(*custom, r_.target.record))
        return {};
    const std::int32_t c = row + 1;
    DataSetRecodeCases cases(f_, c, c);
    if (!cases.Load(custom->program)) return {};
    VarInfo out;
    VarInfoFromRecord(r_.target.record, out);
    bool notDate = false;
    return CustomTextValue(EvaluateRecode(custom->program, cases, c), out, notDate);
}

void RecodeGridSource::SourceCell(int col, int row, GridCell& cell) {
    const std::size_t i = static_cast<std::size_t>(col - 1);
    const std::int32_t v = i < columns_.size() ? columns_[i] : -1;
    if (v == 0) {
        cell.SetDecimals(0);
        cell.SetNumber(row + 1);
        return;
    }
    VarInfo info;
    if (v < 0 || GetVarInfo(f_, info, v) != 0) return;
    if (info.kind == static_cast<std::int16_t>(StorageKind::Int16)) {
        cell.SetText(kObsoleteKindMessage);
        return;
    }
    if (info.kind >= static_cast<std::int16_t>(StorageKind::DateText)) {
        std::string text;
        GetCaseText(f_, info, SlotOfRow(row), text);
        cell.SetText(text);
        return;
    }
    double x = SourceValue(info, row);
    if (x == kMissingD || x == kNoTextValue) return;
    // A sum shows its items as they count: reversed in green, left out in grey.
    if (const auto* sum = r_.Payload<SumRecodeInfo>()) {
        const int item = static_cast<int>(i) + 1;
        if (sum->Excluded(item)) {
            cell.SetTextColor(kExcludedItemColor);
        } else if (sum->Reversed(item)) {
            cell.SetTextColor(kReversedItemColor);
            x = static_cast<double>(info.minimum) + info.maximum - x;
        }
    }
    const bool real = info.kind == static_cast<std::int16_t>(StorageKind::Float32) ||
                      info.kind == static_cast<std::int16_t>(StorageKind::Float64);
    cell.SetDecimals(real ? info.width : 0);
    cell.SetNumber(x);
}

void RecodeGridSource::ResultCell(int row, GridCell& cell) {
    if (TextTarget()) {
        cell.SetText(ResultText(row));
        return;
    }
    const double v = ResultValue(row);
    if (v == kMissingD) {
        cell.SetText("");
        return;
    }
    const VarRecord& t = r_.target.record;
    const bool real = t.kind == static_cast<std::int32_t>(StorageKind::Float32) ||
                      t.kind == static_cast<std::int32_t>(StorageKind::Float64);
    cell.SetDecimals(real ? t.width : 0);
    cell.SetNumber(v);
}

int RecodeGridSource::GetCell(int col, int row, GridCell& cell) {
    const auto* custom = r_.Payload<CustomRecodeInfo>();
    if (custom && custom->lineCount == 0) return 1;
    if (col < 0) {
        const std::int32_t p = SlotOfRow(row);
        std::string name;
        VarInfo info;
        const std::int16_t nameVar = f_.header.CaseNameVar();
        if (nameVar > 0 && GetVarInfo(f_, info, nameVar) == 0 &&
            GetCaseName(f_, p, name, std::max<int>(info.width, 15) + 1) == 0) {
            cell.SetText(name);
        } else {
            cell.SetText(std::to_string(row + 1));
        }
        return 0;
    }
    if (col == 0)
        ResultCell(row, cell);
    else
        SourceCell(col, row, cell);
    return 0;
}

}  // namespace tb
