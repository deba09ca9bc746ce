/*
 * Hashes an open file in 64 KiB reads, on the calling thread or one started for it, and reports
 * failures as errno values.
 */
#include "platform/SetDigests.h"

#include <unistd.h>

#include <cerrno>
#include <new>
#include <system_error>
#include <vector>

#include "platform/ReplaceSteps.h"

namespace tb::replace {

bool DigestOf(int fd, Digest& out, std::optional<ReplaceStep> read) try {
    Sha256 sum;
    std::vector<char> buf(1 << 16);
    off_t at = 0;
    for (;;) {
        if (const int code = read ? InjectedFailure(*read) : 0; code != 0) {
            errno = code;
            return false;
        }
        // Reading by offset leaves the descriptor's own position where the caller has it.
        const ssize_t got = ::pread(fd, buf.data(), buf.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        sum.Add(buf.data(), static_cast<std::size_t>(got));
        at += got;
    }
    out = sum.Finish();
    return true;
} catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return false;
}

DigestBeside::DigestBeside(int fd, Digest& out, ReplaceStep read) {
    const auto compute = [fd, &out, read] {
        // errno is per thread, so the number travels as the result; EIO replaces a 0 that would
        // read as success.
        return DigestOf(fd, out, read) ? 0 : errno != 0 ? errno : EIO;
    };
    try {
        if (const int code = InjectedFailure(ReplaceStep::DigestThread); code != 0)
            throw std::system_error(code, std::generic_category(), "thread");
        pending_ = std::async(std::launch::async, compute);
    } catch (...) {
        code_ = compute();
    }
}

int DigestBeside::Wait() {
    // get() empties the future, so a later Wait returns the kept code_.
    if (pending_.valid()) code_ = pending_.get();
    return code_;
}

}  // namespace tb::replace
