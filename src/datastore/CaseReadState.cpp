/*
 * Keeps what repeated reads of case values need, so that columns, the weight variable and the case
 * order are not looked up again for each read. The state hangs on the DataSetFile, and
 * CaseReadState::For replaces it as soon as the file stamp, the header image or the missing names
 * differ from those it was built with. InCaseOrder condenses the inverse case-order table into
 * runs of neighbouring slots, from which SlotOf computes a case's slot. ReadSlotSpan then reads a
 * stretch of slots through a located column and delivers f32 values.
 */
#include "datastore/CaseReadState.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "datastore/CaseOrder.h"
#include "datastore/StoreIo.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

constexpr std::int32_t kOrderChunk = 65536;  // inverse entries read at once

// The limits are compared by bit pattern so that a NaN limit equals itself; with == such a column
// would never be found again and would be added on each request.
bool SameInfo(const VarInfo& a, const VarInfo& b) {
    return a.number == b.number && a.kind == b.kind && a.width == b.width &&
           std::bit_cast<std::uint32_t>(a.minimum) == std::bit_cast<std::uint32_t>(b.minimum) &&
           std::bit_cast<std::uint32_t>(a.maximum) == std::bit_cast<std::uint32_t>(b.maximum) &&
           a.rangeCheck == b.rangeCheck && a.numCategories == b.numCategories;
}

// Codes of kinds 0 and 1 read as minimum - 1 + code, 0 as missing (ValueCodec::Decode).
inline float CodeValue(double base, unsigned code) {
    return code == 0 ? kMissing : static_cast<float>(base + code);
}

// Values of slots first ... first + n - 1 from their bytes p (kind 0: from the byte that holds
// slot first), as ValueCodec::Decode gives them, narrowed to f32.
void DecodeSpan(const ColumnReader& r, const std::uint8_t* p, std::int64_t first, std::int32_t n,
                float* out) {
    // With minimum 5 the base is 4, so code 1 gives 5 and code 3 gives 7.
    const double base = static_cast<double>(r.info.minimum) - 1.0;
    switch (r.col.kind) {
        case StorageKind::Code4:
            for (std::int64_t k = 0, slot = first; k < n; ++k, ++slot) {
                // Two slots share a byte, the odd one in the high half. For first = 4, slot 4 is
                // the low half of p[0] and slot 5 the high half of p[1].
                const std::uint8_t b = p[(slot - 1) / 2 - (first - 1) / 2];
                out[k] = CodeValue(base, slot % 2 == 1 ? (b >> 4) : (b & 0x0F));
            }
            return;
        case StorageKind::Code8:
            for (std::int32_t k = 0; k < n; ++k) out[k] = CodeValue(base, p[k]);
            return;
        default:
            for (std::int64_t k = 0; k < n; ++k)
                out[k] = static_cast<float>(r.codec.Decode(p + k * r.col.stride, first + k));
            return;
    }
}

// f32 values of a current file on a little-endian machine are the floats themselves, the
// missing pattern included: they are read straight into the column.
bool ReadsAsIs(const ValueColumn& col) {
    return std::endian::native == std::endian::little && col.kind == StorageKind::Float32 &&
           !col.oldVersion;
}

}  // namespace

// Returns null when memory runs out. A pointer obtained earlier must not be used after a call that
// replaces the state.
CaseReadState* CaseReadState::For(DataSetFile& f) {
    CaseReadState* s = f.readState.get();
    if (s && s->Matches(f)) return s;
    try {
        auto fresh = std::make_shared<CaseReadState>();
        fresh->file_ = &f;
        fresh->stamp_ = f.file.Stamp();
        fresh->header_ = f.header;
        fresh->missingNamesPresent_ = f.missingNamesPresent;
        fresh->missingNames_ = f.missingNames;
        f.readState = std::move(fresh);
        return f.readState.get();
    } catch (const std::bad_alloc&) {
        f.readState.reset();
        return nullptr;
    }
}

bool CaseReadState::Matches(const DataSetFile& f) const {
    return file_ == &f && stamp_ == f.file.Stamp() && header_.bytes == f.header.bytes &&
           missingNamesPresent_ == f.missingNamesPresent && missingNames_ == f.missingNames;
}

// The pointer is good only until a later call, which may clear or extend the list. A column that
// cannot be located is not remembered, so the next request tries again.
const ColumnReader* CaseReadState::Column(DataSetFile& f, const VarInfo& info) {
    for (const ColumnReader& r : columns_)
        if (SameInfo(r.info, info)) return &r;
    ColumnReader r{info, {}, ValueCodec(f.header, info), false, {}};
    if (!LocateColumn(f, info, r.col)) return nullptr;
    r.hasRule = PrepareMissingRule(f, info, r.rule);
    if (columns_.size() >= 64) columns_.clear();  // a wide pass: keep the memory bounded
    columns_.push_back(std::move(r));
    return &columns_.back();
}

bool CaseReadState::WeightInfo(DataSetFile& f, VarInfo& info) {
    // Only a successful lookup is kept; after a failure the next call reads again.
    if (!weightRead_) {
        if (GetVarInfo(f, weight_, f.header.WeightVar()) != 0) return false;
        weightRead_ = true;
    }
    info = weight_;
    return true;
}

// Gives 1 when the cases stand in ascending slots, 0 when they do not, and -1 when the counts do
// not fit the capacity or the table cannot be read. The answer is kept, -1 included, with -2
// standing for not yet determined.
int CaseReadState::InCaseOrder(DataSetFile& f) {
    if (inOrder_ != -2) return inOrder_;
    runs_.assign(1, SlotRun{1, 1});
    const std::int64_t N = f.header.NumCases(), F = f.header.FreeSlots();
    if (N > f.header.CaseCapacity()) return inOrder_ = -1;
    if (!DataSetHeader::IsCurrentVersion(f.header.Version()) || N < 1) return inOrder_ = 1;
    if (F < 0 || N + F > f.header.CaseCapacity()) return inOrder_ = -1;
    runs_.clear();
    std::vector<float> inverse;
    // Starting lastLive at -1 makes the first live slot open a run even when it is slot 1. Both
    // values carry over between chunks, so a run may cross a chunk border.
    std::int64_t next = 1, lastLive = -1;
    for (std::int64_t a = 1; a <= N + F; a += kOrderChunk) {
        const std::int64_t b = std::min(N + F, a + kOrderChunk - 1);
        if (!ReadOrderEntries(f, 0, static_cast<std::int32_t>(a), static_cast<std::int32_t>(b),
                              inverse))
            return inOrder_ = -1;
        for (std::int64_t s = a; s <= b; ++s) {
            const float c = inverse[static_cast<std::size_t>(s - a)];
            if (c == kFreeSlot) continue;
            if (c != static_cast<float>(next)) return inOrder_ = 0;
            // Inverse entries 1, -9999, 2, 3 give the runs {1, 1} and {2, 3}: the free slot leaves
            // lastLive behind, so case 2 opens a new run.
            if (s != lastLive + 1)
                runs_.push_back({static_cast<std::int32_t>(next), static_cast<std::int32_t>(s)});
            lastLive = s;
            ++next;
        }
    }
    // Fewer or more live slots than N also count as not in order.
    return inOrder_ = next == N + 1 ? 1 : 0;
}

std::size_t CaseReadState::RunOf(std::int32_t c) const {
    const auto it =
        std::upper_bound(runs_.begin(), runs_.end(), c,
                         [](std::int32_t x, const SlotRun& r) { return x < r.firstCase; });
    return it == runs_.begin() ? 0 : static_cast<std::size_t>(it - runs_.begin() - 1);
}

// Needs a previous InCaseOrder that returned 1, since otherwise the runs may be empty or partial.
// With runs {1, 1} and {2, 3}, case 3 is in slot 3 + (3 - 2) = 4.
std::int32_t CaseReadState::SlotOf(std::int32_t c) const {
    const SlotRun& r = runs_[RunOf(c)];
    return r.firstSlot + (c - r.firstCase);
}

// The caller's byte buffer is scratch space, reused between calls to save allocations. After
// false, the contents of out are not to be used.
bool ReadSlotSpan(DataSetFile& f, const ColumnReader& r, std::int32_t firstSlot, std::int32_t n,
                  float* out, std::vector<std::uint8_t>& bytes) {
    const std::int64_t last = static_cast<std::int64_t>(firstSlot) + n - 1;
    const std::int64_t at = r.col.SlotOffset(firstSlot);
    const auto size = static_cast<std::size_t>(r.col.SpanBytes(firstSlot, last));
    bool ok = false;
    if (ReadsAsIs(r.col)) {
        ok = StoreRead(f, at, out, size);
    } else {
        bytes.resize(size);
        ok = StoreRead(f, at, bytes.data(), size);
        if (ok) DecodeSpan(r, bytes.data(), firstSlot, n, out);
    }
    if (!ok) ReportMessage(kCaseDataDamagedMessage);
    return ok;
}

}  // namespace tb
