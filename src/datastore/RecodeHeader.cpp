/*
 * Works on the 56-byte image of a recode head, which GetRecodeHeader fills from the variable's
 * record and the accessors read and change in place. The labels start at offsets 16, 27 and 38,
 * and the label count lies at 52.
 */
#include "datastore/RecodeHeader.h"

#include <algorithm>

#include "datastore/VarAreaRead.h"

namespace tb {

std::string RecodeHeader::Label(int i) const {
    const auto* p = reinterpret_cast<const char*>(&bytes[16 + kLabelBytes * i]);
    // The scan stops after 10 characters, so a label without a NUL cannot run into the next one.
    std::size_t n = 0;
    while (n < kLabelBytes - 1 && p[n] != 0) ++n;
    return std::string(p, n);
}

void RecodeHeader::SetLabel(int i, std::string_view text) {
    std::uint8_t* p = &bytes[16 + kLabelBytes * i];
    // Clearing all 11 bytes first removes the tail of a longer old label, which operator== would
    // otherwise see as a difference.
    std::fill(p, p + kLabelBytes, std::uint8_t{0});
    const std::size_t n = std::min<std::size_t>(text.size(), kLabelBytes - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), p);
}

void RecodeHeader::ClearMissingLabels() {
    for (int i = 0; i < kLabels; ++i) SetLabel(i, {});
    SetLabelCount(0);
}

int GetRecodeHeader(DataSetFile& f, std::int32_t n, RecodeHeader& out) {
    TextRecord rec;
    const Found found = f.header.Version() < 4
                            ? Found::None
                            : ReadEntryRecord(f, kRecodeArea, n, RecodeHeader::kBytes, rec);
    if (found == Found::Record && rec.key == n && rec.bytes.size() == RecodeHeader::kBytes) {
        std::copy(rec.bytes.begin(), rec.bytes.end(), out.bytes.begin());
        return 1;
    }
    // The other bytes of out keep what they held, so they mean nothing after a return of 0 or -1.
    out.SetKind(0);
    if (found == Found::None) return 0;
    ReportDamagedTexts();
    return -1;
}

}  // namespace tb
