#include "shell/SurveySettingsStore.h"

namespace tb {

std::string SurveyFileCode(std::string_view title, long long seconds) {
    constexpr long long kRange = 36LL * 36 * 36 * 36;  // four base-36 digits
    long long rest = seconds % kRange;
    if (rest < 0) rest += kRange;
    std::string code(5, '0');
    code[0] = title.empty() ? '0' : title.front();
    for (int i = 4; i >= 1; --i, rest /= 36) {
        const int digit = static_cast<int>(rest % 36);
        code[i] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
    }
    return code;
}

}  // namespace tb
