#include "recode/RecodeCustom.h"

#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/Dates.h"
#include "datastore/MissingCategories.h"
#include "datastore/NameCache.h"
#include "datastore/RoundDecimals.h"
#include "platform/RecordingReporter.h"

namespace tb {
namespace {

constexpr std::int32_t kProgressCases = 1000;

bool NumericKind(std::int32_t kind) {
    return kind >= 0 && kind <= 4;
}

bool TextKind(std::int32_t kind) {
    return kind >= 7 && kind <= 9;
}

}  // namespace

std::int32_t DataSetCatalogue::VariableCount() const {
    return f_.header.NumVars();
}

bool DataSetCatalogue::Variable(std::int32_t v, VarInfo& out) const {
    return GetVarInfo(f_, out, v) == 0;
}

std::int32_t DataSetCatalogue::FindName(std::string_view name) const {
    return FindVarInNameCache(f_, name, false);
}

bool DataSetRecodeCases::Load(const RecodeProgram& p) {
    const auto count = static_cast<std::size_t>(last_ - first_ + 1);
    if (!ReadCaseOrder(f_, first_, last_, slots_) || slots_.size() < count) return false;
    for (std::int32_t v : p.columns) {
        if (v <= 0 || numbers_.count(v)) continue;
        VarInfo info;
        if (GetVarInfo(f_, info, v) != 0) return false;
        std::vector<float> floats(count);
        if (GetCaseFloats(f_, info, first_, last_, floats) != 1) return false;
        ApplyMissingCategories(f_, info, floats);
        std::vector<double> values(count);
        if (info.kind == static_cast<std::int16_t>(StorageKind::Float64) &&
            GetCase(f_, info, first_, last_, values) != 1)
            return false;
        for (std::size_t k = 0; k < count; ++k) {
            if (floats[k] == kMissing)
                values[k] = kMissingD;
            else if (info.kind != static_cast<std::int16_t>(StorageKind::Float64))
                values[k] = floats[k];
        }
        numbers_[v] = std::move(values);
    }
    for (std::int32_t v : p.alphaSources) {
        VarInfo info;
        if (GetVarInfo(f_, info, v) != 0) return false;
        texts_[v] = info;
    }
    return true;
}

double DataSetRecodeCases::Value(std::int32_t v, std::int32_t c) {
    const auto it = numbers_.find(v);
    if (it == numbers_.end() || c < first_ || c > last_) return kMissingD;
    return it->second[static_cast<std::size_t>(c - first_)];
}

std::string DataSetRecodeCases::Text(std::int32_t v, std::int32_t c) {
    std::string out;
    const auto it = texts_.find(v);
    if (it == texts_.end() || c < first_ || c > last_) return out;
    const float slot = slots_[static_cast<std::size_t>(c - first_)];
    GetCaseText(f_, it->second, SlotFromEntry(slot, f_.header.CaseCapacity()), out);
    return out;
}

int CompileCustomRecode(DataSetFile& f, RecodeInfo& r, CaseMatrix& selection, bool showMessages,
                        const RecodeClock& clock) {
    auto* custom = r.Payload<CustomRecodeInfo>();
    if (!custom) return 1;
    RecodeProgram& p = custom->program;
    p.missingAsValue = custom->missingAsValue;
    p.missingValue = custom->missingValue;
    const DataSetCatalogue catalogue(f);
    const RecodeTargetInfo target{r.targetVar, r.target.record.kind};
    const int result = ParseRecode(catalogue, clock, custom->statement, target, showMessages, p);
    if (result != 0) return result;
    const std::size_t n = std::min<std::size_t>(p.columns.size(), kMatrixVarSlots - 1);
    selection.listed = static_cast<std::int16_t>(n);
    for (std::size_t i = 0; i < n; ++i) {
        VarInfo info;
        if (p.columns[i] > 0) GetVarInfo(f, info, p.columns[i]);
        selection.vars[i + 1] = info;
    }
    return 0;
}

bool CustomCanRun(const CustomRecodeInfo& custom, const VarRecord& target) {
    return custom.program.compiled && (NumericKind(target.kind) || TextKind(target.kind));
}

double CustomNumericValue(const RecodeResult& result, const VarRecord& target) {
    if (result.type != 1 || result.value == kMissingD) return kMissingD;
    const double v = RoundToDecimals(result.value, target.width);
    if (target.rangeCheck == 1 && ((target.minimum != kMissing && v < target.minimum) ||
                                   (target.maximum != kMissing && v > target.maximum)))
        return kMissingD;
    return v;
}

std::string CustomTextValue(const RecodeResult& result, const VarInfo& target, bool& notDate) {
    if (result.type != 2) return {};
    std::string text = result.text;
    if (target.kind != static_cast<std::int16_t>(StorageKind::DateText)) {
        if (target.kind == static_cast<std::int16_t>(StorageKind::FixedText) && target.width > 0 &&
            text.size() > static_cast<std::size_t>(target.width))
            text.resize(static_cast<std::size_t>(target.width));
        return text;
    }
    // A date is checked whole: cut to the width, "21198" would pass as the year 2119.
    if (text.find_first_not_of(' ') == std::string::npos) return {};
    // The caller tells the user once for the whole run, not once per case.
    RecordingReporter quiet;
    ScopedReporter scope(quiet);
    if (CheckDateText(text, target.numCategories, 0, 0, 0) != kDateValid) {
        notDate = true;
        return {};
    }
    return text;
}

bool EvaluateCases(DataSetFile& f, const RecodeProgram& p, std::int32_t first, std::int32_t last,
                   ProgressSink& progress, bool& cancelled, std::vector<RecodeResult>& out) {
    out.clear();
    DataSetRecodeCases cases(f, first, last);
    if (!cases.Load(p)) return false;
    const auto count = static_cast<long>(last - first + 1);
    progress.Start(count, "Recode");
    for (std::int32_t c = first; c <= last; ++c) {
        if ((c - first) % kProgressCases == 0 && progress.Step(c - first) == 1) {
            cancelled = true;
            return false;
        }
        out.push_back(EvaluateRecode(p, cases, c));
    }
    progress.Finish();
    return true;
}

int PutRecodeText(DataSetFile& f, const VarInfo& target, std::int32_t p, std::string_view text) {
    if (!TextKind(target.kind)) return 0;
    return PutCaseText(f, target, p, text);
}

}  // namespace tb
