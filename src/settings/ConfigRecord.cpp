#include "settings/ConfigRecord.h"

#include "settings/ConfigFile.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

namespace tb {

namespace {
// The whole file, checked: sections inside it and apart.
bool ReadConfigFile(const fs::path& path, std::vector<std::uint8_t>& file, ConfigOffsets& offsets,
                    std::string& reason) {
    if (!ReadWholeFile(path, kConfigMaxFileBytes, file, &reason)) return false;
    reason = ReadConfigOffsets(file, offsets);
    return reason.empty();
}

void WriteSection(std::vector<std::uint8_t>& file, const ConfigOffsets& offsets, int k,
                  const std::array<std::uint8_t, ConfigRecord::kBytes>& image) {
    const ConfigSection& s = kConfigSections[k];
    std::copy_n(image.begin() + s.recordOffset, s.size, file.begin() + offsets[k]);
}
}  // namespace

std::array<std::uint8_t, ConfigRecord::kBytes> ConfigRecord::Image() const {
    std::array<std::uint8_t, kBytes> out = image_;
    statDefaults.Encode(&out[kStatDefaultsOffset]);
    codebook.Encode(&out[kCodebookOffset]);
    return out;
}

void ConfigRecord::SetImage(std::span<const std::uint8_t, kBytes> image) {
    std::copy(image.begin(), image.end(), image_.begin());
    statDefaults = StatDefaultsBlock::Decode(&image[kStatDefaultsOffset]);
    codebook = CodebookSettings::Decode(&image[kCodebookOffset]);
}

bool ConfigRecord::TryLoadBytes(std::span<const std::uint8_t> file, std::string& reason) {
    ConfigOffsets offsets{};
    reason = ReadConfigOffsets(file, offsets);
    if (!reason.empty()) return false;
    std::array<std::uint8_t, kBytes> image{};
    for (int k = 0; k < 4; ++k) {
        const ConfigSection& s = kConfigSections[k];
        const std::uint8_t* from = file.data() + offsets[k];
        // Section 2 counts only when it is one that Save keeps up to date.
        if (k == 1 && StatDefaultsBlock::Decode(from).valid == 0) continue;
        std::copy_n(from, s.size, image.begin() + s.recordOffset);
    }
    SetImage(image);
    return true;
}

bool ConfigRecord::TryLoad(const fs::path& path, std::string& reason) {
    std::vector<std::uint8_t> file;
    if (!ReadWholeFile(path, kConfigMaxFileBytes, file, &reason)) return false;
    if (!TryLoadBytes(file, reason)) return false;
    path_ = path;
    return true;
}

bool ConfigRecord::Load(const fs::path& path) {
    std::string reason;
    if (TryLoad(path, reason)) return true;
    ReportMessage("Cannot read the configuration file " + PathText(path) + ": " + reason + ".");
    return false;
}

bool ConfigRecord::Save() {
    const std::string kept = " The settings stay in effect until you exit Tabulor.";
    if (path_.empty()) {
        ReportMessage(
            "Your settings cannot be saved: Tabulor is using its standard settings "
            "because your configuration file could not be used." +
            kept);
        return false;
    }
    std::vector<std::uint8_t> file;
    ConfigOffsets offsets{};
    std::string reason;
    if (ReadConfigFile(path_, file, offsets, reason)) {
        const std::vector<std::uint8_t> before = file;
        const auto image = Image();
        WriteSection(file, offsets, 0, image);
        if (statDefaults.valid != 0) WriteSection(file, offsets, 1, image);
        if (codebook.saveSwitch != 0) WriteSection(file, offsets, 2, image);
        WriteSection(file, offsets, 3, image);
        if (file == before || ReplaceFile(path_, file, &reason)) return true;
    }
    ReportMessage("Cannot save the settings to " + PathText(path_) + ": " + reason + "." + kept);
    return false;
}

}  // namespace tb
