// The file mark of a data set, found by device and inode: it counts only for the file it was
// taken for, and a mark whose record of that file cannot be read counts as it always did. A
// record rewritten after a save is whole at every step, or clearly not a record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/BinFile.h"
#include "platform/FileStamp.h"
#include "platform/InUseMark.h"
#include "platform/ReplaceFile.h"
#include "support/CrashRun.h"
#include "support/FileTesting.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The file's time of last change set, as a copy that keeps times (cp -p) or a test does.
void SetTimes(const fs::path& path, const FileStamp& from) {
    const timespec times[2] = {{from.mtimeSec, from.mtimeNsec}, {from.mtimeSec, from.mtimeNsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

void SetTimes(const fs::path& path, std::int64_t sec, std::int64_t nsec) {
    FileStamp t;
    t.mtimeSec = sec;
    t.mtimeNsec = nsec;
    SetTimes(path, t);
}

// The one file mark in the marks folder.
fs::path FileMark() {
    for (const std::string& name : test::FilesIn(InUseMarkFolder()))
        if (name.rfind("inuse-file-", 0) == 0) return InUseMarkFolder() / name;
    return {};
}

class InUseMarkTest : public ::testing::Test {
protected:
    void TearDown() override {
        test::ClearInjectedFailures();
        InjectNoTimeOfBirth(false);
        InjectMarkStep({});
        InjectStatxAnswer({});
    }
    // A second program opening `other` is told it is in use exactly when `stillHeld`, and the
    // holder's mark covers it then; both marks and the given file numbers are let go after.
    static void ExpectHeldUnder(InUseMark& holder, const fs::path& other, bool stillHeld) {
        InUseMark second;
        EXPECT_EQ(second.TakeFor(other),
                  stillHeld ? InUseMark::Take::InUse : InUseMark::Take::Held);
        EXPECT_EQ(holder.Covers(other), stillHeld);
        second.Release();
        holder.Release();
        InjectFileIdentity({}, 0, 0);
    }
    test::ScratchDir dir;
};

// Another holder's data set removed, and a new file given its number: with the holder's record
// whole, the new file is not held; with a record that is empty, cut short, or not one at all
// (a program from before records, or one still writing it), the mark counts as it always did.
TEST_F(InUseMarkTest, AFileMarkWithoutAWholeRecordStillCounts) {
    const fs::path held = dir / "HELD.tb4", fresh = dir / "FRESH.tb4";
    WriteText(held, "the data set another program holds");
    InUseMark holder;
    ASSERT_EQ(holder.TakeFor(held), InUseMark::Take::Held);
    const fs::path mark = FileMark();
    ASSERT_FALSE(mark.empty());
    const std::string record = TextOf(mark);
    const FileStamp freed = StampOf(held);
    fs::remove(held);
    WriteText(fresh, "an unrelated file");
    InjectFileIdentity(fresh, freed.dev, freed.ino);

    // A program of the last release, still running, wrote its record without a check: it
    // names the removed file whole, but unchecked it counts as a plain mark.
    const std::string path = CanonicalDataSetPath(held).native();
    const std::string older = "tabulor in-use 1 " + std::to_string(freed.size) + " " +
                              std::to_string(freed.mtimeSec) + " " +
                              std::to_string(freed.mtimeNsec) + " " +
                              std::to_string(path.size()) + "\n" + path;
    struct Row {
        const char* name;
        std::string record;
        InUseMark::Take take;
    };
    const std::vector<Row> rows = {
        {"whole", record, InUseMark::Take::Held},
        {"an older program's record", older, InUseMark::Take::InUse},
        {"empty", "", InUseMark::Take::InUse},
        {"cut short", record.substr(0, record.size() - 1), InUseMark::Take::InUse},
        {"head only", record.substr(0, record.find('\n') + 1), InUseMark::Take::InUse},
        {"no record", "held", InUseMark::Take::InUse},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteText(mark, row.record);
        InUseMark other;
        EXPECT_EQ(other.TakeFor(fresh), row.take);
        EXPECT_FALSE(holder.Covers(fresh));
    }
}

// A record torn by a write under way: each mix of the record before and after a rewrite (the
// new one written over the old up to a byte) counts as neither, whatever it reads as, and the
// mark then counts as a plain one; the whole new record, with the end of a longer old one
// still after it (before the cut), counts as the new one.
TEST_F(InUseMarkTest, ARecordTornByARewriteIsNotTaken) {
    const fs::path held = dir / "HELD.tb4", fresh = dir / "FRESH.tb4";
    WriteText(held, "the data set another program holds");
    SetTimes(held, 1700000000, 987654321);
    InUseMark holder;
    ASSERT_EQ(holder.TakeFor(held), InUseMark::Take::Held);
    const fs::path mark = FileMark();
    const std::string before = TextOf(mark);
    SetTimes(held, 1700000000, 123456789);  // as its own save in place leaves it
    holder.FileReplaced();
    const std::string after = TextOf(mark);
    ASSERT_EQ(after.size(), before.size());
    ASSERT_NE(after, before);
    SetTimes(held, 1700000000, 5);
    holder.FileReplaced();
    const std::string shorter = TextOf(mark);
    ASSERT_LT(shorter.size(), after.size());

    const FileStamp freed = StampOf(held);
    fs::remove(held);
    WriteText(fresh, "an unrelated file");
    InjectFileIdentity(fresh, freed.dev, freed.ino);
    int torn = 0;
    for (std::size_t k = 0; k <= after.size(); ++k) {
        const std::string mix = after.substr(0, k) + before.substr(k);
        const bool whole = mix == before || mix == after;
        torn += whole ? 0 : 1;
        SCOPED_TRACE("written up to " + std::to_string(k));
        WriteText(mark, mix);
        InUseMark other;
        EXPECT_EQ(other.TakeFor(fresh), whole ? InUseMark::Take::Held : InUseMark::Take::InUse);
    }
    EXPECT_GT(torn, 0);
    WriteText(mark, shorter + after.substr(shorter.size()));
    InUseMark other;
    EXPECT_EQ(other.TakeFor(fresh), InUseMark::Take::Held);
}

// The holder rewrites its record after a save that kept the file (a shorter record over a
// longer one). Ended at each step, the mark file holds the old record, the new one with the
// end of the old after it, or the new one: never nothing. A record whose write failed is taken
// away rather than left standing for the file as it was. In every state the data set under
// another name is still held, and (told by its time of birth, while the data set still has
// its number) a new file given its number is not unless the record is gone.
TEST_F(InUseMarkTest, ARewrittenRecordIsWholeAtEveryStep) {
    const fs::path held = dir / "HELD.tb4", fresh = dir / "FRESH.tb4", link = dir / "LINK.tb4";
    WriteText(held, "the data set this program holds");
    SetTimes(held, 1700000000, 987654321);
    InUseMark holder;
    ASSERT_EQ(holder.TakeFor(held), InUseMark::Take::Held);
    fs::create_hard_link(held, link);
    const fs::path mark = FileMark();
    const std::string old = TextOf(mark);
    SetTimes(held, 1700000000, 5);
    ASSERT_EQ(test::RunEndedAt(-1, [&] { holder.FileReplaced(); }), 0);
    const std::string renewed = TextOf(mark);
    ASSERT_LT(renewed.size(), old.size());
    const FileStamp file = StampOf(held);
    WriteText(fresh, "an unrelated file");
    InjectFileIdentity(fresh, file.dev, file.ino);

    struct Step {
        const char* name;
        long endAt;        // the file-changing call the holder is ended at (-1: none)
        bool writeFails;   // the write of the record fails
        std::string left;  // what the mark file then holds
        bool recordTaken;  // a new file with the number is not held
    };
    const std::vector<Step> steps = {
        {"ended at the write", 0, false, old, true},
        {"ended at the cut", 1, false, renewed + old.substr(renewed.size()), true},
        {"run to the end", 2, false, renewed, true},
        {"the write failed", -1, true, "", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        WriteText(mark, old);
        const int status = test::RunEndedAt(step.endAt, [&] {
            if (step.writeFails) BinFile::InjectWriteFailureAfter(0);
            holder.FileReplaced();
        });
        EXPECT_EQ(status, step.endAt == 0 || step.endAt == 1 ? BinFile::kCrashExitCode : 0);
        EXPECT_EQ(TextOf(mark), step.left);
        InUseMark other;
        EXPECT_EQ(other.TakeFor(link), InUseMark::Take::InUse);
        if (file.born) {
            EXPECT_EQ(other.TakeFor(fresh),
                      step.recordTaken ? InUseMark::Take::Held : InUseMark::Take::InUse);
        }
    }
    if (!file.born) std::cout << "[ NOTE ] this file system keeps no time of birth\n";
}

// A copy that kept the times of the data set it copies (cp -p, rsync -t, an archive), given its
// number after the data set was replaced or removed on disk, is another file: its size and time
// of last change are the data set's, its time of birth its own. The data set itself stays held
// under any other name, also rewritten there where the file system keeps times of birth.
TEST_F(InUseMarkTest, ACopyKeepingTheTimesIsNotTheFileMarked) {
    const fs::path held = dir / "HELD.tb4", other = dir / "OTHER.tb4";
    struct Row {
        const char* name;
        std::function<void()> make;  // gives `other` its name
        bool stillHeld;
        bool needsBirth = false;
    };
    const auto copyKeepingTimes = [&](bool replaced) {
        const FileStamp was = StampOf(held);
        const std::string bytes = TextOf(held);
        if (replaced) {
            WriteText(dir / "incoming", "the data set as another writer left it");
            fs::rename(dir / "incoming", held);
        } else {
            fs::remove(held);
        }
        WriteText(other, bytes);
        SetTimes(other, was);
        InjectFileIdentity(other, was.dev, was.ino);
    };
    const std::vector<Row> rows = {
        {"copy, the data set replaced", [&] { copyKeepingTimes(true); }, false},
        {"copy, the data set removed", [&] { copyKeepingTimes(false); }, false},
        {"moved", [&] { fs::rename(held, other); }, true},
        {"moved and rewritten in place",
         [&] {
             fs::rename(held, other);
             std::ofstream(other, std::ios::binary | std::ios::app) << " and more";
         },
         true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteText(held, "the data set another program holds");
        SetTimes(held, 1700000000, 250000000);
        if (row.needsBirth && !StampOf(held).born) {
            std::cout << "[ NOTE ] this file system keeps no time of birth\n";
            continue;
        }
        InUseMark holder;
        ASSERT_EQ(holder.TakeFor(held), InUseMark::Take::Held);
        const FileStamp marked = StampOf(held);
        row.make();
        const FileStamp found = StampOf(other);
        ASSERT_EQ(found.ino, marked.ino);
        if (!row.stillHeld) {
            ASSERT_EQ(found.size, marked.size);
            ASSERT_EQ(found.mtimeNsec, marked.mtimeNsec);
        }
        ExpectHeldUnder(holder, other, row.stillHeld);
        for (const fs::path& p : {held, other}) fs::remove(p);
    }
}

// Where the file system keeps no time of birth, the file found by the mark's number is the
// data set while its name still leads to it or while it is unchanged; a new file given the
// number of the removed data set, or the data set moved and then rewritten, is not.
TEST_F(InUseMarkTest, WithoutATimeOfBirthTheNameOrAnUnchangedFileTells) {
    const fs::path held = dir / "HELD.tb4", other = dir / "OTHER.tb4";
    struct Row {
        const char* name;
        std::function<void()> make;  // gives `other` its name
        bool stillHeld;
    };
    const std::vector<Row> rows = {
        {"moved", [&] { fs::rename(held, other); }, true},
        {"rewritten in place, found by a second name",
         [&] {
             fs::create_hard_link(held, other);
             std::ofstream(held, std::ios::binary | std::ios::app) << " and more";
         },
         true},
        {"moved and rewritten in place",
         [&] {
             fs::rename(held, other);
             std::ofstream(other, std::ios::binary | std::ios::app) << " and more";
         },
         false},
        {"a new file given the number of the removed data set",
         [&] {
             const FileStamp was = StampOf(held);
             fs::remove(held);
             WriteText(other, "an unrelated file");
             InjectFileIdentity(other, was.dev, was.ino);
         },
         false},
    };
    InjectNoTimeOfBirth(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteText(held, "the data set another program holds");
        SetTimes(held, 1700000000, 250000000);
        InUseMark holder;
        ASSERT_EQ(holder.TakeFor(held), InUseMark::Take::Held);
        const FileStamp marked = StampOf(held);
        ASSERT_FALSE(marked.born);
        row.make();
        ASSERT_EQ(StampOf(other).ino, marked.ino);
        ExpectHeldUnder(holder, other, row.stillHeld);
        for (const fs::path& p : {held, other}) fs::remove(p);
    }
}

// The holder's save renames a new file over the data set. A second program opening it through
// another name of its folder (a bind mount, a share mounted twice: here a hard link in another
// folder) while the holder moves its file mark on is told it is held, at the moment between
// the new file's mark and the old one's release as after both; the old file's mark is gone.
TEST_F(InUseMarkTest, ASaveTakesTheNewFilesMarkBeforeLettingGoOfTheOld) {
    const fs::path held = dir / "HELD.tb4", mirror = dir / "mirror";
    WriteText(held, "the data set this program holds");
    InUseMark holder;
    ASSERT_EQ(holder.TakeFor(held), InUseMark::Take::Held);
    const fs::path oldMark = FileMark();
    ASSERT_FALSE(oldMark.empty());
    WriteText(dir / "incoming", "the data set as this program saved it");
    fs::rename(dir / "incoming", held);
    fs::create_directory(mirror);
    fs::create_hard_link(held, mirror / "HELD.tb4");

    std::vector<InUseMark::Take> seen;
    bool oldMarkThere = false;
    InjectMarkStep([&](MarkStep step) {
        if (step != MarkStep::NewFileMarked) return;
        oldMarkThere = fs::exists(oldMark);
        InUseMark second;
        seen.push_back(second.TakeFor(mirror / "HELD.tb4"));
    });
    holder.FileReplaced();
    EXPECT_EQ(seen, std::vector<InUseMark::Take>{InUseMark::Take::InUse});
    EXPECT_TRUE(oldMarkThere);
    InUseMark second;
    EXPECT_EQ(second.TakeFor(mirror / "HELD.tb4"), InUseMark::Take::InUse);
    EXPECT_TRUE(holder.Covers(mirror / "HELD.tb4"));
    EXPECT_FALSE(fs::exists(oldMark));
    EXPECT_NE(FileMark(), oldMark);
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// A holder's save as the document makes it: the new file written beside the data set, marked
// once whole, renamed over it, and the mark moved on. A second program reaches the data set
// through another name of its folder (a bind mount, a share mounted twice): here a hard link in
// another folder to what stands at the data set's name when it looks.
class SaveMarksTest : public InUseMarkTest {
protected:
    SaveMarksTest() {
        WriteText(held, "the data set as it was opened");
        fs::create_directory(mirror);
    }
    void TearDown() override {
        InjectMarkStep({});
        InjectStatxAnswer({});
        InUseMarkTest::TearDown();
    }
    // Whether a second program opening the data set by the other name is told it is held.
    InUseMark::Take SecondOpens() {
        const fs::path other = mirror / "HELD.tb4";
        fs::remove(other);
        fs::create_hard_link(held, other);
        InUseMark second;
        return second.TakeFor(other);
    }
    // The save; false when it failed (the holder then keeps the file that stands, as the
    // document does after a failed save).
    bool Save(const std::string& text, InUseMark& holder, bool markNewFile = true) {
        ReplaceOutcome out;
        const bool ok = ReplaceFileWith(
            held,
            [&](BinFile& file, FileError* why) {
                if (!file.WriteAt(0, text.data(), text.size())) return false;
                if (!markNewFile || holder.MarkNewFile(file.Fd()) != InUseMark::Take::InUse)
                    return true;
                *why = {EBUSY, "held"};
                return false;
            },
            out, LinkRule::Refuse);
        holder.FileReplaced();
        return ok;
    }
    const fs::path held = dir / "HELD.tb4", mirror = dir / "mirror";
};

// At every step of the save (written, marked, renamed over the data set, the old mark let go)
// and after it, a second program is told the data set is held, and the holder covers it under
// the other name; after the save no mark of the old file is left behind.
TEST_F(SaveMarksTest, EveryStepOfASaveKeepsTheDataSetHeldUnderAnotherName) {
    InUseMark holder;
    ASSERT_EQ(holder.TakeFor(held), InUseMark::Take::Held);
    std::vector<std::pair<MarkStep, InUseMark::Take>> seen;
    InjectMarkStep([&](MarkStep step) { seen.emplace_back(step, SecondOpens()); });
    for (int save = 1; save <= 3; ++save) {
        SCOPED_TRACE("save " + std::to_string(save));
        seen.clear();
        ASSERT_TRUE(Save("saved " + std::to_string(save), holder));
        const std::vector<MarkStep> steps = {MarkStep::NewFileWritten, MarkStep::NewFileMarked,
                                             MarkStep::Replaced, MarkStep::OldLetGo};
        ASSERT_EQ(seen.size(), steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(seen[i].first, steps[i]);
            EXPECT_EQ(seen[i].second, InUseMark::Take::InUse) << "at step " << i;
        }
        EXPECT_EQ(TextOf(held), "saved " + std::to_string(save));
        EXPECT_EQ(SecondOpens(), InUseMark::Take::InUse);
        EXPECT_TRUE(holder.Covers(mirror / "HELD.tb4"));
    }
    InjectMarkStep({});
    std::vector<std::string> fileMarks;
    for (const std::string& name : test::FilesIn(InUseMarkFolder()))
        if (name.rfind("inuse-file-", 0) == 0) fileMarks.push_back(name);
    EXPECT_EQ(fileMarks.size(), 1u);
    // The one mark is the file's now at the data set's name (a file number freed by an earlier
    // save may come back, so the old mark's name alone says nothing).
    struct stat st {};
    ASSERT_EQ(::stat(held.c_str(), &st), 0);
    char name[64];
    std::snprintf(name, sizeof name, "inuse-file-%llx-%llx",
                  static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    EXPECT_EQ(FileMark().filename(), name);
}

// A save that fails at any step (its new file cannot be made, written, renamed over the data set;
// the rename is carried out but said to have failed; another program holds a mark under the new
// file's number) leaves the data set whole, old or new, and held: a second program is told, and
// the holder covers it. Nothing is put in whose mark is another program's.
TEST_F(SaveMarksTest, ASaveFailingAtAnyStepLeavesTheDataSetWholeAndHeld) {
    struct Row {
        const char* name;
        std::function<void()> arm;
        bool replaced;  // the new file stands at the data set's name
    };
    InUseMark taker;  // a program holding the new file's number
    const std::vector<Row> rows = {
        {"the new file not made", [] { InjectReplaceFailure(ReplaceStep::Create, EACCES); }, false},
        {"the new file not written", [] { BinFile::InjectWriteFailureAfter(0); }, false},
        {"the rename refused", [] { InjectReplaceFailure(ReplaceStep::Rename, EIO); }, false},
        {"the rename done but said to have failed",
         [] { InjectReplaceFailure(ReplaceStep::RenameDone, EIO); }, true},
        {"another program holds the new file's number",
         [&] {
             InjectMarkStep([&](MarkStep step) {
                 if (step != MarkStep::NewFileWritten) return;
                 for (const std::string& name : test::FilesIn(dir.Path())) {
                     if (name.rfind(".tabulor-save-", 0) == 0) {
                         ASSERT_EQ(taker.TakeFor(dir / name), InUseMark::Take::Held);
                     }
                 }
             });
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteText(held, "the data set as it was opened");
        InUseMark holder;
        ASSERT_EQ(holder.TakeFor(held), InUseMark::Take::Held);
        row.arm();
        const bool ok = Save("the data set as saved", holder);
        test::ClearInjectedFailures();
        InjectMarkStep({});
        taker.Release();
        EXPECT_EQ(TextOf(held),
                  row.replaced ? "the data set as saved" : "the data set as it was opened");
        EXPECT_EQ(SecondOpens(), InUseMark::Take::InUse);
        EXPECT_TRUE(holder.Covers(mirror / "HELD.tb4"));
        if (!row.replaced) {
            EXPECT_FALSE(ok);
            // The failed save's new file is gone, and so is its mark: one file mark stands.
            for (const std::string& name : test::FilesIn(dir.Path()))
                EXPECT_NE(name.rfind(".tabulor-save-", 0), 0u) << name;
        }
        int fileMarks = 0;
        for (const std::string& name : test::FilesIn(InUseMarkFolder()))
            fileMarks += name.rfind("inuse-file-", 0) == 0 ? 1 : 0;
        EXPECT_EQ(fileMarks, 1);
    }
}

// A second program's open that finds the data set's number just before the holder's save puts
// its new file in, and takes that number's mark just after the holder let go of it, holds a
// file that is no longer the data set: it looks again, and is told the data set is held.
TEST_F(SaveMarksTest, AnOpenRacingASaveLooksAgainAfterTakingTheMark) {
    InUseMark holder;
    ASSERT_EQ(holder.TakeFor(held), InUseMark::Take::Held);
    const fs::path incoming = dir / "incoming";
    WriteText(incoming, "the data set as saved");
    int fd = ::open(incoming.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(holder.MarkNewFile(fd), InUseMark::Take::Held);
    ::close(fd);
    const fs::path other = mirror / "HELD.tb4";
    fs::create_hard_link(held, other);
    // The second program has read what stands under the name; the holder's save then ends.
    bool saved = false;
    InjectStatxAnswer([&](struct statx&, int error) {
        if (saved) return error;
        saved = true;
        fs::rename(incoming, held);
        holder.FileReplaced();
        fs::remove(other);
        fs::create_hard_link(held, other);
        return error;
    });
    InUseMark second;
    EXPECT_EQ(second.TakeFor(other), InUseMark::Take::InUse);
    EXPECT_TRUE(saved);
    InjectStatxAnswer({});
    EXPECT_EQ(SecondOpens(), InUseMark::Take::InUse);
}

}  // namespace
}  // namespace tb
