/*
 * Builds case orders in memory and puts them, with variables, into a working data set. FromSlots
 * turns a list of slots into the two mirrored tables of a CaseOrderShape; the order builders
 * differ in the list they hand it. The tests add variables first, then call ApplyOrder, which
 * overwrites both tables in the file and sets the matching header counts.
 */
#include "CaseValueFixture.h"

#include <algorithm>
#include <numeric>
#include <random>

#include "datastore/CaseOrder.h"
#include "datastore/CasePool.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/StoreIo.h"

namespace tb::test {

namespace {

// Fills the table entries of slots and cases beyond the ones in use as the identity.
CaseOrderShape Complete(CaseOrderShape s, int C) {
    s.order.resize(static_cast<std::size_t>(C));
    s.inverse.resize(static_cast<std::size_t>(C));
    for (int k = s.SlotsInUse() + 1; k <= C; ++k) {
        s.order[k - 1] = static_cast<float>(k);
        s.inverse[k - 1] = static_cast<float>(k);
    }
    return s;
}

// slots[j - 1] is the slot of case j. Both lists together must name each slot in use once and fit
// in C, since they index the tables unchecked. Live slots 1, 3, 4, 5, 7 and free slots 2, 6 with C
// = 8 give order 1 3 4 5 7 2 6 8 and inverse 1 -9999 2 3 4 -9999 5 8.
CaseOrderShape FromSlots(std::string name, int C, const std::vector<int>& slots,
                         const std::vector<int>& freeSlots = {}) {
    CaseOrderShape s;
    s.name = std::move(name);
    s.cases = static_cast<std::int32_t>(slots.size());
    s.order.assign(static_cast<std::size_t>(C), 0);
    s.inverse.assign(static_cast<std::size_t>(C), 0);
    for (std::size_t j = 1; j <= slots.size(); ++j) {
        s.order[j - 1] = static_cast<float>(slots[j - 1]);
        s.inverse[slots[j - 1] - 1] = static_cast<float>(j);
    }
    s.freeSlots = static_cast<std::int32_t>(freeSlots.size());
    for (std::size_t k = 0; k < freeSlots.size(); ++k) {
        s.order[slots.size() + k] = static_cast<float>(freeSlots[k]);
        s.inverse[freeSlots[k] - 1] = -9999.0f;
    }
    return Complete(std::move(s), C);
}

}  // namespace

CaseOrderShape IdentityOrder(int C, int N) {
    std::vector<int> slots(static_cast<std::size_t>(N));
    std::iota(slots.begin(), slots.end(), 1);
    return FromSlots("identity", C, slots);
}

CaseOrderShape ReversedOrder(int C, int N) {
    std::vector<int> slots(static_cast<std::size_t>(N));
    for (int j = 1; j <= N; ++j) slots[j - 1] = N + 1 - j;
    return FromSlots("reversed", C, slots);
}

CaseOrderShape ShuffledOrder(int C, int N, unsigned seed) {
    std::vector<int> slots(static_cast<std::size_t>(N));
    std::iota(slots.begin(), slots.end(), 1);
    // The standard fixes the generator's numbers but not how std::shuffle uses them, so take slots
    // from the shape, not from a literal list.
    std::shuffle(slots.begin(), slots.end(), std::mt19937(seed));
    return FromSlots("shuffled", C, slots);
}

CaseOrderShape OrderWithFreeSlots(int C, int N, const std::vector<int>& freeSlots) {
    const int inUse = N + static_cast<int>(freeSlots.size());
    std::vector<int> live;
    for (int p = 1; p <= inUse; ++p)
        if (std::find(freeSlots.begin(), freeSlots.end(), p) == freeSlots.end()) live.push_back(p);
    return FromSlots("free slots", C, live, freeSlots);
}

void CaseValueTest::TearDown() {
    // Comes before the base class so that failing reads set up by a test do not reach its
    // clean-up.
    ClearReadFailures();
    StoreTest::TearDown();
}

VarInfo CaseValueTest::AddVariable(StorageKind kind, int width, float minimum, float maximum) {
    VarRecord r;
    r.kind = static_cast<std::int32_t>(kind);
    r.width = width;
    r.minimum = minimum;
    r.maximum = maximum;
    return AddVariable(r);
}

VarInfo CaseValueTest::AddVariable(VarRecord r) {
    const std::int32_t n = f.header.NumVars() + 1;
    r.number = n;
    const auto kind = static_cast<StorageKind>(r.kind);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. The variable count
    // goes up after descriptor and block are in place.
    EXPECT_EQ(InsertVarRecord(f, r, n), 1);
    EXPECT_EQ(AllocCaseBlock(f, n, kind, r.width, BlockPlacement::Insert), 1);
    f.header.SetNumVars(static_cast<std::int16_t>(n));
    EXPECT_EQ(f.WriteHeader(), 0);
    VarInfo info;
    EXPECT_EQ(GetVarInfo(f, info, n), 0);
    return info;
}

// An ASSERT leaves only this function, so the caller goes on after a failure. Each table entry
// takes 4 bytes, a little-endian 32-bit float.
void CaseValueTest::ApplyOrder(const CaseOrderShape& s) {
    const std::int32_t C = f.header.CaseCapacity();
    ASSERT_EQ(static_cast<std::int32_t>(s.order.size()), C);
    for (int which : {-1, 0}) {
        const std::vector<float>& t = which < 0 ? s.order : s.inverse;
        std::vector<std::uint8_t> raw(4 * t.size());
        for (std::size_t k = 0; k < t.size(); ++k) le::PutF32(&raw[4 * k], t[k]);
        ASSERT_TRUE(f.file.WriteAt(Entry(which), raw.data(), raw.size()));
    }
    f.header.SetNumCases(s.cases);
    f.header.SetFreeSlots(s.freeSlots);
    ASSERT_EQ(f.WriteHeader(), 0);
    // Comes last because tables and counts describe one order between them; until the header is
    // written the file holds a mix of old and new.
    ASSERT_EQ(ValidateCaseOrder(f), 1) << s.name;
}

std::int32_t CaseValueTest::Entry(std::int32_t v) {
    std::int32_t L = 0;
    EXPECT_EQ(ReadCaseLocEntry(f, v, L), 1);
    return L;
}

std::vector<std::uint8_t> CaseValueTest::Bytes(std::int64_t at, std::size_t n) {
    std::vector<std::uint8_t> v(n);
    EXPECT_TRUE(f.file.ReadAt(at, v.data(), n));
    return v;
}

void CaseValueTest::ExpectSound() {
    EXPECT_THAT(Violations(), ::testing::IsEmpty());
}

}  // namespace tb::test
