// The cross-tabulation's texts: the block above the table, the statistics panel's lines and
// its plain-text copy.
#include <gtest/gtest.h>

#include "analyses/crosstab/CrosstabSummary.h"
#include "SummaryCopyValues.h"

namespace tb {
namespace {

// Results with every statistic set to a recognisable value.
CrosstabResults Filled(CrosstabRecord& rec) {
    // The result keeps the address of the caller's record, so `rec` must outlive the returned
    // copy. A test can also change the record later and the same result sees it.
    CrosstabResults res;
    res.record = &rec;
    // Index 0 holds the totals, so this is the number of cases. 50 is enough for a summary;
    // CrosstabTableText further down meets its "Too few" note when the count is lowered to 6.
    rec.table[0][0] = 50;
    res.statsStatus = kStatsOrdinal;
    res.chiSquare = 10.5;
    res.chiDF = 3;
    res.chiProb = 0.0148;
    res.cramersV = 0.25;
    res.contingencyC = 0.3;
    // Three different lambdas show which one lands where: in the copy 0.100 stands over
    // (DV=SURVIVED), the column variable, 0.200 over (DV=CLASS), and the symmetric 0.150 has no
    // name under it.
    res.lambdaColDependent = 0.1;
    res.lambdaRowDependent = 0.2;
    res.lambdaSymmetric = 0.15;
    res.colDependentVar = 4;
    res.rowDependentVar = 1;
    res.gamma = -0.5;
    res.gammaSE = 0.12;
    res.tauB = -0.3;
    res.tauBSE = 0.08;
    res.tauC = -0.25;
    res.tauCSE = 0.07;
    res.somersDyx = -0.28;
    res.somersDyxSE = 0.09;
    res.somersDxy = -0.32;
    res.somersDxySE = 0.1;
    res.ordinalProb = 0.001;
    return res;
}

void AddControl(CrosstabResults& res, const char* name, float minimum, int level,
                const char* label) {
    // The old count is the index and the raised count is left behind, so the first call fills slot
    // 0 and the second slot 1. The order of the calls is the order in which the controls are
    // printed.
    ControlState& c = res.controls[static_cast<std::size_t>(res.controlCount++)];
    c.name = name;
    c.info.minimum = minimum;
    c.level = static_cast<std::int16_t>(level);
    // Levels count from 1, and the label is stored under the level itself, not under level - 1.
    c.labels[static_cast<std::size_t>(level)] = label;
}

TEST(CrosstabSummaryCopy, PlainNominalAndOrdinalStatistics) {
    CrosstabRecord rec;
    const CrosstabResults res = Filled(rec);
    const CrosstabNames names{"CLASS", "SURVIVED", {}, "", "", ""};
    // Cells are separated by tabs and lines end in \r\n. The probability stays 0.0148 although 3
    // decimals are asked for. With no controls, subset or warning set, the nominal heading follows
    // the two variable lines directly.
    EXPECT_EQ(CrosstabSummaryCopy(names, res, 3),
              "Row Variable:  CLASS\r\nColumn Variable:  SURVIVED\r\n"
              "Nominal Statistics:\r\n\r\n"
              "Chi-Square:    10.500    (DF  =        3;   Prob. =   0.0148)\r\n"
              "V:\t  0.250\tC:\t  0.300\r\n"
              "Lambda:\t  0.100\tLambda:\t  0.200\tLambda:\t  0.150\r\n"
              "(DV=SURVIVED)\t\t(DV=CLASS)\r\n"
              "\r\nOrdinal Statistics:\r\n\r\n"
              "Gamma:\t -0.500\tTau-b:\t -0.300\tTau-c:\t -0.250\r\n"
              "s.error\t  0.120\ts.error\t  0.080\ts.error\t  0.070\r\n\r\n"
              "Dyx:\t -0.280\tDxy: \t -0.320\r\n"
              "s.error\t  0.090\ts.error\t  0.100\r\n"
              "Prob. =\t  0.001\r\n");
}

TEST(CrosstabSummaryCopy, SubsetsControlsWarningAndPartialGamma) {
    CrosstabRecord rec;
    CrosstabResults res = Filled(rec);
    res.lowExpectedWarning = 1;
    res.partialGammaDone = 1;
    // At the 2 decimals asked for below this would round to 0.13, yet the copy is expected to keep
    // 0.126, and the ordinal probability its 0.001.
    res.partialGamma = 0.126;
    AddControl(res, "SEX", 1, 2, "Female");
    AddControl(res, "AGE", 0, 2, "");  // no label: the value, minimum + level - 1
    // The copy lists the subset variables by name from the braces; the ready-made text "Subset:
    // ..." belongs to the block above the table and must not turn up here.
    const CrosstabNames names{"CLASS", "SURVIVED", {"AGE", "REGION"}, "Subset: ...", "", ""};
    const std::string t = CrosstabSummaryCopy(names, res, 2);
    // Cutting at "Nominal" leaves just the head. It also pins the warning's place: in the copy it
    // comes before the nominal statistics, while the panel shows it after them.
    EXPECT_EQ(t.substr(0, t.find("Nominal")),
              "Row Variable:  CLASS\r\nColumn Variable:  SURVIVED\r\n"
              "\r\nSubset:    AGE,\tREGION\r\n"
              "\r\nControls:\tSEX = Female,\tAGE = 1\r\n"
              "Chi-Square significance problem: Expected Frequencies fewer than 5.\r\n\r\n");
    EXPECT_TRUE(t.ends_with("Prob. =\t  0.001\r\nPartial Gamma =\t  0.126\r\n")) << t;
}

// The values of the statistics panel, in its order: the chi-square line's two, then every
// value cell (the dependent variables' names left out).
std::vector<std::string> PanelValues(const std::vector<SummaryLine>& lines) {
    std::vector<std::string> out;
    for (const SummaryLine& line : lines) {
        // The chi-square line is a single text cell with its numbers inside a sentence, so the
        // helper has to pick them out; its other text lines hold no values and are passed over.
        if (line.kind == SummaryLine::kText && line.cells[0].starts_with("Chi-Square:"))
            test::AddChiSquareValues(line.cells[0], out);
        if (line.kind != SummaryLine::kValues) continue;
        // Cells alternate label and value, so the values are at the odd places 1, 3 and 5.
        for (std::size_t i = 1; i < line.cells.size(); i += 2)
            if (!line.cells[i].starts_with("(DV=")) out.push_back(line.cells[i]);
    }
    return out;
}


// The copy carries every value as the panel shows it, small statistics with their digits:
// strong association (a 4 x 9 table of regions by divisions) and none at all, at the usual 3
// decimals and at 2.
TEST(CrosstabSummaryCopy, EveryValueAsThePanelShowsIt) {
    struct Case {
        const char* name;
        int decimals;
        double chiProb, tauB, tauBSE, ordinalProb, lambda;
    };
    // Numbers that fixed decimals would wipe out: 3.313e-20 at 3 decimals would read 0.000, and
    // 0.0041 at 2 decimals 0.00. The lambda of exactly 0.0 covers a true zero beside them.
    const Case cases[] = {
        {"strong association", 3, 3.313e-20, 0.917834, 0.018723, 3.3128e-20, 0.0000412},
        {"no association, 2 decimals", 2, 0.9912, 0.0041, 0.0963, 0.96674, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrosstabRecord rec;
        CrosstabResults res = Filled(rec);
        res.chiProb = c.chiProb;
        res.tauB = c.tauB;
        res.tauBSE = c.tauBSE;
        res.ordinalProb = c.ordinalProb;
        res.lambdaRowDependent = c.lambda;
        // AddControl appends at controlCount, so zero here puts SEX into slot 0.
        res.controlCount = 0;
        res.partialGammaDone = 1;
        res.partialGamma = -0.00731;
        AddControl(res, "SEX", 1, 1, "Male");
        const CrosstabNames names{"REGION", "DIVISION", {}, "", "", ""};
        const std::vector<std::string> panel =
            PanelValues(CrosstabSummaryLines(names, res, false, c.decimals));
        const std::vector<std::string> copied =
            test::CopiedValues(CrosstabSummaryCopy(names, res, c.decimals));
        // A fatal check, because the loop below indexes `copied` by the panel's length and would
        // read past its end if the copy were shorter.
        ASSERT_EQ(copied.size(), panel.size());
        // Padding differs by layout and is not part of the value, so both sides are trimmed before
        // they are compared.
        for (std::size_t i = 0; i < panel.size(); ++i)
            EXPECT_EQ(test::Trimmed(copied[i]), test::Trimmed(panel[i])) << "value " << i;
    }
}

TEST(CrosstabSummaryLines, NormalAndPresentationLayouts) {
    CrosstabRecord rec;
    CrosstabResults res = Filled(rec);
    res.lowExpectedWarning = 1;
    res.partialGammaDone = 1;
    res.partialGamma = 0.5;
    AddControl(res, "SEX", 1, 1, "Male");
    const CrosstabNames names{"CLASS", "SURVIVED", {}, "", "WT", ""};
    using L = SummaryLine;
    const std::vector<SummaryLine> normal = CrosstabSummaryLines(names, res, false, 3);
    // Fatal, since fixed positions are read below. The count takes in the control line, the
    // warning and the partial gamma, which the last part of the test takes away again.
    ASSERT_EQ(normal.size(), 16u);
    EXPECT_EQ(normal[0], (L{L::kText, {"CLASS      by      SURVIVED"}}));
    EXPECT_EQ(normal[1], (L{L::kText, {"Controls: SEX:  Male"}})) << "the page's control level";
    EXPECT_EQ(normal[2], (L{L::kHeading, {"Nominal Statistics"}}));
    // 0.0148 keeps its 4 significant digits where 3 decimals would leave 2.
    EXPECT_EQ(normal[3], (L{L::kText, {"Chi-Square: 10.500    (DF =     3;  Prob. = 0.0148)"}}));
    EXPECT_EQ(normal[4], (L{L::kValues, {"V:", "  0.250", "C:", "  0.300"}}));
    EXPECT_EQ(normal[6], (L{L::kValues, {"", "(DV=SURVIVED)", "", "(DV=CLASS)"}}));
    EXPECT_EQ(
        normal[7],
        (L{L::kWarning, {"Chi-Square significance problem:  Expected Frequencies fewer than 5."}}));
    EXPECT_EQ(normal[8], (L{L::kHeading, {"Ordinal Statistics"}}));
    EXPECT_EQ(normal[11], (L{L::kValues, {"Dyx:", " -0.280", "Dxy: ", " -0.320"}}));
    EXPECT_EQ(normal[14], (L{L::kValues, {"Partial Gamma:", "  0.500"}}));
    EXPECT_EQ(normal[15], (L{L::kMarkers, {"[Control]", "[Weight]"}}));

    // The presentation layout keeps the line positions but pads values to 6 characters instead of
    // 7, shortens the warning and turns the partial gamma from a label and value pair into one
    // text line.
    const std::vector<SummaryLine> shown = CrosstabSummaryLines(names, res, true, 3);
    EXPECT_EQ(shown[4], (L{L::kValues, {"V:", " 0.250", "C:", " 0.300"}}));
    EXPECT_EQ(shown[7].cells[0], "Chi-Sq. significance prob.: Exp. Freq. lower than 5.");
    EXPECT_EQ(shown[14], (L{L::kText, {"Partial Gamma =   0.500"}}));

    // The same results are altered in place, so both full layouts have to be built before this.
    // Losing the control line, the warning and the partial gamma takes the 16 lines down to 13.
    res.statsStatus = kStatsNotComputed;
    res.controlCount = 0;
    const std::vector<SummaryLine> plain = CrosstabSummaryLines(names, res, false, 3);
    EXPECT_EQ(plain.size(), 13u) << "no warning, no partial gamma";
}

// Each column is as wide as its widest label and value; no cell runs into the next. Texts are
// measured at 100 twips a character, the gap (one character) is 100 twips. Worked by hand:
// column 0: labels to 700 ("Lambda:"), values 700 ("0.00002") -> values end at 1500,
//   column 1 starts 200 later at 1700; labels 700, values 1000 ("(DV=GROUP)") -> 3500;
// column 2 starts at 3700; labels 700, values 500 ("0.125") -> 5000.
TEST(CrosstabSummaryLines, ColumnsAreAsWideAsTheirTexts) {
    using L = SummaryLine;
    // A fixed width per character makes the layout independent of installed fonts: "Lambda:" is 7
    // characters and so 700 twips.
    const auto chars = [](const std::string& t) { return 100 * static_cast<int>(t.size()); };
    struct Case {
        const char* name;
        std::vector<SummaryLine> lines;
        std::vector<int> labelX, valueRight;
        int right;
    };
    // In the second case the value ends at 700 + 100 + 1200 = 2000, but the chi-square text has 47
    // characters, so the right end is 4700. Without value lines there are no columns, and the 11
    // characters of "GROUP by Q1" give 1100.
    const std::vector<Case> cases = {
        {"three columns",
         {{L::kHeading, {"Nominal Statistics"}},
          {L::kValues, {"V:", "0.866", "C:", "0.7746"}},
          {L::kValues, {"Lambda:", "0.00002", "Lambda:", "0.750", "Lambda:", "0.125"}},
          {L::kValues, {"", "(DV=Q1)", "", "(DV=GROUP)"}},
          {L::kMarkers, {"[Subset]", "[Control]", "[Weight]"}}},
         {0, 1700, 3700},
         {1500, 3500, 5000},
         5000},
        {"a text line wider than the columns ends the rules",
         {{L::kText, {"Chi-Square: 18.000    (DF = 8;  Prob. = 0.0212)"}},
          {L::kValues, {"Prob. =", "0.0000002552"}}},
         {0},
         {2000},
         4700},
        {"no values", {{L::kText, {"GROUP by Q1"}}}, {}, {}, 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SummaryColumns cols = LayOutSummaryColumns(c.lines, chars, 0, 100);
        EXPECT_EQ(cols.labelX, c.labelX);
        EXPECT_EQ(cols.valueRight, c.valueRight);
        EXPECT_EQ(cols.right, c.right);
        // Every value starts a gap after its label ends, and ends two gaps before the next.
        for (const SummaryLine& line : c.lines) {
            if (line.kind != L::kValues) continue;
            for (std::size_t i = 1; i < line.cells.size(); i += 2) {
                // Cells 0 and 1 make column 0, cells 2 and 3 column 1, so a value's index halved
                // is its column.
                const std::size_t col = i / 2;
                EXPECT_LE(cols.labelX[col] + chars(line.cells[i - 1]) + 100,
                          cols.valueRight[col] - chars(line.cells[i]));
                // The last column has no neighbour to keep clear of.
                if (col + 1 < cols.labelX.size()) {
                    EXPECT_LE(cols.valueRight[col] + 200, cols.labelX[col + 1]);
                }
            }
        }
    }
}

TEST(CrosstabTableText, HeadLinesAndNotes) {
    CrosstabRecord rec;
    CrosstabResults res = Filled(rec);
    AddControl(res, "SEX", 1, 3, "Missing");
    AddControl(res, "AGE", 0, 2, "");
    const CrosstabNames names{"CLASS", "SURVIVED",
                              {"AGE"}, "Subset:  AGE  Range:  1  to  2",
                              "WT",    "Missing data: refused"};
    const std::string head =
        "CLASS      by      SURVIVED\r\n"
        "\r\nSubset:  AGE  Range:  1  to  2\r\n"
        "\r\nControls:\tSEX:  Missing,\tAGE:  1\r\n"
        "\r\nWeight Variable:    WT\r\n";
    // The first flag leaves out the missing-data note when true, the second adds the empty-table
    // note. Everything above them is the same in each call, which is why it is kept in `head`.
    EXPECT_EQ(CrosstabTableText(names, res, false, false), head + "Missing data: refused\r\n");
    EXPECT_EQ(CrosstabTableText(names, res, true, false), head);
    EXPECT_EQ(CrosstabTableText(names, res, true, true), head + "\r\n(TABLE IS EMPTY)\r\n");
    // The results point at `rec`, so changing the record is enough to reach the text. This note,
    // like the next, ends without a line break.
    rec.table[0][0] = 6;
    EXPECT_EQ(CrosstabTableText(names, res, true, false),
              head + "\r\n(Too few non-missing cases -- summary not available)");
    // The count is still 6 here, so both notes would apply; the one about a single row or column
    // is expected to win.
    res.chiDF = 0;
    EXPECT_EQ(CrosstabTableText(names, res, true, false),
              head + "\r\n(Only one row or column -- summary not available)");
}

}  // namespace
}  // namespace tb
