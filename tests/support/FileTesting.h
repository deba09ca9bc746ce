// Helpers for the tests that write files: the failures injected into the file layer and
// taken back, the umask, what a folder holds, what a save says.
#pragma once

namespace tb::test {

// Takes back every injected file failure: the failing write, the crash and each failing step
// of a replace, so that no test leaves one armed for the next.
void ClearInjectedFailures();

}  // namespace tb::test
