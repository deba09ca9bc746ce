// Two programs on one data set: the second open is told and may open read-only, a save over
// files another program changed since they were read asks first, and the mark of a program
// that was killed does not count. The other program is a second process (PeerProgram) with a
// document of its own.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>

#include "DocumentFixture.h"
#include "platform/FileStamp.h"
#include "platform/InUseMark.h"
#include "platform/ReplaceFile.h"
#include "shell/CommandIds.h"
#include "shell/CommandRouter.h"
#include "shell/CompanionFiles.h"
#include "shell/DocumentMessages.h"
#include "support/PeerProgram.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace tb::test {

namespace {

const std::string kSaved = PeerSays(docmsg::kFileSaved);

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Slot p of variable `var` in the data set on disk.
float OnDisk(const fs::path& path, int var, int p) {
    DataSetFile f;
    EXPECT_TRUE(f.file.Open(path, BinFile::Mode::Read)) << path;
    EXPECT_EQ(f.ReadHeader(), 0);
    return ReadFloat(f, var, p);
}

// Made an hour ago, as a data set is long before it is opened: a rewrite now shows in its time.
void AgeFile(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// Another writer changes the file's last byte in place: its size and inode stay.
void RewriteInPlace(const fs::path& path) {
    auto bytes = ReadBytes(path);
    bytes.back() ^= 0x55;
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// How a new file comes to have the inode number of one removed: from the file system (ext4
// hands a freed number to the next file made in the folder at once), or from the test hook.
enum class Given { ByFileSystem, ByHook };

// Writes `bytes` (a data set made beforehand: making one takes numbers of its own) as a new
// file at `path` with the inode number `freed` had, as `how` says: files are made until one
// gets it from the file system, or, by the hook, until one gets another number, which the hook
// then replaces. A file system that never hands a number out again (tmpfs, btrfs) leaves it to
// the hook. Returns how it was given.
Given MakeWithInodeOf(const FileStamp& freed, const fs::path& path,
                      const std::vector<std::uint8_t>& bytes, Given how) {
    std::vector<fs::path> others;  // kept until the end, so that their numbers stay taken
    bool given = false;
    for (int i = 0; i < 64; ++i) {
        WriteBytes(path, bytes);
        const FileStamp made = StampOf(path);
        given = made.dev == freed.dev && made.ino == freed.ino;
        if (given == (how == Given::ByFileSystem)) break;
        others.push_back(path.parent_path() / ("filler" + std::to_string(i)));
        fs::rename(path, others.back());
    }
    if (!fs::exists(path)) WriteBytes(path, bytes);
    for (const fs::path& p : others) fs::remove(p);
    if (how == Given::ByFileSystem && given) return how;
    InjectFileIdentity(path, freed.dev, freed.ino);
    return Given::ByHook;
}

// The bytes of a data set unlike the test's own (more cases).
std::vector<std::uint8_t> UnrelatedDataSet(const fs::path& folder) {
    DataSetShape def;
    def.cases += 3;
    const fs::path made = folder / "unrelated.tb4";
    MakeDataSet(made, def);
    auto bytes = ReadBytes(made);
    fs::remove(made);
    return bytes;
}

class TwoProgramsTest : public DocumentTest {
protected:
    TwoProgramsTest() {
        MakeDataSet(data);
        AgeFile(data);
    }
    // An edit of this document's working copy: variable 1, slot 2.
    void EditHere(float value) {
        WriteFloat(doc.dataSet, 1, 2, value);
        doc.SetModifiedFlag(true);
    }
    // The data set removed, or replaced by another file renamed over it, and a data set made at
    // `fresh` with the number it had, as `how` says: an unrelated one, or with `copy` a copy of
    // the data set as it was that kept its times (cp -p, rsync -t, an archive restored), so
    // that only its time of birth differs. Returns the stamp the data set had.
    FileStamp GiveItsNumberTo(const fs::path& fresh, bool replaced, Given how, bool copy = false) {
        const auto bytes = copy ? ReadBytes(data) : UnrelatedDataSet(dir.Path());
        if (replaced) MakeDataSet(dir / "incoming.tb4");
        const FileStamp freed = StampOf(data);
        if (replaced)
            fs::rename(dir / "incoming.tb4", data);
        else
            fs::remove(data);
        const Given given = MakeWithInodeOf(freed, fresh, bytes, how);
        if (given != how) std::cout << "[ NOTE ] this file system gave no freed number\n";
        if (copy) {
            const timespec times[2] = {{freed.mtimeSec, freed.mtimeNsec},
                                       {freed.mtimeSec, freed.mtimeNsec}};
            EXPECT_EQ(::utimensat(AT_FDCWD, fresh.c_str(), times, 0), 0);
            const FileStamp made = StampOf(fresh);
            EXPECT_EQ(made.size, freed.size);
            EXPECT_EQ(made.mtimeSec, freed.mtimeSec);
            EXPECT_EQ(made.mtimeNsec, freed.mtimeNsec);
        }
        return freed;
    }
    // The data set closed without a word and its files removed, for the next case of a table.
    void CloseAndRemoveTheSet() {
        reporter.Clear();
        doc.CloseDataSet();
        for (const char* ext : {"tb4", "ss4", "tbr"}) fs::remove(CompanionPath(data, ext));
    }
    // Save, with `changed` (a file of the set) changed on disk: asked about by name, No.
    void ExpectSaveAskedAndRefused(const fs::path& changed) {
        const std::string file = Quoted(changed.filename().string());
        const bool dataSet = changed.extension() == ".tb4";
        reporter.Script({MsgAnswer::No});
        doc.OnFileSave();
        EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::ChangedOnDiskText(
                                                      file, false, Quoted("STATES.tb4"), dataSet),
                                                  docmsg::kSaveCancelled));
    }
    // Saving the notes, changed on disk: asked about, No.
    void ExpectNotesSaveAskedAndRefused() {
        doc.notesText = "mine";
        reporter.Script({MsgAnswer::No});
        EXPECT_FALSE(doc.SaveNotes());
        EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::NotesChangedText(Quoted("STATES.rdm"),
                                                                           Quoted("STATES.tb4"))));
    }
};

// The second program to open a data set is told, before anything closes. No leaves the data set
// it had open as it was; Yes opens read-only: Save goes to Save As, the file itself and its
// notes are refused while the other holds them, and another name saves. The first program's
// saved change stays in the file throughout.
TEST_F(TwoProgramsTest, TheSecondOpenIsToldAndLosesNoSavedChange) {
    const std::string question = docmsg::InUseAtOpenText(Quoted("STATES.tb4"));
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "read-only" : "not opened");
        const fs::path other = dir / "OTHER.tb4";
        MakeDataSet(other);
        DocumentTest::Open(other);
        PeerProgram peer;
        const auto opened = peer.Do("open " + data.string());
        EXPECT_EQ(PeerProgram::Result(opened), 1);
        EXPECT_THAT(PeerProgram::Words(opened), IsEmpty());

        reporter.Clear();
        reporter.Script({answer});
        const bool ok = doc.OpenDocumentFile(data);
        EXPECT_THAT(reporter.Texts(), ElementsAre(question));
        EXPECT_EQ(reporter.Entries().at(0).byDefault, MsgAnswer::Yes);  // Return: read-only
        reporter.Clear();

        // The first program saves a change.
        EXPECT_EQ(PeerProgram::Result(peer.Do("set 1 1 11")), 1);
        EXPECT_THAT(PeerProgram::Words(peer.Do("save")), ElementsAre(kSaved));
        const auto theirs = ReadBytes(data);
        EXPECT_EQ(OnDisk(data, 1, 1), 11.0f);

        if (answer == MsgAnswer::No) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(doc.dataSet.sourcePath, other);  // the open data set stays
            EXPECT_EQ(doc.title, "OTHER.tb4");
            doc.CloseDataSet();
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_TRUE(doc.OpenedReadOnly());
        EditHere(22.0f);

        // Save says why it goes to Save As; cancelling that writes nothing.
        ui.answers = {fs::path()};
        doc.OnFileSave();
        EXPECT_THAT(reporter.Texts(),
                    ElementsAre(docmsg::OpenedReadOnlySaveText(Quoted("STATES.tb4"))));
        EXPECT_EQ(ui.requests.size(), 1u);
        EXPECT_TRUE(doc.IsModified());
        // Save As over the held file, and the notes beside it, are refused.
        reporter.Clear();
        ui.answers = {data};
        doc.OnFileSaveAs();
        EXPECT_THAT(reporter.Texts(),
                    ElementsAre(docmsg::InUseNoReplaceText(Quoted("STATES.tb4"))));
        reporter.Clear();
        doc.notesText = "Mine.";
        EXPECT_FALSE(doc.SaveNotes());
        EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::NotesReadOnlyText(Quoted("STATES.tb4"))));
        EXPECT_EQ(ReadBytes(data), theirs);
        EXPECT_FALSE(fs::exists(dir / "STATES.rdm"));

        // Another name saves, and is then this program's: the other is told when it opens it.
        reporter.Clear();
        ui.answers = {dir / "MINE.tb4"};
        doc.OnFileSaveAs();
        EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::kFileSaved));
        EXPECT_FALSE(doc.OpenedReadOnly());
        EXPECT_EQ(OnDisk(dir / "MINE.tb4", 1, 2), 22.0f);
        EXPECT_EQ(OnDisk(dir / "MINE.tb4", 1, 1), 11.0f);  // read after the other's save
        EXPECT_EQ(ReadBytes(data), theirs);
        EXPECT_EQ(fs::exists(dir / "MINE.rdm"), true);
        peer.Do("answer no");
        const auto refused = peer.Do("open " + (dir / "MINE.tb4").string());
        EXPECT_EQ(PeerProgram::Result(refused), 0);
        EXPECT_THAT(PeerProgram::Words(refused),
                    ElementsAre(PeerAsks(docmsg::InUseAtOpenText(Quoted("MINE.tb4")))));
        doc.CloseDataSet();
    }
}

// A data set opened read-only stays so only while the other program holds it. Once that one has
// closed, Save here saves the file itself (asking first, since the other's save changed it), the
// notes beside it are saved, and the document is this program's: the other is told at its next
// open.
TEST_F(TwoProgramsTest, AReadOnlyOpenSavesNormallyOnceTheOtherHasClosed) {
    const std::string changed =
        docmsg::ChangedOnDiskText(Quoted("STATES.tb4"), false, Quoted("STATES.tb4"), true);
    PeerProgram peer;
    EXPECT_EQ(PeerProgram::Result(peer.Do("open " + data.string())), 1);
    reporter.Script({MsgAnswer::Yes});
    ASSERT_TRUE(doc.OpenDocumentFile(data));
    ASSERT_TRUE(doc.OpenedReadOnly());
    reporter.Clear();
    EXPECT_EQ(PeerProgram::Result(peer.Do("set 1 1 11")), 1);
    EXPECT_THAT(PeerProgram::Words(peer.Do("save")), ElementsAre(kSaved));
    peer.Do("close");

    EditHere(22.0f);
    reporter.Script({MsgAnswer::Yes});
    doc.OnFileSave();
    EXPECT_THAT(reporter.Texts(), ElementsAre(changed, docmsg::kFileSaved));
    EXPECT_TRUE(ui.requests.empty());  // no Save As
    EXPECT_FALSE(doc.OpenedReadOnly());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(OnDisk(data, 1, 2), 22.0f);
    reporter.Clear();
    doc.notesText = "Mine.";
    EXPECT_TRUE(doc.SaveNotes());
    EXPECT_TRUE(reporter.Empty());
    EXPECT_TRUE(fs::exists(dir / "STATES.rdm"));
    // The next save asks nothing: the file is as this program wrote it.
    EditHere(33.0f);
    doc.OnFileSave();
    EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::kFileSaved));
    EXPECT_EQ(OnDisk(data, 1, 2), 33.0f);
    peer.Do("answer no");
    const auto refused = peer.Do("open " + data.string());
    EXPECT_EQ(PeerProgram::Result(refused), 0);
    EXPECT_THAT(PeerProgram::Words(refused),
                ElementsAre(PeerAsks(docmsg::InUseAtOpenText(Quoted("STATES.tb4")))));
}

// No mark can be made (the marks folder is a plain file, a link, or under a plain file): the
// mark only warns, so the data set opens without a word and saves; a change another program
// saved meanwhile is still asked about before it is replaced.
TEST_F(TwoProgramsTest, WithoutAMarkTheDataSetStillOpensAndTheSaveStillAsks) {
    const fs::path marks = InUseMarkFolder();
    const fs::path plain = dir / "plain", link = dir / "marks-link";
    std::ofstream(plain) << "x";
    fs::create_symlink(marks, link);
    const std::string question =
        docmsg::ChangedOnDiskText(Quoted("STATES.tb4"), false, Quoted("STATES.tb4"), true);
    for (const fs::path& unusable : {plain, link, plain / "in-use"}) {
        SCOPED_TRACE(unusable.string());
        SetInUseMarkFolder(unusable);
        ASSERT_TRUE(InUseMarkFolder().empty());
        DocumentTest::Open(data);
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        EXPECT_FALSE(doc.OpenedReadOnly());
        EditHere(22.0f);
        doc.OnFileSave();
        EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::kFileSaved));
        reporter.Clear();
        {
            PeerProgram peer(marks);
            EXPECT_THAT(PeerProgram::Words(peer.Do("open " + data.string())), IsEmpty());
            peer.Do("set 1 1 11");
            EXPECT_THAT(PeerProgram::Words(peer.Do("save")), ElementsAre(kSaved));
        }
        const auto theirs = ReadBytes(data);
        EditHere(33.0f);
        doc.OnFileSave();  // unscripted: the default, No
        EXPECT_THAT(reporter.Texts(), ElementsAre(question, docmsg::kSaveCancelled));
        EXPECT_EQ(ReadBytes(data), theirs);
        reporter.Clear();
        doc.CloseDataSet();
        SetInUseMarkFolder(marks);
        MakeDataSet(data);
        AgeFile(data);
    }
}

// A program killed with its data set open (before or after a save) leaves its mark files
// behind, unlocked: the next open is not told, saves without a question, and keeps what the
// killed program saved. A program that closed leaves nothing.
TEST_F(TwoProgramsTest, TheMarkOfAKilledProgramDoesNotCount) {
    const fs::path marks = InUseMarkFolder();
    for (bool savedFirst : {false, true}) {
        SCOPED_TRACE(savedFirst ? "killed after a save" : "killed with a change unsaved");
        {
            PeerProgram peer;
            EXPECT_EQ(PeerProgram::Result(peer.Do("open " + data.string())), 1);
            EXPECT_EQ(PeerProgram::Result(peer.Do("set 1 1 11")), 1);
            if (savedFirst) {
                EXPECT_THAT(PeerProgram::Words(peer.Do("save")), ElementsAre(kSaved));
            }
            ASSERT_TRUE(peer.Kill());
        }
        EXPECT_THAT(FilesIn(marks), ::testing::Not(IsEmpty()));  // left, but held by nobody
        const auto before = ReadBytes(data);
        DocumentTest::Open(data);  // no message
        EXPECT_FALSE(doc.OpenedReadOnly());
        EditHere(22.0f);
        doc.OnFileSave();
        EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::kFileSaved));
        reporter.Clear();
        EXPECT_EQ(OnDisk(data, 1, 1), savedFirst ? 11.0f : ValueOf(1, 1));
        EXPECT_EQ(OnDisk(data, 1, 2), 22.0f);
        EXPECT_NE(ReadBytes(data), before);
        doc.CloseDataSet();
        EXPECT_THAT(FilesIn(marks), IsEmpty());  // this program's close took the marks away
        MakeDataSet(data);
        AgeFile(data);
    }
    // Once the holder has closed, the next open is not told.
    {
        PeerProgram peer;
        peer.Do("open " + data.string());
        peer.Do("close");
        DocumentTest::Open(data);
        EXPECT_FALSE(doc.OpenedReadOnly());
    }
    // The start-up sweep removes the files of killed programs, never a held one.
    const fs::path other = dir / "OTHER.tb4";
    MakeDataSet(other);
    {
        PeerProgram peer;
        peer.Do("open " + other.string());
        ASSERT_TRUE(peer.Kill());
    }
    const auto held = FilesIn(marks);
    EXPECT_EQ(held.size(), 4u);  // by path and by file, of both data sets
    EXPECT_EQ(SweepInUseMarks(), 2);
    EXPECT_EQ(FilesIn(marks).size(), 2u);
    PeerProgram peer;
    peer.Do("answer no");
    EXPECT_EQ(PeerProgram::Result(peer.Do("open " + data.string())), 0);
    EXPECT_EQ(PeerProgram::Result(peer.Do("open " + other.string())), 1);
}

// A program that cannot see this one's marks (its own temporary folder: another login, a
// sandbox) opens the data set without a word and saves a change. This program's save then asks;
// No leaves the other's change in the file and the edit here unsaved, and asks again next time;
// Yes replaces it knowingly, and the next save does not ask again.
TEST_F(TwoProgramsTest, ASaveOverAChangeOnDiskAsksAndNoKeepsTheOthersChange) {
    const std::string question =
        docmsg::ChangedOnDiskText(Quoted("STATES.tb4"), false, Quoted("STATES.tb4"), true);
    const fs::path otherMarks = dir.Path().string() + "-other-marks";
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        DocumentTest::Open(data);
        PeerProgram peer(otherMarks);
        const auto opened = peer.Do("open " + data.string());
        EXPECT_EQ(PeerProgram::Result(opened), 1);
        EXPECT_THAT(PeerProgram::Words(opened), IsEmpty());
        peer.Do("set 1 1 11");
        EXPECT_THAT(PeerProgram::Words(peer.Do("save")), ElementsAre(kSaved));
        const auto theirs = ReadBytes(data);

        EditHere(22.0f);
        reporter.Script({answer});
        doc.OnFileSave();
        ASSERT_FALSE(reporter.Empty());
        EXPECT_EQ(reporter.Entries()[0].text, question);
        EXPECT_EQ(reporter.Entries()[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(reporter.Entries()[0].byDefault, MsgAnswer::No);  // Return replaces nothing
        if (answer == MsgAnswer::No) {
            EXPECT_THAT(reporter.Texts(), ElementsAre(question, docmsg::kSaveCancelled));
            EXPECT_EQ(ReadBytes(data), theirs);
            EXPECT_TRUE(doc.IsModified());
            reporter.Clear();
            doc.OnFileSave();  // still changed on disk: asked again (default No)
            EXPECT_THAT(reporter.Texts(), ElementsAre(question, docmsg::kSaveCancelled));
            EXPECT_EQ(ReadBytes(data), theirs);
        } else {
            EXPECT_THAT(reporter.Texts(), ElementsAre(question, docmsg::kFileSaved));
            EXPECT_EQ(OnDisk(data, 1, 2), 22.0f);
            EXPECT_EQ(OnDisk(data, 1, 1), ValueOf(1, 1));  // the other's change, replaced
            reporter.Clear();
            EditHere(33.0f);
            doc.OnFileSave();
            EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::kFileSaved));
        }
        reporter.Clear();
        doc.CloseDataSet();
        MakeDataSet(data);
        AgeFile(data);
    }
}

// Another name of the same data set finds its mark, whichever program used which name, also
// after a save replaced the file: a link to it, a link to its folder, a second hard link, a
// path with "..".
TEST_F(TwoProgramsTest, EveryNameOfTheDataSetFindsTheMark) {
    struct Case {
        const char* name;
        std::function<fs::path()> make;  // the other name, made after this program's save
        bool hereThroughIt;              // this program opened it by the other name
    };
    fs::create_directories(dir / "sub");
    const auto hardLink = [&] {
        fs::create_hard_link(data, dir / "hard.tb4");
        return dir / "hard.tb4";
    };
    const std::vector<Case> cases = {
        {"link to the file",
         [&] {
             fs::create_symlink(data, dir / "link.tb4");
             return dir / "link.tb4";
         },
         false},
        {"opened through a link",
         [&] {
             fs::create_symlink(data, dir / "link.tb4");
             return dir / "link.tb4";
         },
         true},
        {"link to the folder",
         [&] {
             fs::create_directory_symlink(dir.Path(), dir / "sub" / "d");
             return dir / "sub" / "d" / "STATES.tb4";
         },
         false},
        {"opened through a link to its folder",
         [&] {
             fs::create_directory_symlink(dir.Path(), dir / "sub" / "d");
             return dir / "sub" / "d" / "STATES.tb4";
         },
         true},
        {"hard link", hardLink, false},
        {"dot-dot", [&] { return dir / "sub" / ".." / "STATES.tb4"; }, false},
        // The file mark holds while the name it was taken under still leads to the file, or
        // the file is as it was marked.
        {"hard link, the file rewritten in place",
         [&] {
             hardLink();
             auto bytes = ReadBytes(data);
             bytes.push_back(0);
             std::ofstream(data, std::ios::binary | std::ios::in | std::ios::out)
                 .write(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<std::streamsize>(bytes.size()));
             return dir / "hard.tb4";
         },
         false},
        {"moved to another name",
         [&] {
             fs::rename(data, dir / "moved.tb4");
             return dir / "moved.tb4";
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path before = c.hereThroughIt ? c.make() : fs::path();
        DocumentTest::Open(c.hereThroughIt ? before : data);
        EditHere(22.0f);
        doc.OnFileSave();  // the file is replaced: a new inode
        ASSERT_THAT(reporter.Texts(), ElementsAre(docmsg::kFileSaved));
        reporter.Clear();
        const fs::path name = c.hereThroughIt ? data : c.make();
        PeerProgram peer;
        peer.Do("answer no");
        const auto said = peer.Do("open " + name.string());
        EXPECT_EQ(PeerProgram::Result(said), 0);
        EXPECT_THAT(
            PeerProgram::Words(said),
            ElementsAre(PeerAsks(docmsg::InUseAtOpenText(Quoted(name.filename().string())))));
        doc.CloseDataSet();
        for (const char* extra : {"link.tb4", "hard.tb4"}) fs::remove(dir / extra);
        fs::remove(dir / "sub" / "d");
        if (fs::exists(dir / "moved.tb4")) fs::rename(dir / "moved.tb4", data);
    }
}

// The files of a survey/test set each count: one changed on disk since the open (a new file
// renamed over it, a rewrite of the same size, removed, or made where there was none) makes
// the save ask and name it; No leaves it as the other left it and the rest untouched. The notes
// file is not part of a save: a change to it is asked about when the notes are saved.
TEST_F(TwoProgramsTest, EachFileOfASurveySetCountsAndIsNamed) {
    AllowSurveyFiles();
    DataSetShape def;
    def.version = 104;
    struct Case {
        const char* name;
        const char* ext;
        std::function<void(const fs::path&)> change;
        bool presentAtOpen = true;
    };
    const auto replaced = [](const fs::path& p) {
        auto bytes = ReadBytes(p);
        bytes.push_back('!');
        WriteBytes(p.string() + ".new", bytes);
        fs::rename(p.string() + ".new", p);
    };
    const auto removed = [](const fs::path& p) { fs::remove(p); };
    const auto made = [](const fs::path& p) { WriteBytes(p, {'T', 'B', 'R'}); };
    const std::vector<Case> cases = {
        {"data set replaced", "tb4", replaced}, {"data set rewritten", "tb4", RewriteInPlace},
        {"settings replaced", "ss4", replaced}, {"settings rewritten", "ss4", RewriteInPlace},
        {"settings removed", "ss4", removed},   {"master replaced", "tbr", replaced},
        {"master removed", "tbr", removed},     {"master made", "tbr", made, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeDataSet(data, def);
        WriteBytes(CompanionPath(data, "ss4"), {'S', 'E', 'T'});
        if (c.presentAtOpen) MakeDataSet(CompanionPath(data, "tbr"), def);
        for (const char* ext : {"tb4", "ss4", "tbr"})
            if (fs::exists(CompanionPath(data, ext))) AgeFile(CompanionPath(data, ext));
        DocumentTest::Open(data);
        EditHere(22.0f);
        const fs::path changed = CompanionPath(data, c.ext);
        c.change(changed);
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (const std::string& name : FilesIn(dir.Path()))
            if (name != "tmp") files[name] = ReadBytes(dir / name);

        ExpectSaveAskedAndRefused(changed);
        std::map<std::string, std::vector<std::uint8_t>> after;
        for (const std::string& name : FilesIn(dir.Path()))
            if (name != "tmp") after[name] = ReadBytes(dir / name);
        EXPECT_EQ(after, files);  // nothing written, nothing left beside them
        EXPECT_TRUE(doc.IsModified());
        CloseAndRemoveTheSet();
    }

    // The notes: Save does not write them, so it does not ask; saving the notes does.
    MakeDataSet(data);
    WriteBytes(CompanionPath(data, "rdm"), {'o', 'l', 'd'});
    AgeFile(CompanionPath(data, "rdm"));
    DocumentTest::Open(data);
    EditHere(22.0f);
    WriteBytes(CompanionPath(data, "rdm"), {'t', 'h', 'e', 'i', 'r', 's'});
    doc.OnFileSave();
    EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::kFileSaved));
    reporter.Clear();
    ExpectNotesSaveAskedAndRefused();
    EXPECT_EQ(ReadBytes(CompanionPath(data, "rdm")),
              (std::vector<std::uint8_t>{'t', 'h', 'e', 'i', 'r', 's'}));
    reporter.Clear();
    reporter.Script({MsgAnswer::Yes});
    EXPECT_TRUE(doc.SaveNotes());
    EXPECT_EQ(ReadBytes(CompanionPath(data, "rdm")),
              (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));
    reporter.Clear();
    doc.notesText = "mine again";
    EXPECT_TRUE(doc.SaveNotes());  // its own write is no change to ask about
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// A data set another program holds is removed, or replaced by another file renamed over it,
// and a new data set nearby gets its inode number: an unrelated one, or a copy of the data set
// that kept its times (restored from a backup or an archive). The other program's mark of the
// old file outlived it: opening the new one says nothing, it saves, and it is this program's
// (a third program is told). The other program still holds the data set's own name.
TEST_F(TwoProgramsTest, AMarkThatOutlivedItsFileDoesNotCountForANewFileWithItsNumber) {
    const fs::path fresh = dir / "FRESH.tb4";
    const std::string toldFresh = PeerAsks(docmsg::InUseAtOpenText(Quoted("FRESH.tb4")));
    for (int made = 0; made < 4; ++made) {
        const bool copy = made >= 2, replaced = made % 2 == 1;
        for (Given how : {Given::ByFileSystem, Given::ByHook}) {
            SCOPED_TRACE(std::string(copy ? "a copy keeping the times, " : "") +
                         (replaced ? "replaced" : "removed") +
                         (how == Given::ByHook ? ", number given by the hook" : ""));
            PeerProgram holder;
            ASSERT_EQ(PeerProgram::Result(holder.Do("open " + data.string())), 1);
            EXPECT_EQ(PeerProgram::Result(holder.Do("set 1 1 11")), 1);  // its own copy now
            const FileStamp freed = GiveItsNumberTo(fresh, replaced, how, copy);
            ASSERT_EQ(StampOf(fresh).ino, freed.ino);

            DocumentTest::Open(fresh);  // no message
            EXPECT_FALSE(doc.OpenedReadOnly());
            EditHere(22.0f);
            doc.OnFileSave();
            EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::kFileSaved));
            EXPECT_EQ(OnDisk(fresh, 1, 2), 22.0f);
            reporter.Clear();

            // Both marks still count for what they hold.
            PeerProgram third;
            third.Do("answer no");
            third.Do("answer no");
            const auto toldHere = third.Do("open " + fresh.string());
            EXPECT_EQ(PeerProgram::Result(toldHere), 0);
            EXPECT_THAT(PeerProgram::Words(toldHere), ElementsAre(toldFresh));
            if (replaced) {
                const auto toldThere = third.Do("open " + data.string());
                EXPECT_EQ(PeerProgram::Result(toldThere), 0);
                EXPECT_THAT(PeerProgram::Words(toldThere),
                            ElementsAre(PeerAsks(docmsg::InUseAtOpenText(Quoted("STATES.tb4")))));
            }
            doc.CloseDataSet();
            InjectFileIdentity({}, 0, 0);
            fs::remove(fresh);
            MakeDataSet(data);
            AgeFile(data);
        }
    }
}

// This program's data set is removed, or replaced, on disk and a new data set another program
// then opens gets its number (an unrelated one, or a copy of the data set that kept its
// times): that one is told nothing, and this program's Save As over it is refused while the
// other holds it; once the other has closed, Save As replaces it without asking about changes
// on disk, since it is not the file this program read.
TEST_F(TwoProgramsTest, ANewFileWithTheNumberOfThisProgramsDataSetIsNotTakenForIt) {
    const fs::path fresh = dir / "FRESH.tb4";
    for (int made = 0; made < 4; ++made) {
        const bool copy = made >= 2, replaced = made % 2 == 1;
        for (Given how : {Given::ByFileSystem, Given::ByHook}) {
            SCOPED_TRACE(std::string(copy ? "a copy keeping the times, " : "") +
                         (replaced ? "replaced" : "removed") +
                         (how == Given::ByHook ? ", number given by the hook" : ""));
            DocumentTest::Open(data);
            EditHere(22.0f);
            GiveItsNumberTo(fresh, replaced, how, copy);
            const auto theirs = ReadBytes(fresh);
            {
                PeerProgram other;
                const auto opened = other.Do("open " + fresh.string());
                EXPECT_EQ(PeerProgram::Result(opened), 1);
                EXPECT_THAT(PeerProgram::Words(opened), IsEmpty());
                ui.answers = {fresh};
                doc.OnFileSaveAs();
                EXPECT_THAT(reporter.Texts(),
                            ElementsAre(docmsg::InUseNoReplaceText(Quoted("FRESH.tb4"))));
                EXPECT_EQ(ReadBytes(fresh), theirs);
                EXPECT_TRUE(doc.IsModified());
                reporter.Clear();
            }
            ui.answers = {fresh};
            doc.OnFileSaveAs();
            EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::kFileSaved));
            EXPECT_EQ(OnDisk(fresh, 1, 2), 22.0f);
            reporter.Clear();
            doc.CloseDataSet();
            InjectFileIdentity({}, 0, 0);
            for (const char* name : {"FRESH.tb4", "FRESH.rdm"}) fs::remove(dir / name);
            MakeDataSet(data);
            AgeFile(data);
        }
    }
}

// Another writer rewrites a file of the set in place, keeping its size (and so its inode), in
// the same second as the stamp this program took: only the nanoseconds of its time differ. The
// save still asks, names the file, and No leaves the other's bytes; so does saving the notes.
TEST_F(TwoProgramsTest, AChangeInTheSameSecondKeepingSizeAndInodeIsStillAsked) {
    AllowSurveyFiles();
    // In place, one byte changed; then its time set to the stamp's second with other
    // nanoseconds.
    const auto rewriteInSameSecond = [](const fs::path& p) {
        const FileStamp before = StampOf(p);
        RewriteInPlace(p);
        const timespec times[2] = {{before.mtimeSec, before.mtimeNsec},
                                   {before.mtimeSec, (before.mtimeNsec + 500000000) % 1000000000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
        const FileStamp after = StampOf(p);
        ASSERT_EQ(after.ino, before.ino);
        ASSERT_EQ(after.size, before.size);
        ASSERT_EQ(after.mtimeSec, before.mtimeSec);
        ASSERT_NE(after.mtimeNsec, before.mtimeNsec);
    };
    struct Case {
        const char* name;
        const char* ext;
        bool survey;
    };
    const std::vector<Case> cases = {
        {"data set", "tb4", false},
        {"survey data set", "tb4", true},
        {"settings", "ss4", true},
        {"response master", "tbr", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataSetShape def;
        if (c.survey) {
            def.version = 104;
            MakeDataSet(CompanionPath(data, "tbr"), def);
            WriteBytes(CompanionPath(data, "ss4"), {'S', 'E', 'T'});
        }
        MakeDataSet(data, def);
        DocumentTest::Open(data);
        EditHere(22.0f);
        const fs::path changed = CompanionPath(data, c.ext);
        rewriteInSameSecond(changed);
        const auto theirs = ReadBytes(changed);
        ExpectSaveAskedAndRefused(changed);
        EXPECT_EQ(ReadBytes(changed), theirs);
        EXPECT_TRUE(doc.IsModified());
        CloseAndRemoveTheSet();
    }

    MakeDataSet(data);
    WriteBytes(CompanionPath(data, "rdm"), {'o', 'l', 'd'});
    DocumentTest::Open(data);
    rewriteInSameSecond(CompanionPath(data, "rdm"));
    const auto theirs = ReadBytes(CompanionPath(data, "rdm"));
    ExpectNotesSaveAskedAndRefused();
    EXPECT_EQ(ReadBytes(CompanionPath(data, "rdm")), theirs);
}

}  // namespace

}  // namespace tb::test

namespace tb::test {
namespace {

// The folder `from` seen again at `at` (a bind mount), in a mount namespace of this process's
// own, which the peers started after it share: nothing is seen outside the test. Empty when
// done, else why it could not be.
std::string BindMount(const fs::path& from, const fs::path& at) {
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("no mount namespace of its own (") + std::strerror(errno) + ")";
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts not made private (") + std::strerror(errno) + ")";
    if (::mount(from.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return std::string("no bind mount (") + std::strerror(errno) + ")";
    return {};
}

class SavingHolderTest : public TwoProgramsTest {
protected:
    void TearDown() override {
        InjectMarkStep({});
        TwoProgramsTest::TearDown();
    }
    // The peer opens `path`, answering No if asked: true when it was told the data set is
    // held (and so did not open it). An open it made is closed again unless `keep`.
    static bool PeerIsTold(PeerProgram& peer, const fs::path& path, bool keep = false) {
        peer.Do("answer no");
        const auto opened = peer.Do("open " + path.string());
        const bool told = PeerProgram::Words(opened) ==
                          std::vector<std::string>{
                              PeerAsks(docmsg::InUseAtOpenText(Quoted(path.filename().string())))};
        if (PeerProgram::Result(opened) == 1 && !keep) peer.Do("close");
        return told && PeerProgram::Result(opened) == 0;
    }
};

// Two programs see one folder by two names (a bind mount). While this program saves its data
// set 20 times, another opens it by the other name at every step of each save (the new file
// written, marked, renamed over the data set, the old mark let go), keeping what it opened
// until the save ends, and a third opens it after each save: each is told every time that the
// data set is open here, and none gets it writable.
TEST_F(SavingHolderTest, ThroughABindMountNoOpenDuringOrAfterSavesGetsTheDataSet) {
    const fs::path mounted = dir / "mounted";
    fs::create_directory(mounted);
    if (const std::string why = BindMount(dir.Path(), mounted); !why.empty())
        GTEST_SKIP() << "mounting is not permitted here: " << why;
    const fs::path other = mounted / "STATES.tb4";
    ASSERT_TRUE(fs::exists(other));
    // Another name that no link leads from: only the file's own mark can tell.
    ASSERT_NE(CanonicalDataSetPath(other), CanonicalDataSetPath(data));
    DocumentTest::Open(data);
    PeerProgram peer, third;
    std::vector<MarkStep> steps;
    int notTold = 0;
    InjectMarkStep([&](MarkStep step) {
        steps.push_back(step);
        if (!PeerIsTold(peer, other, true)) ++notTold;
    });
    for (int save = 1; save <= 20; ++save) {
        SCOPED_TRACE("save " + std::to_string(save));
        steps.clear();
        EditHere(static_cast<float>(save));
        reporter.Clear();
        doc.OnFileSave();
        EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::kFileSaved));
        EXPECT_THAT(steps, ElementsAre(MarkStep::NewFileWritten, MarkStep::NewFileMarked,
                                       MarkStep::Replaced, MarkStep::OldLetGo));
        peer.Do("close");
        EXPECT_TRUE(PeerIsTold(third, other));
        EXPECT_EQ(OnDisk(other, 1, 2), static_cast<float>(save));
    }
    EXPECT_EQ(notTold, 0);
    InjectMarkStep({});
    doc.CloseDataSet();
    ::umount2(mounted.c_str(), MNT_DETACH);
}

// Save As onto another name of the open data set's own file: the name it has since its folder
// was moved, or a link to it in another folder. The file written there is this program's: a
// second program opening it is told, and so after a later Save.
TEST_F(SavingHolderTest, SaveAsOntoAnotherNameOfItsFileMarksTheFileWritten) {
    struct Row {
        const char* name;
        bool moved;  // the folder moved; else a link to the file in another folder
    };
    for (const Row& row : std::vector<Row>{{"folder moved", true}, {"link elsewhere", false}}) {
        SCOPED_TRACE(row.name);
        const fs::path from = dir / "from", to = dir / "to";
        fs::create_directory(from);
        MakeDataSet(from / "STATES.tb4");
        AgeFile(from / "STATES.tb4");
        DocumentTest::Open(from / "STATES.tb4");
        if (row.moved) {
            fs::rename(from, to);
        } else {
            fs::create_directory(to);
            fs::create_hard_link(from / "STATES.tb4", to / "STATES.tb4");
        }
        const fs::path target = to / "STATES.tb4";
        EditHere(33.0f);
        reporter.Clear();
        reporter.Script({MsgAnswer::Yes, MsgAnswer::Yes});
        ui.answers = {target};
        doc.OnFileSaveAs();
        ASSERT_FALSE(doc.IsModified()) << reporter.Last();
        EXPECT_EQ(reporter.Texts().back(), docmsg::kFileSaved);
        EXPECT_EQ(OnDisk(target, 1, 2), 33.0f);
        PeerProgram peer;
        EXPECT_TRUE(PeerIsTold(peer, target));
        EditHere(44.0f);
        reporter.Clear();
        doc.OnFileSave();
        EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::kFileSaved));
        EXPECT_EQ(OnDisk(target, 1, 2), 44.0f);
        EXPECT_TRUE(PeerIsTold(peer, target));
        CloseAndRemoveTheSet();
        fs::remove_all(from);
        fs::remove_all(to);
    }
}

// A survey/test set's save that fails at a step of putting its files in (the data set's own
// rename; a later file's, the set then going back; every later one, the set finished by the
// next sweep) or before it (the new data set file cannot be marked: another program holds
// its number) leaves the data set whole, old or new, and still this program's: a second
// program opening it by another name is told. Nothing is put in whose mark another holds.
TEST_F(SavingHolderTest, ASurveySetSaveFailingAtAnyStepLeavesTheDataSetHeld) {
    AllowSurveyFiles();
    DataSetShape def;
    def.version = 104;
    struct Row {
        const char* name;
        std::vector<int> failing;  // renames (and swaps) that fail
        bool swaps;
        bool numberTaken;  // another program holds the new data set file's number
        bool replaced;     // the new data set stands after the save
        bool saved;        // the whole set is in
    };
    // The renames of a save of one folder: the set's record, then the three files in turn.
    const std::vector<Row> rows = {
        {"the data set's put-in fails", {1}, true, false, false, false},
        {"a later put-in fails, the set goes back", {2}, true, false, false, false},
        {"the way back fails too, the set goes forward", {2, 3}, true, false, true, true},
        {"no swaps, every later rename fails: left to the sweep",
         {2, kForGood},
         false,
         false,
         true,
         false},
        {"another program holds the new file's number", {}, true, true, false, false},
    };
    const fs::path mirror = dir / "mirror";
    fs::create_directory(mirror);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakeDataSet(data, def);
        WriteBytes(CompanionPath(data, "ss4"), {'S', 'E', 'T'});
        MakeDataSet(CompanionPath(data, "tbr"), def);
        DocumentTest::Open(data);
        EditHere(55.0f);
        InUseMark taker;
        if (row.numberTaken) {
            InjectMarkStep([&](MarkStep step) {
                if (step != MarkStep::NewFileWritten) return;
                for (const std::string& name : FilesIn(dir.Path()))
                    if (name.rfind(".tabulor-save-", 0) == 0 &&
                        taker.TakeFor(dir / name) == InUseMark::Take::Held)
                        return;
            });
        }
        InjectRenameFaults(row.swaps, row.failing);
        reporter.Clear();
        doc.OnFileSave();
        ClearInjectedFailures();
        InjectMarkStep({});
        taker.Release();
        EXPECT_EQ(OnDisk(data, 1, 2) == 55.0f, row.replaced);
        EXPECT_EQ(doc.IsModified(), !row.saved) << reporter.Last();
        fs::remove(mirror / "STATES.tb4");
        fs::create_hard_link(data, mirror / "STATES.tb4");
        PeerProgram peer;
        EXPECT_TRUE(PeerIsTold(peer, mirror / "STATES.tb4"));
        CloseAndRemoveTheSet();
        for (const std::string& name : FilesIn(dir.Path()))
            if (name.rfind(".tabulor-", 0) == 0) fs::remove(dir / name);
    }
}

// Save As onto the data set another program holds, named through a bind mount of its folder
// (no link leads from that name to it): refused by name, the other's file left as it is and
// this document unchanged.
TEST_F(SavingHolderTest, SaveAsOntoAHeldDataSetThroughABindMountIsRefused) {
    const fs::path mounted = dir / "mounted";
    fs::create_directory(mounted);
    if (const std::string why = BindMount(dir.Path(), mounted); !why.empty())
        GTEST_SKIP() << "mounting is not permitted here: " << why;
    const fs::path other = mounted / "STATES.tb4";
    ASSERT_NE(CanonicalDataSetPath(other), CanonicalDataSetPath(data));
    PeerProgram peer;
    ASSERT_EQ(PeerProgram::Result(peer.Do("open " + data.string())), 1);
    const fs::path mine = dir / "MINE.tb4";
    MakeDataSet(mine);
    DocumentTest::Open(mine);
    EditHere(77.0f);
    const auto theirs = ReadBytes(data);
    ui.answers = {other};
    doc.OnFileSaveAs();
    EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::InUseNoReplaceText(Quoted("STATES.tb4"))));
    EXPECT_EQ(ReadBytes(data), theirs);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.dataSet.sourcePath, mine);
    doc.CloseDataSet();
    ::umount2(mounted.c_str(), MNT_DETACH);
}

// After Save As, a Save that stops at the question about a change on disk (another writer,
// whose marks this program cannot see, rewrote the file; No) leaves the data set at its new
// name this program's: a second program opening it, by that name or another (a hard link), is
// told.
TEST_F(SavingHolderTest, AfterSaveAsASaveCancelledAtAChangeOnDiskKeepsTheDataSetMarked) {
    DocumentTest::Open(data);
    EditHere(11.0f);
    const fs::path saved = dir / "SAVED.tb4";
    ui.answers = {saved};
    doc.OnFileSaveAs();
    ASSERT_THAT(reporter.Texts(), ElementsAre(docmsg::kFileSaved));
    reporter.Clear();
    RewriteInPlace(saved);
    const auto theirs = ReadBytes(saved);
    EditHere(22.0f);
    reporter.Script({MsgAnswer::No});
    doc.OnFileSave();
    EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::ChangedOnDiskText(Quoted("SAVED.tb4"), false,
                                                                        Quoted("SAVED.tb4"), true),
                                              docmsg::kSaveCancelled));
    EXPECT_EQ(ReadBytes(saved), theirs);
    EXPECT_TRUE(doc.IsModified());
    fs::create_directory(dir / "mirror");
    fs::create_hard_link(saved, dir / "mirror" / "SAVED.tb4");
    PeerProgram peer;
    EXPECT_TRUE(PeerIsTold(peer, saved));
    EXPECT_TRUE(PeerIsTold(peer, dir / "mirror" / "SAVED.tb4"));
}

// A save whose new file gets the number of a file another program still holds a mark of (a
// mark that outlived its file: the other program's data set had the number before) goes on;
// the new file is marked as soon as that program lets go, at the next command: a second
// program opening it by another name (a hard link) is then told.
TEST_F(SavingHolderTest, ASaveTakesItsFileMarkOnceAnOutdatedMarkOnItsNumberIsLetGo) {
    // The other program's data set: unlike this one, so that nothing of it is this file.
    const fs::path earlier = dir / "EARLIER.tb4";
    DataSetShape def;
    def.cases += 3;
    MakeDataSet(earlier, def);
    DocumentTest::Open(data);
    EditHere(66.0f);
    InUseMark outdated;
    bool held = false;
    InjectMarkStep([&](MarkStep step) {
        if (step != MarkStep::NewFileWritten || held) return;
        for (const std::string& name : FilesIn(dir.Path())) {
            if (name.rfind(kSaveTempPrefix, 0) != 0) continue;
            const FileStamp written = StampOf(dir / name);
            InjectFileIdentity(earlier, written.dev, written.ino);
            held = outdated.TakeFor(earlier) == InUseMark::Take::Held;
            InjectFileIdentity({}, 0, 0);
            if (held) return;
        }
    });
    doc.OnFileSave();
    InjectMarkStep({});
    ASSERT_TRUE(held);
    EXPECT_THAT(reporter.Texts(), ElementsAre(docmsg::kFileSaved));
    EXPECT_EQ(OnDisk(data, 1, 2), 66.0f);
    EXPECT_FALSE(doc.IsModified());
    outdated.Release();
    CommandState state;
    doc.OnUpdateCommand(kCmdFileSave, state);
    fs::create_directory(dir / "mirror");
    fs::create_hard_link(data, dir / "mirror" / "STATES.tb4");
    PeerProgram peer;
    EXPECT_TRUE(PeerIsTold(peer, dir / "mirror" / "STATES.tb4"));
    EXPECT_TRUE(PeerIsTold(peer, data));
}

}  // namespace
}  // namespace tb::test
