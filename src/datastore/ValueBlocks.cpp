#include "datastore/ValueBlocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datastore/CaseLoc.h"
#include "datastore/CaseOrder.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

constexpr std::int64_t kBufferBytes = 1024;

// Values one buffer-full holds from value number k on.
std::int64_t BufferValues(const ValueColumn& col, std::int64_t k) {
    if (col.Nibbles()) return 2 * kBufferBytes - (k % 2 == 0 ? 1 : 0);
    return kBufferBytes / col.stride;
}

// Values one live run reads together with their inverse entries.
std::int64_t LiveRunValues(const ValueColumn& col) {
    if (IsTextKind(col.kind)) return kBufferBytes / (col.stride + 4);
    const std::int64_t halfBytes = col.Nibbles() ? 1 : 2 * col.stride;
    return 2 * (kBufferBytes / (halfBytes + 8));
}

// Copies value `from` (slot s of raw, which starts with slot `rawFirst`) to place `to` of the
// block buffer, whose first value is number `count`.
void CopyValue(const ValueColumn& col, const std::vector<std::uint8_t>& raw, std::int64_t rawFirst,
               std::int64_t s, std::int64_t count, std::int64_t to, std::uint8_t* out) {
    const std::uint8_t* src = raw.data() + (col.SlotOffset(s) - col.SlotOffset(rawFirst));
    if (!col.Nibbles()) {
        std::memcpy(out + to * col.stride, src, static_cast<std::size_t>(col.stride));
        return;
    }
    const unsigned nibble = s % 2 == 1 ? (*src >> 4) : (*src & 0x0F);
    const std::int64_t m = count + to;
    std::uint8_t& b = out[(m - 1) / 2 - (count - 1) / 2];
    b = static_cast<std::uint8_t>(m % 2 == 1 ? (b & 0x0F) | (nibble << 4) : (b & 0xF0) | nibble);
}

bool ReadRaw(DataSetFile& f, const ValueColumn& col, std::int64_t a, std::int64_t b,
             std::vector<std::uint8_t>& raw) {
    raw.resize(static_cast<std::size_t>(col.SpanBytes(a, b)));
    return StoreRead(f, col.SlotOffset(a), raw.data(), raw.size());
}

}  // namespace

int ReadValueBlock(DataSetFile& f, const VarInfo& info, std::int32_t p, std::int32_t n) {
    if (info.kind == static_cast<int>(StorageKind::NoValues)) return 0;
    ValueColumn col;
    if (!LocateColumn(f, info, col)) return -1;
    if (n < 1 || p < 1 || p > col.capacity) return 0;
    const std::int64_t fit = BufferValues(col, p);
    if (fit < 1) return -1;
    const std::int64_t k = std::min<std::int64_t>({n, fit, col.capacity - p + 1});
    if (!StoreRead(f, col.SlotOffset(p), f.blockBuffer.data(),
                   static_cast<std::size_t>(col.SpanBytes(p, p + k - 1)))) {
        ReportMessage(kCaseDataDamagedMessage);
        return -1;
    }
    return static_cast<int>(k);
}

int ReadLiveValueBlock(DataSetFile& f, const VarInfo& info, std::int32_t count, std::int32_t n,
                       std::int32_t& position) {
    if (info.kind == static_cast<int>(StorageKind::NoValues)) return 0;
    ValueColumn col;
    if (!LocateColumn(f, info, col)) return -1;
    const std::int64_t freeSlots = col.oldVersion ? 0 : f.header.FreeSlots();
    const std::int64_t end = static_cast<std::int64_t>(f.header.NumCases()) + freeSlots;
    if (freeSlots < 0 || end > col.capacity || count < 1) return -1;
    if (n < 1 || position < 1 || position > end) return 0;
    const std::int64_t run = freeSlots > 0 ? LiveRunValues(col) : BufferValues(col, count);
    if (run < 1) return -1;
    const std::int64_t a = position, b = std::min<std::int64_t>(end, a + run - 1);
    std::vector<std::uint8_t> raw;
    std::vector<float> inverse;
    if (!ReadRaw(f, col, a, b, raw) ||
        (freeSlots > 0 && !ReadOrderEntries(f, 0, static_cast<std::int32_t>(a),
                                            static_cast<std::int32_t>(b), inverse))) {
        ReportMessage(kCaseDataDamagedMessage);
        return -1;
    }
    std::fill(f.blockBuffer.begin(), f.blockBuffer.end(), 0);
    std::int64_t copied = 0, s = a;
    for (; s <= b && copied < n; ++s) {
        if (freeSlots > 0 && inverse[s - a] == kFreeSlot) continue;
        CopyValue(col, raw, a, s, count, copied++, f.blockBuffer.data());
    }
    position = static_cast<std::int32_t>(s);
    return static_cast<int>(copied);
}

}  // namespace tb
