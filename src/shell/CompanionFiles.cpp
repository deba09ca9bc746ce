#include "shell/CompanionFiles.h"

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/Text.h"

namespace fs = std::filesystem;

namespace tb {

fs::path CompanionBase(const fs::path& dataSet) {
    const std::string s = dataSet.string();
    if (s.size() >= 4) {
        std::string_view tail = std::string_view(s).substr(s.size() - 4);
        if (EqualsIgnoreCase(tail, ".tb3") || EqualsIgnoreCase(tail, ".tb4"))
            return fs::path(s.substr(0, s.size() - 4));
    }
    return dataSet;
}

fs::path CompanionPath(const fs::path& dataSet, std::string_view ext) {
    return fs::path(CompanionBase(dataSet).string() + "." + std::string(ext));
}

namespace {

// The companion's name in its folder, but for the case of its extension (the last `extSize`
// characters): the stem must match exactly.
bool IsCompanionName(const std::string& name, const std::string& wanted, std::size_t extSize) {
    const std::size_t stem = wanted.size() - extSize;
    return name.size() == wanted.size() && name.compare(0, stem, wanted, 0, stem) == 0 &&
           EqualsIgnoreCase(name, wanted);
}

}  // namespace

fs::path FindCompanion(const fs::path& dataSet, std::string_view ext) {
    std::error_code ec;
    const fs::path exact = CompanionPath(dataSet, AsciiLower(ext));
    if (fs::is_regular_file(exact, ec)) return exact;
    const std::string wanted = exact.filename().string();
    fs::path folder = exact.parent_path();
    std::string found;  // the first by name when several spellings exist
    for (const auto& entry : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!IsCompanionName(name, wanted, ext.size()) || !entry.is_regular_file(ec)) continue;
        if (found.empty() || name < found) found = name;
    }
    if (found.empty()) return {};
    return folder.empty() ? fs::path(found) : folder / found;
}

CompanionBlocker FindCompanionBlocker(const fs::path& dataSet, std::string_view ext) {
    const fs::path exact = CompanionPath(dataSet, AsciiLower(ext));
    const std::string wanted = exact.filename().string();
    const fs::path folder = exact.parent_path();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!IsCompanionName(name, wanted, ext.size())) continue;
        std::error_code sec;
        const fs::file_status st = fs::status(entry.path(), sec);
        if (fs::is_regular_file(st)) continue;
        CompanionBlocker b;
        b.path = folder.empty() ? fs::path(name) : folder / name;
        if (sec)
            b = {b.path, sec.value(), "the link leads nowhere"};
        else if (fs::is_directory(st))
            b.code = EISDIR;
        else
            b = {b.path, EINVAL, "it is a pipe, a device or another special file"};
        return b;
    }
    return {};
}

bool IsSameFile(const fs::path& a, const fs::path& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ea, eb;
    fs::path ca = fs::canonical(a, ea);
    fs::path cb = fs::canonical(b, eb);
    return !ea && !eb && ca == cb;
}

}  // namespace tb
