#include "datastore/StoreIo.h"

namespace tb {

bool StoreRead(DataSetFile& f, std::int64_t offset, void* buf, std::size_t n) {
    return n == 0 || f.file.ReadAt(offset, buf, n);
}

bool StoreWrite(DataSetFile& f, std::int64_t offset, const void* buf, std::size_t n) {
    if (n == 0) return true;
    if (offset >= 0 && f.file.WriteAt(offset, buf, n)) return true;
    f.damaged = 1;
    return false;
}

bool StoreReadI32(DataSetFile& f, std::int64_t offset, std::int32_t& value) {
    std::uint8_t b[4];
    if (!StoreRead(f, offset, b, 4)) return false;
    value = le::I32(b);
    return true;
}

bool StoreWriteI32(DataSetFile& f, std::int64_t offset, std::int32_t value) {
    std::uint8_t b[4];
    le::PutI32(b, value);
    return StoreWrite(f, offset, b, 4);
}

std::int64_t StoreFileSize(DataSetFile& f) {
    return f.file.Size();
}

bool UsedEndValid(DataSetFile& f) {
    const std::int64_t end = f.header.UsedEnd();
    return end >= kHeaderSize && end <= kMaxFilePos && end < StoreFileSize(f);
}

bool RecordAreaValid(DataSetFile& f, const RecordArea& a) {
    if (!a.Exists() || !UsedEndValid(f)) return false;
    const std::int64_t indexStart = a.indexStart, capacity = a.capacity;
    const std::int64_t dataBase = a.dataBase, end = a.end, writePos = a.writePos;
    return indexStart >= kHeaderSize && capacity >= 0 && a.count >= 0 && a.count <= capacity &&
           dataBase == indexStart + 4 * capacity && a.dataSize >= 0 &&
           end == dataBase + a.dataSize - 1 && writePos >= dataBase && writePos <= end + 1 &&
           a.liveBytes >= 0 && a.liveBytes <= writePos - dataBase && end <= f.header.UsedEnd();
}

bool FixedAreaValid(DataSetFile& f, const FixedArea& a) {
    if (!UsedEndValid(f)) return false;
    const std::int64_t start = a.start, size = a.size, end = a.end;
    return start >= kHeaderSize && size >= 0 && end == start + size - 1 && a.elemSize > 0 &&
           a.capacity >= 0 && a.inUse >= 0 && a.inUse <= a.capacity &&
           static_cast<std::int64_t>(a.capacity) * a.elemSize <= size && end <= f.header.UsedEnd();
}

}  // namespace tb
