/*
 * Parses exported bytes back into plain values for the tests to compare. For a spreadsheet,
 * ReadCompoundStream extracts one stream from the container, BiffRecords cuts it into records and
 * RkValue decodes a packed number; ReadDbf and ParsePortableNumber take their input directly.
 * Format errors come back as data, through *why, DbfFile::problem or ok, so a test should look at
 * these before it uses the result. The functions share no state, but the byte reads go through
 * U16At and U32At, which throw std::out_of_range past the end of the buffer.
 */
#include "ExportReaders.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "ExportTestData.h"

namespace tb::test {

namespace {

// Table entry that ends a chain: the sector holding it is the last one.
constexpr std::uint32_t kEnd = 0xFFFFFFFEu;

// The 512-byte header comes before sector 0, so sector 2 starts at 512 * 3 = 1536. The number is
// widened before 1 is added, since 0xFFFFFFFF would otherwise wrap round to the header. A sector
// that does not fit whole in the file gives an empty vector.
std::vector<std::uint8_t> Sector(const std::vector<std::uint8_t>& file, std::uint32_t s) {
    const std::size_t at = 512 * (static_cast<std::size_t>(s) + 1);
    if (at + 512 > file.size()) return {};
    return {file.begin() + static_cast<std::ptrdiff_t>(at),
            file.begin() + static_cast<std::ptrdiff_t>(at + 512)};
}

// Follows a chain of a FAT (or mini FAT); empty when it leaves the table or loops.
std::vector<std::uint32_t> Chain(const std::vector<std::uint32_t>& table, std::uint32_t start) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t s = start; s != kEnd; s = table[s]) {
        // Tested before the loop step reads table[s]. A chain without repeats cannot have more
        // links than the table has entries, so a longer one must be going round.
        if (s >= table.size() || out.size() > table.size()) return {};
        out.push_back(s);
    }
    return out;
}

std::vector<std::uint8_t> ReadChain(const std::vector<std::uint8_t>& file,
                                    const std::vector<std::uint32_t>& fat, std::uint32_t start) {
    std::vector<std::uint8_t> out;
    // A broken chain yields no bytes and a sector outside the file adds none, so damage shows as a
    // short result that the caller has to check against the expected size.
    for (std::uint32_t s : Chain(fat, start)) {
        const auto sec = Sector(file, s);
        out.insert(out.end(), sec.begin(), sec.end());
    }
    return out;
}

std::string EntryName(const std::vector<std::uint8_t>& dir, std::size_t e) {
    // The length at offset 64 counts bytes and includes the two-byte terminator, which the loop
    // bound leaves out: "Root Entry" has 22, so k runs from 0 to 18 and gives 10 characters. The
    // low byte of each UTF-16 unit is kept, which is enough for ASCII names.
    const int bytes = U16At(dir, e + 64);
    std::string name;
    for (int k = 0; k + 2 < bytes; k += 2)
        name += static_cast<char>(dir[e + static_cast<std::size_t>(k)]);
    return name;
}

std::vector<std::uint8_t> Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return {};
}

// Digits are 0 to 9, then A to T for 10 to 29. The -1 for other characters is what ends the digit
// loops in ParsePortableNumber.
int Base30Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'T') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::vector<std::uint8_t> ReadCompoundStream(const std::vector<std::uint8_t>& file,
                                             std::string_view name, std::string* why) {
    static const std::uint8_t sig[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // The size test comes first, so that the comparison and the header reads below stay within the
    // buffer.
    if (file.size() < 512 || std::memcmp(file.data(), sig, 8) != 0)
        return Fail(why, "no signature");
    // The sizes are stored as powers of two: 9 means 512-byte sectors and 6 means 64-byte mini
    // sectors, the sizes written as constants throughout this reader. 0xFFFE is the little-endian
    // byte order mark.
    if (U16At(file, 26) != 3 || U16At(file, 30) != 9 || U16At(file, 32) != 6 ||
        U16At(file, 28) != 0xFFFE)
        return Fail(why, "not version 3 with 512-byte sectors");
    if ((file.size() % 512) != 0) return Fail(why, "size is not whole sectors");
    // FAT sectors: 109 in the header, then the DIFAT chain.
    const std::uint32_t fatCount = U32At(file, 44);
    std::vector<std::uint32_t> fatSectors;
    for (std::size_t k = 0; k < 109 && fatSectors.size() < fatCount; ++k)
        fatSectors.push_back(U32At(file, 76 + 4 * k));
    std::uint32_t difat = U32At(file, 68);
    for (std::uint32_t d = 0; d < U32At(file, 72); ++d) {
        const auto sec = Sector(file, difat);
        if (sec.empty()) return Fail(why, "DIFAT sector outside the file");
        // A DIFAT sector holds 127 FAT sector numbers, and its last four bytes, at 508, number the
        // next DIFAT sector. With 110 FAT sectors, 109 come from the header and one from here.
        for (std::size_t k = 0; k < 127 && fatSectors.size() < fatCount; ++k)
            fatSectors.push_back(U32At(sec, 4 * k));
        difat = U32At(sec, 508);
    }
    if (fatSectors.size() != fatCount) return Fail(why, "FAT sectors missing");
    std::vector<std::uint32_t> fat;
    for (std::uint32_t s : fatSectors) {
        const auto sec = Sector(file, s);
        if (sec.empty()) return Fail(why, "FAT sector outside the file");
        for (std::size_t k = 0; k < 128; ++k) fat.push_back(U32At(sec, 4 * k));
    }
    // Needs a pass of its own after the table is complete, because the entry describing a FAT
    // sector may lie in a later FAT sector.
    for (std::uint32_t s : fatSectors)
        if (fat.at(s) != 0xFFFFFFFDu) return Fail(why, "FAT sector not marked in the FAT");
    const std::vector<std::uint8_t> dir = ReadChain(file, fat, U32At(file, 48));
    // Directory entries take 128 bytes each, so 256 is room for the root and one more. Byte 66 is
    // the entry's kind: 5 for the root, 2 for a stream.
    if (dir.size() < 256 || dir[66] != 5 || EntryName(dir, 0) != "Root Entry")
        return Fail(why, "no root entry");
    const std::uint32_t child = U32At(dir, 76);
    // Also catches a root without children, whose child number 0xFFFFFFFF lies far beyond the
    // directory.
    if (static_cast<std::size_t>(child) * 128 + 128 > dir.size()) return Fail(why, "no child");
    const std::size_t e = 128 * static_cast<std::size_t>(child);
    if (dir[e + 66] != 2 || EntryName(dir, e) != name) return Fail(why, "stream not found");
    const std::uint32_t start = U32At(dir, e + 116);
    const std::uint32_t size = U32At(dir, e + 120);
    std::vector<std::uint8_t> data;
    // An empty stream returns the same empty vector as a failure; the difference is that *why is
    // left untouched.
    if (size == 0) return data;
    // Streams below the header's cutoff are kept in 64-byte pieces inside the mini stream. That is
    // itself an ordinary chain, starting at the sector named in the root entry, while the mini FAT
    // links the pieces: mini sector 3 is bytes 192 to 255.
    if (size < U32At(file, 56)) {
        const std::vector<std::uint8_t> ministream = ReadChain(file, fat, U32At(dir, 116));
        const std::vector<std::uint8_t> miniFatBytes = ReadChain(file, fat, U32At(file, 60));
        std::vector<std::uint32_t> miniFat;
        for (std::size_t k = 0; k + 4 <= miniFatBytes.size(); k += 4)
            miniFat.push_back(U32At(miniFatBytes, k));
        for (std::uint32_t m : Chain(miniFat, start)) {
            if (64 * static_cast<std::size_t>(m) + 64 > ministream.size())
                return Fail(why, "mini sector outside the mini stream");
            data.insert(data.end(), ministream.begin() + 64 * m, ministream.begin() + 64 * m + 64);
        }
    } else {
        data = ReadChain(file, fat, start);
    }
    if (data.size() < size) return Fail(why, "stream chain too short");
    // Chains come in whole sectors, so the padding is cut: a stream of 5000 bytes arrives as 10
    // sectors, 5120 bytes.
    data.resize(size);
    return data;
}

std::vector<BiffRec> BiffRecords(const std::vector<std::uint8_t>& stream) {
    std::vector<BiffRec> out;
    std::size_t at = 0;
    // Each record is a two-byte type, a two-byte length and the data, so even an empty one moves
    // on by four bytes. A record running past the end stops the reading, and the ones before it
    // are returned.
    while (at + 4 <= stream.size()) {
        BiffRec r;
        r.type = U16At(stream, at);
        r.pos = static_cast<std::uint32_t>(at);
        const std::size_t len = U16At(stream, at + 2);
        if (at + 4 + len > stream.size()) break;
        r.data.assign(stream.begin() + static_cast<std::ptrdiff_t>(at + 4),
                      stream.begin() + static_cast<std::ptrdiff_t>(at + 4 + len));
        out.push_back(std::move(r));
        at += 4 + len;
    }
    return out;
}

// Bit 1 selects a signed 30-bit integer, otherwise the upper 30 bits are the top of a double whose
// remaining bits are zero; bit 0 divides by 100. For example 49383 is 12345 * 4 + 3, which gives
// 123.45, and 0x3FF00000 gives 1.0.
double RkValue(std::uint32_t rk) {
    double v;
    if (rk & 2) {
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & ~3u) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 1) ? v / 100.0 : v;
}

// Columns have no separators, so a field starts at the sum of the widths before it: after widths 5
// and 8, field 2 starts at 13. ReadDbf has already taken off the deletion flag, and padding blanks
// stay in the result.
std::string DbfFile::Field(std::size_t r, std::size_t k) const {
    std::size_t start = 0;
    for (std::size_t j = 0; j < k; ++j) start += static_cast<std::size_t>(fields[j].length);
    return rows.at(r).substr(start, static_cast<std::size_t>(fields.at(k).length));
}

DbfFile ReadDbf(const std::vector<std::uint8_t>& b) {
    DbfFile d;
    // The least a header can be: 32 fixed bytes and the 0x0D that ends the field descriptors.
    if (b.size() < 33) {
        d.problem = "short";
        return d;
    }
    d.version = b[0];
    d.year = 1900 + b[1];
    d.month = b[2];
    d.day = b[3];
    d.records = U32At(b, 4);
    d.headerLength = U16At(b, 8);
    d.recordLength = U16At(b, 10);
    d.languageDriver = b[29];
    std::size_t at = 32;
    while (at < b.size() && b[at] != 0x0D) {
        if (at + 32 > b.size()) {
            d.problem = "descriptor cut";
            return d;
        }
        DbfField f;
        for (std::size_t k = 0; k < 11 && b[at + k] != 0; ++k)
            f.name += static_cast<char>(b[at + k]);
        f.type = static_cast<char>(b[at + 11]);
        f.length = b[at + 16];
        f.decimals = b[at + 17];
        d.fields.push_back(f);
        at += 32;
    }
    // Here at points to the 0x0D, which counts as part of the header: three fields give 32 + 96 +
    // 1 = 129. On a mismatch reading goes on from the declared length, and a later "records cut"
    // replaces this problem.
    if (static_cast<int>(at + 1) != d.headerLength) d.problem = "header length disagrees";
    at = static_cast<std::size_t>(d.headerLength);
    for (std::uint32_t r = 0; r < d.records; ++r) {
        const auto len = static_cast<std::size_t>(d.recordLength);
        if (at + len > b.size()) {
            d.problem = "records cut";
            return d;
        }
        d.deletionFlags.push_back(static_cast<char>(b[at]));
        d.rows.emplace_back(reinterpret_cast<const char*>(&b[at + 1]), len - 1);
        at += len;
    }
    // True when 0x1A is the very last byte after the records; anything following it makes this
    // false.
    d.endMarker = at + 1 == b.size() && b[at] == 0x1A;
    return d;
}

// An empty result with ok true is a missing value, with ok false a malformed one. On success pos
// is just past the number, ready for the next item. "1A.F/" reads as 30 + 10 + 15/30 = 40.5.
std::optional<double> ParsePortableNumber(std::string_view t, std::size_t& pos, bool& ok) {
    ok = false;
    while (pos < t.size() && t[pos] == ' ') ++pos;
    if (pos < t.size() && t[pos] == '*') {
        // A missing value takes two characters and has no closing slash. A '*' at the very end
        // puts pos beyond the text, so ok stays false.
        pos += 2;
        ok = pos <= t.size();
        return std::nullopt;
    }
    bool negative = false;
    if (pos < t.size() && t[pos] == '-') negative = true, ++pos;
    double value = 0;
    int digits = 0;
    for (; pos < t.size() && Base30Digit(t[pos]) >= 0; ++pos, ++digits)
        value = value * 30 + Base30Digit(t[pos]);
    if (pos < t.size() && t[pos] == '.') {
        double scale = 1.0 / 30;
        for (++pos; pos < t.size() && Base30Digit(t[pos]) >= 0; ++pos, ++digits, scale /= 30)
            value += Base30Digit(t[pos]) * scale;
    }
    // Digits on either side of the point count, so ".F/" is a number and "./" is not.
    if (digits == 0) return std::nullopt;
    if (pos < t.size() && (t[pos] == '+' || t[pos] == '-')) {
        // The exponent is written in base 30 too and scales by powers of 30: "1+2/" is 900 and
        // "1-1/" is 1/30.
        const bool down = t[pos] == '-';
        int e = 0;
        for (++pos; pos < t.size() && Base30Digit(t[pos]) >= 0; ++pos)
            e = e * 30 + Base30Digit(t[pos]);
        value *= std::pow(30.0, down ? -e : e);
    }
    if (pos >= t.size() || t[pos] != '/') return std::nullopt;
    ++pos;
    ok = true;
    return negative ? -value : value;
}

std::optional<std::string> FindProgram(const std::string& program, const std::string& check) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(d) / program;
        std::error_code ec;
        // Empty PATH entries are skipped, and the error_code overload keeps an unreadable folder
        // from throwing.
        if (d.empty() || !std::filesystem::exists(candidate, ec)) continue;
        const std::string q = "'" + candidate.string() + "'";
        // The quotes keep a path with spaces in one piece, while check is left for the shell to
        // split. Exit status 0 accepts the candidate; otherwise the search moves on to the next
        // folder.
        if (std::system((q + " " + check + " >/dev/null 2>&1").c_str()) == 0)
            return candidate.string();
    }
    return std::nullopt;
}

}  // namespace tb::test
