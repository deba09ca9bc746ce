#include "recode/RecodeText.h"

#include <cctype>

#include "datastore/NameCache.h"
#include "recode/RecodeEngine.h"

namespace tb {

void RecodeEngine::RenumberVariableInStatement(std::int32_t oldVar, std::int32_t newVar,
                                               std::string& marked, std::string& result) {
    if (marked.size() != result.size()) return;
    const std::string o = std::to_string(oldVar);
    const std::string n = std::to_string(newVar);
    std::size_t i = 0;
    while (i < marked.size()) {
        const char c = marked[i];
        if (c == '"') {
            const std::size_t close = marked.find('"', i + 1);
            if (close == std::string::npos) return;
            i = close + 1;
            continue;
        }
        if (c == 'V' || c == 'v') {
            // The whole number after V, leading zeros included: V01 reads variable 1 too.
            std::size_t end = i + 1;
            while (end < marked.size() && std::isdigit(static_cast<unsigned char>(marked[end])))
                ++end;
            std::size_t first = i + 1;
            while (first < end && marked[first] == '0') ++first;
            if (end - first != o.size() || marked.compare(first, o.size(), o) != 0) {
                i = end > i + 1 ? end : i + 1;
                continue;
            }
            const std::size_t length = end - (i + 1);
            result.replace(i + 1, length, n);
            marked.replace(i, 1 + length, "s" + n);
            i += 1 + n.size();
            continue;
        }
        ++i;
    }
}

std::string ResolveQuotedNames(const DataSetFile& f, const std::string& statement) {
    std::string out;
    std::size_t i = 0;
    while (i < statement.size()) {
        const std::size_t open = statement.find('"', i);
        const std::size_t close = open == std::string::npos ? open : statement.find('"', open + 1);
        if (close == std::string::npos) break;
        out.append(statement, i, open - i);
        const std::string name = statement.substr(open + 1, close - open - 1);
        const std::int32_t v = name.empty() ? 0 : FindVarInNameCache(f, name, false);
        if (v > 0)
            out += "V" + std::to_string(v);
        else
            out.append(statement, open, close - open + 1);
        i = close + 1;
    }
    out.append(statement, i, std::string::npos);
    return out;
}

}  // namespace tb
