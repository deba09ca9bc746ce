#include <gtest/gtest.h>

#include "grid/GridCell.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

GridCell Base() {
    GridCell b;
    b.SetText("base");
    b.SetTextColor(0x112233);
    b.SetBackColor(0xFFFFFF);
    b.SetAlignment(1);
    b.SetBorder(0x0C);
    b.SetReadOnly(0);
    b.SetDataKind(gridkind::kNumber);
    b.number = 5;
    b.decimals = 3;
    return b;
}

TEST(GridCell, MergeTakesOnlyWhatIsSet) {
    struct Case {
        const char* name;
        void (*set)(GridCell&);
        void (*check)(const GridCell&);
    };
    const Case cases[] = {
        {"cleared record changes nothing", [](GridCell&) {},
         [](const GridCell& m) {
             GridCell b = Base();
             EXPECT_EQ(m.text, b.text);
             EXPECT_EQ(m.textColor, b.textColor);
             EXPECT_EQ(m.number, 5);
             EXPECT_EQ(m.decimals, 3);
             EXPECT_EQ(m.border, 0x0C);
         }},
        {"colour 0 (black) is a set value", [](GridCell& o) { o.SetTextColor(0); },
         [](const GridCell& m) { EXPECT_EQ(m.textColor, 0); }},
        {"number group travels with data kind 0",
         [](GridCell& o) {
             o.SetDataKind(gridkind::kText);
             o.number = 9;
             o.decimals = 0;
         },
         [](const GridCell& m) {
             EXPECT_EQ(m.dataKind, 0);
             EXPECT_EQ(m.number, 9);
             EXPECT_EQ(m.decimals, 0);
         }},
        {"number group stays without a data kind",
         [](GridCell& o) {
             o.number = 9;
             o.decimals = 0;
         },
         [](const GridCell& m) {
             EXPECT_EQ(m.dataKind, 2);
             EXPECT_EQ(m.number, 5);
             EXPECT_EQ(m.decimals, 3);
         }},
        {"limits travel with a limit mode",
         [](GridCell& o) {
             o.SetLimits(1, 8);
             o.SetLimitMode(1);
         },
         [](const GridCell& m) {
             EXPECT_EQ(m.limitMode, 1);
             EXPECT_EQ(m.limitHigh, 8);
         }},
        {"limits without a mode are ignored", [](GridCell& o) { o.SetLimits(1, 8); },
         [](const GridCell& m) {
             EXPECT_EQ(m.limitMode, -1);
             EXPECT_EQ(m.limitHigh, 0);
         }},
        {"empty text does not clear", [](GridCell& o) { o.SetText(""); },
         [](const GridCell& m) { EXPECT_EQ(m.text, "base"); }},
        {"read-only 0 and border 0 are set values",
         [](GridCell& o) {
             o.SetBorder(0);
             o.SetReadOnly(1);
         },
         [](const GridCell& m) {
             EXPECT_EQ(m.border, 0);
             EXPECT_EQ(m.readOnly, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridCell over;
        c.set(over);
        GridCell merged = Base();
        merged.MergeFrom(over);
        c.check(merged);
    }
}

TEST(GridCell, CopyKeepsTheNumberGroupOnlyWithoutDataKind) {
    GridCell dest = Base();  // data kind 2, number 5, decimals 3
    GridCell src;
    src.SetText("x");
    src.number = 7;
    src.decimals = 1;
    dest.CopyFrom(src);  // src data kind -1
    EXPECT_EQ(dest.dataKind, -1);
    EXPECT_EQ(dest.number, 5);
    EXPECT_EQ(dest.decimals, 3);
    EXPECT_EQ(dest.text, "x");
    EXPECT_EQ(dest.textColor, -1) << "every other property is copied, unset ones too";

    src.SetDataKind(gridkind::kText);
    src.CopyTo(dest);
    EXPECT_EQ(dest.number, 7);
    EXPECT_EQ(dest.decimals, 1);
}

void CheckNumbersInCommaLocale() {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case sets[] = {{2.5, 2, "2.50"}, {7.0, 0, "7"}, {-1234.5678, 3, "-1234.568"}};
    for (const Case& c : sets) {
        SCOPED_TRACE(c.text);
        GridCell cell;
        cell.SetDecimals(c.decimals);
        cell.SetNumber(c.value);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.number, c.value);
        EXPECT_EQ(cell.dataKind, gridkind::kNumber);
    }
    struct Read {
        const char* text;
        double number;
        std::int32_t asLong;
    };
    const Read reads[] = {{" 12", 12, 12},   {"12x", 12, 12},     {"abc", 0, 0},
                          {"3.75", 3.75, 3}, {"-2.5e1", -25, -2}, {"", 0, 0}};
    for (const Read& r : reads) {
        SCOPED_TRACE(r.text);
        GridCell cell;
        cell.SetText(r.text);
        cell.number = 99;  // GetNumber reads the text, never the stored number
        EXPECT_EQ(cell.GetNumber(), r.number);
        std::int32_t l = -1;
        cell.GetTextAsLong(l);
        EXPECT_EQ(l, r.asLong);
    }
}

TEST(GridCell, NumbersAreWrittenAndReadInTheCLocale) {
    CheckNumbersInCommaLocale();
    ASSERT_TRUE(test::WithCommaLocale(&CheckNumbersInCommaLocale))
        << "no comma-decimal locale on this machine (scripts/install-deps makes de_DE.UTF-8)";
}

}  // namespace
}  // namespace tb
