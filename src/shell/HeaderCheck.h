// The check a data set's header must pass before the program opens the file: every count in
// range, the case capacity within what the case-data pool holds, and every position the
// header records inside the file. It reads no other byte of the
// file, so it is cheap, and it guards every later read against positions taken on trust.
#pragma once

#include <cstdint>
#include <string>

#include "datastore/FileLayout.h"

namespace tb {

// What is wrong with a current-version header (4, 5, 104, 105) of a file of `fileSize`
// bytes, in a few words; empty when it is sound.
std::string HeaderProblem(const DataSetHeader& h, std::int64_t fileSize);

}  // namespace tb
