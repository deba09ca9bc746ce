#include <algorithm>
#include <array>
#include <climits>

#include "datastore/CaseLoc.h"
#include "datastore/CasePool.h"
#include "datastore/FileMove.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/RecordAreaCreate.h"
#include "datastore/StoreIo.h"
#include "datastore/VarWriterDetail.h"
#include "platform/Text.h"

namespace tb {

LabelLists TakeLabels(int labelCount, std::span<const float> values,
                      std::span<const std::string> shortLabels,
                      std::span<const std::string> longLabels) {
    LabelLists l;
    const auto most = static_cast<int>(std::min<std::size_t>(values.size(), INT_MAX));
    l.count = std::clamp(labelCount, 0, most);
    l.values = values.first(static_cast<std::size_t>(l.count));
    l.shortLabels = shortLabels.first(std::min(shortLabels.size(), l.values.size()));
    l.longLabels = longLabels.first(std::min(longLabels.size(), l.values.size()));
    return l;
}

std::vector<std::uint8_t> StoredName(std::string_view name) {
    const std::string padded = PadTo(name.substr(0, kNameLength), kNameLength);
    return {padded.begin(), padded.end()};
}

std::vector<std::uint8_t> StoredDescription(std::string_view description) {
    std::vector<std::uint8_t> bytes(description.begin(), description.end());
    if (!bytes.empty()) bytes.push_back(0);
    return bytes;
}

bool WritableRecord(const DataSetFile& f, const VarRecord& record) {
    return f.header.Version() >= 4 && IsValidKind(record.kind) && f.header.NumVars() >= 0;
}

bool EnsureOpenTextArea(DataSetFile& f, StorageKind kind) {
    if (kind != StorageKind::OpenText || f.header.Record(kOpenTextArea).Exists()) return true;
    const std::int64_t cases = f.header.NumCases(), C = f.header.CaseCapacity();
    // From behind the old end marker to the end of the new one.
    const std::int64_t from = static_cast<std::int64_t>(f.header.UsedEnd()) + 4;
    const std::int64_t bytes = 4 * cases + 10 * C;
    if (cases < 0 || C < 1 || !UsedEndValid(f) || from + bytes > kMaxFilePos) return false;
    // Claimed first: a full disk then stops here without touching a used byte.
    const std::int64_t size = StoreFileSize(f);
    if (!ReserveZeros(f, from, bytes)) {
        if (StoreFileSize(f) != size) f.file.Resize(size);
        return false;
    }
    return AppendRecordArea(f, kOpenTextArea, static_cast<std::int32_t>(cases), 0,
                            static_cast<std::int32_t>(10 * C)) == 1;
}

bool WriteVarRecordAt(DataSetFile& f, const VarRecord& record, std::int32_t n) {
    std::array<std::uint8_t, VarRecord::kBytes> raw{};
    record.Encode(raw.data());
    return PutFixedRecord(f, kDescriptorArea, raw, n) == 1;
}

bool SwapCaseBlock(DataSetFile& f, std::int32_t n, StorageKind oldKind, StorageKind newKind,
                   std::int32_t newWidth) {
    DataSetHeader& h = f.header;
    std::int32_t L = 0;
    if (ReadCaseLocEntry(f, n, L) != 1) return false;
    // What freeing changes: the head of the old kind's list and the link written at L - 1,
    // over the first bytes of the values.
    const int list = FreeListOf(PoolKind(h, oldKind));
    const std::int32_t head = list >= 0 ? h.FreeListHead(list) : 0;
    std::array<std::uint8_t, 4> link{};
    const bool haveLink = L != kNoRecord && L > kHeaderSize &&
                          StoreRead(f, static_cast<std::int64_t>(L) - 1, link.data(), 4);
    if (FreeCaseBlock(f, n, oldKind, 0) != 1) return false;
    if (AllocCaseBlock(f, n, newKind, newWidth, BlockPlacement::Replace) == 1) return true;
    if (list >= 0) h.SetFreeListHead(list, head);
    if (haveLink) StoreWrite(f, static_cast<std::int64_t>(L) - 1, link.data(), 4);
    StoreWriteI32(f, CaseLocEntryPos(h, n), L);
    return false;
}

bool RewidenTextBlock(DataSetFile& f, std::int32_t n, StorageKind kind, std::int32_t oldWidth,
                      std::int32_t newWidth) {
    VarInfo before;
    before.number = static_cast<std::int16_t>(n);
    before.kind = static_cast<std::int16_t>(kind);
    before.width = static_cast<std::int16_t>(oldWidth);
    VarInfo after = before;
    after.width = static_cast<std::int16_t>(newWidth);
    ValueColumn from, to;
    if (oldWidth < 1 || newWidth < 1 || !LocateColumn(f, before, from)) {
        return SwapCaseBlock(f, n, kind, kind, newWidth);
    }
    // A text block is never reused once freed, so its bytes stay where they are while the
    // new block is filled from them.
    if (!SwapCaseBlock(f, n, kind, kind, newWidth) || !LocateColumn(f, after, to)) return false;
    const std::int64_t C = from.capacity;
    const std::int64_t run = std::max<std::int64_t>(1, 64 * 1024 / std::max(oldWidth, newWidth));
    std::vector<char> in, out;
    for (std::int64_t p = 1; p <= C; p += run) {
        const std::int64_t k = std::min(run, C - p + 1);
        in.resize(static_cast<std::size_t>(k * oldWidth));
        out.assign(static_cast<std::size_t>(k * newWidth), ' ');
        if (!StoreRead(f, from.SlotOffset(p), in.data(), in.size())) return false;
        for (std::int64_t i = 0; i < k; ++i)
            std::copy_n(in.begin() + i * oldWidth, std::min(oldWidth, newWidth),
                        out.begin() + i * newWidth);
        if (!StoreWrite(f, to.SlotOffset(p), out.data(), out.size())) return false;
    }
    return true;
}

}  // namespace tb
