// Random expression trees written twice, fully parenthesised and with only the parentheses
// the precedence table needs: both must compile to the same values, and those values must be
// what the tree gives when evaluated here, independently of the compiler.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <random>

#include "LanguageFixture.h"

namespace tb::test {
namespace {

// A leaf has slot 0 and its text. A binary operation has both children, and a function has only
// the right one, so the other functions tell the two apart by whether left is empty. A node owns
// its children.
struct Node {
    int slot = 0;  // 0: a leaf
    std::string leaf;
    std::unique_ptr<Node> left, right;
};

// Binary operations by slot, and one-argument functions.
const std::vector<int> kBinary = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
// Slots 18 and 19, RND and NRD, are left out: Value has no case for them, and its default branch
// would work them out as AND.
const std::vector<int> kUnary = {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20};
// Indexed by slot, so the order must not change. It is also the precedence order Minimal relies
// on, a lower slot binding tighter: "*" at 23 comes before "-" at 24 and "+" at 25.
const std::vector<std::string> kNames = {
    "",    "STR$", "RIGHT$", "LEFT$", "&",   "LEN", "VAL", "SEARCH", "INT", "FIX", "ABS", "ATN",
    "COS", "EXP",  "LOG",    "SQR",   "SIN", "TAN", "RND", "NRD",    "NOT", "^",   "/",   "*",
    "-",   "+",    "EQ",     "NE",    "GT",  "LT",  "GE",  "LE",     "OR",  "AND"};

// Depth bounds the tree: at 0 a leaf is forced. Above that, 2 picks in 10 give a leaf, then 2 in
// 10 of the rest a function, and what remains a binary operation. The children are grown in
// separate statements, which fixes the order in which they draw from the generator.
std::unique_ptr<Node> Grow(std::mt19937& rng, int depth) {
    auto n = std::make_unique<Node>();
    std::uniform_int_distribution<int> pick(0, 9);
    if (depth == 0 || pick(rng) < 2) {
        // Picks 0 to 4 give V1, V2, V3, V4 and V1 again. Picks 5 to 9 give 1.5, 2, 3.5, 4 and 5.5,
        // so constants are positive and a minus sign appears only as an operation.
        const int v = pick(rng);
        if (v < 5)
            n->leaf = "V" + std::to_string(1 + v % 4);
        else
            n->leaf = std::to_string(v - 4) + (v % 2 ? ".5" : "");
        return n;
    }
    if (pick(rng) < 2) {
        n->slot = kUnary[std::uniform_int_distribution<std::size_t>(0, kUnary.size() - 1)(rng)];
        n->right = Grow(rng, depth - 1);
        return n;
    }
    n->slot = kBinary[std::uniform_int_distribution<std::size_t>(0, kBinary.size() - 1)(rng)];
    n->left = Grow(rng, depth - 1);
    n->right = Grow(rng, depth - 1);
    return n;
}

// Each binary operation gets its own parentheses, the root included, so this spelling does not
// depend on precedence at all.
std::string Full(const Node& n) {
    if (n.slot == 0) return n.leaf;
    const std::string& name = kNames[static_cast<std::size_t>(n.slot)];
    if (!n.left) return name + "(" + Full(*n.right) + ")";
    return "(" + Full(*n.left) + " " + name + " " + Full(*n.right) + ")";
}

// Only where the table needs them: a child of a later slot, or a right child of the same
// slot (one slot runs left to right).
std::string Minimal(const Node& n) {
    if (n.slot == 0) return n.leaf;
    const std::string& name = kNames[static_cast<std::size_t>(n.slot)];
    if (!n.left) return name + "(" + Minimal(*n.right) + ")";
    // Leaves and function calls need no wrapping, as a call brings its own parentheses. For
    // subtraction, a - (b - c) keeps them because the right child has the same slot, while (a - b)
    // - c is written a - b - c.
    auto side = [&](const Node& child, bool right) {
        const bool binary = child.slot != 0 && child.left;
        // A sum under a product is wrapped, as 25 > 23, but a product under a sum is not. Minus
        // comes before plus, so (a + b) - c keeps its parentheses too: without them it would be
        // read as a + (b - c).
        const bool wrap = binary && (child.slot > n.slot || (right && child.slot == n.slot));
        return wrap ? "(" + Minimal(child) + ")" : Minimal(child);
    };
    return side(*n.left, false) + " " + name + " " + side(*n.right, true);
}

// The tree's value as the language defines it; nullopt when some step is missing data.
std::optional<double> Value(const Node& n, const FixtureCases& cases, bool& missing) {
    if (n.slot == 0) {
        if (n.leaf[0] == 'V') return cases.values.at(std::stoi(n.leaf.substr(1)));
        // The constant passes through float before it is widened. The leaves grown here are small
        // multiples of one half, which float holds exactly.
        return static_cast<double>(std::stof(n.leaf));
    }
    // Each path returns a number, so the dereference is valid. Missing data is told by the flag
    // alone. Both sides are always evaluated, so a failure on either side makes the whole result
    // missing, even under OR or AND.
    const double r = *Value(*n.right, cases, missing);
    const double l = n.left ? *Value(*n.left, cases, missing) : 0;
    double v = 0;
    // The flag is shared by the whole tree and is not cleared again. The number returned lets the
    // steps above carry on, and the caller ignores the final value once the flag is set.
    auto fail = [&] {
        missing = true;
        return kMissingD;
    };
    switch (n.slot) {
        case 8:
            // Halves round away from zero: 2.5 becomes trunc(3.0) = 3 and -2.5 becomes trunc(-3.0)
            // = -3.
            v = r > 0 ? std::trunc(r + 0.5) : std::trunc(r - 0.5);
            break;
        case 9:
            v = std::trunc(r);
            break;
        case 10:
            v = std::fabs(r);
            break;
        case 11:
            v = std::atan(r);
            break;
        case 12:
            v = std::cos(r);
            break;
        case 13:
            v = r > std::log(1e25) ? fail() : std::exp(r);
            break;
        case 14:
            v = r <= 0 ? fail() : std::log(r);
            break;
        case 15:
            v = r < 0 ? fail() : std::sqrt(r);
            break;
        case 16:
            v = std::sin(r);
            break;
        case 17:
            v = std::tan(r);
            break;
        case 20:
            v = r == 0;
            break;
        case 21:
            // A negative base with a fractional exponent gives NaN here, and a large power can
            // give infinity. Both are turned into missing by the finite check after the switch.
            v = std::pow(l, r);
            break;
        case 22:
            v = r == 0 ? fail() : l / r;
            break;
        case 23:
            v = l * r;
            break;
        case 24:
            v = l - r;
            break;
        case 25:
            v = l + r;
            break;
        case 26:
            v = l == r;
            break;
        case 27:
            v = l != r;
            break;
        case 28:
            v = l > r;
            break;
        case 29:
            v = l < r;
            break;
        case 30:
            v = l >= r;
            break;
        case 31:
            v = l <= r;
            break;
        case 32:
            v = l != 0 || r != 0;
            break;
        default:
            v = l != 0 && r != 0;
            break;
    }
    // INT and FIX results must fit a 32-bit integer, and the limit is tested after rounding.
    if ((n.slot == 8 || n.slot == 9) && std::fabs(v) > 2147483647.0) v = fail();
    if (!std::isfinite(v)) v = fail();
    return v;
}

TEST(RecodeDifferentialTest, BothSpellingsAgreeWithTheTree) {
    std::mt19937 rng(20261215);
    int compared = 0, bothMissing = 0;
    for (int tree = 0; tree < 1500; ++tree) {
        const std::unique_ptr<Node> root = Grow(rng, 4);
        const std::string full = Full(*root), minimal = Minimal(*root);
        SCOPED_TRACE(full + "  |  " + minimal);
        const Compiled a = CompileStatement(full, {11, 3}, 0, false);
        const Compiled b = CompileStatement(minimal, {11, 3}, 0, false);
        ASSERT_EQ(a.result, 0) << a.why.message;
        ASSERT_EQ(b.result, 0) << b.why.message;
        for (int c = 0; c < 4; ++c) {
            // Each variable is a multiple of one half from -1.5 to 3.0. Zero and negative values
            // are among them, so divisions, logarithms and roots do fail at times.
            FixtureCases cases;
            for (int v = 1; v <= 4; ++v)
                cases.values[v] = std::uniform_int_distribution<int>(-3, 6)(rng) / 2.0;
            const RecodeResult x = EvaluateRecode(a.program, cases, 1);
            const RecodeResult y = EvaluateRecode(b.program, cases, 1);
            EXPECT_EQ(x.value, y.value);
            bool missing = false;
            const double expected = *Value(*root, cases, missing);
            if (missing) {
                EXPECT_EQ(x.value, kMissingD);
                ++bothMissing;
            } else {
                // The comparison is exact, so Value has to reach the same double as the compiled
                // program, not merely a near one.
                EXPECT_EQ(x.value, expected);
                ++compared;
            }
        }
    }
    // 1500 trees with 4 cases each give 6000 comparisons. These floors keep the test from passing
    // when nearly all results are missing, or when hardly any are.
    EXPECT_GT(compared, 3000);
    EXPECT_GT(bothMissing, 100);
}

}  // namespace
}  // namespace tb::test
