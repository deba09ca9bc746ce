// Allowed-task bits that the data sets' writers set beyond the new-file mask.
#pragma once

#include <cstdint>

namespace tb {

// The allowed-task bit of Mapping: a data set has it only with a map attached.
inline constexpr std::uint32_t kMappingTaskBit = 0x20;

}  // namespace tb
