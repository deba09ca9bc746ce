// The layout of a rebuilt working file, worked out from the old one before anything is
// written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

// One block of the new pool: a case-order table (v = -1, 0) or variable v's values.
struct RebuildBlock {
    std::int32_t v = 0;
    StorageKind kind = StorageKind::Float32;  // the values' own kind
    std::int32_t width = 0;
    std::int64_t oldFirst = 0;  // offset of the old values; 0 when there are none to copy
    std::int64_t oldBytes = 0;  // bytes of old values
    std::int64_t newL = 0;      // new case-location entry
    std::int64_t newSize = 0;   // new block size
};

struct RebuildPlan {
    std::int64_t oldC = 0, newC = 0;
    std::int64_t growth = 0;           // bytes added to the pool
    std::int64_t tableFrom = 0;        // old offset of case-location entry -1
    std::int64_t poolEnd = 0;          // old last byte of fixed area 0
    std::int64_t usedEnd = 0;          // old header 1504
    bool identityOrder = false;        // no cases, no free slots: tables 1 ... C'
    std::vector<RebuildBlock> blocks;  // the tables, then variables 1 ... number of variables
    DataSetHeader header;              // the new file's
};

// The slack a rebuild adds is cut to this, whatever the hint.
inline constexpr std::int64_t kMostSlack = std::int64_t{256} << 20;

// Works out the rebuild to capacity newC. Returns "" or why it cannot be done.
std::string PlanRebuild(DataSetFile& f, std::int64_t newC, std::int64_t slackPerCase,
                        RebuildPlan& plan);

}  // namespace tb
