// Running a compiled custom recode for one case.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/CNumber.h"
#include "recode/RecodeDraws.h"
#include "recode/RecodeLanguage.h"
#include "recode/RecodeSyntax.h"

namespace tb {
namespace {

constexpr std::size_t kLongestText = 2000;
const double kExpLimit = std::log(1e25);

bool Finite(double v) {
    return v - v == 0;
}

double ReadLeadingNumber(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) return 0;
    double v = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), v);
    if (r.ec != std::errc()) return 0;
    return negative ? -v : v;
}

// A whole number of 32 bits, else missing.
double Whole32(double v) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return v >= lo && v <= hi ? v : kMissingD;
}

class Run {
public:
    Run(const RecodeProgram& p, std::int32_t c) : p_(p), c_(c) {}
    bool Gather(RecodeCaseSource& cases);
    RecodeResult Execute();

private:
    double Number(std::int32_t kind, float value) const;
    const std::string& Text(std::int32_t kind, float value) const;
    double Numeric(const RecodeInstruction& in);
    std::string Alpha(const RecodeInstruction& in) const;
    double Missing() {
        anyMissing_ = true;
        return kMissingD;
    }

    const RecodeProgram& p_;
    std::int32_t c_;
    bool anyMissing_ = false;
    float carry_ = kMissing;
    std::vector<double> columns_;
    std::vector<std::string> texts_;
    std::vector<double> temps_ = std::vector<double>(kMaxRecodeTemps + 2, 0.0);
    std::vector<std::string> alphaTemps_ = std::vector<std::string>(kMaxRecodeTemps + 2);
    std::string empty_;
};

bool Run::Gather(RecodeCaseSource& cases) {
    for (std::int32_t v : p_.alphaSources) {
        texts_.push_back(cases.Text(v, c_));
        if (texts_.back().find_first_not_of(' ') == std::string::npos) anyMissing_ = true;
    }
    for (std::int32_t v : p_.columns) {
        double x = v == 0 ? c_ : cases.Value(v, c_);
        if (x == kMissingD) {
            if (p_.missingAsValue)
                x = static_cast<float>(p_.missingValue);
            else
                anyMissing_ = true;
        }
        columns_.push_back(x);
    }
    return !anyMissing_ || p_.missingAsValue;
}

// The index an operand value names; 0 for none (values of constants may be negative).
std::size_t Index(float value) {
    return value >= 1 && value <= 1e6f ? static_cast<std::size_t>(value) : 0;
}

double Run::Number(std::int32_t kind, float value) const {
    const std::size_t k = Index(value);
    switch (kind) {
        case kOperandConstant:
            return value;
        case kOperandVariable:
            return k >= 1 && k <= columns_.size() ? columns_[k - 1] : kMissingD;
        case kOperandTemp:
            return k < temps_.size() ? temps_[k] : kMissingD;
        default:
            return 0;
    }
}

const std::string& Run::Text(std::int32_t kind, float value) const {
    const std::size_t k = Index(value);
    if (kind == kOperandAlphaVariable && k >= 1 && k <= texts_.size()) return texts_[k - 1];
    if (kind == kOperandAlphaTemp && k < alphaTemps_.size()) return alphaTemps_[k];
    return empty_;
}

std::string Run::Alpha(const RecodeInstruction& in) const {
    const std::string& l = Text(in.leftKind, in.leftValue);
    const std::string& r = Text(in.rightKind, in.rightValue);
    const double count = std::trunc(Number(in.rightKind, in.rightValue));
    switch (in.op) {
        case kSlotStr:
            return CFormat("%.0f", Number(in.rightKind, in.rightValue));
        case kSlotRight:
        case kSlotLeft: {
            if (count <= 0) return "";
            if (count >= static_cast<double>(l.size())) return l;
            const auto n = static_cast<std::size_t>(count);
            return in.op == kSlotLeft ? l.substr(0, n) : l.substr(l.size() - n);
        }
        case kSlotConcat:
            if (l.size() + r.size() < kLongestText) return l + r;
            return l + r.substr(0, l.size() >= kLongestText ? 0 : kLongestText - l.size());
        default:  // the alpha copy
            return r;
    }
}

double Run::Numeric(const RecodeInstruction& in) {
    const double r = Number(in.rightKind, in.rightValue);
    const double l = Number(in.leftKind, in.leftValue);
    switch (in.op) {
        case kSlotLen:
            return static_cast<double>(Text(in.rightKind, in.rightValue).size());
        case kSlotVal:
            return ReadLeadingNumber(Text(in.rightKind, in.rightValue));
        case kSlotSearch: {
            std::string text = Text(in.leftKind, in.leftValue);
            for (char& ch : text)
                if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
            if (!(in.rightValue >= 0 && in.rightValue < p_.searchTexts.size())) return 0;
            const auto k = static_cast<std::size_t>(in.rightValue);
            return text.find(p_.searchTexts[k]) != std::string::npos ? 1 : 0;
        }
        case kSlotInt:
            return Whole32(r > 0 ? std::trunc(r + 0.5) : std::trunc(r - 0.5));
        case kSlotFix:
            return Whole32(std::trunc(r));
        case 10:
            return std::fabs(r);
        case 11:
            return std::atan(r);
        case 12:
            return std::cos(r);
        case 13:
            return r > kExpLimit ? Missing() : std::exp(r);
        case 14:
            return r <= 0 ? Missing() : std::log(r);
        case 15:
            return r < 0 ? Missing() : std::sqrt(r);
        case 16:
            return std::sin(r);
        case 17:
            return std::tan(r);
        case kSlotRnd:
            return RecodeUniformDraw(static_cast<std::int32_t>(r), c_);
        case kSlotNrd:
            return RecodeNormalDraw(static_cast<std::int32_t>(r), c_);
        case kSlotNot:
            return r == 0 ? 1 : 0;
        case kSlotPower:
            return std::pow(l, r);
        case 22:
            return r == 0 ? Missing() : l / r;
        case 23:
            return l * r;
        case kSlotMinus:
            return l - r;
        case kSlotPlus:
            return l + r;
        case 26:
            return l == r ? 1 : 0;
        case 27:
            return l != r ? 1 : 0;
        case 28:
            return l > r ? 1 : 0;
        case 29:
            return l < r ? 1 : 0;
        case 30:
            return l >= r ? 1 : 0;
        case kSlotLe:
            return l <= r ? 1 : 0;
        case 32:
            return l != 0 || r != 0 ? 1 : 0;
        case 33:
            return l != 0 && r != 0 ? 1 : 0;
        case kSlotThen:
            if (l == 0) return carry_;
            carry_ = static_cast<float>(r);
            return r;
        case kSlotMa:
            return l > r ? l : r;
        case kSlotMi:
            return l < r ? l : r;
        default:
            return r;  // the numeric copy
    }
}

RecodeResult Run::Execute() {
    RecodeResult out;
    bool alpha = false;
    std::int32_t dest = 0;
    for (const RecodeInstruction& in : p_.instructions) {
        dest = std::clamp(in.dest, 0, kMaxRecodeTemps + 1);
        alpha = in.op <= kSlotConcat || in.op == kSlotAlphaCopy;
        if (alpha) {
            alphaTemps_[static_cast<std::size_t>(dest)] = Alpha(in);
            continue;
        }
        double v = Numeric(in);
        if (!Finite(v)) v = Missing();
        temps_[static_cast<std::size_t>(dest)] = v;
    }
    if (alpha) {
        out.type = 2;
        // A text built from a missing value says nothing.
        if (!anyMissing_) out.text = alphaTemps_[static_cast<std::size_t>(dest)];
        return out;
    }
    out.type = 1;
    const double v = temps_[static_cast<std::size_t>(dest)];
    out.value = anyMissing_ || v == kMissingD ? kMissingD : v;
    return out;
}

}  // namespace

RecodeResult EvaluateRecode(const RecodeProgram& program, RecodeCaseSource& cases, std::int32_t c) {
    if (!program.compiled || program.instructions.empty()) return {};
    Run run(program, c);
    if (!run.Gather(cases)) return {};
    return run.Execute();
}

}  // namespace tb
