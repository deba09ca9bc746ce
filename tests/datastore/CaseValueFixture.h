// Data sets with variables and case orders for the case-value tests, and a way to make reads
// of part of a working file fail the way a failing disk does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "datastore/VarInfo.h"

namespace tb::test {

// A case order for capacity C: order[j - 1] is the slot of logical case j, inverse[p - 1] the
// case in slot p or -9999.0 for a free slot.
struct CaseOrderShape {
    std::string name;
    std::int32_t cases = 0;
    std::int32_t freeSlots = 0;
    std::vector<float> order, inverse;

    std::int32_t SlotsInUse() const { return cases + freeSlots; }
    bool IsFree(std::int32_t p) const { return inverse[p - 1] == -9999.0f; }
    std::int32_t SlotOf(std::int32_t j) const { return static_cast<std::int32_t>(order[j - 1]); }
    std::int32_t CaseAt(std::int32_t p) const { return static_cast<std::int32_t>(inverse[p - 1]); }
};

CaseOrderShape IdentityOrder(int C, int N);
// Cases 1 ... N in slots N ... 1.
CaseOrderShape ReversedOrder(int C, int N);
// N cases in the live slots of 1 ... N + free.size() in physical order; the free slots follow
// them in the table.
CaseOrderShape OrderWithFreeSlots(int C, int N, const std::vector<int>& freeSlots);
// N cases spread over slots 1 ... N by a fixed shuffle.
CaseOrderShape ShuffledOrder(int C, int N, unsigned seed);

class CaseValueTest : public StoreTest {
protected:
    RecordingReporter reporter;
    ScopedReporter scoped{reporter};

    void TearDown() override;

    // Appends a variable with a descriptor and a block; returns its VarInfo as read back.
    VarInfo AddVariable(StorageKind kind, int width = 0, float minimum = kMissing,
                        float maximum = kMissing);
    VarInfo AddVariable(VarRecord r);
    // Writes both case-order tables, header 0 and 388, and the header.
    void ApplyOrder(const CaseOrderShape& s);
    std::int32_t Entry(std::int32_t v);
    std::vector<std::uint8_t> Bytes(std::int64_t at, std::size_t n);
    void ExpectSound();
};

// Every read of descriptor fd that touches bytes from ... to - 1 fails until
// ClearReadFailures; ReadCount counts the reads of fd since the last ClearReadFailures.
void FailReadsIn(int fd, std::int64_t from, std::int64_t to);
void CountReadsOf(int fd);
long ReadCount();
void ClearReadFailures();

}  // namespace tb::test
