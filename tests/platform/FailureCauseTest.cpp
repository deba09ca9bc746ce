// The cause of a failed file operation as every writer states it.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/FailureCause.h"

namespace tb {
namespace {

TEST(FailureCauseTest, EachErrorNumberHasItsCause) {
    struct Case {
        int code;
        const char* systemText;
        const char* cause;
    };
    const Case cases[] = {
        {ENOSPC, "", "no space left on the disk."},
        {EDQUOT, "", "no space left in your disk quota."},
        {EACCES, "", "no permission to write the file or its folder."},
        {EPERM, "", "no permission to write the file or its folder."},
        {EROFS, "", "the file system is read-only."},
        {EISDIR, "", "a folder stands where the file belongs."},
        // The named causes win over a text given with them.
        {ENOSPC, "the file could not be written", "no space left on the disk."},
        // Any other by the text given, else by the system's own words.
        {EIO, "", "Input/output error."},
        {EINVAL, "it is not a regular file", "it is not a regular file."},
        {ENOENT, "the link leads nowhere.", "the link leads nowhere."},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        EXPECT_EQ(FailureCauseText(c.code, c.systemText), c.cause);
        EXPECT_EQ(CauseLine(c.code, c.systemText),
                  c.code == 0 ? std::string() : std::string("\r\n\r\nCause: ") + c.cause);
    }
}

}  // namespace
}  // namespace tb
