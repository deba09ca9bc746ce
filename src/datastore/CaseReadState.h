// What reading case blocks needs that stays fixed from block to block: where each variable's
// values lie and how they decode, which values its missing-data labels turn into missing, the
// weight variable's descriptor, and where the live slots of a file in case order lie. Worked
// out once and kept with the data set until anything may have changed: a write to the working
// file (its stamp), another header image, or other missing-data settings. The next block after
// such a change works everything out again, so a pass never reads through stale locations.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "datastore/CaseCodec.h"
#include "datastore/CaseLoc.h"
#include "datastore/DataSetFile.h"
#include "datastore/MissingCategories.h"

namespace tb {

// One numeric variable, ready to read.
struct ColumnReader {
    VarInfo info;
    ValueColumn col;
    ValueCodec codec;
    bool hasRule = false;
    MissingRule rule;
};

// A stretch of cases whose slots follow one another: case c lives in slot firstSlot + (c -
// firstCase), up to the next run's first case.
struct SlotRun {
    std::int32_t firstCase;
    std::int32_t firstSlot;
};

class CaseReadState {
public:
    // The state of f, reused while nothing changed and worked out again otherwise; nullptr when
    // memory ran out (callers then read without it).
    static CaseReadState* For(DataSetFile& f);

    // The reader of a numeric variable (kinds 0 to 4); nullptr after a message when its block
    // cannot be located.
    const ColumnReader* Column(DataSetFile& f, const VarInfo& info);

    // The weight variable's descriptor (header 272), read once; false when it cannot be read.
    bool WeightInfo(DataSetFile& f, VarInfo& info);

    // 1 when the live slots hold the cases in order (the runs are then known), 0 when the
    // cases must be read through the case-order table, -1 when the slot counts or the inverse
    // table are not sound (the plain reader then handles, and reports, the file).
    int InCaseOrder(DataSetFile& f);
    // The slot of case c (1 ... number of cases) in a file in case order.
    std::int32_t SlotOf(std::int32_t c) const;
    // Calls span(firstSlot, index, n) for each stretch of consecutive slots that holds cases
    // first ... last, index counting from 0 at case first.
    template <class Span>
    void ForEachSpan(std::int32_t first, std::int32_t last, Span&& span) const;

    // Scratch space of the block reader.
    std::vector<std::uint8_t> bytes;
    std::vector<float> conditionColumn;

private:
    bool Matches(const DataSetFile& f) const;
    std::size_t RunOf(std::int32_t c) const;

    const DataSetFile* file_ = nullptr;
    std::uint64_t stamp_ = 0;
    DataSetHeader header_;
    std::int16_t missingNamesPresent_ = 0;
    std::array<std::string, kMissingNameCount> missingNames_;

    std::vector<ColumnReader> columns_;
    bool weightRead_ = false;
    VarInfo weight_{};
    int inOrder_ = -2;           // not worked out yet
    std::vector<SlotRun> runs_;  // in case order, ascending
};

// Reads the values of slots of one numeric variable into out[0 ... n - 1], as
// LoadLiveColumn would give them (missing-data labels applied by the caller). bytes is
// scratch space. False after kCaseDataDamagedMessage when the read failed.
bool ReadSlotSpan(DataSetFile& f, const ColumnReader& r, std::int32_t firstSlot, std::int32_t n,
                  float* out, std::vector<std::uint8_t>& bytes);

// ---------------------------------------------------------------------------------------

template <class Span>
void CaseReadState::ForEachSpan(std::int32_t first, std::int32_t last, Span&& span) const {
    std::size_t k = RunOf(first);
    for (std::int32_t c = first; c <= last; ++k) {
        const SlotRun& run = runs_[k];
        const std::int32_t end =
            k + 1 < runs_.size() ? std::min(last, runs_[k + 1].firstCase - 1) : last;
        span(run.firstSlot + (c - run.firstCase), c - first, end - c + 1);
        c = end + 1;
    }
}

}  // namespace tb
