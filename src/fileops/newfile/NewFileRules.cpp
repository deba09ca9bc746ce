#include "fileops/newfile/NewFileRules.h"

#include <system_error>

#include "platform/Reporter.h"
#include "platform/Text.h"
#include "shell/CTabulorDoc.h"
#include "shell/CompanionFiles.h"
#include "shell/DocumentMessages.h"

namespace tb {

namespace fs = std::filesystem;

std::string LegalNamePrefix(std::string_view name) {
    const std::size_t cut = name.find_first_of(kIllegalFileNameChars);
    return std::string(name.substr(0, cut == std::string_view::npos ? name.size() : cut));
}

namespace {

// A name the user kept with an illegal character still may not leave the data folder.
bool NameStaysInFolder(const std::string& name) {
    return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

bool ExistsWithContents(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

// The empty layout in a fresh working copy; false when it could not be made.
bool MakeEmptyWorkingCopy(DataSetFile& f) {
    if (f.CreateWorkFile() != 0 || f.LayOutNewFile() != 0) return false;
    const std::uint8_t zero = 0;
    return f.file.WriteAt(kNewFileMinimumEnd, &zero, 1);
}

}  // namespace

NewFileOutcome CreateNewDataSet(CTabulorDoc& doc, const std::string& name,
                                const std::string& description) {
    Reporter& reporter = CurrentReporter();
    if (name.empty()) {
        reporter.Show(newfilemsg::kNoName, {}, MsgIcon::Warning, MsgButtons::Ok);
        return NewFileOutcome::FocusName;
    }
    if (description.empty() && reporter.AskYesNo(newfilemsg::kNoDescription))
        return NewFileOutcome::FocusDescription;
    if (!NameStaysInFolder(name)) {
        reporter.Message(newfilemsg::kIllegalName);
        return NewFileOutcome::FocusName;
    }
    const fs::path path = doc.dataFolder / (name + ".TB4");
    // A data set another running program has open is that program's: refused before the open
    // data set closes.
    if (doc.HeldElsewhere(path)) {
        reporter.Show(docmsg::InUseNoReplaceText(PathText(path.filename())), docmsg::kInUseCaption,
                      MsgIcon::Warning, MsgButtons::Ok);
        return NewFileOutcome::FocusName;
    }
    if (ExistsWithContents(path) && !reporter.AskYesNo(newfilemsg::kReplace))
        return NewFileOutcome::Stay;

    // From here the old data set is gone (its changes were saved or given up before).
    doc.DeleteTasks(0);
    doc.OnNewDocument();
    DataSetFile& f = doc.dataSet;
    if (!MakeEmptyWorkingCopy(f)) {
        doc.DeleteContents();
        reporter.Message(newfilemsg::kCannotCreate);
        return NewFileOutcome::Stay;
    }
    f.header.SetDescription(description.substr(0, 80));
    f.open = 1;
    f.needsNewName = 0;
    f.workingCopy = 1;
    doc.SetModifiedFlag();
    f.header.SetAllowedTasks(kNewFileAllowedTasks);
    f.header.SetFixedLayout(0);
    f.header.SetFixedLabelCount(0);
    f.header.SetEventAttached(0);
    f.sourcePath = path;
    f.displayName = name;
    doc.SetPathName(path, false);
    doc.title = name;
    doc.notesPath = CompanionPath(path, "rdm");
    if (doc.SaveDataSet()) doc.SetModifiedFlag(false);
    return NewFileOutcome::Created;
}

}  // namespace tb
