#include "datastore/AreaGrowth.h"

#include <algorithm>
#include <functional>

#include "datastore/CasePool.h"
#include "datastore/FileMove.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/StoreIo.h"
#include "platform/Progress.h"

namespace tb {

namespace {

void ShiftDescriptors(DataSetHeader& h, std::int32_t position, std::int32_t delta) {
    for (int id = 0; id < 4; ++id) {
        FixedArea a = h.Fixed(id);
        if (a.start > position) {
            a.start += delta;
            a.end += delta;
            h.SetFixed(a);
        }
    }
    for (int id : kRecordAreaIds) {
        RecordArea a = h.Record(id);
        if (a.Exists() && a.indexStart > position) {
            a.indexStart += delta;
            a.end += delta;
            a.dataBase += delta;
            a.writePos += delta;
            h.SetRecord(a);
        }
    }
    h.SetUsedEnd(h.UsedEnd() + delta);
}

// Bytes inside the moved range that hold nothing (the unused end of a data region) and need
// not move.
struct Unused {
    std::int64_t from = 0, to = 0;  // [from, to)
};

// Moves [from, end) by delta, leaving out the unused bytes; the higher part goes first.
bool MoveTail(DataSetFile& f, std::int64_t from, std::int64_t end, std::int64_t delta,
              Unused unused) {
    if (unused.to <= unused.from || unused.from < from || unused.to > end)
        return MoveFileBytes(f, from, from + delta, end - from);
    return MoveFileBytes(f, unused.to, unused.to + delta, end - unused.to) &&
           MoveFileBytes(f, from, from + delta, unused.from - from);
}

// Opens `delta` bytes at `from` by moving everything from there to the end of the used file,
// shifts the areas after `position`, lets `adjust` enlarge the grown area in the header image,
// and writes the header.
int OpenGap(DataSetFile& f, std::int64_t from, std::int32_t position, std::int64_t delta,
            const std::function<void(DataSetHeader&)>& adjust, Unused unused = {}) {
    if (delta == 0) return 1;
    if (delta < 0 || !UsedEndValid(f)) return 0;
    const std::int64_t oldEnd = f.header.UsedEnd();
    if (oldEnd + delta > kMaxFilePos || from < kHeaderSize || from > oldEnd + 1) return 0;

    BusyScope busy;
    // Claim the bytes past the old end that the move and the new end marker will write, so that
    // a full disk stops the growth before any used byte has moved.
    const std::int64_t claimFrom = std::max(from + delta, oldEnd + 4);
    const std::int64_t oldSize = StoreFileSize(f);
    if (!ReserveZeros(f, claimFrom, oldEnd + delta + 4 - claimFrom)) {
        if (StoreFileSize(f) != oldSize) f.file.Resize(oldSize);
        return 0;
    }
    const DataSetHeader saved = f.header;
    if (MoveTail(f, from, oldEnd + 1, delta, unused)) {
        adjust(f.header);
        if (ShiftAreasAfter(f, position, static_cast<std::int32_t>(delta)) == 1) {
            SetHeaderMirrors(f.header);
            if (f.WriteHeader() == 0) return 1;
        }
    }
    f.header = saved;
    f.damaged = 1;
    return 0;
}

}  // namespace

int ShiftAreasAfter(DataSetFile& f, std::int32_t position, std::int32_t delta) {
    ShiftDescriptors(f.header, position, delta);
    return StoreWriteI32(f, f.header.UsedEnd(), kEndMarkerGrowth) ? 1 : 0;
}

void SetHeaderMirrors(DataSetHeader& h) {
    h.SetNamesStart(h.Fixed(kNamesArea).start);
    h.SetDescriptorsStart(h.Fixed(kDescriptorArea).start);
    h.SetLabelPoolStart(h.Fixed(kLabelPoolArea).start);
}

int GrowAreaData(DataSetFile& f, int areaId, std::int32_t bytes, std::int32_t recordBytes) {
    if (!IsRecordAreaId(areaId) || bytes < 0) return 0;
    RecordArea a = f.header.Record(areaId);
    if (!RecordAreaValid(f, a)) return 0;
    const bool holdsDeleted = a.writePos - a.liveBytes != a.dataBase;
    if (f.header.FixedLayout() != 0 && areaId < 20 && holdsDeleted) {
        if (CompactArea(f, areaId) != 1) return 0;
        SetHeaderMirrors(f.header);
        if (f.WriteHeader() != 0) return 0;
        a = f.header.Record(areaId);
        if (static_cast<std::int64_t>(a.writePos) + recordBytes < a.end) return 1;
    }
    return OpenGap(f, static_cast<std::int64_t>(a.end) + 1, a.indexStart, bytes,
                   [&](DataSetHeader& h) {
                       RecordArea g = h.Record(areaId);
                       g.end += bytes;
                       g.dataSize += bytes;
                       h.SetRecord(g);
                   });
}

int GrowAreaIndex(DataSetFile& f, int areaId, std::int32_t entries) {
    if (!IsRecordAreaId(areaId) || entries < 0) return 0;
    const RecordArea a = f.header.Record(areaId);
    if (!RecordAreaValid(f, a)) return 0;
    const std::int64_t delta = 4 * static_cast<std::int64_t>(entries);
    // Past the write position the data region holds nothing worth moving.
    const Unused unused{a.writePos, static_cast<std::int64_t>(a.end) + 1};
    return OpenGap(
        f, a.dataBase, a.indexStart, delta,
        [&](DataSetHeader& h) {
            RecordArea g = h.Record(areaId);
            const auto d = static_cast<std::int32_t>(delta);
            g.dataBase += d;
            g.end += d;
            g.writePos += d;
            g.capacity += entries;
            h.SetRecord(g);
        },
        unused);
}

int GrowFixedArea(DataSetFile& f, int areaId, std::int32_t elements) {
    if (!IsFixedAreaId(areaId) || elements < 0) return 0;
    const FixedArea a = f.header.Fixed(areaId);
    if (!FixedAreaValid(f, a)) return 0;
    const std::int64_t delta = static_cast<std::int64_t>(elements) * a.elemSize;
    if (delta > kMaxFilePos) return 0;
    return OpenGap(f, static_cast<std::int64_t>(a.end) + 1, a.start, delta, [&](DataSetHeader& h) {
        FixedArea g = h.Fixed(areaId);
        const auto d = static_cast<std::int32_t>(delta);
        g.end += d;
        g.size += d;
        g.capacity += elements;
        h.SetFixed(g);
    });
}

int GrowCasePool(DataSetFile& f, std::int32_t bytes) {
    const FixedArea a = f.header.Fixed(kCaseDataArea);
    const std::int64_t table = f.header.CaseLocBase();
    if (bytes < 0 || !FixedAreaValid(f, a) || table - 9 < a.start || table + 2 > a.end) return 0;
    // Entry -1 and everything behind it move; the spare slot before it stays in the pool.
    return OpenGap(f, table - 5, a.start, bytes, [&](DataSetHeader& h) {
        FixedArea g = h.Fixed(kCaseDataArea);
        g.end += bytes;
        g.size += bytes;
        h.SetFixed(g);
        h.SetCaseLocBase(h.CaseLocBase() + bytes);
    });
}

}  // namespace tb
