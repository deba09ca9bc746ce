#include "platform/FailureCause.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tb {

std::string FailureCauseText(int code, std::string_view systemText) {
    switch (code) {
        case 0:
            return {};
        case ENOSPC:
            return "no space left on the disk.";
        case EDQUOT:
            return "no space left in your disk quota.";
        case EACCES:
        case EPERM:
            return "no permission to write the file or its folder.";
        case EROFS:
            return "the file system is read-only.";
        case EISDIR:
            return "a folder stands where the file belongs.";
        default:
            break;
    }
    std::string text(systemText.empty() ? std::string_view(std::strerror(code)) : systemText);
    if (text.empty() || text.back() != '.') text += '.';
    return text;
}

std::string CauseLine(int code, std::string_view systemText) {
    if (code == 0) return {};
    return "\r\n\r\nCause: " + FailureCauseText(code, systemText);
}

std::string FailureCauseText(const FileError& error) {
    if (!error.reading || error.text.empty()) return FailureCauseText(error.code, error.text);
    return error.text.back() == '.' ? error.text : error.text + '.';
}

std::string CauseLine(const FileError& error) {
    if (error.code == 0) return {};
    return "\r\n\r\nCause: " + FailureCauseText(error);
}

std::string FileOwnerName(const std::filesystem::path& path, bool* own) {
    if (own) *own = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    if (own) *own = st.st_uid == ::geteuid();
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(st.st_uid, &pw, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return found->pw_name;
    return "user number " + std::to_string(st.st_uid);
}

}  // namespace tb
