// libFuzzer target: any bytes given as an old data set's ".anz" companion (after one byte that
// picks the data set's variable count) are read within the image or refused whole; what is
// read keeps to the limits its writers rely on.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "fileops/tb3/Tb3Analyzer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tb::ScopedReporter quiet(tb::fuzz::Silent());
    if (size == 0) return 0;
    const std::int32_t variables = 1 + data[0] % 40;
    const std::span<const std::uint8_t> image(data + 1, size - 1);
    tb::AnalyzerImage a;
    if (!tb::ParseAnalyzerFile(image, variables, a)) {
        tb::fuzz::Expect(a.entries == 0 && a.roles.empty() && a.table.empty(),
                         "a refused companion kept settings");
        return 0;
    }
    using tb::fuzz::Expect;
    Expect(a.entries >= 1 && a.entries <= tb::kAnalyzerEntryMax, "entry count out of bounds");
    Expect(a.roles.size() == static_cast<std::size_t>(a.entries), "a role per entry");
    Expect(a.shortPhrases.size() == static_cast<std::size_t>(a.entries), "phrases per entry");
    if (a.entries > 1)
        Expect(a.first >= 1 && a.Listed(a.entries - 1) <= variables,
               "a listed variable the data set lacks");
    for (const auto& list : a.shortPhrases) {
        Expect(list.size() <= tb::kAnalyzerShortPhraseMax, "too many short phrases kept");
        for (const auto& p : list)
            Expect(p.size() <= tb::kAnalyzerShortPhraseBytes, "a short phrase past its field");
    }
    Expect(a.table.size() <= static_cast<std::size_t>(variables), "table rows past the variables");
    if (!a.table.empty())
        Expect(a.tableFirst >= 1 &&
                   a.tableFirst + static_cast<std::int32_t>(a.table.size()) - 1 <= variables,
               "a table row for a variable the data set lacks");
    for (const auto& v : a.table) {
        Expect(v.texts.size() <= tb::kAnalyzerPhraseMax, "too many phrases kept");
        for (const auto& t : v.texts)
            Expect(t.size() <= tb::kAnalyzerTextBytes, "a phrase past its field");
    }
    // The same bytes read the same way twice.
    tb::AnalyzerImage again;
    Expect(tb::ParseAnalyzerFile(image, variables, again) && again.roles == a.roles &&
               again.shortPhrases == a.shortPhrases && again.table.size() == a.table.size(),
           "a second reading differs");
    return 0;
}
