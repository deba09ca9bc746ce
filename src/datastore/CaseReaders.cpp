#include "datastore/CaseReaders.h"

#include <algorithm>
#include <vector>

#include "datastore/CaseCodec.h"
#include "datastore/CaseOrder.h"
#include "datastore/OpenText.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

bool IsText(const VarInfo& info) {
    return IsValidKind(info.kind) && IsTextKind(info.Kind());
}

template <class T>
int ReadNumericRun(DataSetFile& f, const VarInfo& info, std::int32_t first, std::int32_t last,
                   std::span<T> out, bool physical, std::span<const float> order,
                   const char* textKindMessage) {
    const std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
    if (n < 1 || out.size() < static_cast<std::size_t>(n)) return 0;
    const T missing = static_cast<T>(kMissingD);
    const auto values = out.first(static_cast<std::size_t>(n));
    std::fill(values.begin(), values.end(), missing);
    if (!IsValidKind(info.kind) || IsText(info)) {
        if (textKindMessage) ReportMessage(textKindMessage);
        return 0;
    }
    if (info.Kind() == StorageKind::NoValues)
        return first >= 1 && last <= f.header.CaseCapacity() ? 1 : 0;
    ValueColumn col;
    std::vector<SlotRequest> req;
    if (!LocateColumn(f, info, col) || CaseSlots(f, col, first, last, physical, order, req) != 1)
        return 0;
    const ValueCodec codec(f.header, info);
    const bool read =
        GatherSlots(f, col, req, [&](std::int32_t k, const std::uint8_t* p, std::int32_t slot) {
            values[k] = static_cast<T>(codec.Decode(p, slot));
        });
    if (read) return 1;
    std::fill(values.begin(), values.end(), missing);
    ReportMessage(kCaseDataDamagedMessage);
    return 0;
}

// Copies one stored text into its output place.
void PutText(char* to, const std::uint8_t* from, std::int32_t width, bool separate) {
    std::int32_t len = width;
    if (separate) {
        while (len > 0 && from[len - 1] == ' ') --len;
        std::fill(to + len, to + width + 1, '\0');
    }
    std::copy(from, from + len, to);
}

}  // namespace

int GetCaseFloats(DataSetFile& f, const VarInfo& info, std::int32_t first, std::int32_t last,
                  std::span<float> out, bool physical, std::span<const float> order) {
    return ReadNumericRun(f, info, first, last, out, physical, order, nullptr);
}

int GetCase(DataSetFile& f, const VarInfo& info, std::int32_t first, std::int32_t last,
            std::span<double> out, bool physical, std::span<const float> order) {
    return ReadNumericRun(f, info, first, last, out, physical, order, kGetCaseKindMessage);
}

int GetAlphaCase(DataSetFile& f, const VarInfo& info, std::int32_t first, std::int32_t last,
                 std::span<char> out, bool separate, bool physical, std::span<const float> order) {
    if (!IsText(info)) {
        ReportMessage(kGetAlphaKindMessage);
        return 0;
    }
    const std::int32_t width = info.width;
    const std::int64_t step = separate ? static_cast<std::int64_t>(width) + 1 : width;
    const std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
    if (width < 1 || n < 1 || static_cast<std::int64_t>(out.size()) / step < n) return 0;
    const auto blank = [&] {
        std::fill(out.begin(), out.begin() + n * step, separate ? '\0' : ' ');
    };
    blank();
    ValueColumn col;
    std::vector<SlotRequest> req;
    if (!LocateColumn(f, info, col) || CaseSlots(f, col, first, last, physical, order, req) != 1)
        return 0;
    const bool read =
        GatherSlots(f, col, req, [&](std::int32_t k, const std::uint8_t* p, std::int32_t) {
            PutText(out.data() + k * step, p, width, separate);
        });
    if (read) return 1;
    blank();
    ReportMessage(kCaseDataDamagedMessage);
    return 0;
}

int GetCaseValue(DataSetFile& f, const VarInfo& info, std::int32_t p, double& out) {
    out = kMissingD;
    if (info.kind == static_cast<int>(StorageKind::Int16)) {
        ReportMessage(kObsoleteReadMessage);
        return 0;
    }
    if (info.kind < 0 || info.kind > 4) return 0;
    ValueColumn col;
    if (!LocateColumn(f, info, col) || p < 1 || p > col.capacity) return 0;
    std::uint8_t raw[8] = {};
    if (!StoreRead(f, col.SlotOffset(p), raw, col.Nibbles() ? 1 : col.stride)) {
        ReportMessage(kCaseDataDamagedMessage);
        return 0;
    }
    out = ValueCodec(f.header, info).Decode(raw, p);
    return 1;
}

int GetCaseText(DataSetFile& f, const VarInfo& info, std::int32_t p, std::string& out) {
    out.clear();
    if (info.kind == static_cast<int>(StorageKind::OpenText)) return GetOpenText(f, info, p, out);
    if (!IsText(info)) return 0;
    ValueColumn col;
    if (!LocateColumn(f, info, col) || p < 1 || p > col.capacity) return 0;
    std::string text(static_cast<std::size_t>(col.stride), ' ');
    if (!StoreRead(f, col.SlotOffset(p), text.data(), text.size())) {
        ReportMessage(kCaseDataDamagedMessage);
        return 0;
    }
    out = std::move(text);
    return 1;
}

}  // namespace tb
