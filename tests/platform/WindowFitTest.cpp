// Where a window opens and how large, on screens of every size: the cases and their answers
// were worked out apart by window_fit_cases.py (its output beside it).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/WindowFit.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

std::vector<int> Numbers(const std::string& field) {
    std::vector<int> out;
    std::stringstream in(field);
    std::string part;
    while (std::getline(in, part, ',')) out.push_back(std::stoi(part));
    return out;
}

TEST(WindowFit, EveryWindowOpensWithinTheAvailableArea) {
    std::ifstream in(test::SourceDir() / "tests/platform/window_fit_cases.txt");
    ASSERT_TRUE(in) << "window_fit_cases.txt";
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string part; std::getline(fields, part, '|');) f.push_back(part);
        ASSERT_EQ(f.size(), 7u) << line;
        SCOPED_TRACE(f[0]);
        const auto w = Numbers(f[1]), m = Numbers(f[2]), e = Numbers(f[3]), a = Numbers(f[4]),
                   x = Numbers(f[5]);
        const FittedWindow got =
            FitWindowToArea({w[0], w[1], w[2], w[3]}, m[0], m[1], {e[0], e[1], e[2], e[3]},
                            {a[0], a[1], a[2], a[3]});
        EXPECT_EQ(got.client.x, x[0]);
        EXPECT_EQ(got.client.y, x[1]);
        EXPECT_EQ(got.client.width, x[2]);
        EXPECT_EQ(got.client.height, x[3]);
        EXPECT_EQ(got.squeezed, f[6] == "1");
        // Whatever the case, the frame lies within the area.
        EXPECT_GE(got.client.x - e[0], a[0]);
        EXPECT_GE(got.client.y - e[1], a[1]);
        EXPECT_LE(got.client.x + got.client.width + e[2], a[0] + a[2]);
        EXPECT_LE(got.client.y + got.client.height + e[3], a[1] + a[3]);
        ++count;
    }
    EXPECT_GE(count, 12);
}

}  // namespace
}  // namespace tb
