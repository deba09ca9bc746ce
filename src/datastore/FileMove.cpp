/*
 * Moves and clears byte ranges of an open data-set file through a bounded buffer. The two moving
 * functions choose their direction so that overlapping source bytes are read before they are
 * overwritten. They stop at the first failed read or write, and chunks already moved stay moved.
 */
#include "datastore/FileMove.h"

#include <algorithm>
#include <vector>

#include "datastore/StoreIo.h"

namespace tb {

bool MoveFileBytes(DataSetFile& f, std::int64_t from, std::int64_t to, std::int64_t n,
                   std::size_t chunk) {
    if (n <= 0 || from == to) return true;
    // A chunk of 0 would give an empty buffer and a loop that never advances.
    if (from < 0 || to < 0 || chunk == 0) return false;
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(std::min<std::int64_t>(n, chunk)));
    const auto step = static_cast<std::int64_t>(buf.size());
    if (to > from) {
        for (std::int64_t done = 0; done < n;) {
            const std::int64_t k = std::min(step, n - done);
            // Chunks run from the tail: with n = 10 and step 4 the offsets are 6, 2 and 0, the
            // last one covering 2 bytes.
            const std::int64_t off = n - done - k;
            if (!StoreRead(f, from + off, buf.data(), static_cast<std::size_t>(k)) ||
                !StoreWrite(f, to + off, buf.data(), static_cast<std::size_t>(k)))
                return false;
            done += k;
        }
    } else {
        for (std::int64_t off = 0; off < n;) {
            const std::int64_t k = std::min(step, n - off);
            if (!StoreRead(f, from + off, buf.data(), static_cast<std::size_t>(k)) ||
                !StoreWrite(f, to + off, buf.data(), static_cast<std::size_t>(k)))
                return false;
            off += k;
        }
    }
    return true;
}

bool ReserveZeros(DataSetFile& f, std::int64_t offset, std::int64_t n) {
    if (n <= 0) return true;
    std::vector<std::uint8_t> zeros(
        static_cast<std::size_t>(std::min<std::int64_t>(n, kMoveChunk)));
    for (std::int64_t done = 0; done < n;) {
        const std::int64_t k =
            std::min<std::int64_t>(static_cast<std::int64_t>(zeros.size()), n - done);
        if (!f.file.WriteAt(offset + done, zeros.data(), static_cast<std::size_t>(k))) return false;
        done += k;
    }
    return true;
}

// Moving up overwrites the slot at last + 1, moving down the one at first - 1, so that slot must
// be free. The slot vacated at the other end keeps its old bytes.
bool ShiftElements(DataSetFile& f, std::int64_t base, int size, std::int64_t first,
                   std::int64_t last, int dir, const std::function<void(std::uint8_t*)>& adjust) {
    if (last < first) return true;
    if (size <= 0 || first < 1 || (dir != 1 && dir != -1)) return false;
    // 76-byte elements go 3449 at a time; an element larger than kMoveChunk still moves, one per
    // pass.
    const std::int64_t perChunk = std::max<std::int64_t>(1, kMoveChunk / size);
    std::vector<std::uint8_t> buf;
    const std::int64_t total = last - first + 1;
    for (std::int64_t done = 0; done < total;) {
        const std::int64_t k = std::min(perChunk, total - done);
        // Moving up, take the highest elements first so nothing is overwritten unread.
        const std::int64_t lo = dir > 0 ? last - done - k + 1 : first + done;
        // With elements 3 to 10 and four per chunk, moving up takes 7 to 10 and then 3 to 6;
        // moving down reverses that.
        const std::int64_t from = base + (lo - 1) * size;
        buf.resize(static_cast<std::size_t>(k * size));
        if (!StoreRead(f, from, buf.data(), buf.size())) return false;
        if (adjust)
            for (std::int64_t i = 0; i < k; ++i) adjust(buf.data() + i * size);
        if (!StoreWrite(f, from + dir * static_cast<std::int64_t>(size), buf.data(), buf.size()))
            return false;
        done += k;
    }
    return true;
}

}  // namespace tb
