#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "ExportReaders.h"
#include "datastore/FileLayout.h"
#include "fileops/export/PortableNumbers.h"

namespace tb {
namespace {

constexpr float kCode = -32763.0f;

struct TextCase {
    const char* name;
    std::string got;
    const char* want;
};

TEST(PortableNumbers, WritesTheFormsOfTheFormat) {
    const TextCase cases[] = {
        {"zero", PortableInteger(0), "0/"},
        {"one digit", PortableInteger(29), "T/"},
        {"two digits", PortableInteger(30), "10/"},
        {"largest integer form", PortableInteger(26999), "TTT/"},
        {"negative integer", PortableInteger(-26999), "-TTT/"},
        {"beyond the integer form", PortableInteger(27000), "1000/"},
        {"negative half", PortableFloat(-0.5f, kCode), "-F-1/"},
        {"one and a half", PortableFloat(1.5f, kCode), "1.F/"},
        {"float zero", PortableFloat(0.0f, kCode), "0/"},
        {"a tiny value keeps its digits", PortableFloat(-1e-8f, kCode), "-7.8L-6/"},
        {"store missing", PortableFloat(kMissing, kCode), "*."},
        {"header missing code", PortableFloat(kCode, kCode), "*."},
        {"double missing", PortableDouble(kMissingD, kCode), "*."},
        {"double zero", PortableDouble(0.0, kCode), "0/"},
        {"double half", PortableDouble(0.5, kCode), "F-1/"},
        {"string", PortableString("dropped"), "7/dropped"},
        {"empty string", PortableString(""), "0/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

// What a reader of the format makes of the text must be the value written: the 32-bit value
// for the float form, the 64-bit value for the double form.
TEST(PortableNumbers, ReadBackAsTheValuesWritten) {
    const double values[] = {123.45, -0.5,     1.0 / 3,  1e6,    12345678, 1e20,
                             3e-5,   0.999,    29.99,    899.5,  900,      27000.5,
                             810000, -7.25e-3, -26999.5, 4.5e-7, 6.02e23,  1e-12};
    for (double v : values) {
        SCOPED_TRACE(v);
        for (bool isDouble : {false, true}) {
            const std::string text =
                isDouble ? PortableDouble(v, kCode) : PortableFloat(static_cast<float>(v), kCode);
            std::size_t pos = 0;
            bool ok = false;
            const auto read = test::ParsePortableNumber(text, pos, ok);
            ASSERT_TRUE(ok && read.has_value()) << text;
            EXPECT_EQ(pos, text.size()) << text;
            if (isDouble) {
                EXPECT_NEAR(*read, v, std::fabs(v) * 1e-15) << text;
            } else {
                EXPECT_EQ(static_cast<float>(*read), static_cast<float>(v)) << text;
            }
        }
    }
}

// The shortest numerals that read back exactly, as data/portable_numbers.py computes them with
// exact fractions (its output is data/portable_numbers.txt: value, 32-bit form, 64-bit form).
TEST(PortableNumbers, ShortestExactNumeralsMatchTheReference) {
    std::ifstream in(TABULOR_SOURCE_DIR "/tests/fileops/data/portable_numbers.txt");
    ASSERT_TRUE(in) << "reference table missing";
    std::string value, single, twice;
    int rows = 0;
    while (in >> value >> single >> twice) {
        SCOPED_TRACE(value);
        const double v = std::strtod(value.c_str(), nullptr);
        if (single != "-") {
            EXPECT_EQ(PortableFloat(static_cast<float>(v), kCode), single);
        }
        EXPECT_EQ(PortableDouble(v, kCode), twice);
        ++rows;
    }
    EXPECT_GE(rows, 20);
}

TEST(PortableNumbers, NamesBecomeDistinctPortableNames) {
    struct Case {
        const char* name;
        std::vector<std::string> in;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"case differences", {"age", "AGE"}, {"AGE", "AG"}},
        {"leading digit, hyphen, blank", {"2nd", "a-b", "x y"}, {"@ND", "A@B", "XY"}},
        {"cut to 8", {"ABCDEFGHIJ"}, {"ABCDEFGH"}},
        {"empty name", {""}, {"@"}},
        {"short names collide", {"A", "a", "A"}, {"A", "V@2", "V@3"}},
        {"the numbered name taken", {"V@2", "v@", "V@"}, {"V@2", "V@", "V@3"}},
        {"long names step down", {"ABCD", "abcd", "ABCD"}, {"ABCD", "ABC", "AB"}},
        {"step down to a taken short name", {"AB", "ABC", "abc"}, {"AB", "ABC", "V@3"}},
        {"the numbered name taken too", {"V@3", "A", "a"}, {"V@3", "A", "V@3B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PortableNames(c.in), c.want);
    }
}

}  // namespace
}  // namespace tb
