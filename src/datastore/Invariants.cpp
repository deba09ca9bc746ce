#include "datastore/Invariants.h"

#include <algorithm>
#include <map>

#include "datastore/InvariantsDetail.h"
#include "datastore/RecordAreaAccess.h"
#include "datastore/StoreIo.h"

namespace tb {

namespace {

std::string N(std::int64_t v) {
    return std::to_string(v);
}

void CheckMirrorsAndIds(const DataSetHeader& h, Violations& out) {
    if (h.NamesStart() != h.Fixed(kNamesArea).start)
        out.push_back("header 216 is " + N(h.NamesStart()) + ", names start at " +
                      N(h.Fixed(kNamesArea).start));
    if (h.DescriptorsStart() != h.Fixed(kDescriptorArea).start)
        out.push_back("header 220 is " + N(h.DescriptorsStart()) + ", descriptors start at " +
                      N(h.Fixed(kDescriptorArea).start));
    if (h.LabelPoolStart() != h.Fixed(kLabelPoolArea).start)
        out.push_back("header 228 is " + N(h.LabelPoolStart()) + ", label pool starts at " +
                      N(h.Fixed(kLabelPoolArea).start));
    for (int id = 0; id < 4; ++id)
        if (le::I32(&h.bytes[2024 + FixedArea::kBytes * id]) != id)
            out.push_back("fixed-area descriptor " + N(id) + " carries id " +
                          N(le::I32(&h.bytes[2024 + FixedArea::kBytes * id])));
    for (int k = 0; k < static_cast<int>(kRecordAreaIds.size()); ++k) {
        const std::int32_t id = le::I32(&h.bytes[2136 + RecordArea::kBytes * k]);
        if (id != kRecordAreaIds[k])
            out.push_back("record-area descriptor " + N(k) + " carries id " + N(id) +
                          ", expected " + N(kRecordAreaIds[k]));
    }
}

void CheckFixedAreas(const DataSetHeader& h, Violations& out) {
    static constexpr std::int32_t kElem[4] = {4, 10, 10, 76};
    for (int id = 0; id < 4; ++id) {
        const FixedArea a = h.Fixed(id);
        const std::string name = "fixed area " + N(id);
        if (static_cast<std::int64_t>(a.end) != static_cast<std::int64_t>(a.start) + a.size - 1)
            out.push_back(name + ": end " + N(a.end) + " is not start + size - 1");
        if (a.start < kHeaderSize)
            out.push_back(name + ": starts inside the header at " + N(a.start));
        if (a.elemSize != kElem[id])
            out.push_back(name + ": element size " + N(a.elemSize) + ", expected " + N(kElem[id]));
        if (a.inUse < 0 || a.inUse > a.capacity)
            out.push_back(name + ": " + N(a.inUse) + " in use with capacity " + N(a.capacity));
        if (id != kCaseDataArea && static_cast<std::int64_t>(a.capacity) * a.elemSize != a.size)
            out.push_back(name + ": size " + N(a.size) + " does not hold capacity " +
                          N(a.capacity) + " x " + N(a.elemSize));
    }
    const FixedArea pool = h.Fixed(kCaseDataArea);
    const std::int64_t table = h.CaseLocBase();
    const std::int64_t entries = std::max<std::int64_t>(pool.capacity, h.NumVars());
    if (pool.start != h.PoolStart())
        out.push_back("fixed area 0 starts at " + N(pool.start) + ", header 236 is " +
                      N(h.PoolStart()));
    if (table - 9 < pool.start || table + 4 * entries + 2 > pool.end)
        out.push_back("case-location table at header 224 = " + N(table) + " with " + N(entries) +
                      " entries does not fit fixed area 0 (" + N(pool.start) + ".." + N(pool.end) +
                      ")");
}

struct Extent {
    std::int64_t start, end;
    std::string name;
};

void CheckRecordArea(const RecordArea& a, std::int64_t usedEnd, Violations& out) {
    const std::string name = "area " + N(a.id);
    const std::int64_t base =
        static_cast<std::int64_t>(a.indexStart) + 4 * static_cast<std::int64_t>(a.capacity);
    if (a.indexStart < kHeaderSize) out.push_back(name + ": index starts at " + N(a.indexStart));
    if (a.capacity < 0 || a.count < 0 || a.count > a.capacity)
        out.push_back(name + ": " + N(a.count) + " entries with capacity " + N(a.capacity));
    if (a.dataBase != base)
        out.push_back(name + ": data base " + N(a.dataBase) + ", index ends before " + N(base));
    if (static_cast<std::int64_t>(a.end) != static_cast<std::int64_t>(a.dataBase) + a.dataSize - 1)
        out.push_back(name + ": end " + N(a.end) + " is not data base + size - 1");
    if (a.writePos < a.dataBase || a.writePos > a.end)
        out.push_back(name + ": write position " + N(a.writePos) + " outside the data region " +
                      N(a.dataBase) + ".." + N(a.end));
    if (a.liveBytes < 0 || a.liveBytes > static_cast<std::int64_t>(a.writePos) - a.dataBase)
        out.push_back(name + ": live bytes " + N(a.liveBytes) + " exceed the written ones");
    if (a.end > usedEnd) out.push_back(name + ": ends at " + N(a.end) + " past header 1504");
}

void CheckOverlaps(const DataSetHeader& h, Violations& out) {
    std::vector<Extent> ext;
    for (int id = 0; id < 4; ++id) {
        const FixedArea a = h.Fixed(id);
        if (a.size > 0) ext.push_back({a.start, a.end, "fixed area " + N(id)});
    }
    for (int id : kRecordAreaIds) {
        const RecordArea a = h.Record(id);
        if (a.Exists()) ext.push_back({a.indexStart, a.end, "area " + N(id)});
    }
    std::sort(ext.begin(), ext.end(),
              [](const Extent& x, const Extent& y) { return x.start < y.start; });
    for (std::size_t i = 0; i < ext.size(); ++i) {
        if (ext[i].end > h.UsedEnd())
            out.push_back(ext[i].name + " ends at " + N(ext[i].end) +
                          ", past header 1504 = " + N(h.UsedEnd()));
        if (i > 0 && ext[i].start <= ext[i - 1].end)
            out.push_back(ext[i].name + " starting at " + N(ext[i].start) + " overlaps " +
                          ext[i - 1].name + " ending at " + N(ext[i - 1].end));
    }
}

void CheckRecords(DataSetFile& f, const RecordArea& a, Violations& out) {
    const std::string name = "area " + N(a.id);
    std::map<std::int64_t, RecordHead> heads;
    std::int64_t live = 0;
    std::string why;
    if (!WalkRecords(
            f, a,
            [&](const RecordHead& r) {
                heads[r.pos] = r;
                if (r.Live()) live += r.End() - r.pos;
                return true;
            },
            &why)) {
        out.push_back(name + ": record walk fails: " + why);
        return;
    }
    if (live != a.liveBytes)
        out.push_back(name + ": live records hold " + N(live) + " bytes, descriptor says " +
                      N(a.liveBytes));
    std::vector<std::int32_t> index;
    if (!ReadEntries(f, a, 1, a.count, index)) {
        out.push_back(name + ": index cannot be read");
        return;
    }
    std::map<std::int64_t, int> referenced;
    for (std::size_t i = 0; i < index.size(); ++i) {
        const std::int64_t n = static_cast<std::int64_t>(i) + 1;
        if (index[i] == kNoRecord) continue;
        auto it = heads.find(static_cast<std::int64_t>(a.dataBase) + index[i]);
        if (index[i] < 0 || it == heads.end()) {
            out.push_back(name + ": entry " + N(n) + " = " + N(index[i]) + " points at no record");
            continue;
        }
        if (!it->second.Live())
            out.push_back(name + ": entry " + N(n) + " points at a deleted record");
        if (++referenced[it->first] == 2)
            out.push_back(name + ": two entries point at the record at " + N(it->first));
        if (IsPerVariableArea(a.id) && it->second.Live() && it->second.key != n)
            out.push_back(name + ": record of entry " + N(n) + " has key " + N(it->second.key));
    }
    for (const auto& [pos, r] : heads)
        if (r.Live() && !referenced.count(pos))
            out.push_back(name + ": live record at " + N(pos) + " (key " + N(r.key) +
                          ") has no entry");
}

std::vector<std::string> Check(DataSetFile& f, bool caseOrder) {
    Violations out;
    const DataSetHeader& h = f.header;
    const std::int64_t size = StoreFileSize(f);
    if (size < kHeaderSize) {
        out.push_back("file of " + N(size) + " bytes has no whole header");
        return out;
    }
    if (!UsedEndValid(f)) {
        out.push_back("header 1504 = " + N(h.UsedEnd()) + " lies outside the file of " + N(size) +
                      " bytes");
        return out;
    }
    CheckMirrorsAndIds(h, out);
    CheckFixedAreas(h, out);
    CheckOverlaps(h, out);
    if (out.empty()) CheckCasePool(f, out, caseOrder);
    for (int id : kRecordAreaIds) {
        const RecordArea a = h.Record(id);
        if (!a.Exists()) continue;
        const std::size_t before = out.size();
        CheckRecordArea(a, h.UsedEnd(), out);
        if (out.size() == before) CheckRecords(f, a, out);
    }
    return out;
}

}  // namespace

std::vector<std::string> CheckInvariants(DataSetFile& f) {
    return Check(f, true);
}

std::vector<std::string> CheckLayoutInvariants(DataSetFile& f) {
    return Check(f, false);
}

}  // namespace tb
