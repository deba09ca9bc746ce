#include "datastore/CaseColumns.h"

#include <algorithm>

#include "datastore/CaseCodec.h"
#include "datastore/CaseLoc.h"
#include "datastore/CaseReaders.h"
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

bool LoadOrderedColumn(DataSetFile& f, const VarInfo& info, std::int32_t first,
                       std::span<float> out, std::span<const float> order) {
    if (!LoadsNumbers(info)) {
        std::fill(out.begin(), out.end(), kMissing);
        return true;
    }
    const auto last = static_cast<std::int32_t>(first + static_cast<std::int64_t>(out.size()) - 1);
    if (GetCaseFloats(f, info, first, last, out, false, order) != 1) return false;
    ApplyMissingCategories(f, info, out);
    return true;
}

}  // namespace tb
