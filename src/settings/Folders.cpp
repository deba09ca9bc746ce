#include "settings/Folders.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace tb {

namespace {
fs::path g_programFolder;
fs::path g_userFolder;

constexpr const char* kSettingsSubfolder = "program";
constexpr const char* kDefaultsName = "progdefs";

fs::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home);
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_dir)
        return fs::path(found->pw_dir);
    return fs::path("/");
}

bool HoldsSettings(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / kSettingsSubfolder / kDefaultsName, ec);
}
}  // namespace

const fs::path& ProgramFolder() {
    return g_programFolder;
}
void SetProgramFolder(const fs::path& folder) {
    g_programFolder = folder;
}

fs::path FindProgramFolder(const fs::path& executable) {
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(executable, ec);
    if (ec) exe = executable;
    const fs::path dir = exe.parent_path();
    const fs::path candidates[] = {
        dir / "resources",
        dir.parent_path().parent_path() / "resources",
        dir.parent_path() / "share" / "tabulor",
    };
    for (const auto& c : candidates)
        if (HoldsSettings(c)) return c.lexically_normal();
    return candidates[0];
}

fs::path ProgramSettingsFolder() {
    return g_programFolder / kSettingsSubfolder;
}

fs::path UserFolder() {
    if (!g_userFolder.empty()) return g_userFolder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "tabulor";
    return HomeFolder() / ".local" / "share" / "tabulor";
}

void SetUserFolder(const fs::path& folder) {
    g_userFolder = folder;
}

bool EnsureUserFolder(std::string* error) {
    std::error_code ec;
    const fs::path folder = UserFolder();
    fs::create_directories(folder, ec);
    if (!ec && fs::is_directory(folder, ec)) return true;
    if (error) *error = ec ? ec.message() : "not a folder";
    return false;
}

fs::path SaveDialogFolder(const fs::path& fileFolder, const fs::path& dataFolder) {
    if (fileFolder.empty()) return dataFolder;
    if (!g_programFolder.empty()) {
        std::error_code ec;
        const fs::path rel = fs::weakly_canonical(fileFolder, ec)
                                 .lexically_relative(fs::weakly_canonical(g_programFolder, ec));
        if (!rel.empty() && *rel.begin() != "..") return dataFolder;
    }
    // access() also answers for read-only mounts, and for the superuser.
    if (::access(fileFolder.c_str(), W_OK | X_OK) != 0) return dataFolder;
    return fileFolder;
}

}  // namespace tb
