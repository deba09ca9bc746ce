// The English description of a stored recode that the codebook shows under its variable.
#include <algorithm>

#include "datastore/VarAreaRead.h"
#include "datastore/VarInfo.h"
#include "platform/CNumber.h"
#include "recode/RecodeEngine.h"

namespace tb {
namespace {

constexpr int kShortLines = 4;
constexpr char kSeeFull[] = "(print variable to see full description)";

std::string Num(std::int32_t n) {
    return std::to_string(n);
}

std::string FirstSource(const RecodeInfo& r) {
    return r.sources.empty() ? Num(0) : Num(r.sources.front());
}

std::string Joined(const std::vector<std::int16_t>& list, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += separator;
        out += Num(list[i]);
    }
    return out;
}

std::string TransformName(std::int32_t type) {
    switch (type) {
        case kTransformZScore:
            return "Z-Score";
        case kTransformSquare:
            return "Square";
        case kTransformCube:
            return "Cube";
        case kTransformLog:
            return "Log";
        case kTransformSquareRoot:
            return "Square Root";
        case kTransformReciprocal:
            return "Reciprocal";
        default:
            return "";
    }
}

std::string DescribeTime(const RecodeInfo& r) {
    const auto* t = r.Payload<TimeRecodeInfo>();
    std::string out = "Time recode: ";
    switch (t ? t->timeKind : 0) {
        case 1:
            return out + "trend";
        case 2:
            return out + "quadratic trend";
        case 3:
            return out + "cubic trend";
        case 6:
            return out + "lag of variable " + FirstSource(r);
        case 7:
            return out + "first difference of variable " + FirstSource(r);
        case 8:
            return out + "log difference of variable " + FirstSource(r);
        default:
            return out;
    }
}

// The statement, in the short form cut after its fourth line when it has more.
std::string DescribeCustom(const RecodeInfo& r, bool shortForm) {
    const auto* c = r.Payload<CustomRecodeInfo>();
    const std::string text = c ? c->statement : std::string();
    std::string out = "Custom recode";
    std::size_t cut = std::string::npos;
    if (shortForm) {
        std::size_t at = 0;
        for (int line = 0; line < kShortLines && at != std::string::npos; ++line) {
            at = text.find('\r', at);
            if (at != std::string::npos) ++at;
        }
        // More than four lines: something other than the line end follows the fourth CR.
        if (at != std::string::npos && text.find_first_not_of("\r\n", at) != std::string::npos)
            cut = at;
    }
    if (cut != std::string::npos) out.append(" ").append(kSeeFull);
    return out + ":\n" + text.substr(0, cut);
}

std::string DescribeCollapse(const RecodeInfo& r, int decimals, bool shortForm) {
    const auto* c = r.Payload<CollapseRecodeInfo>();
    const std::vector<CollapseRange> none;
    const std::vector<CollapseRange>& ranges = c ? c->ranges : none;
    std::string out = "Collapse of variable " + FirstSource(r);
    std::size_t shown = ranges.size();
    if (shortForm && shown > static_cast<std::size_t>(kShortLines)) {
        out += kSeeFull;
        shown = kShortLines;
    }
    out += ":";
    for (std::size_t i = 0; i < shown; ++i)
        out += "\nCategory " + Num(ranges[i].category) + " contains " +
               FormatFixed(ranges[i].low, decimals) + " to " +
               FormatFixed(ranges[i].high, decimals);
    return out;
}

std::string DescribeRate(const RecodeInfo& r) {
    const std::string num = r.wizardVars.size() > 0 ? Num(r.wizardVars[0]) : Num(0);
    const std::string den = r.wizardVars.size() > 1 ? Num(r.wizardVars[1]) : Num(0);
    return "Rate using variable " + num + " as numerator and variable " + den + " as denominator.";
}

}  // namespace

void RecodeEngine::DescribeRecode(DataSetFile& f, std::int32_t v, std::string& text,
                                  bool shortForm) {
    OneDamageReport once;
    VarInfo info;
    if (GetVarInfo(f, info, v) != 0) return;
    RecodeInfo r;
    if (GetRecode(f, r, v, false) != 1) return;
    const int decimals = std::clamp<int>(info.width, 0, 15);
    std::string body;
    switch (r.Kind()) {
        case kRecodeRate:
            body = DescribeRate(r);
            break;
        case kRecodeSum:
            body = "Sum/average using the following variables: " + Joined(r.sources, ", ");
            break;
        case kRecodeTypology:
            body = "Typology based on variables " + Joined(r.sources, " and ");
            break;
        case kRecodeRank:
            body = "Rank based on variable " + FirstSource(r);
            break;
        case kRecodeZScore:
        case kRecodeTransform: {
            const auto* t = r.Payload<TransformRecodeInfo>();
            body = TransformName(t ? t->type : 0) + " based on variable " + FirstSource(r);
            break;
        }
        case kRecodeCustom:
            body = DescribeCustom(r, shortForm);
            break;
        case kRecodeTime:
            body = DescribeTime(r);
            break;
        case kRecodeCollapse:
            body = DescribeCollapse(r, decimals, shortForm);
            break;
        default:
            return;
    }
    text = "Recode: " + body;
}

}  // namespace tb
