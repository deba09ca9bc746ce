#include "fileops/tb3/Tb3Losses.h"

#include "datastore/CategoryLabels.h"
#include "datastore/FileLayout.h"
#include "datastore/NameCache.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarInfo.h"
#include "fileops/tb3/Tb3Converter.h"

namespace tb {

namespace {

constexpr int kOldLabelledCategories = 100;
// Version codes above it are survey/test files.
constexpr int kLastPlainVersion = 100;

bool HasPairs(DataSetFile& f, int area, std::int32_t n) {
    std::vector<AreaPair> pairs;
    return ReadPairList(f, area, n, 1, pairs) == Found::Record && !pairs.empty();
}

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A long label that is more than its short label is lost: the old layout has short ones only.
bool LongLabelsSayMore(DataSetFile& f, const VarInfo& info) {
    std::vector<std::string> shorts, longs;
    std::vector<float> values;
    const int rows = GetMergedCategoryLabels(f, info, shorts, longs, values);
    for (int i = 0; i < rows; ++i) {
        const std::string l = Trimmed(longs[std::size_t(i)]);
        if (!l.empty() && l != Trimmed(shorts[std::size_t(i)])) return true;
    }
    return false;
}

// The first names and how many follow, so that the question of a wide data set fits on the
// screen.
std::string NameList(const std::vector<std::string>& names) {
    constexpr std::size_t kNamed = 10;
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i)
        out += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > kNamed) out += " and " + std::to_string(names.size() - kNamed) + " more";
    return out;
}

}  // namespace

Tb3Losses FindTb3Losses(DataSetFile& f) {
    Tb3Losses out;
    const std::int32_t vars = f.header.NumVars();
    for (std::int32_t v = 1; v <= vars; ++v) {
        VarInfo info;
        if (GetVarInfo(f, info, v) != 0) continue;
        std::string name;
        GetVarName(f, v, name);
        VarRecord record;
        if (GetVarRecord(f, info, record, v) == 0 && record.recodeKind > 0)
            out.recodesLost.push_back(name);
        const StorageKind kind = info.Kind();
        if (kind == StorageKind::Float64 || kind == StorageKind::OpenText) {
            out.valuesLost.push_back(name);
            if (kind == StorageKind::Float64 && f.header.WeightVar() == v) out.weightRemoved = name;
            continue;
        }
        if (const std::int64_t n = Tb3ValuesReadAsMissing(f, info); n > 0)
            out.readAsMissing.emplace_back(name, n);
        if (!HasPairs(f, kLabelArea, v) && !HasPairs(f, kLongLabelPairArea, v)) continue;
        const bool kept = (kind == StorageKind::Code4 || kind == StorageKind::Code8) &&
                          info.numCategories <= kOldLabelledCategories;
        if (!kept)
            out.labelsLost.push_back(name);
        else if (LongLabelsSayMore(f, info))
            out.longLabelsCut.push_back(name);
    }
    out.surveyFile = f.header.Version() > kLastPlainVersion;
    return out;
}

std::string Tb3LossQuestion(const Tb3Losses& l) {
    if (l.Empty()) return {};
    const bool losesData = l.LosesData();
    std::string out =
        losesData ? "A TB3 file cannot keep everything in this data set:\r\n" : std::string();
    if (l.surveyFile)
        out += "\r\nThis Survey/Test file is saved as a plain data set: its survey settings (the "
               ".ss4 file), skips, passwords and response master (the .tbr file) are not "
               "saved.\r\n";
    if (!l.labelsLost.empty())
        out += "\r\nCategory labels are lost for: " + NameList(l.labelsLost) + "\r\n";
    if (!l.longLabelsCut.empty())
        out += "\r\nOnly the short category labels are kept for: " + NameList(l.longLabelsCut) +
               "\r\n";
    if (!l.valuesLost.empty())
        out += "\r\nValues are not saved (double precision or open-ended text) for: " +
               NameList(l.valuesLost) + "\r\n";
    if (!l.weightRemoved.empty())
        out += "\r\nThe weight variable " + l.weightRemoved + " is removed.\r\n";
    if (!l.readAsMissing.empty()) {
        std::vector<std::string> counted;
        for (const auto& [name, n] : l.readAsMissing)
            counted.push_back(name + " (" + std::to_string(n) + (n == 1 ? " value)" : " values)"));
        out += "\r\nValues read back as missing (a TB3 file marks missing data with -9999) "
               "for: " +
               NameList(counted) + "\r\n";
    }
    if (!l.recodesLost.empty())
        out += "\r\nRecode definitions are not saved (the values are kept as plain values) "
               "for: " +
               NameList(l.recodesLost) + "\r\n";
    if (!l.notesReplaced.empty())
        out += "\r\nThe file notes are saved beside the new file, replacing the notes file " +
               l.notesReplaced + " that is there now.\r\n";
    out += "\r\nSave as TB3 anyway?";
    // Without a loss to introduce, the question begins with what it asks about.
    if (!losesData) out.erase(0, 2);
    return out;
}

}  // namespace tb
