// SHA-256 and HMAC-SHA-256, for telling files apart by their contents and for records that only
// this user's key can have made. Computed by the system's crypto library (libcrypto), which uses
// the processor's SHA instructions where it has them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct evp_md_ctx_st;  // libcrypto's digest context, kept out of the callers' includes

namespace tb {

using Digest = std::array<std::uint8_t, 32>;

// A digest computed piece by piece. The library fails only when it cannot allocate; that is
// thrown as std::bad_alloc, never answered with a made-up digest.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;
    void Add(const void* data, std::size_t size);
    Digest Finish();

private:
    struct Free {
        void operator()(evp_md_ctx_st* ctx) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> ctx_;
};

Digest Sha256Of(std::span<const std::uint8_t> bytes);
Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

// 64 lower-case hex digits.
std::string DigestHex(const Digest& d);

}  // namespace tb
