#include "settings/Folders.h"
#include "platform/BinFile.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace tb {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the scope and puts the old value back after.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvScope() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Folders, UserFolderFollowsTheEnvironment) {
    SetUserFolder({});
    EnvScope home("HOME", "/home/ann");
    struct Case {
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/ann", "/data/ann/tabulor"},
        {nullptr, "/home/ann/.local/share/tabulor"},
        {"", "/home/ann/.local/share/tabulor"},
        {"relative/dir", "/home/ann/.local/share/tabulor"},  // only absolute paths count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        EnvScope xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(UserFolder(), fs::path(c.expected));
    }
    SetUserFolder("/elsewhere");
    EXPECT_EQ(UserFolder(), fs::path("/elsewhere"));
    SetUserFolder({});
}

TEST(Folders, EnsureUserFolderCreatesItOrSaysWhyNot) {
    test::ScratchDir dir;
    SetUserFolder(dir / "a" / "b" / "tabulor");
    EXPECT_TRUE(EnsureUserFolder());
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "tabulor"));
    EXPECT_TRUE(EnsureUserFolder());  // already there

    BinFile blocker;
    ASSERT_TRUE(blocker.Open(dir / "file", BinFile::Mode::CreateNew));
    SetUserFolder(dir / "file" / "tabulor");
    std::string error;
    EXPECT_FALSE(EnsureUserFolder(&error));
    EXPECT_FALSE(error.empty());
    SetUserFolder({});
}

TEST(Folders, ProgramFolderOfTheBuildTree) {
    const fs::path build(TABULOR_BINARY_DIR);
    EXPECT_EQ(FindProgramFolder(build / "src" / "app" / "tabulor"),
              fs::weakly_canonical(build / "resources"));
}

TEST(Folders, ProgramFolderCandidates) {
    test::ScratchDir dir;
    auto shipSettings = [](const fs::path& folder) {
        fs::create_directories(folder / "program");
        BinFile f;
        ASSERT_TRUE(f.Open(folder / "program" / "progdefs", BinFile::Mode::CreateNew));
    };
    const fs::path exe = dir / "usr" / "bin" / "tabulor";
    fs::create_directories(exe.parent_path());
    // Nothing found: beside the executable, where the defaults check will complain.
    EXPECT_EQ(FindProgramFolder(exe), dir / "usr" / "bin" / "resources");
    shipSettings(dir / "usr" / "share" / "tabulor");
    EXPECT_EQ(FindProgramFolder(exe), dir / "usr" / "share" / "tabulor");
    shipSettings(dir / "usr" / "bin" / "resources");
    EXPECT_EQ(FindProgramFolder(exe), dir / "usr" / "bin" / "resources");

    SetProgramFolder(dir / "usr" / "share" / "tabulor");
    EXPECT_EQ(ProgramSettingsFolder(), dir / "usr" / "share" / "tabulor" / "program");
    SetProgramFolder({});
}

// A save dialog proposes the open file's folder only where the user can make the file.
TEST(Folders, SaveDialogFolderIsOneTheUserCanWriteTo) {
    test::ScratchDir dir;
    const fs::path data = dir / "Data";
    const fs::path program = dir / "share" / "tabulor";
    for (const fs::path& f : {data, dir / "mine", dir / "locked", program / "samples",
                              dir / "share" / "tabulor2"})
        fs::create_directories(f);
    if (!test::SetFolderReadOnly(dir / "locked", true)) {
        test::SetFolderReadOnly(dir / "locked", false);
        GTEST_SKIP() << "no read-only folder here";
    }
    SetProgramFolder(program);
    struct Case {
        const char* what;
        fs::path folder, want;
    };
    const Case cases[] = {
        {"writable", dir / "mine", dir / "mine"},
        {"read-only", dir / "locked", data},
        {"missing", dir / "gone", data},
        {"no file yet", {}, data},
        {"bundled samples", program / "samples", data},
        {"program folder by another spelling", program / ".." / "tabulor", data},
        {"a neighbour of the program folder", dir / "share" / "tabulor2", dir / "share" / "tabulor2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SaveDialogFolder(c.folder, data), c.want);
    }
    SetProgramFolder({});
    test::SetFolderReadOnly(dir / "locked", false);
}

}  // namespace
}  // namespace tb
