// The ".anz" companion of an old data set, read into memory before anything of it is written:
// every count, position and length is checked against the file, so a damaged or hostile
// companion is refused whole.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tb {

inline constexpr int kAnalyzerEntryMax = 16;       // the file and 15 listed variables
inline constexpr int kAnalyzerShortPhraseMax = 6;  // 48-byte phrases an entry keeps
inline constexpr int kAnalyzerPhraseMax = 7;       // 90-byte texts a variable keeps
inline constexpr int kAnalyzerShortPhraseBytes = 48;
inline constexpr int kAnalyzerTextBytes = 90;

inline constexpr char kAnalyzerDamagedMessage[] =
    "The Vova-Zozorazo file '%s' is damaged.  Its settings were not converted.";
inline constexpr char kAnalyzerCutMessage[] =
    "The Vova-Zozorazo file '%s' holds more phrases than a variable can keep.  The phrases beyond "
    "the first 6 of a listed variable and the first 7 of an outcome variable were left out.";

struct AnalyzerVariable {
    std::int16_t style = 0, rowStep = 0, verbForm = 0;
    std::vector<std::string> texts;  // at most kAnalyzerPhraseMax
};

struct AnalyzerImage {
    std::int32_t first = 0;    // the first listed variable
    std::int32_t entries = 0;  // entry 0: the whole file; 1 .. entries - 1: first, first + 1, ...
    std::vector<std::int16_t> roles;                       // per entry
    std::vector<std::vector<std::string>> shortPhrases;    // per entry, at most 6
    std::int32_t tableFirst = 0, tableLast = 0;            // the variable table's variables
    std::vector<AnalyzerVariable> table;                   // tableFirst .. min(last, variables)
    bool cut = false;  // phrases beyond what an entry or variable keeps were left out

    // The listed variable of entry k (1 .. entries - 1).
    std::int32_t Listed(int k) const { return first + k - 1; }
};

// Reads a companion for a data set of `variables` variables. False (with `out` emptied) when
// a count, position or length does not fit the file or names a variable the data set lacks.
bool ParseAnalyzerFile(std::span<const std::uint8_t> bytes, std::int32_t variables,
                       AnalyzerImage& out);

// A text field of a companion: up to its first NUL, trailing blanks cut.
std::string AnalyzerText(std::span<const std::uint8_t> field);

}  // namespace tb
