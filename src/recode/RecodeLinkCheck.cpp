/*
 * Loads the recodes of all variables first, then compares both ends of each link and reports
 * mismatches without repairing them.
 */
#include "recode/RecodeLinkCheck.h"

#include <algorithm>

#include "recode/RecodeEngine.h"

namespace tb {
namespace {

std::string Rule(int v, const std::string& what) {
    return std::to_string(v) + ": " + what;
}

}  // namespace

std::vector<std::string> CheckRecodeLinks(DataSetFile& f) {
    std::vector<std::string> out;
    RecodeEngine engine;
    const int count = f.header.NumVars();
    // Slot 0 stays unused so that variable numbers index the vector directly; max() keeps a
    // negative count from becoming a huge size.
    std::vector<RecodeInfo> all(static_cast<std::size_t>(std::max(0, count)) + 1);
    for (int v = 1; v <= count; ++v) engine.GetRecode(f, all[static_cast<std::size_t>(v)], v, true);
    auto at = [&](int n) -> const RecodeInfo* {
        return n >= 1 && n <= count ? &all[static_cast<std::size_t>(n)] : nullptr;
    };
    for (int v = 1; v <= count; ++v) {
        const RecodeInfo& r = all[static_cast<std::size_t>(v)];
        if (!std::is_sorted(r.sources.begin(), r.sources.end()) ||
            std::adjacent_find(r.sources.begin(), r.sources.end()) != r.sources.end())
            out.push_back(Rule(v, "sources not distinct and ascending"));
        for (std::int16_t s : r.sources) {
            const RecodeInfo* src = at(s);
            // A source number outside 1 ... count has no record, counts as listing v 0 times and
            // is therefore reported too.
            const auto times =
                src ? std::count(src->dependents.begin(), src->dependents.end(), v) : 0;
            if (times != 1)
                out.push_back(Rule(v, "source " + std::to_string(s) + " lists it " +
                                          std::to_string(times) + " times"));
        }
        // The reverse direction finds links left behind: if 2 still lists 7 but 7 does not read 2,
        // the text is "2: dependent 7 does not read it".
        for (std::int16_t d : r.dependents) {
            const RecodeInfo* dep = at(d);
            if (!dep || std::count(dep->sources.begin(), dep->sources.end(), v) != 1)
                out.push_back(Rule(v, "dependent " + std::to_string(d) + " does not read it"));
        }
    }
    return out;
}

}  // namespace tb
