/*
 * Stores the phrases and settings the analyzer needs for a variable, and the header's list of
 * demographic variables. Both per-variable functions go the same way: Usable checks version and
 * number, PutTexts replaces the texts, ChangeRecord updates the descriptor, and the header is
 * written last. Each step runs only if the one before it succeeded.
 */
#include "datastore/AnalyzerSettings.h"

#include <algorithm>
#include <array>

#include "datastore/Bytes.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/RecordAreaCreate.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"

namespace tb {

namespace {

// The texts go to the text area as records of `bytes` bytes (NUL-ended) and their list of
// (ordinal, entry) pairs replaces the variable's entry in the list area.
bool PutTexts(DataSetFile& f, std::int32_t n, int listArea, int textArea, int bytes,
              const std::vector<std::string>& texts) {
    if (!f.header.Record(listArea).Exists() && CreateRecordArea(f, listArea, textArea) != 1)
        return false;
    bool damaged = false;
    // The variable's old texts go first, while its list entry still names them; a list found
    // damaged stops the change.
    if (!DeleteListTexts(f, n, listArea, textArea, kMaxPhrases, &damaged) || damaged) return false;
    std::vector<AreaPair> pairs;
    const std::size_t count = std::min<std::size_t>(texts.size(), kMaxPhrases);
    for (std::size_t k = 0; k < count; ++k) {
        // The record starts as zeros and takes at most bytes - 1 characters, so the last byte
        // stays NUL: with 40 bytes, a longer text is cut to 39.
        std::vector<std::uint8_t> record(static_cast<std::size_t>(bytes), 0);
        std::copy_n(texts[k].begin(), std::min(texts[k].size(), record.size() - 1), record.begin());
        // Each text is appended behind the area's last entry, so the count is read afresh every
        // round. The pair ties the 1-based ordinal to that entry.
        const std::int32_t entry = f.header.Record(textArea).count + 1;
        if (InsertAreaRecord(f, textArea, record, entry, n) != 1) return false;
        pairs.push_back({static_cast<float>(k + 1), entry});
    }
    return PutVarEntry(f, listArea, n, EncodePairs(pairs), true) == 1;
}

// Changes variable n's descriptor and writes it back.
template <class Change>
bool ChangeRecord(DataSetFile& f, std::int32_t n, Change&& change) {
    VarInfo info;
    VarRecord rec;
    // The two calls report success differently: GetVarRecord with 0, PutFixedRecord with 1.
    if (GetVarRecord(f, info, rec, n) != 0) return false;
    change(rec);
    std::array<std::uint8_t, VarRecord::kBytes> bytes{};
    rec.Encode(bytes.data());
    return PutFixedRecord(f, kDescriptorArea, bytes, n) == 1;
}

bool Usable(DataSetFile& f, std::int32_t n) {
    return f.header.Version() >= 4 && n >= 1 && n <= f.header.NumVars();
}

}  // namespace

int PutAnalyzerDependent(DataSetFile& f, std::int32_t n, const AnalyzerDependentSettings& s) {
    if (!Usable(f, n) || !PutTexts(f, n, kPhraseArea, kPhraseTextArea, kPhraseBytes, s.phrases) ||
        !ChangeRecord(f, n, [&](VarRecord& r) {
            // hasPhrases holds the style number itself, not just a yes or no.
            r.hasPhrases = s.style;
            le::PutI32(&r.bytes52[0], s.rowStep);
            le::PutI32(&r.bytes52[4], s.verbForm);
        }))
        return 0;
    return f.WriteHeader() == 0 ? 1 : 0;
}

int PutAnalyzerDemographic(DataSetFile& f, std::int32_t n, std::int16_t form,
                           const std::vector<std::string>& texts) {
    if (!Usable(f, n) ||
        !PutTexts(f, n, kShortPhraseArea, kShortPhraseTextArea, kShortPhraseBytes, texts) ||
        !ChangeRecord(f, n, [&](VarRecord& r) { r.hasShortPhrases = form; }))
        return 0;
    return f.WriteHeader() == 0 ? 1 : 0;
}

// A list longer than the header's slots is refused whole, before anything changes.
int SetAnalyzerList(DataSetFile& f, std::span<const std::int32_t> demographics) {
    if (f.header.Version() < 4 || demographics.size() > kMaxAnalyzerListed) return 0;
    // All slots are written, so nothing of a longer earlier list remains: two variables fill slots
    // 1 and 2, and 3 to 15 become 0.
    for (int k = 1; k <= kMaxAnalyzerListed; ++k)
        f.header.SetVzVar(k, static_cast<std::size_t>(k) <= demographics.size()
                                 ? demographics[static_cast<std::size_t>(k - 1)]
                                 : 0);
    // The stored count is one more than the number of variables: 3 for two of them, 1 for an empty
    // list.
    f.header.SetVzCount(static_cast<std::int32_t>(demographics.size()) + 1);
    // Other tasks' bits stay as they are.
    f.header.SetAllowedTasks(f.header.AllowedTasks() | kAnalyzerTaskBit);
    return f.WriteHeader() == 0 ? 1 : 0;
}

}  // namespace tb
