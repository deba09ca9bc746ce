#include "datastore/CaseWriters.h"

#include <cmath>
#include <string>
#include <vector>

#include "datastore/CaseCodec.h"
#include "datastore/CaseLoc.h"
#include "datastore/OpenText.h"
#include "datastore/ValueRuns.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

bool IsText(const VarInfo& info) {
    return IsValidKind(info.kind) && IsTextKind(info.Kind());
}

// Slots first ... last cut to the capacity: false when the run is refused, n = 0 when empty.
bool CutRun(const ValueColumn& col, std::int32_t first, std::int32_t& last, std::int64_t& n) {
    if (first < 1) return false;
    last = static_cast<std::int32_t>(std::min<std::int64_t>(last, col.capacity));
    n = std::max<std::int64_t>(0, static_cast<std::int64_t>(last) - first + 1);
    return true;
}

template <class T>
int PutNumericRun(DataSetFile& f, const VarInfo& info, std::span<const T> values,
                  std::int32_t first, std::int32_t last) {
    const ValueCodec codec(f.header, info);
    if (info.kind == static_cast<int>(StorageKind::NoValues)) return 0;
    ValueColumn col;
    std::int64_t n = 0;
    if (!codec.Encodes() || !LocateColumn(f, info, col) || !CutRun(col, first, last, n) ||
        values.size() < static_cast<std::size_t>(n))
        return -1;
    if (n == 0) return 0;
    const bool ok = WriteSlots(f, col, codec, first, last, [&](std::int64_t s) {
        return static_cast<double>(values[static_cast<std::size_t>(s - first)]);
    });
    return ok ? 0 : -1;
}

// The text a slot gets: up to the NUL, the width or the end of the bytes, padded with spaces.
void FillField(std::uint8_t* field, std::int32_t width, const char* text, std::size_t avail) {
    std::size_t len = 0;
    const std::size_t most = std::min<std::size_t>(avail, static_cast<std::size_t>(width));
    while (len < most && text[len] != '\0') ++len;
    std::copy(text, text + len, field);
    std::fill(field + len, field + width, static_cast<std::uint8_t>(' '));
}

// Where the text of slot first + k starts in `texts`, for every k; false when one lies
// outside.
bool TextStarts(std::span<const char> texts, std::span<const float> offsets, std::int64_t n,
                std::int32_t width, std::vector<std::size_t>& starts) {
    if (!offsets.empty() && offsets.size() < static_cast<std::size_t>(n)) return false;
    starts.resize(static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k < n; ++k) {
        double at = static_cast<double>(k) * (width + 1);
        if (!offsets.empty()) at = offsets[static_cast<std::size_t>(k)];
        if (!(at >= 0 && at <= static_cast<double>(texts.size())) || std::floor(at) != at)
            return false;
        starts[static_cast<std::size_t>(k)] = static_cast<std::size_t>(at);
    }
    return true;
}

}  // namespace

int PutCaseValue(DataSetFile& f, const VarInfo& info, std::int32_t p, double value) {
    if (info.kind == static_cast<int>(StorageKind::Int16)) {
        ReportMessage(kObsoleteWriteMessage);
        return 0;
    }
    const ValueCodec codec(f.header, info);
    ValueColumn col;
    if (!codec.Encodes() || !LocateColumn(f, info, col) || p < 1 || p > col.capacity) return 0;
    return WriteSlots(f, col, codec, p, p, [&](std::int64_t) { return value; }) ? 1 : 0;
}

int PutCaseValue(DataSetFile& f, const VarRecord& record, std::int32_t p, double value) {
    VarInfo info;
    VarInfoFromRecord(record, info);
    return PutCaseValue(f, info, p, value);
}

int PutCaseText(DataSetFile& f, const VarInfo& info, std::int32_t p, std::string_view text) {
    if (info.kind == static_cast<int>(StorageKind::OpenText)) return PutOpenText(f, info, p, text);
    ValueColumn col;
    if (!IsText(info) || !LocateColumn(f, info, col) || p < 1 || p > col.capacity) return 0;
    std::vector<std::uint8_t> field(static_cast<std::size_t>(col.stride));
    FillField(field.data(), col.width, text.data(), text.size());
    return StoreWrite(f, col.SlotOffset(p), field.data(), field.size()) ? 1 : 0;
}

int PutCaseFloats(DataSetFile& f, const VarInfo& info, std::span<const float> values,
                  std::int32_t first, std::int32_t last) {
    return PutNumericRun(f, info, values, first, last);
}

int PutDoubleCases(DataSetFile& f, const VarInfo& info, std::span<const double> values,
                   std::int32_t first, std::int32_t last) {
    return PutNumericRun(f, info, values, first, last);
}

int PutAlphaCases(DataSetFile& f, const VarInfo& info, std::span<const char> texts,
                  std::span<const float> offsets, std::int32_t first, std::int32_t last) {
    ValueColumn col;
    std::int64_t n = 0;
    std::vector<std::size_t> starts;
    if (!IsText(info) || !LocateColumn(f, info, col) || !CutRun(col, first, last, n) ||
        !TextStarts(texts, offsets, n, col.width, starts))
        return -1;
    const std::int64_t perChunk = std::max<std::int64_t>(1, kWriteChunkBytes / col.stride);
    std::vector<std::uint8_t> buf;
    for (std::int64_t k0 = 0; k0 < n; k0 += perChunk) {
        const std::int64_t k1 = std::min(n, k0 + perChunk);
        buf.resize(static_cast<std::size_t>((k1 - k0) * col.stride));
        for (std::int64_t k = k0; k < k1; ++k) {
            const std::size_t at = starts[static_cast<std::size_t>(k)];
            FillField(buf.data() + (k - k0) * col.stride, col.width, texts.data() + at,
                      texts.size() - at);
        }
        if (!StoreWrite(f, col.SlotOffset(first + k0), buf.data(), buf.size())) return -1;
    }
    return 0;
}

}  // namespace tb
