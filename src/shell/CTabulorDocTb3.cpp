// Old-version data sets in the document: the working copy is their conversion, and Save As
// with the "tb3" extension writes the working copy in the old layout.
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "fileops/tb3/Tb3Converter.h"
#include "fileops/tb3/Tb3Losses.h"
#include "platform/Progress.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "platform/TempFiles.h"
#include "shell/CTabulorDoc.h"
#include "shell/CompanionFiles.h"
#include "shell/DocumentMessages.h"
#include "shell/DocumentUi.h"
#include "shell/SaveReport.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

// What becomes of the notes file beside a data set saved with these notes.
struct NotesBeside {
    fs::path existing;  // the notes file there now (the extension in any case), or empty
    bool write = false;  // it must be written: there are notes, or other ones stand there
};

NotesBeside NotesBesideOf(const fs::path& dataSet, const std::string& notes) {
    NotesBeside out;
    out.existing = FindCompanion(dataSet, "rdm");
    if (out.existing.empty()) {
        out.write = !notes.empty();
        return out;
    }
    std::vector<std::uint8_t> bytes;
    out.write = !ReadWholeFile(out.existing, static_cast<std::int64_t>(notes.size()) + 1, bytes) ||
                std::string(bytes.begin(), bytes.end()) != notes;
    return out;
}

}  // namespace

int CTabulorDoc::MakeConvertedCopy() {
    BusyScope busy;
    TempFile work = MakeTempFile("tb4");
    if (work.path.empty()) {
        ReportMessage("Unable to create a temporary file: " + work.error);
        return 0;
    }
    DataSetFile converted;
    converted.Init();
    converted.file = std::move(work.file);
    Tb3Converter converter(ui_ ? ui_->OperationProgress() : nullptr);
    bool ok = converter.ConvertTb3ToTb4(dataSet, converted);
    // The old file stays open until its conversion has proved readable.
    BinFile real = std::move(dataSet.file);
    dataSet.file = std::move(converted.file);
    ok = ok && dataSet.ReadHeader() == 0 && dataSet.LoadNameCache() == 0;
    if (!ok) {
        dataSet.file = std::move(real);
        dataSet.ReadHeader();
        std::error_code ec;
        fs::remove(work.path, ec);
        ReportMessage(kTb3ConvertErrorMessage);
        return 0;
    }
    real.Close();
    dataSet.workFileName = work.path;
    dataSet.open = dataSet.workingCopy = 1;
    dataSet.needsNewName = 0;
    // Saving writes the data set in the current layout.
    SetModifiedFlag(true);
    return 1;
}

void CTabulorDoc::SaveAsOldVersion(const fs::path& path) {
    if (dataSet.header.Version() < 4) return;
    // Nothing is written through a link planted at the chosen name.
    if (!CheckSaveTarget(path, LinkRule::Refuse)) return;
    Tb3Losses losses = FindTb3Losses(dataSet);
    // The notes go beside the new file under its name, where opening it reads them; a notes
    // file already there that says something else is named before it is replaced.
    const NotesBeside beside = NotesBesideOf(path, notesText);
    const fs::path notes =
        beside.existing.empty() ? CompanionPath(path, "rdm") : beside.existing;
    if (beside.write && !CheckSaveTarget(notes, LinkRule::Refuse)) return;
    if (beside.write && !beside.existing.empty())
        losses.notesReplaced = PathText(beside.existing.filename());
    // Nothing is written until the user has seen what the old layout cannot keep.
    const std::string question = Tb3LossQuestion(losses);
    if (!question.empty() && !CurrentReporter().AskOkCancel(question, "Save as TB3")) return;
    BusyScope busy;
    Tb3Converter converter(ui_ ? ui_->OperationProgress() : nullptr);
    if (!converter.ConvertTb4ToTb3(dataSet, path)) return;
    // Written after the data set, so that a failed save leaves the notes beside it alone.
    // The open document keeps its own notes file.
    if (beside.write && ConfirmOverChangedNotes(notes)) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(notesText.data());
        ReplaceOutcome out;
        if (!ReplaceFile(notes, {bytes, notesText.size()}, out, LinkRule::Refuse)) {
            ReportMessage(std::string(kTb3SavedMessage) + "\r\n\r\n" +
                              NotesNotSavedText(notes, out),
                          {}, MsgIcon::Warning);
            return;
        }
        SayPermissionsNotKept(notes, out);
    }
    ReportMessage(kTb3SavedMessage, {}, MsgIcon::Information);
}

}  // namespace tb
