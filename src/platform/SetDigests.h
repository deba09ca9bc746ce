// The digests of a set's old and new files, by which a record names their contents: computed
// on a thread of their own while the next members are written and flushed.
#pragma once

#include <future>
#include <optional>

#include "platform/ReplaceFile.h"
#include "platform/Sha256.h"

namespace tb::replace {

// The whole contents of an open file, as a digest; false, with errno, when it cannot be read or
// hashed (ENOMEM: the crypto library failed). `read` names the injected failure of its reads.
bool DigestOf(int fd, Digest& out, std::optional<ReplaceStep> read = std::nullopt);

// The digest of an open file computed on a thread of its own while the caller goes on writing
// and flushing; at once when no thread can be had. The file must stay open until Wait.
class DigestBeside {
public:
    DigestBeside(int fd, Digest& out, ReplaceStep read);
    // 0, or the error number of the read that failed.
    int Wait();

private:
    std::future<int> pending_;  // its destructor waits too
    int code_ = 0;
};

}  // namespace tb::replace
