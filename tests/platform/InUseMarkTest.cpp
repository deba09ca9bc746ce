// The file mark of a data set, found by device and inode: it counts only for the file it was
// taken for, and a mark whose record of that file cannot be read counts as it always did. A
// record rewritten after a save is whole at every step, or clearly not a record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/BinFile.h"
#include "platform/FileStamp.h"
#include "platform/InUseMark.h"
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
        InjectBetweenFileMarks({});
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
    InjectBetweenFileMarks([&] {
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
