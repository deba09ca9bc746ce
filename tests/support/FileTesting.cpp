#include "support/FileTesting.h"

#include "platform/BinFile.h"
#include "platform/ReplaceFile.h"

namespace fs = std::filesystem;

namespace tb::test {

void ClearInjectedFailures() {
    BinFile::InjectWriteFailureAfter(-1);
    BinFile::InjectCrashAt(-1);
    for (ReplaceStep s : {ReplaceStep::Create, ReplaceStep::Permissions, ReplaceStep::Rename,
                          ReplaceStep::Remove, ReplaceStep::RenameFlags})
        InjectReplaceFailure(s, 0);
}

}  // namespace tb::test
