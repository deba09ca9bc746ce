#include "survey/CombineCodec.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tb {

namespace {

constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";
constexpr char kPad = '.';

int DigitOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '-') return 63;
    return -1;
}

const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

}  // namespace

std::uint32_t ResponseChecksum(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = CrcTable()[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string EncodeResponseRecord(std::string_view record, int lineLength) {
    std::string payload(record);
    const std::uint32_t crc = ResponseChecksum(record);
    for (int shift = 24; shift >= 0; shift -= 8)
        payload.push_back(static_cast<char>((crc >> shift) & 0xFF));
    std::string digits;
    digits.reserve(payload.size() / 3 * 4 + 4);
    for (std::size_t i = 0; i < payload.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, payload.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? static_cast<unsigned char>(payload[i + k]) : 0u);
        digits.push_back(kAlphabet[(v >> 18) & 63]);
        digits.push_back(kAlphabet[(v >> 12) & 63]);
        digits.push_back(n > 1 ? kAlphabet[(v >> 6) & 63] : kPad);
        digits.push_back(n > 2 ? kAlphabet[v & 63] : kPad);
    }
    std::string body = kResponseVersionTag;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (lineLength > 0 && i > 0 && i % static_cast<std::size_t>(lineLength) == 0)
            body += "\r\n";
        body.push_back(digits[i]);
    }
    return body;
}

std::string MakeResponseFileText(int variableCount, std::string_view record) {
    std::string text = "Survey response\r\n";
    text += kResponseStartMarker;
    text += "(" + std::to_string(variableCount) + ")\r\n";
    text += EncodeResponseRecord(record);
    text += "\r\n";
    text += kResponseEndMarker;
    text += "\r\n";
    return text;
}

std::string FilterEncodedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (DigitOf(c) >= 0 || c == ',' || c == '.') out.push_back(c);
    return out;
}

int DecodeEncodedResponse(std::string_view text, char* out, std::size_t size) {
    if (out == nullptr || size == 0) return 0;
    out[0] = '\0';
    const std::string_view tag = kResponseVersionTag;
    if (text.substr(0, tag.size()) != tag) return 0;
    text.remove_prefix(tag.size());
    if (text.empty() || text.size() % 4 != 0) return 0;
    std::string payload;
    payload.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int d[4];
        int pads = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            if (c == kPad) {
                // Padding only at the end of the last group, and only in its last two places.
                if (!last || k < 2) return 0;
                ++pads;
                d[k] = 0;
                continue;
            }
            if (pads > 0) return 0;
            d[k] = DigitOf(c);
            if (d[k] < 0) return 0;
        }
        const std::uint32_t v = (static_cast<std::uint32_t>(d[0]) << 18) |
                                (static_cast<std::uint32_t>(d[1]) << 12) |
                                (static_cast<std::uint32_t>(d[2]) << 6) |
                                static_cast<std::uint32_t>(d[3]);
        payload.push_back(static_cast<char>((v >> 16) & 0xFF));
        if (pads < 2) payload.push_back(static_cast<char>((v >> 8) & 0xFF));
        if (pads < 1) payload.push_back(static_cast<char>(v & 0xFF));
    }
    if (payload.size() < 4) return 0;
    const std::size_t n = payload.size() - 4;
    std::uint32_t crc = 0;
    for (std::size_t k = 0; k < 4; ++k) crc = (crc << 8) | static_cast<unsigned char>(payload[n + k]);
    const std::string_view record(payload.data(), n);
    if (crc != ResponseChecksum(record)) return 0;
    if (record.find('\0') != std::string_view::npos || n + 1 > size) return 0;
    std::memcpy(out, record.data(), n);
    out[n] = '\0';
    return 1;
}

}  // namespace tb
