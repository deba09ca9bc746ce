// Save As: the native format under a new name, or an export chosen by the extension.
#include <ctime>
#include <system_error>

#include "fileops/export/ExportDispatch.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "settings/Folders.h"
#include "shell/CTabulorDoc.h"
#include "shell/CompanionFiles.h"
#include "shell/DocumentMessages.h"
#include "shell/DocumentUi.h"
#include "shell/PanelHost.h"
#include "shell/SaveReport.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

SaveAsRequest PlainRequest(const fs::path& folder, const std::string& name, int version) {
    SaveAsRequest r;
    r.title = "Save As";
    r.defaultExtension = "tb4";
    r.filters = {{"Tabulor data set (.tb4)", "*.tb4"}};
    if (version <= 104)
        r.filters.insert(r.filters.end(),
                         {{"Tabulor 3.x data set (.tb3)", "*.tb3"},
                          {"SPSS portable file (.por)", "*.por"},
                          {"dBase database file (.dbf)", "*.dbf"},
                          {"Excel worksheet file (.xls)", "*.xls"},
                          {"ASCII Text comma-separated values (.csv)", "*.csv"},
                          {"ASCII Text fixed-field data (.dat)", "*.dat"}});
    r.folder = folder;
    r.proposedName = name;
    return r;
}

// The extensions of a request's filters, for the message about one that matches none.
std::string FilterExtensions(const SaveAsRequest& r) {
    std::string out;
    for (const auto& [text, pattern] : r.filters) {
        if (!out.empty()) out += ", ";
        out += pattern.substr(1);
    }
    return out;
}

// A survey/test file repaired from damage goes back to the survey's own folder (as the
// settings record it, in Windows-1252).
SaveAsRequest SurveyRequest(const std::string& surveyFolder) {
    SaveAsRequest r;
    r.title = "Save New Vantrel File";
    r.defaultExtension = "tb4";
    r.filters = {{"Vantrel Files (.tb4, .tbr, .ss4)", "*.tb4"}};
    const fs::path folder = PathFromText(surveyFolder);
    r.proposedName = folder.has_filename() ? folder.filename().string()
                                           : folder.parent_path().filename().string();
    r.folder = folder;
    return r;
}

bool IsNativeExtension(const std::string& ext) {
    return EqualsIgnoreCase(ext, "tb4");
}

}  // namespace

void CTabulorDoc::OnFileSaveAs() {
    if (!dataSet.open || !ui_) return;
    CommitGridEdit();
    const bool survey = dataSet.header.Version() > 100;
    // The open file's folder is where the user is working, unless nothing can be made there
    // (a shared folder, the bundled samples): then the user's data folder. A converted
    // old-version file is proposed under its own name in the current format, so that Save
    // leaves a .tb4 beside it.
    std::string name = dataSet.sourcePath.empty() ? std::string() : title;
    if (dataSet.versionOnDisk == 3 && !name.empty())
        name = fs::path(name).replace_extension(".tb4").string();
    const fs::path folder = SaveDialogFolder(
        dataSet.sourcePath.empty() ? fs::path() : dataSet.sourcePath.parent_path(), dataFolder);
    const SaveAsRequest request =
        survey && dataSet.needsNewName && surveySettings
            ? SurveyRequest(surveySettings->SurveyFolder())
            : PlainRequest(folder, name, dataSet.header.Version());
    fs::path chosen = ui_->ChooseSaveAsPath(request);
    if (chosen.empty()) return;
    if (!chosen.has_extension()) chosen += ".tb4";
    saveAsPath = chosen;
    saveAsExtension = chosen.extension().string().substr(1);
    // A typed extension that none of the offered filters has is refused by name.
    bool offered = false;
    for (const auto& [text, pattern] : request.filters)
        offered = offered || EqualsIgnoreCase(pattern.substr(2), saveAsExtension);
    if (!offered) {
        ReportMessage(docmsg::UnknownSaveFormatText(saveAsExtension, FilterExtensions(request)));
        return;
    }
    if (const ExportFormat format = ExportFormatOf(saveAsExtension); format != ExportFormat::None) {
        ExportWorkingCopy(format, chosen);
        return;
    }
    if (EqualsIgnoreCase(saveAsExtension, "tb3")) {
        // An old-version data set another program has open is that program's to save.
        if (!ClaimSaveTarget(chosen)) return;
        saveClaim_.Release();
        return SaveAsOldVersion(chosen);
    }
    if (!IsNativeExtension(saveAsExtension)) {
        ReportMessage(docmsg::kUnableToSave);
        return;
    }

    // Nothing is written through a link planted at the chosen name or beside it.
    if (!CheckSaveTarget(chosen, LinkRule::Refuse) ||
        !CheckSaveTarget(CompanionPath(chosen, "rdm"), LinkRule::Refuse) ||
        (survey && (!CheckSaveTarget(CompanionPath(chosen, "ss4"), LinkRule::Refuse) ||
                    !CheckSaveTarget(CompanionPath(chosen, "tbr"), LinkRule::Refuse))))
        return;
    // A data set another program has open is refused before any question about it.
    if (!ClaimSaveTarget(chosen)) return;
    if (!ConfirmReplacingSurveyFile(chosen) || !ConfirmReplacingReadOnly(chosen)) {
        saveClaim_.Release();
        ReportMessage(docmsg::kSaveCancelled);
        return;
    }
    // The survey code must go into a private copy of the settings, never the original.
    if (survey && !MakeWorkingCopy()) {
        saveClaim_.Release();
        ReportMessage(docmsg::kUnableToSave);
        return;
    }
    const fs::path oldPath = dataSet.sourcePath;
    dataSet.sourcePath = chosen;
    const std::string newTitle = chosen.filename().string();
    // Without the new code the new set would answer to the old survey's responses.
    if (survey && surveySettings &&
        !surveySettings->WriteSurveyCode(
            SurveyFileCode(TextFromPath(chosen.filename()), std::time(nullptr)))) {
        dataSet.sourcePath = oldPath;
        saveClaim_.Release();
        ReportMessage(docmsg::kSurveyCodeNotWritten);
        return;
    }
    if (!SaveDataSet()) {
        dataSet.sourcePath = oldPath;
        return;
    }
    SetModifiedFlag(false);
    dataSet.versionOnDisk = 4;
    dataSet.displayName = newTitle;
    dataSet.needsNewName = 0;
    WriteNotesFile(chosen);
    ReportMessage(docmsg::kFileSaved, {}, MsgIcon::Information);
    SetPathName(chosen, true);
}

// The export reads the data set as it stands in the working copy; the document keeps its own
// name, title and modified flag.
void CTabulorDoc::ExportWorkingCopy(ExportFormat format, const fs::path& target) {
    if (!CheckSaveTarget(target, LinkRule::Refuse) || !ConfirmReplacingReadOnly(target)) return;
    if (IsSameFile(target, dataSet.sourcePath)) {
        ReportMessage(docmsg::kUnableToSave);
        return;
    }
    RunExport(format, dataSet, target, frame_ ? frame_->OperationProgress() : nullptr);
}

// Asks before a survey/test file is replaced; false when the user said no.
bool CTabulorDoc::ConfirmReplacingSurveyFile(const fs::path& target) {
    std::error_code ec;
    if (!fs::exists(target, ec)) return true;
    DataSetFile existing;
    if (!existing.file.Open(target, BinFile::Mode::Read) || existing.ReadHeader() != 0 ||
        existing.header.Version() <= 100)
        return true;
    return CurrentReporter().AskYesNo(docmsg::kReplaceSurveyFile);
}

bool CTabulorDoc::WriteNotesFile(const fs::path& dataSetPath) {
    return WriteNotesTo(CompanionPath(dataSetPath, "rdm"));
}

bool CTabulorDoc::SaveNotes() {
    if (notesPath.empty()) return false;
    // The notes file beside a data set another program holds is that program's.
    if (StillHeldElsewhere()) {
        ReportMessage(docmsg::NotesReadOnlyText(PathText(dataSet.sourcePath.filename())),
                      docmsg::kInUseCaption, MsgIcon::Information);
        return false;
    }
    return WriteNotesTo(notesPath);
}

bool CTabulorDoc::WriteNotesTo(const fs::path& path) {
    if (!ConfirmOverChangedNotes(path)) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(notesText.data());
    ReplaceOutcome out;
    if (!ReplaceFile(path, {bytes, notesText.size()}, out, LinkRule::Refuse)) {
        ReportMessage(NotesNotSavedText(path, out));
        return false;
    }
    SayPermissionsNotKept(path, out);
    if (!stampedNotes_.empty() && CanonicalDataSetPath(path) == CanonicalDataSetPath(stampedNotes_))
        notesStamp_ = StampOf(path);
    notesPath = path;
    notesModified = 0;
    return true;
}

}  // namespace tb
