// libFuzzer target: any bytes given as a configuration file load or are refused with a
// reason, without reading outside the buffer; a loaded record's image loads again as itself.
#include "app/ConfigRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tb::ConfigRecord record;
    std::string reason;
    if (!record.TryLoadBytes({data, size}, reason)) {
        if (reason.empty()) std::abort();  // refused without saying why
        return 0;
    }
    const auto image = record.Image();
    tb::ConfigRecord again;
    if (!again.TryLoadBytes(image, reason) || again.Image() != image) std::abort();
    return 0;
}
