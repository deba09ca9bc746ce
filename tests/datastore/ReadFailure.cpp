// Replaces pread for this test program: reads of one descriptor can be counted, and made to
// fail over a byte range, the way a failing disk answers. Everything else goes to the system.
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "CaseValueFixture.h"

namespace {
std::atomic<int> watchedFd{-1};
std::atomic<std::int64_t> failFrom{0}, failTo{0};
std::atomic<long> reads{0};
}  // namespace

extern "C" ssize_t pread(int fd, void* buf, size_t n, off_t offset) {
    if (fd == watchedFd.load()) {
        ++reads;
        const std::int64_t end = static_cast<std::int64_t>(offset) + static_cast<std::int64_t>(n);
        if (offset < failTo.load() && end > failFrom.load()) {
            errno = EIO;
            return -1;
        }
    }
    return static_cast<ssize_t>(syscall(SYS_pread64, fd, buf, n, offset));
}

namespace tb::test {

void FailReadsIn(int fd, std::int64_t from, std::int64_t to) {
    failFrom = from;
    failTo = to;
    watchedFd = fd;
}

void CountReadsOf(int fd) {
    failFrom = failTo = 0;
    reads = 0;
    watchedFd = fd;
}

long ReadCount() {
    return reads.load();
}

void ClearReadFailures() {
    watchedFd = -1;
    failFrom = failTo = 0;
    reads = 0;
}

}  // namespace tb::test
