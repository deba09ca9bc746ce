#include "fileops/newfile/wizard/WizardMaps.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "datastore/DataSetFile.h"
#include "platform/BinFile.h"
#include "settings/Folders.h"
#include "shell/CTabulorDoc.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

bool IsTemplate(const fs::directory_entry& e) {
    std::error_code ec;
    if (!e.is_regular_file(ec)) return false;
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".mpf";
}

}  // namespace

std::vector<MapTemplate> ListMapTemplates() {
    std::vector<MapTemplate> out;
    const fs::path folders[] = {UserFolder() / "Map",
                                ProgramFolder().empty() ? fs::path() : ProgramFolder() / "Map"};
    for (const fs::path& folder : folders) {
        if (folder.empty()) continue;
        std::vector<MapTemplate> here;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!IsTemplate(*it)) continue;
            const std::string name = it->path().stem().string();
            const bool hidden = std::any_of(out.begin(), out.end(),
                                            [&](const MapTemplate& m) { return m.name == name; });
            if (!hidden) here.push_back({name, it->path()});
        }
        std::sort(here.begin(), here.end(),
                  [](const MapTemplate& a, const MapTemplate& b) { return a.name < b.name; });
        out.insert(out.end(), here.begin(), here.end());
    }
    return out;
}

std::optional<std::string> MapTemplateDescription(const fs::path& path) {
    DataSetFile f;
    if (!f.file.Open(path, BinFile::Mode::Read) || f.ReadHeader() != 0) return std::nullopt;
    std::string d = f.header.Description();
    f.file.Close();
    return d.substr(0, 79);
}

bool MakeMapFile(CTabulorDoc& doc, const fs::path& templ, const std::string& description) {
    doc.DeleteTasks(0);
    doc.DeleteContents();
    doc.notesText.clear();
    doc.notesModified = 0;
    if (!doc.OnOpenDocument(templ) || doc.MakeWorkingCopy() != 1) {
        doc.CloseDataSet();
        return false;
    }
    DataSetFile& f = doc.dataSet;
    f.header.SetDescription(description.substr(0, 80));
    f.header.SetEventAttached(0);
    if (f.WriteHeader() != 0) {
        doc.CloseDataSet();
        return false;
    }
    // Untitled: a save asks for a name and never touches the template.
    f.sourcePath.clear();
    f.displayName.clear();
    f.needsNewName = 1;
    doc.notesPath.clear();
    doc.SetUntitledPath(f.workFileName);
    doc.LetGoOfSourceFile();
    doc.SetModifiedFlag();
    return true;
}

}  // namespace tb
