// The values of the cross-tabulation statistics' plain-text copy, read as a reader of the
// text would: for comparing them with the panel's.
#pragma once

#include <string>
#include <vector>

namespace tb::test {

// The chi-square and its probability on the chi-square line, panel's or copy's.
inline void AddChiSquareValues(const std::string& line, std::vector<std::string>& out) {
    std::size_t a = line.find_first_not_of(' ', 11);
    out.push_back(line.substr(a, line.find(' ', a) - a));
    a = line.find_first_not_of(' ', line.find("Prob. =") + 7);
    out.push_back(line.substr(a, line.find(')', a) - a));
}

// The values of the copy, in its order: the chi-square line's two, then every field after a
// label on the tab-separated lines.
inline std::vector<std::string> CopiedValues(const std::string& copy) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < copy.size()) {
        const std::size_t end = copy.find("\r\n", start);
        const std::string line = copy.substr(start, end - start);
        start = end == std::string::npos ? copy.size() : end + 2;
        if (line.starts_with("Chi-Square:")) {
            AddChiSquareValues(line, out);
            continue;
        }
        if (line.find('\t') == std::string::npos || line.starts_with("(DV=")) continue;
        if (line.starts_with("Subset:") || line.starts_with("Controls:")) continue;
        std::vector<std::string> fields;
        for (std::size_t p = 0;;) {
            const std::size_t tab = line.find('\t', p);
            fields.push_back(line.substr(p, tab - p));
            if (tab == std::string::npos) break;
            p = tab + 1;
        }
        for (std::size_t i = 1; i < fields.size(); i += 2) out.push_back(fields[i]);
    }
    return out;
}

inline std::string Trimmed(const std::string& t) {
    const std::size_t a = t.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : t.substr(a);
}

}  // namespace tb::test
