#include "datastore/FileRebuild.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "datastore/CasePool.h"
#include "datastore/RebuildPlan.h"
#include "datastore/StoreIo.h"
#include "platform/Reporter.h"
#include "platform/TempFiles.h"

namespace tb {

namespace {

constexpr std::size_t kChunk = 256 * 1024;
constexpr std::int32_t kProgressEvery = 25;

enum class Outcome { Done, Failed, Cancelled };

// Streams the new file from the old one through one bounded buffer.
class RebuildWriter {
public:
    RebuildWriter(DataSetFile& from, DataSetFile& to) : from_(from), to_(to), buf_(kChunk) {}

    bool Copy(std::int64_t src, std::int64_t dst, std::int64_t n) {
        for (std::int64_t done = 0; done < n;) {
            const auto k = static_cast<std::size_t>(std::min<std::int64_t>(kChunk, n - done));
            if (!StoreRead(from_, src + done, buf_.data(), k) ||
                !StoreWrite(to_, dst + done, buf_.data(), k))
                return false;
            done += static_cast<std::int64_t>(k);
        }
        return true;
    }
    bool Put(std::int64_t at, const void* bytes, std::size_t n) {
        return StoreWrite(to_, at, bytes, n);
    }
    // n bytes of `unit` repeated, from `at`.
    bool Repeat(std::int64_t at, const std::uint8_t* unit, int unitSize, std::int64_t n) {
        const std::int64_t most = kChunk / unitSize * unitSize;
        const auto whole = static_cast<std::size_t>(
            std::min<std::int64_t>(most, (n + unitSize - 1) / unitSize * unitSize));
        for (std::size_t i = 0; i < whole; i += unitSize) std::copy_n(unit, unitSize, &buf_[i]);
        for (std::int64_t done = 0; done < n;) {
            const auto k = static_cast<std::size_t>(std::min<std::int64_t>(whole, n - done));
            if (!StoreWrite(to_, at + done, buf_.data(), k)) return false;
            done += static_cast<std::int64_t>(k);
        }
        return true;
    }
    // The f32 numbers first ... last, from `at`.
    bool Counting(std::int64_t at, std::int64_t first, std::int64_t last) {
        const std::int64_t per = kChunk / 4;
        for (std::int64_t k = first; k <= last; k += per) {
            const std::int64_t n = std::min(per, last - k + 1);
            for (std::int64_t i = 0; i < n; ++i)
                le::PutF32(&buf_[4 * i], static_cast<float>(k + i));
            if (!StoreWrite(to_, at + 4 * (k - first), buf_.data(),
                            static_cast<std::size_t>(4 * n)))
                return false;
        }
        return true;
    }

private:
    DataSetFile& from_;
    DataSetFile& to_;
    std::vector<std::uint8_t> buf_;
};

// One missing value of a kind into unit; its size, or 0 for a kind that stores nothing.
int MissingUnit(const DataSetHeader& h, StorageKind kind, std::uint8_t* unit) {
    switch (kind) {
        case StorageKind::Code4:
        case StorageKind::Code8:
            unit[0] = 0;
            return 1;
        case StorageKind::Int16:
            le::PutI16(unit, h.I16(20));
            return 2;
        case StorageKind::Float32:
            le::PutU32(unit, kMissingF32Bits);
            return 4;
        case StorageKind::Float64:
            le::PutU64(unit, kMissingF64Bits);
            return 8;
        case StorageKind::OpenText:
            le::PutI32(unit, h.NoValueCode());
            return 4;
        case StorageKind::MultiResponse:
        case StorageKind::DateText:
        case StorageKind::FixedText:
            unit[0] = ' ';
            return 1;
        case StorageKind::NoValues:
            return 0;
    }
    return 0;
}

// A case-order table: the old C entries (or 1 ... C for a file without cases), then C + 1 ...
// C', each new slot being its own case.
bool WriteTable(RebuildWriter& w, const RebuildPlan& plan, const RebuildBlock& b) {
    if (plan.identityOrder) return w.Counting(b.newL, 1, plan.newC);
    return w.Copy(b.oldFirst, b.newL, 4 * plan.oldC) &&
           w.Counting(b.newL + 4 * plan.oldC, plan.oldC + 1, plan.newC);
}

// A variable's old values, then missing values in the new slots when asked (and in every slot
// of a variable whose old block could not be found).
bool WriteValues(RebuildWriter& w, DataSetFile& from, const RebuildPlan& plan,
                 const RebuildBlock& b, bool fill) {
    const std::int64_t at = b.newL + 1;
    std::int64_t kept = 0;
    if (b.oldFirst != 0) {
        if (!w.Copy(b.oldFirst, at, b.oldBytes)) return false;
        kept = b.oldBytes;
        if (!fill) return true;
        if (b.kind == StorageKind::Code4 && plan.oldC % 2 == 1) {
            // The low half of the last byte becomes slot C + 1: code 0, missing.
            std::uint8_t last = 0;
            if (!StoreRead(from, b.oldFirst + kept - 1, &last, 1)) return false;
            last &= 0xF0;
            if (!w.Put(at + kept - 1, &last, 1)) return false;
        }
    }
    std::uint8_t unit[8];
    const int unitSize = MissingUnit(plan.header, b.kind, unit);
    if (unitSize == 0) return true;
    return w.Repeat(at + kept, unit, unitSize, ColumnBytes(b.kind, plan.newC, b.width) - kept);
}

// Case-location entries -1 ... number of variables name the new blocks; the rest of the table
// is kept as it was.
bool WriteLocationTable(RebuildWriter& w, DataSetFile& from, const RebuildPlan& plan) {
    std::vector<std::uint8_t> table(static_cast<std::size_t>(plan.poolEnd - plan.tableFrom + 1));
    if (!StoreRead(from, plan.tableFrom, table.data(), table.size())) return false;
    for (const RebuildBlock& b : plan.blocks)
        le::PutI32(&table[4 * static_cast<std::size_t>(b.v + 1)],
                   static_cast<std::int32_t>(b.newL));
    return w.Put(plan.tableFrom + plan.growth, table.data(), table.size());
}

Outcome WriteRebuild(DataSetFile& from, DataSetFile& to, const RebuildPlan& plan, bool fill,
                     ProgressSink* progress) {
    RebuildWriter w(from, to);
    const std::int64_t poolStart = plan.header.PoolStart();
    if (!w.Copy(kHeaderSize, kHeaderSize, poolStart - kHeaderSize)) return Outcome::Failed;
    if (progress) progress->Start(from.header.NumVars(), {});
    for (const RebuildBlock& b : plan.blocks) {
        if (b.v < 1) {
            if (!WriteTable(w, plan, b)) return Outcome::Failed;
            continue;
        }
        if (progress && (b.v - 1) % kProgressEvery == 0 && progress->Step(b.v) == 1)
            return Outcome::Cancelled;
        if (!WriteValues(w, from, plan, b, fill)) return Outcome::Failed;
    }
    const std::int64_t newEnd = plan.header.UsedEnd();
    if (!WriteLocationTable(w, from, plan) ||
        !w.Copy(plan.poolEnd + 1, plan.poolEnd + 1 + plan.growth, plan.usedEnd - plan.poolEnd) ||
        !StoreWriteI32(to, newEnd, kEndMarkerNew) || to.WriteHeader() != 0)
        return Outcome::Failed;
    if (!to.file.Sync()) {
        to.damaged = 1;  // a write the system could not complete
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Removes the new file unless the data set has taken it over.
struct TempGuard {
    std::filesystem::path path;
    ~TempGuard() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove(path, ec);
    }
};

// The data set takes over the new file; the old working file is closed and deleted (a file
// that is not a working copy is only closed).
void Adopt(DataSetFile& f, DataSetFile& out, TempGuard& guard, const DataSetHeader& header) {
    const std::filesystem::path old = f.workFileName.empty() ? f.file.Path() : f.workFileName;
    const bool ownsOld = f.workingCopy != 0;
    f.file = std::move(out.file);
    f.workFileName = guard.path;
    f.header = header;
    f.workingCopy = 1;
    guard.path.clear();
    std::error_code ec;
    if (ownsOld && !old.empty()) std::filesystem::remove(old, ec);
}

std::string Rebuild(DataSetFile& f, std::int64_t newC, std::int32_t slackPerCase, bool fill,
                    ProgressSink* progress, bool& cancelled) {
    RebuildPlan plan;
    if (std::string why = PlanRebuild(f, newC, slackPerCase, plan); !why.empty()) return why;
    TempFile temp = MakeTempFile("tb4");
    if (temp.path.empty()) return "no temporary file could be made: " + temp.error;
    TempGuard guard{temp.path};
    DataSetFile out;
    out.file = std::move(temp.file);
    out.header = plan.header;
    switch (WriteRebuild(f, out, plan, fill, progress)) {
        case Outcome::Done:
            Adopt(f, out, guard, plan.header);
            return "";
        case Outcome::Cancelled:
            cancelled = true;
            return "";
        case Outcome::Failed:
            break;
    }
    return out.damaged ? out.file.LastErrorText() : std::string("the file may be damaged");
}

}  // namespace

std::int64_t ResizedCapacity(std::int64_t capacity, std::int64_t extra) {
    std::int64_t grown = capacity + std::max<std::int64_t>(extra, kMinExtraCases);
    return grown + (grown % 2);
}

int ResizeDataFile(DataSetFile& f, std::int32_t extraCases, std::int32_t slackPerCase, int fill,
                   ProgressSink* progress) {
    BusyScope busy;
    bool cancelled = false;
    std::string why;
    try {
        why = Rebuild(f, ResizedCapacity(f.header.CaseCapacity(), extraCases), slackPerCase,
                      fill != 0, progress, cancelled);
    } catch (const std::bad_alloc&) {
        why = "out of memory";
    }
    if (why.empty()) return cancelled ? 0 : 1;
    // Appended, not joined with +: GCC 12 at -O2 reports a false overrun for the + form.
    ReportMessage(std::string(kResizeFailedMessage)
                      .append(" (")
                      .append(why)
                      .append("). ")
                      .append(kResizeUnchangedMessage));
    return 0;
}

}  // namespace tb
