// A second Tabulor for the tests of two programs on one data set: a document of its own, with
// the real survey settings, in a process of its own, driven one command a line on stdin.
//
//   tabulor_dataset_peer MARKS TEMP KEYS
//     MARKS: the folder of the in-use marks (the user's; another folder stands for a program
//     that cannot see them), TEMP: the private temporary folder, KEYS: the set records' key.
//
// Commands: "answer yes|no" (the next question's answer; unscripted questions get their
// default), "open PATH", "set VAR SLOT VALUE" (a 32-bit real value into the working copy),
// "skips" (question 7's skips changed in the settings' working copy), "save", "saveas PATH",
// "close", "quit". Each message shown is written as "say TEXT" and each question as "ask TEXT"
// (line breaks as "\n"), a command's result as "result N", and every command ends with "done".
#include <csignal>
#include <deque>
#include <iostream>
#include <sstream>
#include <string>

#include "datastore/CaseWriters.h"
#include "datastore/VarInfo.h"
#include "platform/InUseMark.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/TempFiles.h"
#include "shell/CTabulorDoc.h"
#include "shell/DocumentUi.h"
#include "survey/SurveySettings.h"

namespace fs = std::filesystem;
using namespace tb;

namespace {

std::string OneLine(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n')
            out += "\\n";
        else
            out += text[i];
    }
    return out;
}

class LineReporter final : public Reporter {
public:
    MsgAnswer Show(std::string_view text, std::string_view caption, MsgIcon icon,
                   MsgButtons buttons) override {
        return ShowWithDefault(text, caption, icon, buttons,
                               buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel
                                   ? MsgAnswer::Ok
                                   : MsgAnswer::Yes);
    }
    MsgAnswer ShowWithDefault(std::string_view text, std::string_view, MsgIcon, MsgButtons buttons,
                              MsgAnswer byDefault) override {
        if (buttons == MsgButtons::Ok) {
            std::cout << "say " << OneLine(text) << '\n';
            return MsgAnswer::Ok;
        }
        std::cout << "ask " << OneLine(text) << '\n';
        if (answers.empty()) return byDefault;
        const MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<MsgAnswer> answers;
};

class PeerUi final : public DocumentUi {
public:
    fs::path ChooseSaveAsPath(const SaveAsRequest&) override {
        fs::path p = next;
        next.clear();
        return p;
    }
    void DocumentPathChanged(const fs::path&, bool) override {}
    void ShowFileSettings(int) override {}
    fs::path next;
};

int SetValue(CTabulorDoc& doc, int var, int slot, double value) {
    if (doc.MakeWorkingCopy() != 1) return 0;
    VarInfo info;
    if (GetVarInfo(doc.dataSet, info, var) != 0) return 0;
    if (PutCaseValue(doc.dataSet, info, slot, value) != 1) return 0;
    doc.SetModifiedFlag(true);
    return 1;
}

int ChangeSkips(CTabulorDoc& doc) {
    auto* settings = dynamic_cast<SurveySettings*>(doc.surveySettings.get());
    if (!settings || doc.MakeWorkingCopy() != 1) return 0;
    const SkipRecord skips[] = {{0, 7, 8}};
    if (settings->SurveySetVariableSkips(7, skips) != 1 || settings->Write() != 1) return 0;
    doc.SetModifiedFlag(true);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: tabulor_dataset_peer MARKS TEMP KEYS\n";
        return 2;
    }
    SetInUseMarkFolder(argv[1]);
    SetPrivateTempDirForTesting(argv[2]);
    SetSaveRecordKeyFolder(argv[3]);
    LineReporter reporter;
    ScopedReporter scope(reporter);
    PeerUi ui;
    CTabulorDoc doc;
    doc.SetUi(&ui);
    doc.SetSurveySettingsFactory(SurveySettingsMaker());

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        std::string rest;
        std::getline(in >> std::ws, rest);
        if (command == "quit") break;
        // The command runs before its result is written: its messages come first.
        int result = -1;
        if (command == "answer") {
            reporter.answers.push_back(rest == "yes" ? MsgAnswer::Yes : MsgAnswer::No);
        } else if (command == "open") {
            result = doc.OpenDocumentFile(rest) ? 1 : 0;
        } else if (command == "set") {
            int var = 0, slot = 0;
            double value = 0;
            std::istringstream(rest) >> var >> slot >> value;
            result = SetValue(doc, var, slot, value);
        } else if (command == "skips") {
            result = ChangeSkips(doc);
        } else if (command == "save") {
            doc.OnFileSave();
            result = doc.IsModified() ? 0 : 1;
        } else if (command == "saveas") {
            ui.next = rest;
            doc.OnFileSaveAs();
            result = doc.IsModified() ? 0 : 1;
        } else if (command == "close") {
            doc.CloseDataSet();
        } else {
            std::cout << "unknown " << command << '\n';
        }
        if (result >= 0) std::cout << "result " << result << '\n';
        std::cout << "done" << std::endl;
    }
    return 0;
}
