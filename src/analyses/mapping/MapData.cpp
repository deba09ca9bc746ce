#include "analyses/mapping/MapData.h"

#include <algorithm>
#include <system_error>

#include "settings/Folders.h"
#include "datastore/CaseNames.h"
#include "datastore/CaseOrder.h"
#include "datastore/DataSetFile.h"
#include "platform/CNumber.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "stats/Tabulation.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaption = "Mapping";
constexpr const char* kReadError = "Error reading map file";
constexpr int kNameSlot = 63;  // names are cut to 62 characters

// A file in `folder` named `fileName` whatever the case of its extension.
fs::path FindInFolder(const fs::path& folder, const std::string& fileName) {
    std::error_code ec;
    if (folder.empty()) return {};
    const fs::path exact = folder / PathFromText(fileName);
    if (fs::is_regular_file(exact, ec)) return exact;
    const fs::path stem = exact.stem();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.stem() == stem && AsciiLower(p.extension().string()) == ".mtb" &&
            it->is_regular_file(ec))
            return p;
    }
    return {};
}

// Names of logical cases 1..n; false when the file has no case-name variable.
bool ReadCaseNames(DataSetFile& f, std::int32_t n, std::vector<std::string>& names) {
    names.assign(static_cast<std::size_t>(n) + 1, std::string());
    if (f.header.CaseNameVar() <= 0) return false;
    std::vector<float> slots;
    if (n > 0 && !ReadCaseOrder(f, 1, n, slots)) return false;
    for (std::int32_t c = 1; c <= n; ++c) {
        if (GetCaseName(f, static_cast<std::int32_t>(slots[static_cast<std::size_t>(c - 1)]),
                        names[static_cast<std::size_t>(c)], kNameSlot) < 0)
            return false;
    }
    return true;
}

// Reads the variable over all cases: value where the inclusion weight is non-zero, else missing.
int ReadMapColumn(CaseBlockSource& source, const CaseMatrix& setup, const VarInfo& var,
                  std::vector<float>& values, std::vector<float>* weights) {
    const std::int32_t n = source.CaseCount();
    if (n > kMapMaxCases) return -1;  // positions and ranks are 16-bit
    values.assign(static_cast<std::size_t>(n) + 1, kMissing);
    if (weights) weights->assign(static_cast<std::size_t>(n) + 1, 0.0f);
    if (n <= 0) return 0;
    CaseMatrix m = ReadingSetup(setup, std::span<const VarInfo>(&var, 1));
    return ForEachCaseBlock(source, m, 1, n, [&](CaseMatrix& b, int count) {
        const float* w = b.Col(0);
        const float* v = b.Col(1);
        for (int i = 1; i <= count; ++i) {
            const auto c = static_cast<std::size_t>(b.firstCase + i - 1);
            values[c] = w[i] != 0 ? v[i] : kMissing;
            if (weights) (*weights)[c] = w[i];
        }
        return true;
    });
}

}  // namespace

void MapData::SelectCase(std::int32_t caseNumber) {
    for (int i = 0; i < (twoMaps ? 2 : 1); ++i) {
        previous[static_cast<std::size_t>(i)] = selected[static_cast<std::size_t>(i)];
        selected[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(
            caseNumber > 0 ? FindSortedPosition(maps[static_cast<std::size_t>(i)], caseNumber) : 0);
    }
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of("/\\:") != std::string_view::npos) return false;
    return name.find("..") == std::string_view::npos;
}

fs::path FindMapFile(const std::string& fileName, const fs::path& dataSetPath) {
    for (const fs::path& folder :
         {UserFolder() / "Map", ProgramFolder().empty() ? fs::path() : ProgramFolder() / "Map",
          dataSetPath.parent_path()}) {
        fs::path found = FindInFolder(folder, fileName);
        if (!found.empty()) return found;
    }
    return {};
}

int LoadMapImage(std::span<const std::uint8_t> image, std::vector<std::string> names,
                 MapData& data) {
    const std::int32_t cases = names.empty() ? 0 : static_cast<std::int32_t>(names.size()) - 1;
    if (cases > kMapMaxCases) {
        ReportMessage("Maps can show at most 32,767 cases; this data set has more.", kCaption);
        return 0;
    }
    MapGeometry g;
    const MapParseStatus status = ParseMapFile(image, cases, g);
    if (image.size() >= 3 && status != MapParseStatus::Damaged && g.oldTag)
        ReportMessage(
            "Note: the .mtb map file was created for use with Tabulor 3.x and may not "
            "work correctly with version 4.x",
            kCaption);
    if (status == MapParseStatus::BadSegmentCount) {
        ReportMessage(
            std::string("Bad num_line_segments in map file -- contact ") + kMapSupportAddress,
            kCaption);
        return 0;
    }
    if (status != MapParseStatus::Ok) {
        ReportMessage(kReadError, kCaption);
        return 0;
    }
    data.geometry = std::move(g);
    data.transform = MapTransform::For(data.geometry.bounds);
    data.names = std::move(names);
    data.alphaOrder = SortCaseNamesAlpha(data.names);
    data.spotFill = 0;
    data.legend = 0;
    return 1;
}

int LoadMapFile(DataSetFile& f, const fs::path& dataSetPath, MapData& data) {
    std::string name = f.header.MapName();
    name = name.substr(0, name.find(' '));
    data.fileName = name + ".mtb";
    if (!IsPlainFileName(name)) {
        ReportMessage("The map name '" + name + "' is not a plain file name.", kCaption);
        return 0;
    }
    const fs::path path = FindMapFile(data.fileName, dataSetPath);
    if (path.empty()) {
        ReportMessage("Unable to locate map file '" + data.fileName + "'", kCaption);
        return 0;
    }
    const std::int32_t cases = f.header.NumCases();
    if (cases > kMapMaxCases) {
        ReportMessage("Maps can show at most 32,767 cases; this data set has more.", kCaption);
        return 0;
    }
    std::vector<std::uint8_t> image;
    if (!ReadWholeFile(path, kMaxMapFileBytes, image)) {
        ReportMessage(kReadError, kCaption);
        return 0;
    }
    std::vector<std::string> names;
    if (!ReadCaseNames(f, cases, names)) {
        ReportMessage("A map needs a case-name variable: set one in File Settings.", kCaption);
        return 0;
    }
    data.path = path;
    return LoadMapImage(image, std::move(names), data);
}

int ComputeMapValues(CaseBlockSource& source, const CaseMatrix& setup, MapData& data) {
    MapSeries& s = data.maps[0];
    s.var = setup.vars[1];
    if (ReadMapColumn(source, setup, s.var, s.values, nullptr) != 0) return -1;
    RankMapSeries(s);
    data.selected = {};
    data.previous = {};
    return 0;
}

int ComputeCompareValues(CaseBlockSource& source, const CaseMatrix& setup, const VarInfo& map2,
                         MapData& data) {
    MapSeries& s = data.maps[1];
    s.var = map2;
    std::vector<float> weights;
    if (ReadMapColumn(source, setup, map2, s.values, &weights) != 0) return -1;
    const std::vector<float>& x = data.maps[0].values;
    MapCompare sums;
    for (std::size_t c = 1; c < s.values.size() && c < x.size(); ++c) {
        if (weights[c] != 0 && !IsMissing(x[c]) && !IsMissing(s.values[c]))
            sums.Add(weights[c], x[c], s.values[c]);
    }
    data.r = sums.R();
    data.rText = CompareText(data.r, sums.sw);
    RankMapSeries(s);
    return 0;
}

}  // namespace tb
