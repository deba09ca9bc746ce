#include "settings/ConfigFile.h"

#include "datastore/Bytes.h"

#include <string>

namespace tb {

std::string ReadConfigOffsets(std::span<const std::uint8_t> file, ConfigOffsets& offsets) {
    if (file.size() < kConfigHeaderBytes) return "the file is too short";
    const auto size = static_cast<std::int64_t>(file.size());
    ConfigOffsets read{};
    for (int k = 0; k < 4; ++k) {
        read[k] = le::I32(file.data() + 4 * k);
        const std::int64_t end = std::int64_t{read[k]} + kConfigSections[k].size;
        if (read[k] < kConfigHeaderBytes || end > size)
            return "section " + std::to_string(k + 1) + " lies outside the file";
    }
    for (int j = 0; j < 4; ++j) {
        for (int k = j + 1; k < 4; ++k) {
            const std::int64_t endJ = std::int64_t{read[j]} + kConfigSections[j].size;
            const std::int64_t endK = std::int64_t{read[k]} + kConfigSections[k].size;
            const bool apart = endJ <= read[k] || endK <= read[j];
            if (!apart)
                return "sections " + std::to_string(j + 1) + " and " + std::to_string(k + 1) +
                       " overlap";
        }
    }
    offsets = read;
    return {};
}

}  // namespace tb
