// The random numbers of RND and NRD: a 32-bit linear congruential generator whose draws are
// 0 ... 32767. Each case position n has its own place in the sequence of a seed, so a seed
// gives the same value for the same case every time.
#pragma once

#include <cstdint>

namespace tb {

class RecodeGenerator {
public:
    explicit RecodeGenerator(std::uint32_t seed) : state_(seed) {}
    // The next draw, 0 ... 32767.
    int Next() {
        state_ = state_ * kMultiplier + kIncrement;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    // Moves on by `count` draws at once (the same state as `count` calls of Next).
    void Skip(std::uint64_t count);
    std::uint32_t State() const { return state_; }

    static constexpr std::uint32_t kMultiplier = 214013u;
    static constexpr std::uint32_t kIncrement = 2531011u;

private:
    std::uint32_t state_;
};

// RND: the draw after n draws of the seed, over 32767 (0 ... 1).
double RecodeUniformDraw(std::int32_t seed, std::int64_t n);
// NRD: the 48 draws after 48 n draws of the seed, each over 32767 less 0.5, summed, then
// halved: mean 0 and standard deviation 1.
double RecodeNormalDraw(std::int32_t seed, std::int64_t n);

}  // namespace tb
