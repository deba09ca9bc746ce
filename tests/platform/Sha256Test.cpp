// Digests of contents and keyed checks, against digests computed apart (sha256_cases.py).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/Sha256.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

// Reads two digits at a time, so "0aff" gives the bytes 0x0A and 0xFF. An odd last digit is
// dropped, and std::stoi throws on a pair that does not start as hex.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST(Sha256Test, DigestsAndKeyedChecksMatchThoseComputedApart) {
    std::ifstream in(test::SourceDir() / "tests/platform/sha256_cases.txt");
    ASSERT_TRUE(in) << "sha256_cases.txt";
    int shas = 0, hmacs = 0;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        // An empty field between two bars is kept, so "sha||digest" still splits into three fields
        // and the empty message can be a case.
        for (std::string part; std::getline(ss, part, '|');) f.push_back(part);
        SCOPED_TRACE(line.substr(0, 80));
        if (f.size() == 3 && f[0] == "sha") {
            const std::vector<std::uint8_t> m = FromHex(f[1]);
            EXPECT_EQ(DigestHex(Sha256Of(m)), f[2]);
            // Fed in uneven pieces, the same digest.
            Sha256 pieces;
            // Pieces of 1, 3, 7, 15 and so on start at offsets 0, 1, 4, 11; std::min cuts the last
            // one to what remains.
            for (std::size_t at = 0, step = 1; at < m.size(); at += step, step = step * 2 + 1)
                pieces.Add(m.data() + at, std::min(step, m.size() - at));
            EXPECT_EQ(DigestHex(pieces.Finish()), f[2]);
            ++shas;
        } else if (f.size() == 4 && f[0] == "hmac") {
            EXPECT_EQ(DigestHex(HmacSha256(FromHex(f[1]), FromHex(f[2]))), f[3]);
            ++hmacs;
        } else {
            ADD_FAILURE() << "unreadable case";
        }
    }
    // Floors on the counts, so that a shortened case file cannot pass by testing little.
    EXPECT_GE(shas, 130);
    EXPECT_GE(hmacs, 48);
}

}  // namespace
}  // namespace tb
