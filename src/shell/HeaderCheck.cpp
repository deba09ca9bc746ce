/*
 * Tests the positions and counts of a data set header against each other and against the file
 * size, and describes the first inconsistency in words. HeaderProblem runs the stages from general
 * to particular: the end of the used data, the counts, the single areas, then the relations
 * between areas. The later stages build on bounds set by the earlier ones, so their order matters.
 * An empty string from a helper means that its stage passed.
 */
#include "shell/HeaderCheck.h"

#include <algorithm>

namespace tb {

namespace {

using I64 = std::int64_t;

std::string N(I64 v) {
    return std::to_string(v);
}

std::string CheckCounts(const DataSetHeader& h) {
    if (h.NumCases() < 0) return "negative number of cases " + N(h.NumCases());
    if (h.CaseCapacity() < 1) return "case capacity " + N(h.CaseCapacity());
    if (h.FreeSlots() < 0) return "negative number of free case slots " + N(h.FreeSlots());
    // The sum is taken in 64 bits so that two large counts cannot wrap round and slip under the
    // limit. With a capacity of 100, 90 cases and 10 free slots pass, 90 and 11 do not.
    if (I64(h.NumCases()) + h.FreeSlots() > h.CaseCapacity())
        return N(h.NumCases()) + " cases and " + N(h.FreeSlots()) +
               " free slots exceed the case capacity " + N(h.CaseCapacity());
    if (h.NumVars() < 0) return "negative number of variables " + N(h.NumVars());
    return {};
}

// The id also indexes kElem, so it must be 0 to 3.
std::string CheckFixedArea(const DataSetHeader& h, int id, I64 usedEnd) {
    static constexpr std::int32_t kElem[4] = {4, 10, 10, 76};
    const FixedArea a = h.Fixed(id);
    const std::string name = "fixed area " + N(id);
    if (a.id != id) return name + " carries id " + N(a.id);
    if (a.elemSize != kElem[id]) return name + " has element size " + N(a.elemSize);
    // The end is the offset of the last byte, not one past it: an area starting at 5000 with size
    // 200 must end at 5199.
    if (a.start < kHeaderSize || a.size < 0 || I64(a.end) != I64(a.start) + a.size - 1 ||
        a.end > usedEnd)
        return name + " lies outside the file";
    // The elements may leave spare bytes but not exceed the area: 760 bytes in area 3 hold at most
    // 10 elements of 76.
    if (a.capacity < 0 || a.inUse < 0 || a.inUse > a.capacity ||
        I64(a.capacity) * a.elemSize > a.size)
        return name + " holds " + N(a.inUse) + " of " + N(a.capacity) + " elements";
    return {};
}

// Such an area is an index of 4 bytes an entry with its data directly behind. An index at 5000
// with capacity 50 puts the data at 5200, and 300 bytes of data then end at 5499. An area that
// does not exist passes once its id is right.
std::string CheckRecordArea(const DataSetHeader& h, int id, I64 usedEnd) {
    const RecordArea a = h.Record(id);
    const std::string name = "area " + N(id);
    if (a.id != id) return "the descriptor of " + name + " carries id " + N(a.id);
    if (!a.Exists()) return {};
    if (a.indexStart < kHeaderSize || a.capacity < 0 || a.dataSize < 0 ||
        I64(a.dataBase) != I64(a.indexStart) + 4 * I64(a.capacity) ||
        I64(a.end) != I64(a.dataBase) + a.dataSize - 1 || a.end > usedEnd)
        return name + " lies outside the file";
    if (a.count < 0 || a.count > a.capacity) return name + " counts " + N(a.count) + " entries";
    // The write position may stand one past the last byte, which is where it is when the data is
    // full.
    if (a.writePos < a.dataBase || I64(a.writePos) > I64(a.end) + 1)
        return name + " has its write position outside its data";
    return {};
}

std::string CheckVariableTables(const DataSetHeader& h) {
    const FixedArea names = h.Fixed(1), labels = h.Fixed(2), descriptors = h.Fixed(3);
    if (h.NamesStart() != names.start || h.DescriptorsStart() != descriptors.start ||
        h.LabelPoolStart() != labels.start)
        return "the area positions disagree";
    if (h.NumVars() > names.capacity || h.NumVars() > descriptors.capacity)
        return N(h.NumVars()) + " variables do not fit their tables";
    const FixedArea pool = h.Fixed(0);
    const I64 table = h.CaseLocBase();
    // The table must have room for the larger of the two counts, at 4 bytes an entry.
    const I64 entries = std::max<I64>(pool.capacity, h.NumVars());
    if (h.PoolStart() != pool.start || table - 9 < pool.start || table + 4 * entries + 2 > pool.end)
        return "the case-location table lies outside the case data";
    if (h.FillMark() < pool.start || h.FillMark() > table - 5)
        return "the case-data pool is overfull";
    // The two case-order tables (4 bytes a case each) lie in the used pool: this bounds every
    // buffer sized by the case capacity before one is made.
    const I64 halfCapacity = (I64(h.CaseCapacity()) + 1) / 2;
    // The capacity is rounded up to an even number before the two tables are sized: 101 cases give
    // a half of 51, and 16 * 51 = 816 bytes is two tables of 102 entries.
    if (16 * halfCapacity > I64(h.FillMark()) - pool.start)
        return "the case capacity " + N(h.CaseCapacity()) + " does not fit the file";
    return {};
}

}  // namespace

// The used end is a last-byte offset too, so in a file of 10000 bytes it can be at most 9999.
std::string HeaderProblem(const DataSetHeader& h, std::int64_t fileSize) {
    if (fileSize < kHeaderSize) return "the file is shorter than its header";
    const I64 usedEnd = h.UsedEnd();
    if (usedEnd < kHeaderSize || usedEnd >= fileSize)
        return "the end of its data lies outside the file";
    if (std::string p = CheckCounts(h); !p.empty()) return p;
    for (int id = 0; id < 4; ++id)
        if (std::string p = CheckFixedArea(h, id, usedEnd); !p.empty()) return p;
    for (int id : kRecordAreaIds)
        if (std::string p = CheckRecordArea(h, id, usedEnd); !p.empty()) return p;
    return CheckVariableTables(h);
}

}  // namespace tb
