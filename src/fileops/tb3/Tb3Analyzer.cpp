// The ".anz" companion of an old data set: the roles and short phrases of its listed variables
// and the styles and phrases of its variable table move into the converted file's header,
// descriptors and phrase areas.
#include "fileops/tb3/Tb3Analyzer.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>
#include <vector>

#include "datastore/AnalyzerSettings.h"
#include "datastore/Bytes.h"
#include "fileops/tb3/Tb3Converter.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

constexpr std::int64_t kMaxAnalyzerBytes = 16 << 20;
// Ends right after the last header field Parse reads, the 32-bit position at byte 20.
constexpr std::int64_t kHeaderBytes = 24;
constexpr std::int64_t kNameBytes = 16;
constexpr std::int64_t kTableRecordBytes = 8;

// The year of the file's last change as its four digits, as the file's time reads.
std::string ModificationYear(const fs::path& path) {
    std::error_code ec;
    const auto when = fs::last_write_time(path, ec);
    // An unreadable time gives an empty string, which sorts before "1997", so ConvertAnalyzerFile
    // passes such a file over.
    if (ec) return {};
    const auto sys = std::chrono::file_clock::to_sys(when);
    const std::time_t t = std::chrono::system_clock::to_time_t(sys);
    std::tm parts{};
    if (!localtime_r(&t, &parts)) return {};
    // tm_year counts from 1900, so 97 becomes "1997". The year is local time, and four-digit years
    // compare as text in number order.
    return std::to_string(parts.tm_year + 1900);
}

// Views the companion's bytes without owning them, so the buffer must outlive the reader. Only
// Fits checks bounds; I16, I32 and Field trust their caller, so Parse and ReadTexts call Fits
// first.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool Fits(std::int64_t at, std::int64_t n) const {
        // Subtracts from the size instead of adding at + n, so huge positions cannot overflow. In
        // 100 bytes, 24 bytes fit at 76 but not at 77.
        return at >= 0 && n >= 0 && n <= Size() && at <= Size() - n;
    }
    std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }
    std::int16_t I16(std::int64_t at) const { return le::I16(&bytes_[static_cast<std::size_t>(at)]); }
    std::int32_t I32(std::int64_t at) const { return le::I32(&bytes_[static_cast<std::size_t>(at)]); }
    std::span<const std::uint8_t> Field(std::int64_t at, std::int64_t n) const {
        return bytes_.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// `count` texts of `width` bytes at `at`, the first `keep` kept; false when they leave the file.
bool ReadTexts(const Reader& r, std::int64_t at, std::int64_t count, int width, int keep,
               std::vector<std::string>& out, bool& cut) {
    // The whole stored block must fit, even the texts beyond `keep`, because the caller steps over
    // all of it.
    if (count < 0 || !r.Fits(at, count * width)) return false;
    for (std::int64_t k = 0; k < std::min<std::int64_t>(count, keep); ++k)
        out.push_back(AnalyzerText(r.Field(at + k * width, width)));
    // Set but never cleared here, so one flag covers every list in the companion.
    if (count > keep) cut = true;
    return true;
}

// Follows the positions in the header to the roles, the short phrases and the optional variable
// table. On false `a` may be half filled; ParseAnalyzerFile empties it.
bool Parse(const Reader& r, std::int32_t variables, AnalyzerImage& a) {
    if (!r.Fits(0, kHeaderBytes)) return false;
    a.first = r.I16(0);
    a.entries = r.I16(2);
    a.tableFirst = r.I16(4);
    a.tableLast = r.I16(6);
    if (a.entries < 1 || a.entries > kAnalyzerEntryMax) return false;
    // The listed variables are the data set's own.
    if (a.entries > 1 && (a.first < 1 || a.Listed(a.entries - 1) > variables)) return false;
    const std::int64_t names = r.I32(8);
    // One check covers two adjoining arrays, the 16-byte names and the 2-byte roles. Three entries
    // need 54 bytes, with the roles 48 bytes in. The names are stepped over unread.
    if (!r.Fits(names, (kNameBytes + 2) * a.entries)) return false;
    const std::int64_t roles = names + kNameBytes * a.entries;
    for (int k = 0; k < a.entries; ++k) a.roles.push_back(r.I16(roles + 2LL * k));

    // The phrase blocks lie back to back with no index, so each block's start depends on the count
    // of the one before.
    std::int64_t at = r.I32(16);
    for (int k = 0; k < a.entries; ++k) {
        if (!r.Fits(at, 2)) return false;
        const std::int64_t count = r.I16(at);
        a.shortPhrases.emplace_back();
        if (!ReadTexts(r, at + 2, count, kAnalyzerShortPhraseBytes, kAnalyzerShortPhraseMax,
                       a.shortPhrases.back(), a.cut))
            return false;
        // Advances by the stored count, not the kept one: a block of 8 phrases takes 2 + 384 bytes
        // though only 6 are kept.
        at += 2 + count * kAnalyzerShortPhraseBytes;
    }

    // No table: both ends 0.
    if (a.tableFirst == 0 && a.tableLast == 0) return true;
    if (a.tableFirst < 1 || a.tableLast < a.tableFirst) return false;
    const std::int64_t table = r.I32(20);
    // Both ends count, so variables 3 to 10 make 8 rows.
    const std::int64_t rows = static_cast<std::int64_t>(a.tableLast) - a.tableFirst + 1;
    if (!r.Fits(table, 4 * rows)) return false;
    // Rows beyond the data set's variables are not read.
    const std::int64_t used = std::min<std::int64_t>(rows, std::max(0, variables - a.tableFirst + 1));
    // For a table of variables 3 to 10 and a data set of 6 variables, `used` is 4. A table
    // starting past the last variable gives 0.
    for (std::int64_t k = 0; k < used; ++k) {
        // Each row is a 32-bit position of a record elsewhere in the file, so every record is
        // checked by itself.
        const std::int64_t record = r.I32(table + 4 * k);
        if (!r.Fits(record, kTableRecordBytes)) return false;
        AnalyzerVariable v;
        v.style = r.I16(record);
        v.rowStep = r.I16(record + 2);
        v.verbForm = r.I16(record + 4);
        // The record's fourth number counts the texts that follow its 8 bytes.
        if (!ReadTexts(r, record + kTableRecordBytes, r.I16(record + 6), kAnalyzerTextBytes,
                       kAnalyzerPhraseMax, v.texts, a.cut))
            return false;
        a.table.push_back(std::move(v));
    }
    return true;
}

// The pattern must contain "%s". The name is inserted rather than formatted, so a percent sign in
// it stays as it is.
std::string Named(const char* pattern, const fs::path& path) {
    std::string out = pattern;
    out.replace(out.find("%s"), 2, PathShown(path.filename()));
    return out;
}

}  // namespace

std::string AnalyzerText(std::span<const std::uint8_t> field) {
    std::string out;
    for (const std::uint8_t b : field) {
        if (b == 0) break;
        out.push_back(static_cast<char>(b));
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // A field of blanks comes back empty, but ReadTexts still adds it, so later phrases keep their
    // places.
    return out;
}

bool ParseAnalyzerFile(std::span<const std::uint8_t> bytes, std::int32_t variables,
                       AnalyzerImage& out) {
    // Emptied before parsing as well, since Parse appends to the vectors.
    out = AnalyzerImage{};
    if (Parse(Reader(bytes), variables, out)) return true;
    out = AnalyzerImage{};
    return false;
}

fs::path AnalyzerPath(const fs::path& dataSetPath) {
    fs::path out = dataSetPath;
    const std::string ext = dataSetPath.extension().string();
    if (EqualsIgnoreCase(ext, ".tb3") || EqualsIgnoreCase(ext, ".tb4"))
        out.replace_extension(".anz");
    else
        out += ".anz";
    return out;
}

// Parses the whole companion before touching `target`, whose variable count must already be set. A
// later failure returns false without undoing what was already put.
bool ConvertAnalyzerFile(const fs::path& dataSetPath, DataSetFile& target) {
    const fs::path path = AnalyzerPath(dataSetPath);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || ModificationYear(path) < "1997") return false;
    std::vector<std::uint8_t> bytes;
    // Opened without blocking, regular files only, the size bounded before anything is read.
    if (!ReadWholeFile(path, kMaxAnalyzerBytes, bytes)) return false;
    AnalyzerImage a;
    if (!ParseAnalyzerFile(bytes, target.header.NumVars(), a)) {
        ReportMessage(Named(kAnalyzerDamagedMessage, path));
        return false;
    }
    if (a.cut) ReportMessage(Named(kAnalyzerCutMessage, path));
    // The count includes entry 0: with first 5 and 4 entries, it is 4 and the loop sets variables
    // 5, 6 and 7.
    target.header.SetVzCount(a.entries);
    for (int k = 1; k < a.entries; ++k) target.header.SetVzVar(k, a.Listed(k));
    // Entry 0 belongs to the whole file, which has no variable to hold phrases.
    for (int k = 1; k < a.entries; ++k) {
        const auto& texts = a.shortPhrases[static_cast<std::size_t>(k)];
        const std::int16_t role = a.roles[static_cast<std::size_t>(k)];
        if ((role != 0 || !texts.empty()) &&
            PutAnalyzerDemographic(target, a.Listed(k), role, texts) != 1)
            return false;
    }
    for (std::size_t k = 0; k < a.table.size(); ++k) {
        // Rows carry no variable number; their place in the table gives it.
        const std::int32_t v = a.tableFirst + static_cast<std::int32_t>(k);
        // A listed variable takes its entry's settings only.
        if (a.entries > 1 && v >= a.first && v <= a.Listed(a.entries - 1)) continue;
        const AnalyzerVariable& t = a.table[k];
        // A row with no settings and no texts is skipped, so nothing is put for that variable.
        if (t.style == 0 && t.rowStep == 0 && t.verbForm == 0 && t.texts.empty()) continue;
        if (PutAnalyzerDependent(target, v, {t.style, t.rowStep, t.verbForm, t.texts}) != 1)
            return false;
    }
    // Written last, once all phrases have been put; 0 means success.
    return target.WriteHeader() == 0;
}

}  // namespace tb
