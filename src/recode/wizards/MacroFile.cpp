#include "recode/wizards/MacroFile.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "datastore/Bytes.h"
#include "platform/BinFile.h"
#include "platform/PermissionsNote.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "settings/Folders.h"

namespace tb {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The unknown at s[i] (an X or x): its number and length, or 0 when none starts there.
int UnknownAt(std::string_view s, std::size_t i, std::size_t& length) {
    if (s[i] != 'X' && s[i] != 'x') return 0;
    if (i + 1 >= s.size() || s[i + 1] < '1' || s[i + 1] > '9') return 0;
    int number = s[i + 1] - '0';
    length = 2;
    if (i + 2 < s.size() && IsDigit(s[i + 2])) {
        number = number * 10 + (s[i + 2] - '0');
        length = 3;
    }
    return number;
}

// The most a file may hold: description, L, the longest statement, n and 99 numbers.
constexpr std::int64_t kMostMacroBytes =
    kMacroDescriptionBytes + 4 + (kMacroMostStatement + 1) + 4 + 4 * kMacroMostUnknown;

bool HasMacroExtension(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == kMacroExtension;
}

void AddFolder(const std::filesystem::path& folder, std::vector<MacroEntry>& out) {
    std::error_code ec;
    std::vector<MacroEntry> found;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        std::error_code typeError;
        if (!HasMacroExtension(p) || !it->is_regular_file(typeError)) continue;
        const std::string name = p.stem().string();
        if (!ValidMacroName(name)) continue;  // not a name the wizard could have written
        const bool taken = std::any_of(out.begin(), out.end(),
                                       [&](const MacroEntry& e) { return e.name == name; });
        if (!taken) found.push_back({name, p});
    }
    std::sort(found.begin(), found.end(), [](const MacroEntry& a, const MacroEntry& b) {
        return a.name != b.name ? a.name < b.name : a.path < b.path;
    });
    // Two spellings of the extension in one folder: the first by path stays.
    found.erase(std::unique(found.begin(), found.end(),
                            [](const MacroEntry& a, const MacroEntry& b) {
                                return a.name == b.name;
                            }),
                found.end());
    out.insert(out.end(), found.begin(), found.end());
}

}  // namespace

std::vector<int> ListMacroUnknowns(std::string_view statement) {
    std::array<bool, 100> used{};
    for (std::size_t i = 0; i < statement.size(); ++i) {
        std::size_t length = 0;
        if (const int k = UnknownAt(statement, i, length)) {
            used[static_cast<std::size_t>(k)] = true;
            i += length - 1;
        }
    }
    std::vector<int> out;
    for (int k = 1; k <= kMacroMostUnknown; ++k)
        if (used[static_cast<std::size_t>(k)]) out.push_back(k);
    return out;
}

std::string MacroUnknownsText(const std::vector<int>& unknowns) {
    if (unknowns.empty()) return kMacroNoneText;
    std::string out;
    for (const int k : unknowns) {
        if (!out.empty()) out += ", ";
        out += "X" + std::to_string(k);
    }
    return out;
}

std::vector<std::uint8_t> EncodeMacro(const MacroFile& m) {
    const std::string_view description =
        std::string_view(m.description).substr(0, kMacroMostDescription);
    const std::size_t L = m.statement.size() + 1;
    std::vector<std::uint8_t> out(kMacroDescriptionBytes + 4 + L + 4 + 4 * m.unknowns.size(), 0);
    std::copy(description.begin(), description.end(), out.begin());
    std::uint8_t* p = out.data() + kMacroDescriptionBytes;
    le::PutI32(p, static_cast<std::int32_t>(L));
    std::copy(m.statement.begin(), m.statement.end(), p + 4);
    p += 4 + L;
    le::PutI32(p, static_cast<std::int32_t>(m.unknowns.size()));
    p += 4;
    for (const int k : m.unknowns) {
        le::PutI32(p, k);
        p += 4;
    }
    return out;
}

bool DecodeMacro(std::span<const std::uint8_t> bytes, MacroFile& out) {
    out = MacroFile{};
    const std::size_t size = bytes.size();
    if (size < kMacroDescriptionBytes + 4) return false;
    const std::uint8_t* b = bytes.data();
    const auto* nul = std::find(b, b + kMacroDescriptionBytes, 0);
    if (nul == b + kMacroDescriptionBytes) return false;
    const std::int32_t L = le::I32(b + kMacroDescriptionBytes);
    if (L < 1 || L > kMacroMostStatement + 1) return false;
    const std::size_t textAt = kMacroDescriptionBytes + 4;
    const std::size_t countAt = textAt + static_cast<std::size_t>(L);
    if (countAt + 4 > size) return false;
    const std::uint8_t* text = b + textAt;
    if (text[L - 1] != 0 || std::find(text, text + L - 1, 0) != text + L - 1) return false;
    const std::int32_t n = le::I32(b + countAt);
    if (n < 0 || n > kMacroMostUnknown) return false;
    if (countAt + 4 + 4 * static_cast<std::size_t>(n) > size) return false;
    MacroFile m;
    int last = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t k = le::I32(b + countAt + 4 + 4 * static_cast<std::size_t>(i));
        if (k <= last || k > kMacroMostUnknown) return false;
        m.unknowns.push_back(k);
        last = k;
    }
    m.description.assign(reinterpret_cast<const char*>(b), reinterpret_cast<const char*>(nul));
    m.statement.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(L - 1));
    out = std::move(m);
    return true;
}

bool ReadMacroFile(const std::filesystem::path& path, MacroFile& out) {
    out = MacroFile{};
    BinFile f;
    if (!f.Open(path, BinFile::Mode::Read)) return false;
    const std::int64_t size = f.Size();
    if (size < 0) return false;
    // Trailing bytes are ignored, so only the most a sound file can use is read.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(size, kMostMacroBytes)));
    if (!bytes.empty() && !f.ReadAt(0, bytes.data(), bytes.size())) return false;
    return DecodeMacro(bytes, out);
}

bool ValidMacroName(std::string_view name) {
    if (name.empty() || name.size() > static_cast<std::size_t>(kMacroMostName)) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_' ||
               c == '-';
    });
}

bool SubstituteMacro(std::string_view statement, const MacroSubstitutes& substitutes,
                     std::string& out) {
    std::string result;
    bool quoted = false;
    for (std::size_t i = 0; i < statement.size(); ++i) {
        const char c = statement[i];
        std::size_t length = 0;
        const int k = UnknownAt(statement, i, length);
        if (k && !substitutes[static_cast<std::size_t>(k)].empty()) {
            result += substitutes[static_cast<std::size_t>(k)];
            i += length - 1;
        } else {
            if (c == '"') quoted = !quoted;
            result += quoted ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (result.size() > static_cast<std::size_t>(kMacroMostStatement)) return false;
    }
    out = std::move(result);
    return true;
}

std::filesystem::path UserMacroFolder() { return UserFolder() / kMacroFolderName; }
std::filesystem::path ProgramMacroFolder() { return ProgramFolder() / kMacroFolderName; }

std::vector<MacroEntry> ListMacros(const std::filesystem::path& userFolder,
                                   const std::filesystem::path& programFolder) {
    std::vector<MacroEntry> out;
    AddFolder(userFolder, out);
    if (!programFolder.empty() && programFolder != userFolder) AddFolder(programFolder, out);
    return out;
}

std::vector<MacroEntry> ListMacros() {
    const std::filesystem::path program =
        ProgramFolder().empty() ? std::filesystem::path() : ProgramMacroFolder();
    return ListMacros(UserMacroFolder(), program);
}

MacroSaveResult SaveMacro(const std::filesystem::path& userFolder,
                          const std::vector<MacroEntry>& existing, std::string_view name,
                          std::string_view description, std::string_view statement) {
    if (name.empty()) {
        ReportMessage(kMustNameMacroMessage, kMacroCaption);
        return MacroSaveResult::Refused;
    }
    if (!ValidMacroName(name)) {
        ReportMessage(kMacroBadNameMessage, kMacroCaption);
        return MacroSaveResult::Refused;
    }
    if (statement.size() > static_cast<std::size_t>(kMacroMostStatement)) {
        ReportMessage(kMacroStatementTooLong, kMacroCaption);
        return MacroSaveResult::Refused;
    }
    std::filesystem::path target = userFolder / (std::string(name) + kMacroExtension);
    const auto same = std::find_if(existing.begin(), existing.end(),
                                   [&](const MacroEntry& e) { return e.name == name; });
    if (same != existing.end()) {
        if (!CurrentReporter().AskYesNo(kMacroExistsQuestion, kMacroCaption))
            return MacroSaveResult::Declined;
        // The user folder's own file keeps its spelling of the extension.
        if (same->path.parent_path() == userFolder) target = same->path;
    }
    std::error_code ec;
    std::filesystem::create_directories(userFolder, ec);
    if (ec) {
        ReportMessage("Could not make the Macro folder: " + ec.message(), kMacroCaption);
        return MacroSaveResult::Failed;
    }
    MacroFile m;
    m.description = std::string(description.substr(0, kMacroMostDescription));
    m.statement = std::string(statement);
    m.unknowns = ListMacroUnknowns(statement);
    const std::vector<std::uint8_t> bytes = EncodeMacro(m);
    ReplaceOutcome outcome;
    if (!ReplaceFile(target, bytes, outcome, LinkRule::Refuse)) {
        std::string why = outcome.error.text;
        if (outcome.refused != Refusal::None) why = "it is not a regular file";
        ReportMessage("Could not write the Macro file " + PathShown(target.filename()) + ": " + why,
                      kMacroCaption);
        return MacroSaveResult::Failed;
    }
    SayPermissionsNotKept(target, outcome);
    return MacroSaveResult::Saved;
}

}  // namespace tb
