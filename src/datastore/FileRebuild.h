// Rebuilding the working file with more case slots. The rebuild is written to a new temporary
// file; the data set takes it over only once every byte of it is written and flushed, so a
// failure at any point leaves the old working file in use exactly as it was.
#pragma once

#include <cstdint>

#include "datastore/DataSetFile.h"
#include "platform/Progress.h"

namespace tb {

inline constexpr std::int32_t kMinExtraCases = 30;
// Shown, followed by the reason in brackets and kResizeUnchangedMessage, when a rebuild fails.
inline constexpr char kResizeFailedMessage[] = "Room for more cases could not be made";
inline constexpr char kResizeUnchangedMessage[] = "The data set has not been changed.";

// The case capacity a rebuild gives for `extra` more slots: at least 30 more, and even.
std::int64_t ResizedCapacity(std::int64_t capacity, std::int64_t extra);

// Rebuilds the working file with ResizedCapacity(C, extraCases) case slots. Every value keeps
// its slot, the case-order tables (wherever their blocks lie) get the new slots after the old
// ones, and every variable's block, the tables first, is laid out afresh from the start of the
// pool, so freed blocks are dropped and the free lists are empty. The pool gets what the
// blocks need plus slack: (slackPerCase + 8) bytes a case and 100 bytes, at most 256 MB and
// cut when the file would grow too large. With `fill` the new slots get each kind's missing value
// (they are only reserved otherwise). Every area after the pool moves by the growth. Progress:
// progress->Start(number of variables) and Step(v) at v = 1, 26, 51, ...; the caller finishes
// it. Returns 1. Returns 0 when the user cancelled, or after telling the user when the file
// cannot be rebuilt (old version, damaged layout, too large, no memory, no temporary file, a
// failed write): the data set then keeps its old working file and header untouched.
int ResizeDataFile(DataSetFile& f, std::int32_t extraCases, std::int32_t slackPerCase, int fill,
                   ProgressSink* progress = nullptr);

}  // namespace tb
