// Runs a piece of work in a forked child that ends at its n-th file-changing call, as a kill
// or a crash would end it. Header-only so that any test binary can use it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <functional>

#include "platform/BinFile.h"

namespace tb::test {

// The child's exit status: BinFile::kCrashExitCode when it was ended at `call`, 0 when the work
// ran to its end before that call, -1 when it could not be run.
inline int RunEndedAt(long call, const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        BinFile::InjectCrashAt(call);
        work();
        ::_exit(0);  // no destructor may remove files the parent still uses
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Runs `work` in a forked child that is then killed, as a power cut or a killed program ends
// mid-session; `work` returning false ends the child early instead. True when the child was
// killed, that is, the work ran and nothing after it did.
inline bool RunThenKilled(const std::function<bool()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (work()) ::raise(SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

}  // namespace tb::test
