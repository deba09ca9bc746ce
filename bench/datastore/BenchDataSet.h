// Set-up shared by the store's benchmarks: a private folder for the working files, new data-set
// files laid out for a number of cases and variables, case-order tables and copies to rebuild.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb::bench {

// A private folder for the working files of one benchmark run, removed when it goes.
class BenchDir {
public:
    explicit BenchDir(const std::string& tag);
    ~BenchDir();
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

private:
    std::filesystem::path path_;
};

// A new working file of `cases` case slots laid out for `vars` variables (0 keeps the default
// capacity). No cases or variables are in use yet.
bool NewDataSet(DataSetFile& f, int cases, int vars = 0);

// Writes `order` (slot of each case, from 1) and its inverse as the case-order tables.
bool WriteCaseOrder(DataSetFile& f, const std::vector<float>& order);

// Opens `copy` on a fresh copy of base's working file, ready for a rebuild; the copy lies
// beside the original and is the caller's to remove.
bool OpenCopyToRebuild(const DataSetFile& base, DataSetFile& copy);

}  // namespace tb::bench
