// libFuzzer target: any bytes given as a configuration file load or are refused with a
// reason, without reading outside the buffer.
#include "app/ConfigRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tb::ConfigRecord record;
    std::string reason;
    if (record.TryLoadBytes({data, size}, reason)) (void)record.Image();
    return 0;
}
