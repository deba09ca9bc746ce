#include "dialogs/FileSettingsRules.h"

#include <algorithm>
#include <utility>

#include "datastore/VarInfo.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

constexpr std::size_t kDescriptionLength = 80;

std::string Cut(std::string_view s, std::size_t length) {
    return std::string(TrimRight(s.substr(0, std::min(s.size(), length))));
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

SurveyFolderQuestion& RegisteredFolderQuestion() {
    static SurveyFolderQuestion question;
    return question;
}

}  // namespace

void SetSurveyFolderQuestion(SurveyFolderQuestion question) {
    RegisteredFolderQuestion() = std::move(question);
}

std::string SurveyFolderQuestionOf(CTabulorDoc& doc, std::string_view folder) {
    const SurveyFolderQuestion& question = RegisteredFolderQuestion();
    return question ? question(doc, folder) : std::string();
}

FileSettingsValues ReadFileSettings(const DataSetFile& f) {
    const DataSetHeader& h = f.header;
    FileSettingsValues v;
    v.description = Cut(h.Description(), kDescriptionLength);
    v.missingNames = f.missingNames;
    v.weightVar = h.WeightVar();
    v.caseNameVar = h.CaseNameVar();
    v.labelSetting = h.LabelSetting();
    v.timeFile = h.TimeFile();
    return v;
}

FileSettingsValues FullFormSettings(DataSetFile& f) {
    FileSettingsValues v = ReadFileSettings(f);
    if (f.header.NumCases() > kMaxCaseNameCases) v.caseNameVar = 0;
    VarInfo info;
    if (v.caseNameVar > 0 && v.caseNameVar <= f.header.NumVars() &&
        GetVarInfo(f, info, v.caseNameVar) == 0 && info.Kind() == StorageKind::DateText)
        v.timeFile = info.numCategories;
    return v;
}

std::string MissingNameFromBox(std::string_view text) {
    return Cut(text, kNameLength);
}

namespace {

using Names = std::array<std::string, kMissingNameCount>;

bool ApplyNames(DataSetHeader& h, Names& stored, std::int16_t& present, const Names& names) {
    bool changed = false;
    for (int k = 0; k < kMissingNameCount; ++k) {
        const std::string name = MissingNameFromBox(names[static_cast<std::size_t>(k)]);
        std::string& old = stored[static_cast<std::size_t>(k)];
        if (name == old) continue;
        old = name;
        h.SetMissingName(k, name);
        changed = true;
    }
    present = 0;
    for (const std::string& name : stored)
        if (!name.empty()) present = 1;
    return changed;
}

bool ApplyAll(DataSetHeader& h, Names& stored, std::int16_t& present,
              const FileSettingsValues& shown, const FileSettingsValues& edited) {
    bool changed = false;
    const std::string description = Cut(edited.description, kDescriptionLength);
    if (description != shown.description) {
        h.SetDescription(description);
        changed = true;
    }
    changed = ApplyNames(h, stored, present, edited.missingNames) || changed;
    if (h.WeightVar() != edited.weightVar) {
        h.SetWeightVar(static_cast<std::int16_t>(edited.weightVar));
        changed = true;
    }
    if (h.CaseNameVar() != edited.caseNameVar) {
        h.SetCaseNameVar(static_cast<std::int16_t>(edited.caseNameVar));
        changed = true;
    }
    if (h.LabelSetting() != edited.labelSetting) {
        h.SetLabelSetting(static_cast<std::int16_t>(edited.labelSetting));
        changed = true;
    }
    if (h.TimeFile() != edited.timeFile) {
        h.SetTimeFile(edited.timeFile);
        changed = true;
    }
    return changed;
}

}  // namespace

bool ApplyMissingNames(DataSetFile& f, const Names& names) {
    return ApplyNames(f.header, f.missingNames, f.missingNamesPresent, names);
}

bool FileSettingsChange(const DataSetFile& f, const FileSettingsValues& shown,
                        const FileSettingsValues& edited) {
    DataSetHeader h = f.header;
    Names stored = f.missingNames;
    std::int16_t present = f.missingNamesPresent;
    return ApplyAll(h, stored, present, shown, edited);
}

bool ApplyFileSettings(DataSetFile& f, const FileSettingsValues& shown,
                       const FileSettingsValues& edited) {
    return ApplyAll(f.header, f.missingNames, f.missingNamesPresent, shown, edited);
}

std::string FileSettingsNote(const DataSetHeader& h) {
    std::string note;
    if (h.MapAttached() != 0) note = "Map attached:  " + h.MapName();
    if (h.SubsetFile() != 0) note += (note.empty() ? "" : "\r\n") + std::string("Subset file.");
    return note;
}

std::string LocationText(const fs::path& dataSet) {
    std::string folder = PathShown(dataSet);
    std::size_t cut = folder.find_last_of("/\\");
    // A file in the root keeps the root as its folder.
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut == 0 ? 1 : cut);
    std::string head;
    std::string rest;
    if (folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1])) {
        const std::size_t end = folder.find_first_of("/\\", 2);
        head = "Network Disk = \\\\" + folder.substr(2, end == std::string::npos ? end : end - 2);
        rest = end == std::string::npos ? std::string() : folder.substr(end);
    } else if (folder.size() >= 2 && folder[1] == ':') {
        head = "Disk = " + folder.substr(0, 2);
        rest = folder.substr(2);
    } else {
        // A POSIX path: its root stands for the drive, and the path still starts at the root.
        head = "Disk = " + std::string(!folder.empty() && folder[0] == '/' ? "/" : "");
        rest = folder;
    }
    cut = rest.find_last_of("/\\");
    const std::string above = cut == std::string::npos ? std::string() : rest.substr(0, cut + 1);
    const std::string last = cut == std::string::npos ? rest : rest.substr(cut + 1);
    return head + "\r\nPath = " + above + "\r\nFolder = " + last;
}

fs::path EventFilePath(const fs::path& eventFolder, std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos ||
        name.find_first_of("/\\:") != std::string_view::npos)
        return {};
    return eventFolder / PathFromText(std::string(name) + ".evt");
}

}  // namespace tb
