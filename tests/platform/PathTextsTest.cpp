// Paths in the texts the program shows and writes. Names on disk are UTF-8; shown and stored
// texts are Windows-1252. Each road is given a path of accented folders (French, German,
// Spanish) and one with Polish letters that Windows-1252 lacks; the expected bytes are written
// out here, not made by the conversion under test.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/FileSettingsRules.h"
#include "fileops/copy/SourceCheck.h"
#include "fileops/export/ExportFrame.h"
#include "fileops/subset/SubsetWizardRules.h"
#include "platform/FailureCause.h"
#include "platform/Text.h"
#include "shell/AvailabilityChecks.h"
#include "survey/SurveyFolder.h"
#include "views/PrintHeader.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

struct Spelled {
    const char* what;
    std::string disk;    // the path's bytes on disk (UTF-8)
    std::string shown;   // as shown text: Windows-1252, a letter it lacks as its mark
    std::string stored;  // as stored text: Windows-1252, a letter it lacks as '?'
};

// U+0141 (capital L with stroke) and U+017A (small z with acute) as message marks.
const std::string kL = "\x81U+0141\x8D";
const std::string kZ = "\x81U+017A\x8D";

std::vector<Spelled> Paths() {
    return {
        {"French",
         "/d/Donn\xC3\xA9"
         "es \xC3\xA9l\xC3\xA8ves/r\xC3\xA9sultats.tb4",
         "/d/Donn\xE9"
         "es \xE9l\xE8ves/r\xE9sultats.tb4",
         "/d/Donn\xE9"
         "es \xE9l\xE8ves/r\xE9sultats.tb4"},
        {"German",
         "/d/K\xC3\xBC"
         "che/\xC3\x9C"
         "bung.tb4",
         "/d/K\xFC"
         "che/\xDC"
         "bung.tb4",
         "/d/K\xFC"
         "che/\xDC"
         "bung.tb4"},
        {"Spanish", "/d/A\xC3\xB1o escolar/Ni\xC3\xB1os.tb4", "/d/A\xF1o escolar/Ni\xF1os.tb4",
         "/d/A\xF1o escolar/Ni\xF1os.tb4"},
        {"Polish",
         "/d/\xC5\x81\xC3\xB3"
         "d\xC5\xBA/wyniki.tb4",
         "/d/" + kL +
             "\xF3"
             "d" +
             kZ + "/wyniki.tb4",
         "/d/?\xF3"
         "d?/wyniki.tb4"},
    };
}

// The folder part and the last folder of a shown path.
std::string Before(const std::string& s, char c) {
    return s.substr(0, s.rfind(c));
}
std::string After(const std::string& s, char c) {
    return s.substr(s.rfind(c) + 1);
}

TEST(PathTextsTest, EveryShownPathNamesItsLettersAsTheFileSystemDoes) {
    for (const Spelled& p : Paths()) {
        SCOPED_TRACE(p.what);
        const fs::path path(p.disk);
        const std::string folder = Before(p.shown, '/');
        // A printout's data file line.
        EXPECT_EQ(MakePrintHeader(1, 2, 2026, "Univariate:  Pie", p.disk).dataFile,
                  "Data File:  " + p.shown);
        // File Settings' location of a survey.
        EXPECT_EQ(LocationText(path), "Disk = /\r\nPath = " + Before(folder, '/') +
                                          "/\r\nFolder = " + After(folder, '/'));
        // Subset's Step 1 line.
        EXPECT_EQ(SubsetFileLine(path.filename().string(), 3, 2),
                  After(p.shown, '/') + ",  3 Cases,  2 Variables");
        // Messages that name the path.
        FileError error;
        error.text = "no room";
        EXPECT_EQ(CreateFailureText("Unable to create file", path, error),
                  "Unable to create file\r\n" + p.shown + ": no room.");
        EXPECT_EQ(SourceRefusedText(path, "not a data set"),
                  "Could not open the file '" + p.shown + "': not a data set.");
        const std::string title = path.filename().string();
        EXPECT_EQ(TaskNotAvailableText(title),
                  "Task is not available for " + Before(After(p.shown, '/'), '.') + " file.");
    }
}

// The conversions themselves, both ways: a stored name names the UTF-8 file, and a path goes
// back to the record as it was; a letter the record cannot hold is a '?' there.
TEST(PathTextsTest, StoredTextsAndPathsCrossInBothDirections) {
    for (const Spelled& p : Paths()) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(TextFromPath(fs::path(p.disk)), p.stored);
        EXPECT_EQ(PathShown(fs::path(p.disk)), p.shown);
        EXPECT_EQ(PathText(fs::path(p.disk)), "\"" + p.shown + "\"");
        if (p.stored.find('?') == std::string::npos) {
            EXPECT_EQ(PathFromText(p.stored).string(), p.disk);
            EXPECT_EQ(ExactTextFromPath(fs::path(p.disk)), p.stored);
        } else {
            // A record that cannot spell the path gets no text that would name another file.
            EXPECT_EQ(ExactTextFromPath(fs::path(p.disk)), std::nullopt);
        }
    }
    // Every byte of the record names a file: the five the code page leaves open as well.
    EXPECT_EQ(PathFromText("\x80\x81\x9F\xFF").string(), "\xE2\x82\xAC\xC2\x81\xC5\xB8\xC3\xBF");
}

// The survey folder's message names the recorded folder (a stored text) and the folder used.
TEST(PathTextsTest, TheMovedSurveyFolderMessageNamesBothFoldersAsTyped) {
    const std::string text =
        SurveyFolderMovedText("/d/Voyage d'\xE9tude/", "/e/Voyage d'\xC3\xA9tude/");
    EXPECT_NE(text.find("\"/d/Voyage d'\xE9tude/\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"/e/Voyage d'\xE9tude/\""), std::string::npos) << text;
}

}  // namespace
}  // namespace tb
