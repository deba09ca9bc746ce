#include "platform/FailureCause.h"

#include <cerrno>
#include <cstring>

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

}  // namespace tb
