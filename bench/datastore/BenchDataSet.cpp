/*
 * Gives benchmarks real files to work on: a temporary folder tied to an object's lifetime, a newly
 * laid-out data set, its case-order tables and a second file for rebuilds. The functions report
 * failure as false and leave cleanup to the caller.
 */
#include "BenchDataSet.h"

#include <unistd.h>

#include <cstdint>

#include "datastore/Bytes.h"
#include "datastore/CasePool.h"
#include "platform/BinFile.h"
#include "platform/TempFiles.h"

namespace tb::bench {

BenchDir::BenchDir(const std::string& tag) {
    // The process id keeps concurrent runs apart; two live objects with one tag would share a
    // folder.
    path_ = std::filesystem::temp_directory_path() /
            ("tabulor-bench-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    SetPrivateTempDirForTesting(path_);
}

BenchDir::~BenchDir() {
    SetPrivateTempDirForTesting({});
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

bool NewDataSet(DataSetFile& f, int cases, int vars) {
    f.Init();
    // Capacities must be set after Init and before the layout.
    f.header.SetCaseCapacity(cases);
    if (vars > 0) f.header.SetVarCapacity(static_cast<std::int16_t>(vars));
    return f.CreateWorkFile() == 0 && f.LayOutNewFile() == 0;
}

bool WriteCaseOrder(DataSetFile& f, const std::vector<float>& order) {
    const std::size_t cases = order.size();
    std::vector<float> inverse(cases);
    // Needs a permutation of 1..n, since each value becomes an index: order {3, 1, 2} gives
    // inverse {2, 3, 1}.
    for (std::size_t j = 0; j < cases; ++j)
        inverse[static_cast<std::size_t>(order[j]) - 1] = static_cast<float>(j + 1);
    std::vector<std::uint8_t> raw(4 * cases);
    // Entry -1 locates the order table, entry 0 the inverse.
    for (int which : {-1, 0}) {
        const std::vector<float>& t = which < 0 ? order : inverse;
        for (std::size_t k = 0; k < cases; ++k) le::PutF32(&raw[4 * k], t[k]);
        std::int32_t L = 0;
        if (ReadCaseLocEntry(f, which, L) != 1 || !f.file.WriteAt(L, raw.data(), raw.size()))
            return false;
    }
    return true;
}

bool OpenCopyToRebuild(const DataSetFile& base, DataSetFile& copy) {
    const std::filesystem::path path = base.workFileName.string() + "-copy";
    // The header comes from memory, the contents from base's file on disk.
    copy.header = base.header;
    copy.workFileName = path;
    copy.workingCopy = 1;
    return CopyFileChecked(base.workFileName, path) &&
           copy.file.Open(path, BinFile::Mode::ReadWrite);
}

}  // namespace tb::bench
