#include "SampleAnalyzer.h"

#include "datastore/AnalyzerSettings.h"
#include "platform/CNumber.h"
#include "platform/Text.h"

namespace tb::sample {

namespace {

std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> out;
    for (std::size_t start = 0;;) {
        const std::size_t end = s.find(sep, start);
        out.emplace_back(s.substr(start, end == std::string_view::npos ? s.npos : end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

bool Number(const std::string& text, int low, int high, int& out) {
    const auto v = ParseInteger(text);
    if (!v || *v < low || *v > high) return false;
    out = static_cast<int>(*v);
    return true;
}

}  // namespace

bool ParseAnalyzerOption(std::string_view option, bool dependent, SampleAnalyzerVar& out,
                         std::string* error) {
    const std::vector<std::string> parts = Split(option, ':');
    out = SampleAnalyzerVar{};
    out.dependent = dependent;
    const std::size_t want = dependent ? 5 : 3;
    bool ok = parts.size() == want && !parts[0].empty();
    if (ok) out.name = parts[0];
    if (ok && dependent)
        ok = Number(parts[1], 1, 3, out.style) && Number(parts[2], 1, 8, out.step) &&
             Number(parts[3], 0, 3, out.verb);
    if (ok && !dependent) ok = Number(parts[1], 1, 4, out.form);
    if (ok) out.texts = Split(parts.back(), '|');
    if (!ok && error)
        *error = "analyzer settings \"" + std::string(option) + "\" are not " +
                 (dependent ? "NAME:STYLE:STEP:VERB:phrases" : "NAME:FORM:texts");
    return ok;
}

bool WriteSampleAnalyzer(DataSetFile& f, const SampleData& data,
                         const std::vector<SampleAnalyzerVar>& vars, std::string* error) {
    std::vector<std::int32_t> listed;
    for (const SampleAnalyzerVar& v : vars) {
        const int n = data.VarNumber(v.name);
        std::vector<std::string> texts;
        for (const auto& t : v.texts) texts.push_back(Utf8ToCp1252(t));
        const int ok = n == 0 ? 0
                       : v.dependent
                           ? PutAnalyzerDependent(f, n,
                                                  {static_cast<std::int16_t>(v.style),
                                                   static_cast<std::int16_t>(v.step),
                                                   static_cast<std::int16_t>(v.verb), texts})
                           : PutAnalyzerDemographic(f, n, static_cast<std::int16_t>(v.form), texts);
        if (ok != 1) {
            if (error) *error = "the analyzer settings of " + v.name + " could not be written";
            return false;
        }
        if (!v.dependent) listed.push_back(n);
    }
    if (!vars.empty() && SetAnalyzerList(f, listed) != 1) {
        if (error) *error = "the analyzer list could not be written";
        return false;
    }
    return true;
}

}  // namespace tb::sample
