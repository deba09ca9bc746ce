// The renewal of a data set's in-use mark after a save that kept the file (InUseMark's
// FileReplaced), as every such save does: the file's stamp read and the mark's record written
// again in the marks folder, which lies under the temporary folder (TMPDIR). Run it with TMPDIR
// on the disk to measure (one mounted with discard, say). Each iteration changes the file's
// time, so that each record differs from the last and every other one is shorter. And the
// marks of a save that puts a new file in: the new file marked before it is renamed over the
// data set (MarkNewFile), then the old file's mark let go (FileReplaced); the file's own
// writing is outside the measure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/InUseMark.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

// A folder of its own holding a data set of 4 KiB that `mark` holds; false, with the state
// told, where no mark could be taken.
bool HeldDataSet(benchmark::State& state, const fs::path& folder, InUseMark& mark) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    std::ofstream(folder / "STATES.tb4", std::ios::binary) << std::string(4096, 'x');
    SetInUseMarkFolder(folder / "marks");
    if (mark.TakeFor(folder / "STATES.tb4") != InUseMark::Take::Held) {
        state.SkipWithError("no in-use mark could be taken");
        return false;
    }
    return true;
}

void BM_MarkRenewedAfterASave(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "tabulor-bench-inuse";
    const fs::path data = folder / "STATES.tb4";
    InUseMark mark;
    if (!HeldDataSet(state, folder, mark)) return;
    std::error_code ec;
    long turn = 0;
    for (auto _ : state) {
        ++turn;
        const timespec time = {1700000000 + turn, turn % 2 ? 123456789 : 5};
        const timespec times[2] = {time, time};
        ::utimensat(AT_FDCWD, data.c_str(), times, 0);
        mark.FileReplaced();
    }
    mark.Release();
    SetInUseMarkFolder({});
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_MarkRenewedAfterASave);

void BM_MarkMovedToANewFile(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "tabulor-bench-inuse-new";
    const fs::path data = folder / "STATES.tb4", incoming = folder / "incoming";
    InUseMark mark;
    if (!HeldDataSet(state, folder, mark)) return;
    std::error_code ec;
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(incoming, std::ios::binary) << std::string(4096, 'y');
        const int fd = ::open(incoming.c_str(), O_RDONLY | O_CLOEXEC);
        state.ResumeTiming();
        if (mark.MarkNewFile(fd) != InUseMark::Take::Held) {
            state.SkipWithError("the new file could not be marked");
            ::close(fd);
            break;
        }
        fs::rename(incoming, data, ec);
        mark.FileReplaced();
        ::close(fd);
    }
    mark.Release();
    SetInUseMarkFolder({});
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_MarkMovedToANewFile);

}  // namespace
}  // namespace tb
