// The folder of a survey's own files: the folder its settings recorded while it is there, the
// folder of the data set once the survey was moved away from it (or copied to another
// computer), and the user told so once in each opening; and told too when the recorded folder
// is used for a data set kept elsewhere (a copy beside the survey, or a moved survey whose old
// folder name another survey has taken since). Before another folder is recorded, the
// survey's files that would stay behind in the recorded one are named.
#include <gmock/gmock.h>

#include <fstream>

#include "DocumentFixture.h"
#include "datastore/DataSetFile.h"
#include "datastore/NameCache.h"
#include "platform/Text.h"
#include "support/FileTesting.h"
#include "support/SurveyMaster.h"
#include "survey/SurveyFolder.h"
#include "survey/SurveySettings.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace tb::test {
namespace {

std::string Slash(const fs::path& p) { return p.string() + "/"; }
// A folder as the settings record it: in Windows-1252.
std::string Recorded(const fs::path& p) {
    return Utf8ToCp1252(p.string());
}

TEST(SurveyFolderChoice, RecordedFolderWhileItIsThereElseTheDataSetsOwn) {
    ScratchDir dir;
    const fs::path made = dir / "Enquête";  // where the wizard made it
    const fs::path moved = dir / "Enquête déplacée";
    fs::create_directories(made);
    fs::create_directories(moved);
    fs::create_directories(dir / "copy");
    std::ofstream(dir / "plain") << "not a folder";
    fs::create_directory_symlink(made, dir / "raccourci");
    struct Case {
        const char* name;
        std::string recorded;
        fs::path dataSet;
        std::string folder;
        bool moved;
        std::string elsewhere;  // the data set's own folder, when the recorded one is used
    };
    const Case cases[] = {
        {"copied beside it on this computer", Recorded(made), dir / "copy" / "POLL.tb4",
         Slash(made), false, Slash(dir / "copy")},
        {"recorded with its separator", Recorded(made) + "/", made / "POLL.tb4", Slash(made),
         false, ""},
        {"its own folder through a link", Recorded(made) + "/", dir / "raccourci" / "POLL.tb4",
         Slash(made), false, ""},
        {"recorded through a link to its own folder", Recorded(dir / "raccourci") + "/",
         made / "POLL.tb4", Slash(dir / "raccourci"), false, ""},
        {"moved: the recorded folder is gone", Recorded(dir / "Enquête ancienne") + "/",
         moved / "POLL.tb4", Slash(moved), true, ""},
        {"from another computer", "C:\\Sondages\\Enqu\xEAte\\", moved / "POLL.tb4", Slash(moved),
         true, ""},
        {"the recorded name is a file now", Slash(dir / "plain"), dir / "copy" / "POLL.tb4",
         Slash(dir / "copy"), true, ""},
        {"nothing recorded", "", moved / "POLL.tb4", "", false, ""},
        {"gone, and no file to go by", Slash(dir / "gone"), fs::path(), Slash(dir / "gone"), false,
         ""},
        {"there, and no file to go by", Recorded(made) + "/", fs::path(), Slash(made), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SurveyFolderChoice got = ChooseSurveyFolder(c.recorded, c.dataSet);
        EXPECT_EQ(got.folder, c.folder);
        EXPECT_EQ(got.moved, c.moved);
        EXPECT_EQ(got.elsewhere, c.elsewhere);
    }
    // Choosing makes nothing.
    EXPECT_FALSE(fs::exists(dir / "Enquête ancienne"));
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

class SurveyFolderDocTest : public DocumentTest {
protected:
    SurveyFolderDocTest() {
        doc.SetSurveySettingsFactory(SurveySettingsMaker());
        fs::create_directories(made);
        MakeSurveyMaster(made);
    }
    std::vector<std::string> Told() const {
        std::vector<std::string> out;
        for (const auto& e : reporter.Entries())
            if (e.caption == kSurveyFolderMovedCaption) out.push_back(e.text);
        return out;
    }

    const fs::path made = dir / "Enquête";
};

TEST_F(SurveyFolderDocTest, AMovedSurveyUsesItsOwnFolderAndSaysSoOncePerOpening) {
    const fs::path moved = dir / "Enquête déplacée";
    fs::rename(made, moved);
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        Open(moved / "POLL.tb4");
        EXPECT_EQ(SurveyFolderOf(doc), Slash(moved));
        EXPECT_EQ(SurveyFolderOf(doc), Slash(moved));
        ASSERT_EQ(Told().size(), 1u);
        EXPECT_THAT(Told()[0], HasSubstr(Utf8ToMessageText(made.string())));
        EXPECT_THAT(Told()[0], HasSubstr(Utf8ToMessageText(moved.string())));
        EXPECT_EQ(reporter.Entries().size(), 1u);
        // The record is the user's to change: nothing is written, the file stays unmodified.
        EXPECT_EQ(doc.surveySettings->SurveyFolder(), Recorded(made) + "/");
        EXPECT_FALSE(doc.IsModified());
        doc.CloseDataSet();
        reporter.Clear();
    }
    EXPECT_FALSE(fs::exists(made));
}

// A moved survey opened through a link to its file (a shortcut on the desktop) works in the
// folder the file is in, not the link's.
TEST_F(SurveyFolderDocTest, AMovedSurveyOpenedThroughALinkUsesItsFilesOwnFolder) {
    const fs::path moved = dir / "Enquête déplacée", desk = dir / "Bureau";
    fs::rename(made, moved);
    fs::create_directories(desk);
    fs::create_symlink(moved / "POLL.tb4", desk / "Sondage.tb4");
    Open(desk / "Sondage.tb4");
    EXPECT_EQ(SurveyFolderOf(doc), Slash(moved));
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_EQ(Told()[0], SurveyFolderMovedText(Recorded(made) + "/", Slash(moved)));
    EXPECT_FALSE(fs::exists(made));
}

// The recorded folder is there but the data set is not in it: a copy beside the survey, or a
// survey moved away whose old folder name a new survey has taken since. The recorded folder
// is still used, and the user is told so once in each opening, both folders named; nothing is
// written and the file stays unmodified.
TEST_F(SurveyFolderDocTest, ARecordedFolderUsedForADataSetElsewhereIsToldOncePerOpening) {
    struct Row {
        const char* name;
        bool taken;  // moved away, and a new survey made under the old folder's name
    };
    for (const Row& row : {Row{"copied beside it", false}, Row{"its old name taken", true}}) {
        SCOPED_TRACE(row.name);
        const fs::path own = dir / (row.taken ? "Enquête déplacée" : "Enquête copie");
        PlaceSurveyAway(made, own, row.taken);
        const auto theirs = ReadBytes(made / (row.taken ? "NOUVEAU.ss4" : "POLL.ss4"));
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(opening);
            Open(own / "POLL.tb4");
            EXPECT_EQ(SurveyFolderOf(doc), Slash(made));
            EXPECT_EQ(SurveyFolderOf(doc), Slash(made));
            ASSERT_EQ(Told().size(), 1u);
            EXPECT_EQ(Told()[0], SurveyFolderElsewhereText(Slash(made), Slash(own)));
            EXPECT_THAT(Told()[0], HasSubstr(Utf8ToMessageText(made.string())));
            EXPECT_THAT(Told()[0], HasSubstr(Utf8ToMessageText(own.string())));
            EXPECT_EQ(reporter.Entries().size(), 1u);
            EXPECT_EQ(doc.surveySettings->SurveyFolder(), Recorded(made) + "/");
            EXPECT_FALSE(doc.IsModified());
            doc.CloseDataSet();
            reporter.Clear();
        }
        EXPECT_EQ(ReadBytes(made / (row.taken ? "NOUVEAU.ss4" : "POLL.ss4")), theirs);
        fs::remove_all(made);
        fs::remove_all(own);
        fs::create_directories(made);
        MakeSurveyMaster(made);
    }
}

// Writes a small file at `path`, making its folders.
void Put(const fs::path& path, const std::string& bytes = "x") {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// What stays in the recorded folder ("from") when the data set's own ("to") is recorded: the
// pictures the questions name that "to" lacks, the password list, the responses in the
// pretest folder (whatever the case of the names), by folders accented or holding letters the
// record cannot keep; nothing for a folder gone, the same folder through a link, or a folder
// that holds nothing of the survey's. Nothing is written or made.
TEST(SurveyFilesLeft, WhatTheRecordedFolderHoldsAndTheOwnLacks) {
    struct Row {
        const char* name;
        const char* from;
        const char* to;
        std::vector<const char*> inFrom, inTo;  // files made, relative to the folder
        std::vector<QuestionPicture> pictures;  // as the questions name them (stored text)
        std::vector<std::string> pictures_left, passwords_left, responses_left;
    };
    const std::vector<QuestionPicture> karte = {{"Bilder/Karte.bmp", {"G1"}},
                                                {"Bilder/Plan.bmp", {"G2", "G3"}},
                                                {"Bilder/Fehlt.bmp", {"G4"}}};
    const Row rows[] = {
        {"pictures the own folder lacks", "Enquête 2025", "Enquête 2026",
         {"Bilder/Karte.bmp", "Bilder/Plan.bmp"}, {"Bilder/Plan.bmp"}, karte,
         {"Bilder/Karte.bmp"}, {}, {}},
        {"a picture there under another case is not the same", "A", "B",
         {"Bilder/Karte.bmp"}, {"bilder/karte.bmp"}, {karte[0]}, {"Bilder/Karte.bmp"}, {}, {}},
        {"accented picture names", "Élèves", "Élèves 2",
         {"Bilder/Élève été.bmp"}, {}, {{"Bilder/\xC9l\xE8ve \xE9t\xE9.bmp", {"Q1"}}},
         {"Bilder/\xC9l\xE8ve \xE9t\xE9.bmp"}, {}, {}},
        {"the password list, the own folder holding one of them", "Klasse", "Klasse neu",
         {"password.tb4", "password.rdm"}, {"PASSWORD.TB4"}, {}, {}, {"password.rdm"}, {}},
        {"responses in the pretest folder, any case", "Umfrage", "Umfrage 2",
         {"temp/K3A7Q01.tbo", "temp/K3A7Q02.TBO", "temp/notes.txt", "K3A7Q09.tbo",
          "Antworten/K3A7Q05.tbo"},
         {"Temp/k3a7q02.tbo"}, {}, {}, {}, {"temp/K3A7Q01.tbo"}},
        {"responses spelt in capitals, none of them in the own folder", "Sondage", "Sondage 2",
         {"TEMP/K3A7Q01.TBO", "TEMP/K3A7Q02.Tbo"}, {}, {}, {}, {},
         {"TEMP/K3A7Q01.TBO", "TEMP/K3A7Q02.Tbo"}},
        {"folders the record cannot spell", "Klasa Łódź", "Klasa Łódź 2",
         {"Bilder/Mapa.bmp", "password.tb4", "Temp/P1A2B01.tbo"}, {}, {{"Bilder/Mapa.bmp", {"G1"}}},
         {"Bilder/Mapa.bmp"}, {"password.tb4"}, {"Temp/P1A2B01.tbo"}},
        {"everything there already", "Alt", "Neu",
         {"Bilder/Karte.bmp", "password.tb4", "password.rdm", "Temp/A.tbo"},
         {"Bilder/Karte.bmp", "password.tb4", "password.rdm", "Temp/A.tbo"}, {karte[0]}, {}, {},
         {}},
        {"nothing of the survey's in it", "Leer", "Voll", {"POLL.tb4", "POLL.ss4", "notes.txt"},
         {}, karte, {}, {}, {}},
        {"a picture name that leaves the folder", "Out", "In", {"../secret.bmp"}, {},
         {{"../secret.bmp", {"G1"}}}, {}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScratchDir dir;
        const fs::path from = dir / "in" / r.from, to = dir / "in" / r.to;
        fs::create_directories(from);
        fs::create_directories(to);
        for (const char* f : r.inFrom) Put(from / f);
        for (const char* f : r.inTo) Put(to / f);
        const auto before = FilesBelow(dir.Path());
        const SurveyFilesLeft left = SurveyFilesLeftBehind(r.pictures, from, to);
        std::vector<std::string> pictures;
        for (const QuestionPicture& p : left.pictures) pictures.push_back(p.name);
        EXPECT_EQ(pictures, r.pictures_left);
        EXPECT_EQ(left.passwords, r.passwords_left);
        EXPECT_EQ(left.responses, r.responses_left);
        EXPECT_EQ(left.Empty(), r.pictures_left.empty() && r.passwords_left.empty() &&
                                    r.responses_left.empty());
        EXPECT_EQ(FilesBelow(dir.Path()), before);
    }
    // A folder gone, or the same folder by another name, leaves nothing behind.
    ScratchDir dir;
    const fs::path from = dir / "Enquête", link = dir / "Raccourci";
    Put(from / "Bilder/Karte.bmp");
    Put(from / "password.tb4");
    Put(from / "Temp/A.tbo");
    fs::create_directory_symlink(from, link);
    EXPECT_TRUE(SurveyFilesLeftBehind(karte, from, link).Empty());
    EXPECT_TRUE(SurveyFilesLeftBehind(karte, dir / "gone", from).Empty());
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

// The question names both folders, each group of files left behind with the questions that
// show a picture, the first five of a long group and how many more, and what No does.
TEST(SurveyFilesLeft, TheQuestionNamesWhatStaysBehind) {
    const fs::path from = "/home/lehrer/Enquête 2025/", to = "/home/lehrer/Klasa Łódź/";
    SurveyFilesLeft left;
    left.pictures = {{"Bilder/Karte.bmp", {"G1"}}, {"Bilder/\xC9l\xE8ve.bmp", {"G2", "G3"}}};
    left.passwords = {"password.rdm", "password.tb4"};
    for (int k = 1; k <= 7; ++k) left.responses.push_back("Temp/P1A2B0" + std::to_string(k) + ".tbo");
    const std::string toShown = "\"/home/lehrer/Klasa " + Utf8ToMessageText("Łódź") + "/\"";
    EXPECT_EQ(SurveyFolderChangeQuestion(from, to, left),
              "The survey folder recorded for this file is \"/home/lehrer/Enqu\xEAte 2025/\". File "
              "Settings would record the file's own folder, " + toShown + ", in its place.\r\n\r\nThese files "
              "of the survey are in the recorded folder and not in the file's own. Nothing is "
              "copied: they stay behind, and the survey will not find them.\r\n"
              "    Pictures of questions: Bilder/Karte.bmp (G1) and Bilder/\xC9l\xE8ve.bmp (G2, "
              "G3)\r\n"
              "    Password list: password.rdm and password.tb4 (Survey Settings would make a new, "
              "empty one)\r\n"
              "    Responses: Temp/P1A2B01.tbo, Temp/P1A2B02.tbo, Temp/P1A2B03.tbo, "
              "Temp/P1A2B04.tbo, Temp/P1A2B05.tbo and 2 more\r\n\r\n"
              "Record " + toShown + " as the survey folder anyway? No keeps the recorded folder.");
    // A group with nothing in it is left out.
    SurveyFilesLeft one;
    one.passwords = {"password.tb4"};
    EXPECT_EQ(SurveyFolderChangeQuestion("/a/", "/b/", one),
              "The survey folder recorded for this file is \"/a/\". File Settings would record the "
              "file's own folder, \"/b/\", in its place.\r\n\r\nThese files of the survey are in the "
              "recorded folder and not in the file's own. Nothing is copied: they stay behind, "
              "and the survey will not find them.\r\n    Password list: password.tb4 (Survey "
              "Settings would make a new, empty one)\r\n\r\nRecord \"/b/\" as the survey "
              "folder anyway? No keeps the recorded folder.");
}

// The pictures a survey's questions name, each once with the questions that name it, in the
// order first named; '\\' in a name reads as '/'.
TEST(SurveyFilesLeft, PicturesAreReadFromTheQuestions) {
    ScratchDir dir;
    MakeSurveyMaster(dir.Path());
    AddPictureQuestions(dir / "POLL.tb4", {"Bilder\\Karte.bmp", "Bilder/Plan.bmp",
                                           "Bilder/Karte.bmp", "\xC9l\xE8ve.bmp"});
    DataSetFile f;
    ASSERT_TRUE(f.file.Open(dir / "POLL.tb4", BinFile::Mode::Read));
    ASSERT_EQ(f.ReadHeader(), 0);
    ASSERT_EQ(f.LoadNameCache(), 0);
    f.open = 1;
    const std::vector<QuestionPicture> got = QuestionPictures(f);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].name, "Bilder/Karte.bmp");
    EXPECT_EQ(got[0].questions, (std::vector<std::string>{"G1", "G3"}));
    EXPECT_EQ(got[1].name, "Bilder/Plan.bmp");
    EXPECT_EQ(got[1].questions, std::vector<std::string>{"G2"});
    EXPECT_EQ(got[2].name, "\xC9l\xE8ve.bmp");
    EXPECT_EQ(got[2].questions, std::vector<std::string>{"G4"});
}

// Another survey's master in a folder: a survey data set (version 104) that is not the one
// given, by any name of it; password files and plain data sets are no survey.
TEST(OtherSurvey, IsASurveyDataSetOtherThanTheOneGiven) {
    ScratchDir dir;
    const fs::path mine = dir / "mine", theirs = dir / "theirs";
    fs::create_directories(mine);
    fs::create_directories(theirs);
    MakeSurveyMaster(mine);
    fs::create_directory_symlink(mine, dir / "link");
    EXPECT_EQ(OtherSurveyIn(mine, mine / "POLL.tb4"), fs::path());
    EXPECT_EQ(OtherSurveyIn(dir / "link", mine / "POLL.tb4"), fs::path());
    EXPECT_EQ(OtherSurveyIn(mine, dir / "link" / "POLL.tb4"), fs::path());
    EXPECT_EQ(OtherSurveyIn(dir / "gone", mine / "POLL.tb4"), fs::path());
    // A copy of it elsewhere is another file: the folder it was copied from is the other's.
    EXPECT_EQ(OtherSurveyIn(mine, theirs / "POLL.tb4"), mine / "POLL.tb4");
    // Plain data sets, a password file made from a survey, and a folder named .tb4 are none.
    MakeDataSet(theirs / "plain.tb4");
    DataSetShape survey;
    survey.version = 104;
    MakeDataSet(theirs / "password.tb4", survey);
    fs::create_directories(theirs / "folder.tb4");
    std::ofstream(theirs / "short.tb4") << "x";
    EXPECT_EQ(OtherSurveyIn(theirs, mine / "POLL.tb4"), fs::path());
    MakeDataSet(theirs / "Élèves.TB4", survey);
    EXPECT_EQ(OtherSurveyIn(theirs, mine / "POLL.tb4"), theirs / "Élèves.TB4");
}

}  // namespace
}  // namespace tb::test
