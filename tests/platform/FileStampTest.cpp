// A file's stamp where statx answers, where it is refused (a sandbox that filters it, a kernel
// without it) and where its answer has no time of birth. Each is held to what stat(2) says of
// the same file and to the times the test gave it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FileStamp.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

constexpr std::int64_t kSec = 1234567890, kNsec = 123456789;

class FileStampTest : public ::testing::Test {
protected:
    FileStampTest() {
        std::ofstream(file, std::ios::binary) << "seven b";
        const timespec times[2] = {{kSec, kNsec}, {kSec, kNsec}};
        EXPECT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        fs::create_directory(folder);
        fs::create_symlink(file, link);
    }
    void TearDown() override { InjectStatxAnswer({}); }

    // The stamp held to stat(2)'s answer for the same path (links followed) and to the times
    // the test set; no time of birth.
    static void ExpectAsStatSays(const fs::path& path, const FileStamp& s) {
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
        EXPECT_TRUE(s.present);
        EXPECT_EQ(s.regular, S_ISREG(st.st_mode));
        EXPECT_EQ(s.dev, static_cast<std::uint64_t>(st.st_dev));
        EXPECT_EQ(s.ino, static_cast<std::uint64_t>(st.st_ino));
        EXPECT_EQ(s.size, static_cast<std::int64_t>(st.st_size));
        EXPECT_EQ(s.mtimeSec, static_cast<std::int64_t>(st.st_mtim.tv_sec));
        EXPECT_EQ(s.mtimeNsec, static_cast<std::int64_t>(st.st_mtim.tv_nsec));
        EXPECT_FALSE(s.born);
        EXPECT_EQ(s.birthSec, 0);
        EXPECT_EQ(s.birthNsec, 0);
    }

    test::ScratchDir dir;
    const fs::path file = dir / "DATA.tb4", folder = dir / "sub", link = dir / "LINK.tb4";
};

// statx refused as a sandbox refuses it, or missing from the kernel: the stamp is stat's whole
// answer (the time of last change to the nanosecond, the file a link leads to, a folder not a
// regular file), by path and by an open file, with no time of birth. A name that leads
// nowhere has no stamp.
TEST_F(FileStampTest, WhereStatxIsRefusedTheStampIsStatsAnswer) {
    for (const int refusal : {EPERM, ENOSYS}) {
        SCOPED_TRACE(refusal == EPERM ? "refused (EPERM)" : "missing (ENOSYS)");
        int asked = 0;
        InjectStatxAnswer([&](struct statx&, int) {
            ++asked;
            return refusal;
        });
        for (const fs::path& path : {file, link, folder}) {
            SCOPED_TRACE(path.filename().string());
            ExpectAsStatSays(path, StampOf(path));
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ExpectAsStatSays(path, StampOfOpen(fd));
            ::close(fd);
        }
        EXPECT_EQ(StampOf(file).mtimeSec, kSec);
        EXPECT_EQ(StampOf(file).mtimeNsec, kNsec);
        EXPECT_EQ(StampOf(file).size, 7);
        EXPECT_EQ(StampOf(dir / "missing.tb4"), FileStamp{});
        EXPECT_GT(asked, 0);
    }
}

// The time of birth is taken exactly when statx's answer says it holds one (its mask), and
// then as answered; without it the stamp has none, whatever the answer's field holds. The
// rest of the stamp is statx's answer either way, as stat says it.
TEST_F(FileStampTest, TheTimeOfBirthCountsOnlyWhereTheAnswerSaysItIsThere) {
    struct Row {
        const char* name;
        bool inMask;
    };
    for (const Row& row : std::vector<Row>{{"kept", true}, {"not kept", false}}) {
        SCOPED_TRACE(row.name);
        InjectStatxAnswer([&](struct statx& answer, int error) {
            answer.stx_btime.tv_sec = 1600000001;
            answer.stx_btime.tv_nsec = 424242;
            if (row.inMask)
                answer.stx_mask |= STATX_BTIME;
            else
                answer.stx_mask &= ~static_cast<unsigned>(STATX_BTIME);
            return error;
        });
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        for (const FileStamp& s : {StampOf(file), StampOf(link), StampOfOpen(fd)}) {
            EXPECT_EQ(s.born, row.inMask);
            EXPECT_EQ(s.birthSec, row.inMask ? 1600000001 : 0);
            EXPECT_EQ(s.birthNsec, row.inMask ? 424242 : 0);
            FileStamp rest = s;
            rest.born = false;
            rest.birthSec = rest.birthNsec = 0;
            ExpectAsStatSays(file, rest);
        }
        ::close(fd);
    }
}

// A failure of statx other than a refusal is not papered over by stat: the name cannot be
// stamped (an unreadable file system, a name that went as it was asked for).
TEST_F(FileStampTest, OtherStatxFailuresGiveNoStamp) {
    for (const int error : {EIO, EACCES, ENOENT}) {
        SCOPED_TRACE(error);
        InjectStatxAnswer([error](struct statx&, int) { return error; });
        EXPECT_EQ(StampOf(file), FileStamp{});
    }
}

}  // namespace
}  // namespace tb
