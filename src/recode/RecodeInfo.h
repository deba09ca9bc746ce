// One recode in memory: its target variable, the three variable lists of its record, its
// header (kind and missing-data labels) and the payload of its kind. The payload is held by
// value in a variant, so a payload always belongs to the kind it was made for; writers refuse
// a record whose payload does not match the header's kind.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "datastore/RecodeHeader.h"
#include "datastore/VarSpec.h"
#include "recode/RecodeLanguage.h"

namespace tb {

struct CaseMatrix;
struct RecodeCaseTables;

// What built a variable; the same number stands in its descriptor when the recode is kept.
enum RecodeKind : std::int32_t {
    kRecodeNone = 0,
    kRecodeRate = 2,
    kRecodeSum = 3,
    kRecodeTypology = 4,
    kRecodeRank = 5,
    kRecodeZScore = 6,
    kRecodeCustom = 7,
    kRecodeMacro = 8,  // exists only while its wizard runs
    kRecodeTime = 9,
    kRecodeTransform = 10,
    kRecodeCollapse = 11,
};

// Bounds of what one record may hold.
inline constexpr int kMaxRecodeList = 250;       // entries of each of the three lists
inline constexpr int kMaxSumItems = 203;         // items of a sum or index
inline constexpr int kMaxTypologyCodes = 203;    // combinations of a typology
inline constexpr int kMaxCollapseRanges = 202;   // ranges of a collapse
inline constexpr int kMaxStatementChars = 4000;  // characters of a custom statement

// Transformation types of TransformRecodeInfo.
enum TransformType : std::int32_t {
    kTransformDummy = 1,
    kTransformZScore = 2,
    kTransformSquare = 3,
    kTransformCube = 4,
    kTransformLog = 5,
    kTransformSquareRoot = 6,
    kTransformReciprocal = 7,
};

struct RateRecodeInfo {
    std::int32_t exponent = 0;       // -5 ... 5
    std::int32_t numeratorBase = 0;  // the numerator counts units of 10^base
    std::int32_t denominatorBase = 0;
    float multiplier = 1.0f;  // 10^-exponent
    bool operator==(const RateRecodeInfo&) const = default;
};

struct SumRecodeInfo {
    // One flag of each per item (index 0 = the first item): nonzero reverses the item, or
    // leaves it out.
    std::vector<std::int32_t> reverse;
    std::vector<std::int32_t> exclude;
    std::int32_t style = 0;        // 0 sum, 1 mean, 2 count of non-zero values, 3 their share
    std::int32_t missingRule = 0;  // 0 any missing -> missing, 1 missing counts 0, 2 ignored
    float alpha = 0;               // Cronbach's alpha as the wizard computed it
    int ItemCount() const { return static_cast<int>(reverse.size()); }
    // Item k (from 1) is reversed, or left out; an item beyond the flags is neither.
    bool Reversed(int item) const { return Flagged(reverse, item); }
    bool Excluded(int item) const { return Flagged(exclude, item); }
    bool operator==(const SumRecodeInfo&) const = default;

private:
    static bool Flagged(const std::vector<std::int32_t>& flags, int item) {
        return item >= 1 && item <= static_cast<int>(flags.size()) &&
               flags[static_cast<std::size_t>(item - 1)] != 0;
    }
};

struct TypologyRecodeInfo {
    std::vector<std::int32_t> codes;  // one per combination in mixed-radix order; -1 missing
    std::array<float, 3> minima{};    // of the sources when the typology was defined
    std::array<float, 3> maxima{};
    bool operator==(const TypologyRecodeInfo&) const = default;
};

struct RankRecodeInfo {
    std::int32_t style = 0;    // 0/1 rank low/high first, 2/3 percentile low/high first
    std::int32_t ties = 0;     // 0 average, 1 lowest, 2 highest of the tied ranks
    std::vector<float> ranks;  // filled for one run, not stored
    bool operator==(const RankRecodeInfo&) const = default;
};

struct TransformRecodeInfo {
    double mean = 0;                 // of the source, for a z-score
    double deviation = 0;            // standard deviation of the source, for a z-score
    std::int32_t dummyCategory = 0;  // 1-based source category that gives 1
    std::int32_t type = 0;           // TransformType
    bool operator==(const TransformRecodeInfo&) const = default;
};

struct CustomRecodeInfo {
    std::string statement;  // Windows-1252 text, lines separated by CR LF
    std::int32_t variableType = 0;
    std::int32_t missingAsValue = 0;
    std::int32_t missingValue = 0;
    std::int32_t alphaWidthChoice = 0;
    std::int32_t reserved = 0;  // kept as read
    std::int32_t lineCount = 0;
    RecodeProgram program;  // compiled from the statement; not stored
    // The stored fields.
    bool operator==(const CustomRecodeInfo& o) const {
        return statement == o.statement && variableType == o.variableType &&
               missingAsValue == o.missingAsValue && missingValue == o.missingValue &&
               alphaWidthChoice == o.alphaWidthChoice && reserved == o.reserved &&
               lineCount == o.lineCount;
    }
};

struct MacroRecodeInfo {
    std::int32_t action = 0;  // 1 create, 2 edit, 3 apply
    std::string statement;    // an applied macro's statement (not stored)
    bool operator==(const MacroRecodeInfo&) const = default;
};

struct TimeRecodeInfo {
    // 1 trend, 2 quadratic, 3 cubic, 4 seasonal months, 5 seasonal quarters, 6 lag,
    // 7 first difference, 8 log difference.
    std::int32_t timeKind = 0;
    std::int32_t shift = 0;  // of a lag; 0 otherwise
    bool operator==(const TimeRecodeInfo&) const = default;
};

struct CollapseRange {
    std::int16_t category = 0;  // the new category
    float low = 0;
    float high = 0;
    bool operator==(const CollapseRange&) const = default;
};

struct CollapseRecodeInfo {
    std::vector<CollapseRange> ranges;
    bool operator==(const CollapseRecodeInfo&) const = default;
};

using RecodePayload =
    std::variant<std::monostate, RateRecodeInfo, SumRecodeInfo, TypologyRecodeInfo, RankRecodeInfo,
                 TransformRecodeInfo, CustomRecodeInfo, MacroRecodeInfo, TimeRecodeInfo,
                 CollapseRecodeInfo>;

// True for the kinds a record may carry (0 and 2 ... 11).
bool IsKnownRecodeKind(std::int32_t kind);
// The payload a kind carries in memory, with its defaults (kind 6: a z-score transformation);
// none for kind 0 and unknown kinds.
RecodePayload DefaultPayload(std::int32_t kind);
// True when the payload is the one the kind carries.
bool PayloadFitsKind(const RecodePayload& payload, std::int32_t kind);

struct RecodeInfo {
    std::int32_t targetVar = 0;
    std::int32_t saveRecode = 0;  // 1: the recode is kept with its variable
    std::int32_t editMode = 0;    // 0 new target, 1 stored recode, 2 filled by a macro
    std::int32_t wizardStep = 0;
    std::int32_t missingAssigned = 0;
    std::int32_t insertVariable = 0;  // 1: the target is inserted at targetVar
    std::string sourceName;
    VarSpec target;
    CaseMatrix* selection = nullptr;         // the caller's; never owned
    RecodeCaseTables* caseTables = nullptr;  // the caller's; never owned

    RecodeHeader header;  // kind and missing labels; its counts follow the lists when written
    std::vector<std::int16_t> sources;     // list 1: distinct, ascending
    std::vector<std::int16_t> dependents;  // list 2: in order of registration
    std::vector<std::int16_t> wizardVars;  // list 3: the selection's order, repeats kept
    RecodePayload payload;

    std::int32_t Kind() const { return header.Kind(); }
    // Sets the header's kind and gives the payload a fresh default of that kind.
    void SetKind(std::int32_t kind);
    template <class T>
    T* Payload() {
        return std::get_if<T>(&payload);
    }
    template <class T>
    const T* Payload() const {
        return std::get_if<T>(&payload);
    }
};

// Header, lists and payload equal (what a record holds).
bool SameRecord(const RecodeInfo& a, const RecodeInfo& b);

// A sum's item flags hold the numbers of the items they mark: each becomes the number paired
// with it when a recode moves to other variables (`from` and `to` its third list before and
// after, entry by entry). A number without a pair stays.
void RenumberSumItems(SumRecodeInfo& p, const std::vector<std::int16_t>& from,
                      const std::vector<std::int16_t>& to);

}  // namespace tb
