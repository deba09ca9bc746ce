// The settings rules (destination texts, the OK checks, storage and its Cancel) and the
// respondent password files: the shipped template, copies that never overwrite, a missing
// template named, and clearing the used marks through a whole-file replace.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/DataSetFile.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarSpec.h"
#include "datastore/VarWriter.h"
#include "platform/RecordingReporter.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"
#include "support/CrashRun.h"
#include "support/FileTesting.h"
#include "support/SurveyMaster.h"
#include "support/TestSupport.h"
#include "survey/SurveyOptions.h"

namespace fs = std::filesystem;

namespace tb::test {

namespace {

std::vector<std::uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder dir/survey holding such a password file.
fs::path SurveyWithPasswordFile(const ScratchDir& dir) {
    const fs::path survey = dir / "survey";
    fs::create_directories(survey);
    MakePasswordFile(survey / kPasswordFile);
    return survey;
}

struct OpenedFile {
    DataSetFile f;
    explicit OpenedFile(const fs::path& p) {
        EXPECT_TRUE(f.file.Open(p, BinFile::Mode::Read));
        EXPECT_EQ(f.ReadHeader(), 0);
        EXPECT_EQ(f.LoadNameCache(), 0);
        f.open = 1;
    }
    std::vector<float> Values(int n) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(f, info, n), 0);
        std::vector<float> out(static_cast<std::size_t>(f.header.NumCases()));
        if (!out.empty()) {
            EXPECT_EQ(GetCaseFloats(f, info, 1, f.header.NumCases(), out), 1);
        }
        return out;
    }
};

SettingsChoice Choice(int entry, int passwords, bool pretest) {
    SettingsChoice c;
    c.entryType = entry;
    c.passwordChecking = passwords;
    c.pretest = pretest;
    return c;
}

}  // namespace

TEST(SurveyOptions, DestinationTexts) {
    SurveySettingsBlock b;
    b.responseDestination = 0;
    EXPECT_EQ(DestinationText(b),
              "Responses will be sent to network directory named\n\rDIRECTORY NOT YET SELECTED");
    b.networkGiven = 1;
    b.networkDirectory = "/srv/poll/";
    EXPECT_EQ(DestinationText(b), "Responses will be sent to network directory named\n\r/srv/poll/");
    b.responseDestination = 1;
    EXPECT_EQ(DestinationText(b),
              "Responses will be sent to this email address\n\rEMAIL ADDRESS NOT YET SELECTED");
    b.responseDestination = 2;
    EXPECT_EQ(DestinationText(b), "Responses will be sent to diskette.\n\rA:");
    b.responseDestination = 3;
    EXPECT_EQ(DestinationText(b), "[No final data storage location is selected.]");
}

TEST(SurveyOptions, SettingsOkRules) {
    struct Row {
        const char* name;
        SettingsChoice choice;
        int destination, networkGiven, emailGiven, caseNameVar;
        std::vector<MsgAnswer> answers;
        int closes;
        std::vector<std::string> messages;
        int destinationAfter;
    };
    const std::string passwordsNetwork =
        "Password checking is only available when responses are saved to a Network directory.";
    const std::string caseName =
        "Warning: Password checking will not work correctly until variable 1 has been set as the "
        "Case Name variable in File Settings.";
    const std::string askNetwork =
        "Saving to the Network will not work correctly until you use the [Directory] button to "
        "set the Network file survey directory.  Exit Settings anyway?";
    const std::vector<Row> rows = {
        {"pretest", Choice(0, 0, true), 0, 1, 0, 1, {}, 1, {}, 3},
        {"e-mail passwords refused", Choice(0, 1, false), 1, 0, 1, 1, {}, 0, {passwordsNetwork}, 1},
        {"e-mail passwords in pretest", Choice(0, 1, true), 1, 0, 1, 1, {}, 1, {}, 3},
        {"study skips the checks", Choice(2, 2, false), 1, 0, 1, 5, {}, 1, {}, 1},
        {"case name warning", Choice(1, 1, false), 0, 1, 0, 4, {}, 1, {caseName}, 0},
        {"no directory, stay", Choice(0, 0, false), 0, 0, 0, 1, {MsgAnswer::No}, 0,
         {"Click CHANGE to provide name of network directory.", askNetwork}, 0},
        {"no directory, exit", Choice(0, 0, false), 0, 0, 0, 1, {MsgAnswer::Yes}, 1,
         {"Click CHANGE to provide name of network directory.", askNetwork}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SurveySettingsBlock b;
        b.responseDestination = r.destination;
        b.networkGiven = r.networkGiven;
        b.emailGiven = r.emailGiven;
        if (r.emailGiven) b.email = "a@b.c";
        RecordingReporter rep;
        for (MsgAnswer a : r.answers) rep.Script({a});
        EXPECT_EQ(ApplySettingsOk(b, r.choice, r.caseNameVar, rep), r.closes);
        EXPECT_EQ(rep.Texts(), r.messages);
        EXPECT_EQ(b.responseDestination, r.destinationAfter);
        EXPECT_EQ(b.passwordsReusable, r.choice.passwordChecking != 2 ? 1 : 0);
    }
}

TEST(SurveyOptions, StorageOkAndCancel) {
    SurveySettingsBlock b;
    b.pretestMode = 1;
    b.responseDestination = 3;
    const StorageSnapshot saved = SaveStorage(b);
    RecordingReporter rep;
    EXPECT_EQ(ApplyStorageOk(b, 1, "", std::string(200, 'm'), rep), 1);
    EXPECT_EQ(b.email.size(), 127u);
    EXPECT_EQ(b.emailGiven, 1);
    EXPECT_EQ(ApplyStorageOk(b, 0, "", "", rep), 0);
    EXPECT_EQ(rep.Last(), "Please type in a network directory");
    EXPECT_EQ(ApplyStorageOk(b, 1, "", "", rep), 0);
    EXPECT_EQ(rep.Last(), "Please type in a email address");
    RestoreStorage(b, saved);
    EXPECT_EQ(b.responseDestination, 3);
    EXPECT_EQ(b.pretestMode, 1);
    EXPECT_EQ(b.emailGiven, 0);
    EXPECT_TRUE(b.email.empty());
}

TEST(SurveyOptions, ShippedTemplateHasThePasswordVariablesAndNoCases) {
    OpenedFile t(fs::path(TABULOR_BINARY_DIR) / "resources" / kPasswordTemplate);
    ASSERT_EQ(t.f.header.NumVars(), 2);
    EXPECT_EQ(t.f.header.NumCases(), 0);
    VarInfo info;
    VarRecord rec;
    ASSERT_EQ(GetVarRecord(t.f, info, rec, 1), 0);
    EXPECT_EQ(rec.kind, static_cast<int>(StorageKind::FixedText));
    EXPECT_EQ(rec.width, 30);
    std::string name;
    GetVarName(t.f, 1, name);
    EXPECT_EQ(name.substr(0, 8), "PASSWORD");
    ASSERT_EQ(GetVarRecord(t.f, info, rec, 2), 0);
    EXPECT_EQ(rec.kind, static_cast<int>(StorageKind::Float32));
    EXPECT_TRUE(fs::exists(fs::path(TABULOR_BINARY_DIR) / "resources" / kPasswordNotes));
    EXPECT_EQ(fs::file_size(fs::path(TABULOR_BINARY_DIR) / "resources" / kPasswordNotes), 0u);
}

TEST(SurveyOptions, TemplatesAreCopiedButNeverOverAFile) {
    ScratchDir dir;
    const fs::path program = dir / "program", survey = dir / "survey";
    fs::create_directories(program);
    fs::create_directories(survey);
    RecordingReporter rep;
    // Nothing to copy from: both missing files are named, nothing is made.
    EXPECT_EQ(CopyPasswordTemplates(program, survey, rep), 0);
    ASSERT_EQ(rep.Texts().size(), 2u);
    EXPECT_NE(rep.Texts()[0].find((program / kPasswordTemplate).string()), std::string::npos);
    EXPECT_NE(rep.Texts()[1].find((program / kPasswordNotes).string()), std::string::npos);
    EXPECT_TRUE(fs::is_empty(survey));

    std::ofstream(program / kPasswordTemplate) << "template";
    std::ofstream(program / kPasswordNotes) << "notes";
    std::ofstream(survey / kPasswordFile) << "respondents' passwords";
    rep.Clear();
    EXPECT_EQ(CopyPasswordTemplates(program, survey, rep), 1);
    EXPECT_TRUE(rep.Empty()) << rep.Last();
    const auto kept = Bytes(survey / kPasswordFile);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "respondents' passwords");
    const auto notes = Bytes(survey / kPasswordNotes);
    EXPECT_EQ(std::string(notes.begin(), notes.end()), "notes");
    EXPECT_EQ(FilesIn(survey), (std::vector<std::string>{kPasswordNotes, kPasswordFile}));
}

TEST(SurveyOptions, ClearingUsedMarksRewritesOnlyTheMarks) {
    ScratchDir dir;
    const fs::path survey = SurveyWithPasswordFile(dir);
    {
        OpenedFile before(survey / kPasswordFile);
        EXPECT_EQ(before.Values(2), (std::vector<float>{1, 1, 1}));
    }
    RecordingReporter rep;
    ASSERT_EQ(ClearPasswordUsedMarks(survey, rep), 1) << rep.Last();
    OpenedFile after(survey / kPasswordFile);
    for (float v : after.Values(2)) EXPECT_TRUE(IsMissing(v));
    VarInfo info;
    ASSERT_EQ(GetVarInfo(after.f, info, 1), 0);
    std::vector<std::string> texts;
    for (int p = 1; p <= 3; ++p) {
        std::string t;
        ASSERT_EQ(GetCaseText(after.f, info, p, t), 1);
        texts.push_back(std::string(TrimRight(t)));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"pw1", "pw2", "pw3"}));
    EXPECT_EQ(CheckInvariants(after.f), std::vector<std::string>());

    // A file that is not there is named, not passed over.
    rep.Clear();
    EXPECT_EQ(ClearPasswordUsedMarks(dir / "elsewhere", rep), 0);
    EXPECT_NE(rep.Last().find((dir / "elsewhere" / kPasswordFile).string()), std::string::npos);
    // A folder named with accents is named as it is: letters of Windows-1252 as its bytes, one
    // it lacks as the mark the message box shows as the letter.
    rep.Clear();
    const std::string disk =
        "Donn\xC3\xA9"
        "es \xC5\x81\xC3\xB3"
        "d\xC5\xBA";
    const std::string shown =
        "Donn\xE9"
        "es \x81U+0141\x8D\xF3"
        "d\x81U+017A\x8D";
    EXPECT_EQ(ClearPasswordUsedMarks(dir / disk, rep), 0);
    const std::string named = "\"" + dir.Path().string() + "/" + shown + "/" + kPasswordFile + "\"";
    EXPECT_NE(rep.Last().find(named), std::string::npos) << rep.Last();
}

// Every used mark of the password file at `path` is missing and the file is sound.
bool MarksCleared(const fs::path& path) {
    OpenedFile f(path);
    for (float v : f.Values(2))
        if (!IsMissing(v)) return false;
    return CheckInvariants(f.f).empty();
}

// Clearing the marks with a write failing at any point, a rename that fails, or the program
// killed at any file-changing call: the password file keeps its bytes (and the failure is
// said) or has all its marks cleared; nothing is left in the survey folder or the temporary one.
TEST(SurveyOptions, ClearingUsedMarksIsWholeOrNotAtAllWhateverFails) {
    ScratchDir dir;
    const fs::path survey = SurveyWithPasswordFile(dir);
    const fs::path file = survey / kPasswordFile;
    const auto old = Bytes(file);
    RecordingReporter rep;
    int failures = 0;
    for (long after = 0; after < 200; ++after) {
        SCOPED_TRACE(after);
        rep.Clear();
        BinFile::InjectWriteFailureAfter(after);
        const int done = ClearPasswordUsedMarks(survey, rep);
        BinFile::InjectWriteFailureAfter(-1);
        if (done == 1) break;
        ++failures;
        ASSERT_EQ(rep.Texts().size(), 1u);
        EXPECT_NE(rep.Last().find(file.string()), std::string::npos);
        EXPECT_EQ(Bytes(file), old);
        EXPECT_TRUE(!fs::exists(dir / "tmp") || FilesIn(dir / "tmp").empty());
        EXPECT_EQ(FilesIn(survey), (std::vector<std::string>{kPasswordFile}));
    }
    EXPECT_GE(failures, 3);  // the private copy, its rewrite, the new file
    EXPECT_TRUE(MarksCleared(file));

    const auto putBack = [&] { std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size())); };
    putBack();
    rep.Clear();
    InjectReplaceFailure(ReplaceStep::Rename, EIO);
    EXPECT_EQ(ClearPasswordUsedMarks(survey, rep), 0);
    InjectReplaceFailure(ReplaceStep::Rename, 0);
    EXPECT_NE(rep.Last().find(std::strerror(EIO)), std::string::npos);
    EXPECT_EQ(Bytes(file), old);
    EXPECT_EQ(FilesIn(survey), (std::vector<std::string>{kPasswordFile}));

    // The rename carried out though said to have failed: the marks are cleared, and no
    // failure is said.
    for (bool swaps : {true, false}) {
        SCOPED_TRACE(RenameFaultsName(swaps, {Done(0)}));
        putBack();
        rep.Clear();
        InjectRenameFaults(swaps, {Done(0)});
        EXPECT_EQ(ClearPasswordUsedMarks(survey, rep), 1);
        ClearInjectedFailures();
        EXPECT_TRUE(rep.Texts().empty()) << rep.Last();
        EXPECT_TRUE(MarksCleared(file));
        EXPECT_EQ(FilesIn(survey), (std::vector<std::string>{kPasswordFile}));
    }

    int killed = 0, finished = 0;
    for (long call = 0; call < 200; ++call) {
        SCOPED_TRACE(call);
        putBack();
        const int status = RunEndedAt(call, [&] { ClearPasswordUsedMarks(survey, rep); });
        if (status == 0) break;
        ASSERT_EQ(status, BinFile::kCrashExitCode);
        ++killed;
        SweepSaveLeftovers(survey);
        EXPECT_EQ(FilesIn(survey), (std::vector<std::string>{kPasswordFile}));
        if (Bytes(file) != old) {
            ++finished;
            EXPECT_TRUE(MarksCleared(file));
        }
    }
    EXPECT_GE(killed, 5);
    EXPECT_EQ(finished, 0);  // the rename is the last file-changing call
    EXPECT_TRUE(MarksCleared(file));  // as the run that went to its end left it
}

// Clearing the marks of a password file whose permission bits the new file cannot get: the
// marks are cleared and the user is told what the file's bits are now.
TEST(SurveyOptions, ClearingUsedMarksThatCannotKeepThePermissionBitsSaysSo) {
    ScratchDir dir;
    const fs::path survey = SurveyWithPasswordFile(dir);
    const fs::path file = survey / kPasswordFile;
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    RecordingReporter rep;
    InjectReplaceFailure(ReplaceStep::Permissions, EPERM);
    const int done = ClearPasswordUsedMarks(survey, rep);
    InjectReplaceFailure(ReplaceStep::Permissions, 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rep.Texts(), (std::vector<std::string>{PermissionsNotKeptText(file)}));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(MarksCleared(file));
}

// The same clearing failing at any write, or at its rename, with the new file's bits refused as
// well: the password file keeps its bytes and its bits, the failure is said, and nothing is
// said of permissions; only the clearing that went through says so.
TEST(SurveyOptions, ClearingUsedMarksThatFailsSaysNothingOfThePermissionBits) {
    ScratchDir dir;
    const fs::path survey = SurveyWithPasswordFile(dir);
    const fs::path file = survey / kPasswordFile;
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    const auto old = Bytes(file);
    const auto oldBits = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                         fs::perms::others_read;
    RecordingReporter rep;
    const auto failed = [&](int code) {
        EXPECT_EQ(rep.Texts().size(), 1u);
        EXPECT_EQ(
            rep.Last().rfind("The used marks of \"" + file.string() + "\" were not cleared: ", 0),
            0u)
            << rep.Last();
        if (code != 0) {
            EXPECT_NE(rep.Last().find(std::strerror(code)), std::string::npos) << rep.Last();
        }
        EXPECT_EQ(Bytes(file), old);
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, oldBits);
        EXPECT_EQ(FilesIn(survey), (std::vector<std::string>{kPasswordFile}));
    };
    {
        SCOPED_TRACE("rename fails");
        rep.Clear();
        InjectReplaceFailure(ReplaceStep::Permissions, EPERM);
        InjectReplaceFailure(ReplaceStep::Rename, EIO);
        EXPECT_EQ(ClearPasswordUsedMarks(survey, rep), 0);
        ClearInjectedFailures();
        failed(EIO);
    }
    int failures = 0;
    for (long after = 0; after < 200; ++after) {
        SCOPED_TRACE("disk full after " + std::to_string(after));
        rep.Clear();
        InjectReplaceFailure(ReplaceStep::Permissions, EPERM);
        BinFile::InjectWriteFailureAfter(after);
        const int done = ClearPasswordUsedMarks(survey, rep);
        ClearInjectedFailures();
        if (done == 1) {
            EXPECT_EQ(rep.Texts(), (std::vector<std::string>{PermissionsNotKeptText(file)}));
            break;
        }
        ++failures;
        failed(0);  // some steps say what could not be done rather than the system's cause
    }
    EXPECT_GE(failures, 3);  // the private copy, its rewrite, the new file
}

// What Clear Used Passwords says when the password list cannot be read: `owner` owns it,
// `own` when that is the user asking.
std::string UnreadableListText(const fs::path& file, const std::string& owner, bool own) {
    const std::string start = "The used marks of " + PathText(file) +
                              " were not cleared: you have no permission to read it.  ";
    if (own)
        return start + "It is your own file: give yourself permission to read and change it, " +
               "then clear the used passwords again.";
    return start + "It belongs to " + owner + ": a password list is kept private to the one " +
           "who made it.  Ask " + owner + " to clear the used passwords (Survey/Test Options), " +
           "or to let you read and change the file.";
}

// A colleague sharing the survey folder clears the used passwords of a list the teacher made
// (kept readable by her alone): she is told why it failed, whose list it is and what to do, and
// the list keeps its bytes and bits. As root the colleague is another user (nobody) and the
// list belongs to root, or to a user number the system has no name for; otherwise the list is
// this user's own, made unreadable to him.
TEST(SurveyOptions, ClearingAPasswordListOneCannotReadSaysWhoseItIs) {
    ScratchDir dir;
    const fs::path survey = SurveyWithPasswordFile(dir);
    const fs::path file = survey / kPasswordFile;
    const auto old = Bytes(file);
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(file.c_str(), 0), 0);
        RecordingReporter rep;
        EXPECT_EQ(ClearPasswordUsedMarks(survey, rep), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
        EXPECT_EQ(rep.Texts(), std::vector<std::string>{UnreadableListText(file, "", true)});
        EXPECT_EQ(Bytes(file), old);
        return;
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "no user nobody to be the colleague";
    const uid_t colleague = nobody->pw_uid;
    const gid_t colleagueGroup = nobody->pw_gid;
    ASSERT_EQ(::chmod(survey.c_str(), 02777), 0);  // the shared folder
    struct Case {
        const char* name;
        uid_t owner;
        std::string ownerName;
    };
    // A user number this system has no name for.
    uid_t nameless = 54321;
    while (::getpwuid(nameless) != nullptr) ++nameless;
    const Case cases[] = {
        {"the teacher is root", 0, "root"},
        {"an owner the system has no name for", nameless,
         "user number " + std::to_string(nameless)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chown(file.c_str(), c.owner, 0), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
        // The colleague's Tabulor: a child process as her, in the survey folder.
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(out[0]);
            if (::chdir(survey.c_str()) != 0 || ::setgroups(0, nullptr) != 0 ||
                ::setgid(colleagueGroup) != 0 || ::setuid(colleague) != 0)
                ::_exit(2);
            RecordingReporter rep;
            const int done = ClearPasswordUsedMarks(".", rep);
            const std::string said = rep.Last();
            if (::write(out[1], said.data(), said.size()) != static_cast<ssize_t>(said.size()))
                ::_exit(3);
            ::_exit(done == 0 && rep.Texts().size() == 1 ? 0 : 1);
        }
        ::close(out[1]);
        std::string said;
        char buf[512];
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
            said.append(buf, static_cast<std::size_t>(n));
        ::close(out[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(said, UnreadableListText(fs::path(".") / kPasswordFile, c.ownerName, false));
        EXPECT_EQ(Bytes(file), old);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_uid, c.owner);
    }
}

// A link planted as password.tb4 in the survey folder, which respondents may write to: it is
// refused by name and the file it leads to keeps its bytes.
TEST(SurveyOptions, ClearingUsedMarksRefusesAPlantedLink) {
    ScratchDir dir;
    const fs::path survey = dir / "survey";
    fs::create_directories(survey);
    MakePasswordFile(dir / "victim.tb4");
    const auto victim = Bytes(dir / "victim.tb4");
    fs::create_symlink(dir / "victim.tb4", survey / kPasswordFile);
    RecordingReporter rep;
    EXPECT_EQ(ClearPasswordUsedMarks(survey, rep), 0);
    EXPECT_NE(rep.Last().find("link"), std::string::npos);
    EXPECT_EQ(Bytes(dir / "victim.tb4"), victim);
    EXPECT_TRUE(fs::is_symlink(survey / kPasswordFile));
}

}  // namespace tb::test
