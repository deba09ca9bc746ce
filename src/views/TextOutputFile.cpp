#include "views/TextOutputFile.h"

#include <cerrno>

#include "platform/BinFile.h"
#include "platform/PermissionsNote.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"

namespace tb {

bool TextOutputFile::Append(std::string_view text) {
    if (failed_) return false;
    if (text.empty()) return true;
    if (!out_.WriteAt(offset_, text.data(), text.size())) {
        failed_ = true;
        error_ = out_.LastError() != 0 ? out_.LastError() : EIO;
        return false;
    }
    offset_ += static_cast<std::int64_t>(text.size());
    return true;
}

void ReportWriteFailure(int code) {
    const bool full = code == ENOSPC || code == EDQUOT || code == EFBIG;
    ReportMessage(full ? kDiskFullMessage : kWriteProtectedMessage, {}, MsgIcon::Error);
}

int WriteTextToFile(TextOutputFile& file, std::string_view text) {
    if (file.Failed()) return 0;
    if (file.Append(text)) return 1;
    ReportWriteFailure(file.Error());
    file.MarkReported();
    return 0;
}

bool WriteTextFile(const std::filesystem::path& target,
                   const std::function<bool(TextOutputFile&)>& body) {
    bool reported = false;
    ReplaceOutcome outcome;
    const bool done = ReplaceFileWith(
        target,
        [&](BinFile& out, FileError* error) {
            TextOutputFile file(out);
            const bool ok = body(file) && !file.Failed();
            reported = file.Reported();
            if (!ok && error)
                *error = {file.Error() != 0 ? file.Error() : ECANCELED, "the text was not written"};
            return ok;
        },
        outcome, LinkRule::Refuse);
    // A body that gave up on its own has nothing to tell; any other failure is told once.
    if (!done && !reported && outcome.error.code != ECANCELED)
        ReportWriteFailure(outcome.error.code);
    SayPermissionsNotKept(target, outcome);
    return done;
}

}  // namespace tb
