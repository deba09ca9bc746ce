#include "datastore/VarNames.h"

#include <algorithm>
#include <cstring>

#include "datastore/NameCache.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tb {

namespace {

bool Refuse(const char* message) {
    ReportMessage(message);
    return true;
}

// The rules that refuse a name outright; true (after any message) when one applies.
bool BreaksNameRules(std::string_view name) {
    if (TrimRight(name).empty()) return true;
    if (name == "undefined") return Refuse(kReservedNameMessage);
    if (name[0] >= '0' && name[0] <= '9') return Refuse(kNameDigitMessage);
    if (name.find('"') != std::string_view::npos) return Refuse(kNameQuoteMessage);
    if (name.size() > static_cast<std::size_t>(kNameLength)) return Refuse(kNameLengthMessage);
    return false;
}

}  // namespace

std::vector<std::string> CurrentVarNames(DataSetFile& f) {
    const std::int32_t count = std::max<std::int32_t>(f.header.NumVars(), 0);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    std::vector<char> slots(static_cast<std::size_t>(count) * kNameSlot);
    if (count > 0 && ReadVarNames(f, 1, count, slots) == 0) {
        for (std::int32_t n = 0; n < count; ++n) {
            const char* slot = slots.data() + static_cast<std::size_t>(n) * kNameSlot;
            names.emplace_back(slot, strnlen(slot, kNameLength));
        }
        return names;
    }
    for (std::int32_t n = 1; n <= count; ++n) {
        std::string name;
        GetVarName(f, n, name);
        names.push_back(std::move(name));
    }
    return names;
}

int ValidateVarName(DataSetFile& f, std::string_view name) {
    if (BreaksNameRules(name)) return -1;
    const std::string_view stored = TrimRight(name);
    const std::vector<std::string> names = CurrentVarNames(f);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == stored) return static_cast<int>(i) + 1;
    return 0;
}

bool ContainsText(std::string_view upperHaystack, std::string_view upperNeedle) {
    return !upperNeedle.empty() && upperHaystack.find(upperNeedle) != std::string_view::npos;
}

std::int32_t FindVarNameContaining(DataSetFile& f, std::int32_t from, std::string_view text) {
    const std::string needle = AsciiUpper(text.substr(0, kNameLength));
    if (needle.empty()) return 0;
    const std::vector<std::string> names = CurrentVarNames(f);
    for (std::int32_t n = std::max(from, 1); n <= static_cast<std::int32_t>(names.size()); ++n)
        if (ContainsText(AsciiUpper(names[n - 1]), needle)) return n;
    return 0;
}

}  // namespace tb
