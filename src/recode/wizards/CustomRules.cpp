#include "recode/wizards/CustomRules.h"

#include <algorithm>
#include <cmath>

#include "datastore/FileLayout.h"

namespace tb {

std::string FilterBoundText(std::string_view typed) {
    std::string s(typed.substr(0, typed.find_first_not_of("0123456789.-")));
    const auto minus = s.rfind('-');
    if (minus != std::string::npos && minus != 0) s.erase(minus, 1);
    if (std::count(s.begin(), s.end(), '.') > 1) s.erase(s.rfind('.'), 1);
    return s;
}

NumericStorage CustomNumericStorage(float minimum, float maximum, int decimals, bool precision) {
    NumericStorage s;
    if (precision) {
        s.kind = static_cast<std::int32_t>(StorageKind::Float64);
        return s;
    }
    const bool hasMin = minimum != kMissing, hasMax = maximum != kMissing;
    if (!hasMin && !hasMax) return s;
    s.rangeCheck = 1;
    if (!hasMin || !hasMax) return s;
    const double categories = static_cast<double>(maximum) - minimum + 1;
    const bool whole = std::trunc(minimum) == minimum && std::trunc(maximum) == maximum;
    // Codes hold whole numbers only: a fraction would be cut to its code.
    if (whole && decimals == 0 && categories >= 1) {
        s.numCategories = static_cast<float>(categories);
        if (categories < 16)
            s.kind = static_cast<std::int32_t>(StorageKind::Code4);
        else if (categories < 255)
            s.kind = static_cast<std::int32_t>(StorageKind::Code8);
    }
    return s;
}

std::string StatementForEdit(std::string_view stored) {
    std::string out;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n') continue;
        out.push_back(stored[i]);
    }
    return out;
}

std::string StatementForStore(std::string_view edited) {
    std::string out;
    for (std::size_t i = 0; i < edited.size(); ++i) {
        if (edited[i] == '\n' && (i == 0 || edited[i - 1] != '\r')) out.push_back('\r');
        out.push_back(edited[i]);
    }
    return out;
}

int AlphaWidthForChoice(int choice, std::string_view specified) {
    switch (choice) {
        case 1:
            return 10;
        case 2:
            return 20;
        case 3:
            return 30;
        case 4:
            return 50;
        case 5: {
            const LengthCheck c = FilterLengthText(specified);
            return c.text.empty() ? 10 : std::stoi(c.text);
        }
        case 6:
            return 0;
        default:
            return 10;
    }
}

LengthCheck FilterLengthText(std::string_view typed) {
    LengthCheck c;
    c.text = std::string(typed.substr(0, typed.find_first_not_of("0123456789")));
    if (c.text.empty()) return c;
    const std::string digits = c.text.substr(0, std::min<std::size_t>(c.text.size(), 9));
    const long n = std::stol(digits);
    if (n > kMostFixedWidth || c.text.size() > 9) {
        c.message = kOpenEndedMessage;
        c.text = std::to_string(kMostFixedWidth);
    } else if (n == 0) {
        c.message = kZeroLengthMessage;
        c.ok = false;
    }
    return c;
}

const char* CustomEndText(bool usesCasePosition) {
    return usesCasePosition ? kNewDataEndText : kFinishEndText;
}

std::string RecodeKindName(std::int32_t kind) {
    switch (kind) {
        case 2:
            return "Rate recode";
        case 3:
            return "Index/sum recode";
        case 4:
            return "Typology recode";
        case 5:
            return "Rank recode";
        case 6:
        case 10:
            return "Transformation recode";
        case 7:
            return "Custom recode";
        case 9:
            return "Time recode";
        case 11:
            return "Collapse recode";
        default:
            return "";
    }
}

const std::vector<std::string>& RecodeFunctionLines() {
    static const std::vector<std::string> lines = {
        "Operator\t\tExample\t\t\tResult",
        "+\t\tV1+V2\t\t\tSum of V1 and V2",
        "-\t\t100-V1\t\t\tSubtract V1 from 100",
        "*\t\t10*V33\t\t\tMultipy V33 by 10",
        "/\t\tV10/100\t\t\tDivide V10 by 100",
        "SQR\t\tSQR(V1)\t\t\tSquare root of V1",
        "^\t\tV33^2\t\t\tRaise V33 to the power 2",
        "LOG\t\tLOG(V3)\t\t\tNatural log of V3",
        "EXP\t\tEXP(V7)\t\t\tRaise e to V7 power",
        "SIN\t\tSIN(V100)\t\tSine of V100 (in radians)",
        "COS\t\tCOS(V20)\t\t\tCosine of V20 (in radians)",
        "TAN\t\tTAN(V18)\t\t\tTangent of V18 (in radians)",
        "ATN\t\tATN(V4)\t\t\tArctangent of V4 (in radians)",
        "ABS\t\tABS(V12)\t\t\tAbsolute value of V12",
        "INT\t\tINT(V14)\t\t\tRound V14 to nearest integer",
        "FIX\t\tFIX(V51)\t\t\tTruncate decimal portion of V51",
        "RND\t\tRND(2)\t\t\tUniform random number (0 to 1)",
        "NRD\t\tNRD(3)\t\t\tNormal random number ",
        "\t\t\t\t\t(mean=0;s.d.=1)",
        "V0\t\tThis function returns the value of the case number.",
        "",
        "If/then statements ",
        "Relational Operators (used in if/then statements):",
        "EQ\t\tV3 EQ 2\t\t\tTrue if V3 equals 2; otherwise false.",
        "NE\t\tV4 NE V3\t\t\tTrue if V4 not equal to V3;",
        "\t\t\t\t\totherwise false.",
        "GT\t\tV1 GT 2\t\t\tTrue if V1 greater than 2;",
        "\t\t\t\t\totherwise false.",
        "LT\t\tV5 LT 4\t\t\tTrue if V5 less than 4; otherwise false.",
        "GE\t\tV11 GE 12\t\tTrue if V11 greater than or equal to 12;",
        "\t\t\t\t\totherwise false.",
        "LE\t\tV21 LE 21\t\tTrue if V21 less than or equal to 21;",
        "\t\t\t\t\totherwise false.",
        "NOT\t\tNOT(V1 GT 1)\t\tTrue if (V1 GT 1) is not true",
        "OR\t\t(V1 LT 1) OR (V1 GT 2)\tTrue if either/both expressions are true.",
        "AND\t\t(V1 LT 5) AND (V1 GT 1)\tTrue only if both expressions are true",
        "",
        "In the following examples, V1 must be an alpha variable:",
        "VAL\t\tVAL(V1)\t\t\tValue of number stored in V1",
        "LEN\t\tLEN(V1)\t\t\tNumber of characters in V1",
        "SEARCH\t\tSEARCH(V1,DEBATE)\t1, if DEBATE occurs in V1, otherwise 0.",
        "",
        "In the following functions, an alpha value is returned:",
        "STR$\t\tSTR$(V3)\t\t\tReturns value of numeric variable as alpha.",
        "RIGHT$\t\tRIGHT$(V1,10)\t\tReturns 10 characters at the right.",
        "LEFT$\t\tLEFT$(V1,10)\t\tReturns 10 characters at the left.",
        "&\t\tV1&V2\t\t\tConcatenates two alpha variables.",
        "",
        "The following are special recodes to be used alone.",
        "MIN ",
        "MAX ",
        "SUM ",
    };
    return lines;
}

int StoreMissingCategories(RecodeHeader& header, const std::array<std::string, 3>& labels) {
    int count = 0;
    for (int i = 0; i < RecodeHeader::kLabels; ++i) {
        header.SetLabel(i, labels[static_cast<std::size_t>(i)]);
        if (!header.Label(i).empty()) ++count;
    }
    return count;
}

std::vector<std::int32_t> PreviewSourceColumns(const std::vector<std::int32_t>& sources) {
    std::vector<std::int32_t> out;
    for (std::int32_t v : sources)
        if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    return out;
}

}  // namespace tb
