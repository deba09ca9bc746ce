#include "SampleWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analyses/trends/EventFile.h"
#include "datastore/CaseWriters.h"
#include "datastore/DataSetFile.h"
#include "datastore/Invariants.h"
#include "datastore/VarWriter.h"
#include "platform/ReplaceFile.h"
#include "shell/AvailabilityChecks.h"
#include "platform/Text.h"

namespace tb::sample {

namespace fs = std::filesystem;

namespace {

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

std::vector<float> Numbers(const SampleData& data, int var) {
    std::vector<float> out;
    for (const auto& row : data.cells) {
        float v = kMissing;
        ParseSampleNumber(row[static_cast<std::size_t>(var)], v);
        out.push_back(v);
    }
    return out;
}

// The range spans the data and the labels, so every label is kept. A labelled whole-number
// variable whose range holds fewer than 255 values is a categorical one: it is stored as codes
// (4-bit below 16 values, else 8-bit) with that range fixed and checked, as the define form
// stores such a variable, so the tasks that want categories take it. Any other number is an
// f32 (kind 3) with its decimals and an open range.
VarSpec NumericSpec(const SampleVar& v, const std::vector<float>& values) {
    VarSpec s;
    s.record.kind = static_cast<std::int32_t>(StorageKind::Float32);
    s.record.width = v.decimals;
    s.record.rangeCheck = -1;
    float lo = INFINITY, hi = -INFINITY;
    bool whole = true;
    for (float x : values)
        if (!IsMissing(x)) {
            lo = std::min(lo, x), hi = std::max(hi, x);
            whole = whole && x == std::floor(x);
        }
    for (const auto& [value, label] : v.labels) {
        lo = std::min(lo, value), hi = std::max(hi, value);
        whole = whole && value == std::floor(value);
    }
    if (lo <= hi) {
        s.record.minimum = s.record.foundMin = lo;
        s.record.maximum = s.record.foundMax = hi;
        const double count = static_cast<double>(hi) - lo + 1;
        if (!v.labels.empty() && v.decimals == 0 && whole && count < 255) {
            s.record.kind = static_cast<std::int32_t>(count < 16 ? StorageKind::Code4
                                                                 : StorageKind::Code8);
            s.record.rangeCheck = 1;
            s.record.numCategories = static_cast<float>(count);
        }
    }
    for (const auto& [value, label] : v.labels) s.AddLabel(value, label);
    return s;
}

// Dates are date texts (kind 7) whose format code takes the category count's place.
VarSpec TextSpec(const SampleVar& v) {
    VarSpec s;
    s.record.kind = static_cast<std::int32_t>(v.IsDate() ? StorageKind::DateText
                                                         : StorageKind::FixedText);
    s.record.width = v.width;
    if (v.IsDate()) s.record.numCategories = static_cast<float>(v.dateFormat);
    return s;
}

bool PutValues(DataSetFile& f, const SampleData& data, int n, const VarRecord& record,
               const std::vector<float>& numbers) {
    VarInfo info;
    VarInfoFromRecord(record, info);
    const std::int32_t last = data.NumCases();
    if (last == 0) return true;
    const SampleVar& v = data.vars[static_cast<std::size_t>(n - 1)];
    if (!v.IsText()) return PutCaseFloats(f, info, numbers, 1, last) == 0;
    // Each text in its own width + 1 bytes, NUL-ended where shorter.
    std::vector<char> texts(static_cast<std::size_t>(last) * (v.width + 1), '\0');
    for (std::int32_t c = 0; c < last; ++c) {
        const std::string& cell = data.cells[static_cast<std::size_t>(c)][static_cast<std::size_t>(n - 1)];
        std::copy(cell.begin(), cell.end(), texts.begin() + static_cast<std::ptrdiff_t>(c) * (v.width + 1));
    }
    return PutAlphaCases(f, info, texts, {}, 1, last) == 0;
}

bool WriteVariables(DataSetFile& f, const SampleData& data, std::string* error) {
    for (int n = 1; n <= static_cast<int>(data.vars.size()); ++n) {
        const SampleVar& v = data.vars[static_cast<std::size_t>(n - 1)];
        const std::vector<float> numbers = v.IsText() ? std::vector<float>{} : Numbers(data, n - 1);
        VarSpec s = v.IsText() ? TextSpec(v) : NumericSpec(v, numbers);
        s.record.number = n;
        s.name = v.name;
        s.description = v.description;
        if (PutVariable(f, s) != 1 || s.record.number != n)
            return Fail(error, "variable " + v.name + " could not be written");
        if (!PutValues(f, data, n, s.record, numbers))
            return Fail(error, "the values of " + v.name + " could not be written");
    }
    return true;
}

bool FillFile(DataSetFile& f, const SampleData& data, const SampleFileInfo& info,
              std::string* error) {
    const int caseNames = info.caseNameVar.empty() ? 0 : data.VarNumber(info.caseNameVar);
    if (!info.caseNameVar.empty() &&
        (caseNames == 0 || !data.vars[static_cast<std::size_t>(caseNames - 1)].IsText()))
        return Fail(error, "the case-name variable " + info.caseNameVar + " is not a text variable");
    f.header.SetCaseCapacity(std::max(kDefaultCaseCapacity, data.NumCases()));
    f.header.SetVarCapacity(
        static_cast<std::int16_t>(std::max<std::size_t>(kDefaultVarCapacity, data.vars.size())));
    if (f.CreateWorkFile() != 0 || f.LayOutNewFile() != 0)
        return Fail(error, "the new file could not be laid out");
    f.header.SetNumCases(data.NumCases());
    f.header.SetDescription(Utf8ToCp1252(info.description));
    f.header.SetCaseNameVar(static_cast<std::int16_t>(caseNames));
    // Cases named by dates make a time file.
    if (caseNames != 0)
        f.header.SetTimeFile(data.vars[static_cast<std::size_t>(caseNames - 1)].dateFormat);
    if (!info.eventName.empty() && !AttachEventFile(f, info.eventName))
        return Fail(error, "the event file name " + info.eventName + " does not fit the header");
    // A time file also offers the historical trends, a file with a map the mapping.
    f.header.SetAllowedTasks(kNewFileTaskMask |
                             (f.header.TimeFile() != 0 ? taskbit::kHistoricalTrends : 0u) |
                             (info.mapName.empty() ? 0u : taskbit::kMapping));
    if (!info.mapName.empty()) {
        f.header.SetMapAttached(1);
        f.header.SetMapName(info.mapName);
    }
    if (f.WriteHeader() != 0 || !WriteVariables(f, data, error) ||
        !WriteSampleAnalyzer(f, data, info.analyzer, error)) {
        if (error && error->empty()) *error = "the header could not be written";
        return false;
    }
    if (f.WriteHeader() != 0 || f.damaged) return Fail(error, "the file could not be written");
    const std::vector<std::string> faults = CheckInvariants(f);
    if (!faults.empty()) return Fail(error, "the new file is not sound: " + faults.front());
    return true;
}

}  // namespace

bool WriteSampleDataSet(const SampleData& data, const SampleFileInfo& info, const fs::path& target,
                        std::string* error) {
    if (error) error->clear();
    DataSetFile f;
    f.Init();
    const bool ok = FillFile(f, data, info, error) && ReplaceFileFrom(target, f.file, error);
    const fs::path work = f.workFileName;
    f.file.Close();
    std::error_code ignored;
    if (!work.empty()) fs::remove(work, ignored);
    if (!ok) return false;
    // Shipped with the program: readable by everyone.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read, ignored);
    return true;
}

}  // namespace tb::sample
