#include "settings/UserConfig.h"

#include "settings/ConfigFile.h"
#include "settings/Folders.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace tb {

namespace {
void ReportBadTemplate(const fs::path& templatePath, const std::string& reason) {
    ReportMessage("Problem with the configuration file " + PathText(templatePath) + ": " + reason +
                      ".  You must re-install Tabulor.",
                  {}, MsgIcon::Error);
}

// The template's bytes, checked; false after the message when it is missing or damaged.
bool ReadTemplate(const fs::path& templatePath, std::vector<std::uint8_t>& bytes) {
    std::string reason;
    ConfigOffsets offsets{};
    if (ReadWholeFile(templatePath, kConfigMaxFileBytes, bytes, &reason))
        reason = ReadConfigOffsets(bytes, offsets);
    if (reason.empty()) return true;
    ReportBadTemplate(templatePath, reason);
    return false;
}

bool WriteUserCopy(const fs::path& userPath, const std::vector<std::uint8_t>& bytes,
                   std::string& reason) {
    std::error_code ec;
    fs::create_directories(userPath.parent_path(), ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    return ReplaceFile(userPath, bytes, &reason);
}

// Falls back on the template's values, not tied to any file.
bool UseTemplate(ConfigRecord& config, const fs::path& templatePath) {
    std::string reason;
    ConfigRecord loaded = config;
    if (!loaded.TryLoad(templatePath, reason)) {
        ReportBadTemplate(templatePath, reason);
        return false;
    }
    loaded.Detach();
    config = loaded;
    return true;
}
}  // namespace

bool LoadUserConfig(ConfigRecord& config, const fs::path& templatePath, const fs::path& userPath) {
    const std::string fallback =
        "\n\nTabulor starts with its standard settings; changes to them will not be saved.";
    std::string reason;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(userPath, ec))) {
        std::vector<std::uint8_t> bytes;
        if (!ReadTemplate(templatePath, bytes)) return false;
        if (!WriteUserCopy(userPath, bytes, reason)) {
            if (!UseTemplate(config, templatePath)) return false;
            ReportMessage("Cannot create your configuration file " + PathText(userPath) + ": " +
                          reason + "." + fallback);
            return true;
        }
    }
    if (config.TryLoad(userPath, reason)) return true;
    if (!UseTemplate(config, templatePath)) return false;
    ReportMessage("Your configuration file " + PathText(userPath) + " cannot be used: " + reason +
                  "." + fallback + " Remove the file to go back to the standard settings.");
    return true;
}

bool LoadUserConfig(ConfigRecord& config) {
    return LoadUserConfig(config, ProgramSettingsFolder() / kConfigFileName,
                          UserFolder() / kConfigFileName);
}

}  // namespace tb
