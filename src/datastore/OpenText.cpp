/*
 * Reads and stores the text of one open-ended slot. Both GetOpenText and PutOpenText go through
 * LocateSlot to the slot's i32, which is an entry number of area 30 in a current file and the
 * 1-based start of a block chain in an old one. Storing works on current files alone and changes
 * the record first and the slot last, so a failed insert leaves the slot without text.
 */
#include "datastore/OpenText.h"

#include <algorithm>
#include <span>

#include "datastore/CaseLoc.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/StoreIo.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

// The open-ended slot p of info's variable: its offset, checked.
bool LocateSlot(DataSetFile& f, const VarInfo& info, std::int32_t p, std::int64_t& at) {
    ValueColumn col;
    if (info.kind != static_cast<int>(StorageKind::OpenText) || !LocateColumn(f, info, col) ||
        p < 1 || p > col.capacity)
        return false;
    at = col.SlotOffset(p);
    return true;
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

int ReadOpenTextChainV3(DataSetFile& f, std::int32_t position, std::string& out) {
    out.clear();
    if (position <= 0 || position == f.header.NoValueCode()) return 1;
    const std::int64_t size = StoreFileSize(f);
    std::int64_t at = static_cast<std::int64_t>(position) - 1;
    for (int step = 0; step <= kMaxOpenTextV3; ++step) {
        std::uint8_t head[6];
        // Position 1 is offset 0, so a valid block starts at kV3HeaderSize or later; a link into
        // the header counts as damage.
        if (at < kV3HeaderSize || at + 6 > size || !StoreRead(f, at, head, sizeof head)) return 0;
        const std::int32_t next = le::I32(head);
        const std::int64_t length = le::I16(head + 4);
        // The full length is checked even when the cut below would read less of it, so an
        // overrunning last block is damage rather than a short text.
        if (length < 0 || at + 6 + length > size) return 0;
        // With 1990 characters read and a block of 50, take is 10; the text then reaches 2000 and
        // the loop ends with 1, whatever next says.
        const std::int64_t take =
            std::min<std::int64_t>(length, kMaxOpenTextV3 - static_cast<std::int64_t>(out.size()));
        const std::size_t had = out.size();
        out.resize(had + static_cast<std::size_t>(take));
        if (!StoreRead(f, at + 6, out.data() + had, static_cast<std::size_t>(take))) return 0;
        if (next <= 0 || static_cast<std::int64_t>(out.size()) >= kMaxOpenTextV3) return 1;
        at = static_cast<std::int64_t>(next) - 1;
    }
    return 0;  // more blocks than any text of kMaxOpenTextV3 characters needs: a cycle
}

int GetOpenText(DataSetFile& f, const VarInfo& info, std::int32_t p, std::string& out) {
    out.clear();
    std::int64_t at = 0;
    std::int32_t entry = 0;
    if (!LocateSlot(f, info, p, at)) return 0;
    if (!StoreReadI32(f, at, entry)) {
        ReportMessage(kCaseDataDamagedMessage);
        return 0;
    }
    if (entry == f.header.NoValueCode()) return 1;
    if (!DataSetHeader::IsCurrentVersion(f.header.Version())) {
        if (ReadOpenTextChainV3(f, entry, out) == 1) return 1;
    } else {
        AreaRecord rec;
        const int got = ReadAreaRecord(f, kOpenTextArea, entry, rec);
        if (got == 0) return 1;  // the entry was deleted: no text
        if (got == 1) {
            out.assign(rec.bytes.begin(), rec.bytes.end());
            return 1;
        }
    }
    // The chain reader leaves the part read before the damage in out; it is dropped so that a
    // failure gives an empty text.
    out.clear();
    ReportMessage(kCaseDataDamagedMessage);
    return 0;
}

int PutOpenText(DataSetFile& f, const VarInfo& info, std::int32_t p, std::string_view text) {
    std::int64_t at = 0;
    std::int32_t entry = 0;
    const RecordArea area = f.header.Record(kOpenTextArea);
    if (!DataSetHeader::IsCurrentVersion(f.header.Version()) || !area.Exists() ||
        !LocateSlot(f, info, p, at) || !StoreReadI32(f, at, entry))
        return 0;
    const std::int32_t none = f.header.NoValueCode();
    // The new entry goes behind the last one, so no entries move and no other record's key
    // changes. The slot is written after the record exists.
    if (entry == none) {
        if (text.empty()) return 1;
        const std::int32_t added = area.count + 1;
        return InsertAreaRecord(f, kOpenTextArea, Bytes(text), added, p) == 1 &&
                       StoreWriteI32(f, at, added)
                   ? 1
                   : 0;
    }
    if (entry < 1 || entry > area.count) return 0;
    // The entry number stays the same, so the slot needs no write.
    if (!text.empty()) return ReplaceAreaRecord(f, kOpenTextArea, Bytes(text), entry, p);
    // A key bound of 0 leaves the other records' keys alone, since their slots do not move. If the
    // slot write fails, the slot names an entry of -9999, which GetOpenText reads as no text.
    return DeleteAreaRecord(f, kOpenTextArea, entry, 0) == 1 && StoreWriteI32(f, at, none) ? 1 : 0;
}

}  // namespace tb
