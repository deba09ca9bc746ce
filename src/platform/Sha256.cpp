#include "platform/Sha256.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <climits>
#include <new>
#include <stdexcept>

#include "platform/ReplaceSteps.h"

namespace tb {

namespace {

// A failure of the library injected by a test, as a failed call would report it.
bool Injected() {
    return replace::InjectedFailure(ReplaceStep::Crypto) != 0;
}

}  // namespace

void Sha256::Free::operator()(evp_md_ctx_st* ctx) const {
    EVP_MD_CTX_free(ctx);
}

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_ || Injected() || EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1)
        throw std::bad_alloc();
}

Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Add(const void* data, std::size_t size) {
    if (size > 0 && (Injected() || EVP_DigestUpdate(ctx_.get(), data, size) != 1))
        throw std::bad_alloc();
}

Digest Sha256::Finish() {
    Digest out{};
    unsigned int length = 0;
    if (Injected() || EVP_DigestFinal_ex(ctx_.get(), out.data(), &length) != 1 ||
        length != out.size())
        throw std::bad_alloc();
    return out;
}

Digest Sha256Of(std::span<const std::uint8_t> bytes) {
    Digest out{};
    unsigned int length = 0;
    if (Injected() ||
        EVP_Digest(bytes.data(), bytes.size(), out.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != out.size())
        throw std::bad_alloc();
    return out;
}

Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    // A null key means "no key" to the library, not an empty one.
    static const std::uint8_t kNone = 0;
    if (key.size() > static_cast<std::size_t>(INT_MAX)) throw std::length_error("HMAC key");
    Digest out{};
    unsigned int length = 0;
    if (Injected() ||
        !HMAC(EVP_sha256(), key.empty() ? &kNone : key.data(), static_cast<int>(key.size()),
              message.empty() ? &kNone : message.data(), message.size(), out.data(), &length) ||
        length != out.size())
        throw std::bad_alloc();
    return out;
}

std::string DigestHex(const Digest& d) {
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    s.reserve(64);
    for (std::uint8_t b : d) {
        s += kHex[b >> 4];
        s += kHex[b & 15];
    }
    return s;
}

}  // namespace tb
