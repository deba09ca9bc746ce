#include "recode/RecodeDraws.h"

namespace tb {
namespace {

constexpr float kPerDraw = 1.0f / 32767.0f;
constexpr int kNormalDraws = 48;

std::uint32_t SeedBits(std::int32_t seed) {
    return static_cast<std::uint32_t>(seed);
}

}  // namespace

void RecodeGenerator::Skip(std::uint64_t count) {
    // state -> a state + c, composed by squaring: (a, c) applied twice is (a a, (a + 1) c).
    std::uint32_t mul = 1, add = 0;
    std::uint32_t stepMul = kMultiplier, stepAdd = kIncrement;
    while (count > 0) {
        if (count & 1u) {
            mul *= stepMul;
            add = add * stepMul + stepAdd;
        }
        stepAdd = (stepMul + 1) * stepAdd;
        stepMul *= stepMul;
        count >>= 1;
    }
    state_ = mul * state_ + add;
}

double RecodeUniformDraw(std::int32_t seed, std::int64_t n) {
    RecodeGenerator g(SeedBits(seed));
    g.Skip(static_cast<std::uint64_t>(n < 0 ? 0 : n));
    return static_cast<double>(static_cast<float>(g.Next()) * kPerDraw);
}

double RecodeNormalDraw(std::int32_t seed, std::int64_t n) {
    RecodeGenerator g(SeedBits(seed));
    g.Skip(static_cast<std::uint64_t>(n < 0 ? 0 : n) * kNormalDraws);
    float sum = 0;
    for (int i = 0; i < kNormalDraws; ++i) sum += static_cast<float>(g.Next()) * kPerDraw - 0.5f;
    // 48 uniforms less their mean have a standard deviation of 2.
    return static_cast<double>(sum) * 0.5;
}

}  // namespace tb
