// Small data sets for the file-operation tests, written by the store: variables with chosen
// descriptors, values, texts, labels and descriptions.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "datastore/FileLayout.h"

namespace tb::test {

// A coded or numeric descriptor with the range min ... max (missing ends: no categories).
VarRecord Coded(float min, float max, StorageKind kind = StorageKind::Code4, int flags = 1);
// A text or date descriptor.
VarRecord Text(StorageKind kind, int width, int dateFormat = 0);

struct Var {
    std::string name;
    VarRecord record;
    std::vector<float> values;       // numeric kinds
    std::vector<std::string> texts = {};  // text kinds
    std::vector<float> labelValues = {};
    std::vector<std::string> labels = {};
    std::string description = {};
};

// Writes a current-version data set of `cases` cases (at least 3 slots) to `path`.
void MakeFile(const std::filesystem::path& path, int cases, std::vector<Var> vars);

// A comma-separated file whose first line names its columns, imported as a user does it (that
// line omitted, every row read), its variables then named as that line names them (the
// import calls them V1, V2, ...), saved as the data set `path`; `caseNames`: the number of the
// variable made the case-name variable (0: none).
void ImportCsv(const std::filesystem::path& csv, const std::filesystem::path& path,
               int caseNames = 0);

// The rows of a tab-separated reference file of the repository (tests/...), split at the tabs.
std::vector<std::vector<std::string>> ReferenceRows(const std::filesystem::path& relative);

}  // namespace tb::test
