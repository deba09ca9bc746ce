#include "datastore/RecordWalk.h"

#include <algorithm>
#include <vector>

#include "datastore/StoreIo.h"

namespace tb {

namespace {
constexpr std::int64_t kWindow = 64 * 1024;

// Reads record heads through a window so that a walk over small records costs few reads.
class HeadReader {
public:
    HeadReader(DataSetFile& f, std::int64_t limit) : f_(f), limit_(limit) {}
    bool Read(std::int64_t pos, std::int32_t& key, std::int32_t& length) {
        if (pos < start_ || pos + 8 > start_ + static_cast<std::int64_t>(buf_.size())) {
            const std::int64_t n = std::min(kWindow, limit_ - pos);
            if (n < 8) return false;
            buf_.resize(static_cast<std::size_t>(n));
            if (!StoreRead(f_, pos, buf_.data(), buf_.size())) return false;
            start_ = pos;
        }
        const std::uint8_t* p = buf_.data() + (pos - start_);
        key = le::I32(p);
        length = le::I32(p + 4);
        return true;
    }

private:
    DataSetFile& f_;
    std::int64_t limit_;
    std::int64_t start_ = 0;
    std::vector<std::uint8_t> buf_;
};
}  // namespace

bool WalkRecords(DataSetFile& f, const RecordArea& a,
                 const std::function<bool(const RecordHead&)>& visit, std::string* why) {
    HeadReader reader(f, a.writePos);
    for (std::int64_t pos = a.dataBase; pos < a.writePos;) {
        RecordHead h;
        h.pos = pos;
        if (!reader.Read(pos, h.key, h.length)) {
            if (why)
                *why = "record head at " + std::to_string(pos) + " runs past the write position " +
                       std::to_string(a.writePos) + " or cannot be read";
            return false;
        }
        if (h.length < 0 || h.End() > a.writePos) {
            if (why)
                *why = "record at " + std::to_string(pos) + " has length " +
                       std::to_string(h.length) + ", past the write position " +
                       std::to_string(a.writePos);
            return false;
        }
        if (!visit(h)) return false;
        pos = h.End();
    }
    return true;
}

}  // namespace tb
