// Custom recode statements over a catalogue of awkward names: byte 0 picks the target (its
// storage kind and number) and byte 1 the number of passes beyond the lines; the rest is the
// statement. Every statement is checked and compiled with messages on: at most one message,
// a refusal's position inside the text, an accepted program that names only what it holds,
// and every case evaluated twice to the same result.
#include <string>

#include "FuzzSupport.h"
#include "RecodeLanguageSupport.h"
#include "recode/RecodeInfo.h"

namespace {

class FixedClock final : public tb::RecodeClock {
public:
    std::int64_t Seconds() const override { return 1'765'000'000; }
};

constexpr std::int32_t kKinds[] = {3, 4, 0, 8, 9, 7, 5, 6};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    tb::ScopedReporter quiet(tb::fuzz::Silent());
    const tb::fuzz::FuzzCatalogue catalogue(24, {8, 9, 17, 20});
    const tb::RecodeTargetInfo target{data[0] % 2 ? 0 : (data[0] >> 1) % 26,
                                      kKinds[(data[0] >> 5) % 8]};
    const std::string text(reinterpret_cast<const char*>(data) + 2,
                           std::min<std::size_t>(size - 2, tb::kMaxStatementChars));
    tb::RecodeProgram program;
    program.missingAsValue = data[1] & 0x80 ? 1 : 0;
    program.missingValue = (data[1] >> 3) & 7;
    tb::fuzz::Silent().recent.clear();
    const int result = tb::ParseRecode(catalogue, FixedClock(), text, target, true, program);
    tb::fuzz::Expect(tb::fuzz::Silent().recent.size() <= 1, "at most one message per check");
    tb::fuzz::Expect((result == 0) == tb::fuzz::Silent().recent.empty(),
                     "a refusal says why, an acceptance says nothing");
    tb::fuzz::CheckProgram(program, result, text.size(), target);
    if (result == 0) tb::fuzz::CheckEvaluation(program);
    return 0;
}
