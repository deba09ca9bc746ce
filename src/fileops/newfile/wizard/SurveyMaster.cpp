#include "fileops/newfile/wizard/SurveyMaster.h"

#include <algorithm>
#include <memory>
#include <set>
#include <system_error>

#include "datastore/CategoryLabels.h"
#include "datastore/DataSetFile.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarSpec.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "fileops/copy/CopiedVariable.h"
#include "fileops/newfile/NewFileRules.h"
#include "fileops/newfile/NewFileWizard.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "shell/CTabulorDoc.h"
#include "shell/NewDataSetHandOver.h"
#include "survey/SurveyOptions.h"
#include "survey/SurveySettings.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

constexpr int kSurveyVersion = 104;
constexpr int kMasterCapacity = 4;
constexpr int kEnhancedLabels = 12;

void RemoveWork(DataSetFile& made) {
    const fs::path work = made.workFileName;
    made.file.Close();
    std::error_code ec;
    if (!work.empty()) fs::remove(work, ec);
}

bool MakeMasterFile(DataSetFile& made, const std::string& description, bool withPassword,
                    std::string& why) {
    made.Init();
    made.header.SetCaseCapacity(kMasterCapacity);
    if (made.CreateWorkFile(0, &why) != 0 || made.LayOutNewFile() != 0) return false;
    made.header.SetDescription(PadTo(description.substr(0, 80), 80));
    made.header.SetAllowedTasks(kNewFileAllowedTasks);
    made.header.SetVersion(kSurveyVersion);
    made.header.SetNumCases(1);
    made.header.SetLabelSetting(kEnhancedLabels);
    made.header.SetEventAttached(0);
    made.open = 1;
    made.workingCopy = 1;
    made.needsNewName = 1;
    if (made.WriteHeader() != 0 || made.LoadNameCache() != 0) return false;
    if (withPassword) {
        VarSpec pw;
        pw.record.number = 1;
        pw.record.kind = static_cast<int>(StorageKind::FixedText);
        pw.record.width = 30;
        pw.record.rangeCheck = -1;
        pw.name = "PASSWORD";
        pw.description = "Password";
        if (PutVariable(made, pw) != 1) return false;
        made.header.SetCaseNameVar(1);
        if (made.WriteHeader() != 0 || made.LoadNameCache() != 0) return false;
    }
    return true;
}

}  // namespace

bool LeaveSurveyPage(const fs::path& dataFolder, SurveyWizardChoice& c, Reporter& reporter) {
    const std::string name(TrimRight(c.folderName));
    c.folderName = name;
    if (name.empty()) {
        reporter.Message(surveywiz::kNameFolder);
        return false;
    }
    if (name.find('.') != std::string::npos) {
        reporter.Message(surveywiz::kNoExtension);
        return false;
    }
    // One folder inside the data folder: no separators that would reach elsewhere.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
        reporter.Message(surveywiz::kFolderExists);
        return false;
    }
    const fs::path folder = dataFolder / PathFromText(name);
    std::error_code ec;
    if (!fs::create_directory(folder, ec) || ec) {
        reporter.Message(surveywiz::kFolderExists);
        return false;
    }
    c.madeFolders.push_back(folder);
    if (!fs::create_directory(folder / kSurveyTempFolder, ec) || ec) reporter.Message(surveywiz::kNoTemp);
    c.projectFolder = folder;
    return true;
}

bool RemoveMadeFolder(SurveyWizardChoice& c, const fs::path& which) {
    const fs::path folder = which;  // `which` may be one of the paths forgotten below
    const auto it = std::find(c.madeFolders.begin(), c.madeFolders.end(), folder);
    if (it == c.madeFolders.end()) return false;
    c.madeFolders.erase(it);
    if (c.projectFolder == folder) c.projectFolder.clear();
    // Links inside are removed as links; nothing outside the folder is touched.
    std::error_code ec;
    fs::remove_all(folder, ec);
    return !ec;
}

void RemoveMadeFolders(SurveyWizardChoice& c) {
    while (!c.madeFolders.empty()) RemoveMadeFolder(c, c.madeFolders.back());
}

bool CreateSurveyMaster(CTabulorDoc& doc, const std::string& description,
                        const SurveyWizardChoice& c) {
    Reporter& rep = CurrentReporter();
    bool withPassword = false;
    if (c.passwordChecking != 0) {
        withPassword = CopyPasswordTemplates(doc.programFolder, c.projectFolder, rep) == 1;
        if (!withPassword) rep.Message(surveywiz::kNoPasswordFile);
    }
    DataSetFile made;
    std::string why;
    if (!MakeMasterFile(made, description, withPassword, why)) {
        if (why.empty() && made.file.LastError() != 0) why = made.file.LastErrorText();
        RemoveWork(made);
        std::string text = wizardmsg::kCannotCreate;
        if (!why.empty()) text += "\r\n\r\nCause: " + why;
        rep.Message(text);
        return false;
    }
    AdoptNewDataSet(doc, std::move(made));
    auto settings = std::make_unique<SurveySettings>();
    SurveySettingsBlock& b = settings->block;
    b.entryType = c.fileType;
    b.passwordChecking = c.passwordChecking;
    b.passwordsReusable = c.passwordChecking != 2 ? 1 : 0;
    b.responseDestination = 3;
    b.pretestMode = 1;
    b.networkGiven = 0;
    b.networkUnderProgram = 0;
    b.reserved2 = 0;
    b.surveyCode.clear();
    b.welcome.clear();
    b.surveyFolder = NormalizeSurveyFolder(TextFromPath(c.projectFolder));
    if (!doc.AdoptNewSurveySettings(std::move(settings))) {
        DiscardWizardFile(doc);
        return false;
    }
    return true;
}

std::string BankDescriptionText(const fs::path& bankFile) {
    const auto text = ReadBankDescription(bankFile);
    return text ? *text : std::string(surveywiz::kBankProblem);
}

namespace {

// Question q of the bank written as the master's next variable. False when a write failed.
bool TakeOne(DataSetFile& f, QuestionBank& bank, int q, const std::string& name,
             const fs::path& projectFolder, const AskGraphicName& ask) {
    DataSetFile& b = bank.File();
    VarInfo info;
    VarRecord rec;
    if (GetVarRecord(b, info, rec, q) != 0) return false;
    std::string stored;
    if (GetVarDescriptionN(b, q, stored, kDescriptionReadMax) != 0) stored.clear();
    const GraphicReference ref = SplitGraphicReference(stored);
    std::string description = ref.text;
    if (!ref.graphic.empty())
        if (const auto used = TransferGraphic(bank.Folder(), projectFolder, ref.graphic, name, ask))
            description = JoinGraphicReference(*used, ref.text);
    std::vector<std::string> shorts, longs;
    std::vector<float> values;
    const int count = GetMergedCategoryLabels(b, info, shorts, longs, values);

    const std::int32_t t = f.header.NumVars() + 1;
    RenumberCopiedRecord(rec, t);
    const auto range = LabelRange::Every;
    if (PutVariable(f, rec, name, description, count, values, shorts, longs, range) != 1)
        return false;
    if ((rec.hasPhrases != 0 || rec.hasShortPhrases != 0) && CopyVarPhrases(b, q, f, rec) != 1)
        return false;
    return CopyCaseOneValue(b, q, f, t) >= 0;
}

}  // namespace

int TakeBankQuestions(DataSetFile& f, QuestionBank& bank, const std::vector<int>& chosen,
                      const fs::path& projectFolder, const AskGraphicName& ask) {
    if (!bank.IsOpen() || f.LoadNameCache() != 0) return 0;
    DataSetFile& b = bank.File();
    // Names the master holds, and those taken on the way, are not taken again.
    std::set<std::string> held;
    for (std::int32_t v = 1; v <= f.header.NumVars(); ++v) {
        std::string name;
        GetVarName(f, v, name);
        held.insert(AsciiUpper(TrimRight(name)));
    }
    int taken = 0;
    for (int q : chosen) {
        if (q < 1 || q > b.header.NumVars()) continue;
        std::string name;
        GetVarName(b, q, name);
        name = std::string(TrimRight(name));
        if (name.empty() || !held.insert(AsciiUpper(name)).second) continue;
        if (!TakeOne(f, bank, q, name, projectFolder, ask)) {
            CurrentReporter().Message(surveywiz::kQuestionNotTaken);
            break;
        }
        ++taken;
    }
    f.modified = 1;
    if (f.WriteHeader() != 0) f.damaged = 1;
    f.LoadNameCache();
    return taken;
}

}  // namespace tb
