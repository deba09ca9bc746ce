#include "datastore/AreaGrowth.h"

#include <functional>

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

// Opens `delta` bytes at `from` by moving everything from there to the end of the used file,
// shifts the areas after `position`, lets `adjust` enlarge the grown area in the header image,
// and writes the header.
int OpenGap(DataSetFile& f, std::int64_t from, std::int32_t position, std::int64_t delta,
            const std::function<void(DataSetHeader&)>& adjust) {
    if (delta == 0) return 1;
    if (delta < 0 || !UsedEndValid(f)) return 0;
    const std::int64_t oldEnd = f.header.UsedEnd();
    if (oldEnd + delta > kMaxFilePos || from < kHeaderSize || from > oldEnd + 1) return 0;

    BusyScope busy;
    const std::int64_t oldSize = StoreFileSize(f);
    if (!ReserveZeros(f, oldEnd + 4, delta)) {
        if (StoreFileSize(f) != oldSize) f.file.Resize(oldSize);
        return 0;
    }
    const DataSetHeader saved = f.header;
    if (MoveFileBytes(f, from, from + delta, oldEnd + 1 - from)) {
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
    return OpenGap(f, a.dataBase, a.indexStart, delta, [&](DataSetHeader& h) {
        RecordArea g = h.Record(areaId);
        const auto d = static_cast<std::int32_t>(delta);
        g.dataBase += d;
        g.end += d;
        g.writePos += d;
        g.capacity += entries;
        h.SetRecord(g);
    });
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

}  // namespace tb
