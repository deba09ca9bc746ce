// The custom recode language: a statement of CR LF separated lines is checked, rewritten into
// plain operator form and compiled into a three-address program (ParseRecode), which is then
// run once per case (EvaluateRecode).
//
// The language reads variables and cases only through the small interfaces below, so it
// needs no data set: RecodeCatalogue (number of variables, their descriptors, names),
// RecodeCaseSource (a case's values and texts) and RecodeClock (the seed of RND(0) and
// NRD(0)). Messages go through the current Reporter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/VarInfo.h"

namespace tb {

class RecodeCatalogue {
public:
    virtual ~RecodeCatalogue() = default;
    virtual std::int32_t VariableCount() const = 0;
    // The descriptor of variable v (1 ... VariableCount()); false when it cannot be read.
    virtual bool Variable(std::int32_t v, VarInfo& out) const = 0;
    // The number of the variable named exactly `name` (letter case included), 0 when none.
    virtual std::int32_t FindName(std::string_view name) const = 0;
};

class RecodeCaseSource {
public:
    virtual ~RecodeCaseSource() = default;
    // The value of numeric variable v (> 0) for case c; kMissingD when missing.
    virtual double Value(std::int32_t v, std::int32_t c) = 0;
    // The text of text variable v for case c.
    virtual std::string Text(std::int32_t v, std::int32_t c) = 0;
};

class RecodeClock {
public:
    virtual ~RecodeClock() = default;
    virtual std::int64_t Seconds() const = 0;
};

// The wall clock.
class SystemRecodeClock final : public RecodeClock {
public:
    std::int64_t Seconds() const override;
};

// How an operand of an instruction is given.
enum RecodeOperandKind : std::int32_t {
    kOperandNone = 0,
    kOperandConstant = 1,
    kOperandVariable = 2,       // value: 1-based column of RecodeProgram::columns
    kOperandTemp = 3,           // value: numeric temporary
    kOperandAlphaVariable = 4,  // value: 1-based entry of RecodeProgram::alphaSources
    kOperandAlphaTemp = 5,      // value: text temporary
};

struct RecodeInstruction {
    std::int32_t dest = 0;  // temporary receiving the result (numeric or text by op)
    std::int32_t op = 0;    // keyword slot
    std::int32_t rightKind = kOperandNone;
    float rightValue = 0;
    std::int32_t leftKind = kOperandNone;
    float leftValue = 0;
    bool operator==(const RecodeInstruction&) const = default;
};

inline constexpr int kMaxRecodeInstructions = 250;
inline constexpr int kMaxRecodeTemps = 230;
inline constexpr int kMaxRecodeEntries = 250;  // sources, alpha sources, search words

// A compiled statement. Rebuilt from the statement text whenever it is checked, previewed or
// recomputed; never stored.
struct RecodeProgram {
    bool compiled = false;              // the last ParseRecode accepted the statement
    std::int32_t usesCasePosition = 0;  // V0, RND or NRD: values depend on the case's place
    std::int32_t resultType = 0;        // 1 numeric, 2 text: of the last compiled operation
    std::int32_t numericTempCount = 0;  // highest temporary in use
    std::int32_t alphaTempCount = 0;
    std::vector<std::int32_t> sources;       // V-numbers of the lines, in order, repeats and 0
    std::vector<std::int32_t> columns;       // variable of each numeric operand column (0: V0)
    std::vector<std::int32_t> alphaSources;  // variable of each text operand
    std::vector<std::string> searchTexts;    // words of SEARCH calls, 0-based
    std::vector<RecodeInstruction> instructions;
    std::vector<std::string> rewritten;  // each line as rewritten, before it was compiled
    // Options of the statement: missing source values replaced by missingValue.
    std::int32_t missingAsValue = 0;
    double missingValue = 0;
    // Temporaries in use while compiling (index = number).
    std::vector<std::uint8_t> numericLive, alphaLive;
};

// The variable a statement writes: its number (0 when not yet placed) and storage kind.
struct RecodeTargetInfo {
    std::int32_t number = 0;
    std::int32_t kind = 3;
};

// Why the last ParseRecode refused a statement.
struct RecodeDiagnosis {
    int result = 0;  // what ParseRecode returned
    int code = 0;    // compiler code; 0 for a statement-level check
    std::string message;
};

// Checks and compiles every line of `text` for the target into program (its options are kept,
// the rest rebuilt). The lines are counted from the text: a count stored beside it is never
// trusted. 0 when accepted; 1 when a statement-level check failed;
// otherwise the 1-based position in `text` of the character the compiler stopped at. With
// showMessages the message is shown; some are shown always.
int ParseRecode(const RecodeCatalogue& catalogue, const RecodeClock& clock, std::string_view text,
                const RecodeTargetInfo& target, bool showMessages, RecodeProgram& program,
                RecodeDiagnosis* why = nullptr);

// The lines of a statement as the wizard counts them (CR LF separated).
int CountRecodeLines(std::string_view text);

// What one case gives: type 1 with value, type 2 with text, type 0 (missing) when a source
// was missing and missing values are not replaced.
struct RecodeResult {
    int type = 0;
    double value = kMissingD;
    std::string text;
};

// Runs the program for case c (its logical case number; V0 gives it, RND and NRD draw by
// it). Any result that is not finite, and any missing value met along the way, makes a
// numeric result missing and a text result empty.
RecodeResult EvaluateRecode(const RecodeProgram& program, RecodeCaseSource& cases, std::int32_t c);

// The message of a compiler code.
std::string_view RecodeCodeMessage(int code);

}  // namespace tb
