// SHA-256 and HMAC-SHA-256, for telling files apart by their contents and for records that only
// this user's key can have made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tb {

using Digest = std::array<std::uint8_t, 32>;

class Sha256 {
public:
    Sha256();
    void Add(const void* data, std::size_t size);
    Digest Finish();

private:
    void Block(const std::uint8_t* p);
    std::array<std::uint32_t, 8> h_;
    std::array<std::uint8_t, 64> buf_{};
    std::size_t used_ = 0;
    std::uint64_t length_ = 0;
};

Digest Sha256Of(std::span<const std::uint8_t> bytes);
Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

// 64 lower-case hex digits.
std::string DigestHex(const Digest& d);

}  // namespace tb
