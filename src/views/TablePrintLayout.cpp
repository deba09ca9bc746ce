#include "views/TablePrintLayout.h"

namespace tb {

PageHeaderPlacement PlacePageHeader(int top, int lineHeight, bool hasTitle, bool hasFile) {
    PageHeaderPlacement p;
    p.pageAndDateY = top;
    int y = top;
    if (hasTitle) {
        p.titleY = y + 2 * lineHeight;
        y += 3 * lineHeight;
    } else {
        y += lineHeight;
    }
    if (hasFile) {
        p.fileY = y;
        p.bodyY = y + 2 * lineHeight;
    } else {
        p.bodyY = y + lineHeight;
    }
    return p;
}

std::vector<std::string_view> SplitPrintLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

}  // namespace tb
