#include "datastore/CaseColumns.h"

#include <algorithm>

#include "datastore/CaseCodec.h"
#include "datastore/CaseLoc.h"
#include "datastore/CaseOrder.h"
#include "datastore/MissingCategories.h"
#include "datastore/ValueBlocks.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

// Values of one ReadLiveValueBlock call (packed from value number 1) into out.
void DecodeBlockBuffer(const DataSetFile& f, const ValueCodec& codec, std::int64_t stride, int n,
                       float* out) {
    const std::uint8_t* buf = f.blockBuffer.data();
    const bool nibbles = codec.Kind() == StorageKind::Code4;
    for (int k = 0; k < n; ++k) {
        const std::uint8_t* p = nibbles ? buf + k / 2 : buf + k * stride;
        out[k] = static_cast<float>(codec.Decode(p, k + 1));
    }
}

}  // namespace

bool LoadLiveColumn(DataSetFile& f, const VarInfo& info, std::span<float> out,
                    std::int32_t& position) {
    if (!LoadsNumbers(info)) {
        std::fill(out.begin(), out.end(), kMissing);
        return true;
    }
    const ValueCodec codec(f.header, info);
    const std::int64_t stride = ValueStride(info.Kind(), info.width);
    const auto count = static_cast<std::int64_t>(out.size());
    for (std::int64_t got = 0; got < count;) {
        const int r =
            ReadLiveValueBlock(f, info, 1, static_cast<std::int32_t>(count - got), position);
        if (r <= 0) {
            if (r == 0) ReportMessage(kCaseDataDamagedMessage);
            std::fill(out.begin(), out.end(), kMissing);
            return false;
        }
        DecodeBlockBuffer(f, codec, stride, r, out.data() + got);
        got += r;
    }
    ApplyMissingCategories(f, info, out);
    return true;
}

bool BlockRequests(DataSetFile& f, std::span<const float> order, std::vector<SlotRequest>& req) {
    const std::int64_t capacity = f.header.CaseCapacity();
    req.resize(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::int32_t slot = SlotFromEntry(order[k], capacity);
        if (slot == 0) {
            ReportMessage(kCaseDataDamagedMessage);
            return false;
        }
        req[k] = {slot, static_cast<std::int32_t>(k)};
    }
    SortBySlot(req);
    return true;
}

bool LoadGatheredColumn(DataSetFile& f, const VarInfo& info, const std::vector<SlotRequest>& req,
                        std::span<float> out) {
    std::fill(out.begin(), out.end(), kMissing);
    if (!LoadsNumbers(info)) return true;
    ValueColumn col;
    if (!LocateColumn(f, info, col)) return false;
    const ValueCodec codec(f.header, info);
    const auto take = [&](std::int32_t k, const std::uint8_t* p, std::int32_t slot) {
        out[static_cast<std::size_t>(k)] = static_cast<float>(codec.Decode(p, slot));
    };
    if (!req.empty() && (req.back().slot > col.capacity || !GatherSlots(f, col, req, take))) {
        std::fill(out.begin(), out.end(), kMissing);
        ReportMessage(kCaseDataDamagedMessage);
        return false;
    }
    ApplyMissingCategories(f, info, out);
    return true;
}

}  // namespace tb
