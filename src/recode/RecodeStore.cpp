// Reading and writing recode records in the recode area.
#include <algorithm>

#include "datastore/CaseMatrix.h"
#include "datastore/NameCache.h"
#include "datastore/RecordAreaCreate.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarInfo.h"
#include "datastore/VarWriter.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeRecord.h"
#include "recode/RecodeText.h"

namespace tb {
namespace {

// The body of v's record. Record when it was read whole; None when v has none; Damaged (after
// the damage report) when it cannot be read, is another variable's or is longer than any
// sound record.
Found ReadRecodeBody(DataSetFile& f, std::int32_t v, std::vector<std::uint8_t>& body) {
    body.clear();
    if (f.header.Version() < 4) return Found::None;
    TextRecord rec;
    // The limit is one byte above the longest sound body, so that the size test below can still
    // tell a body that is too long.
    const Found found = ReadEntryRecord(f, kRecodeArea, v, kMaxRecodeBody + 1, rec);
    if (found == Found::None) return found;
    if (found == Found::Damaged || rec.key != v ||
        rec.bytes.size() > static_cast<std::size_t>(kMaxRecodeBody)) {
        ReportDamagedTexts();
        return Found::Damaged;
    }
    body = std::move(rec.bytes);
    return Found::Record;
}

// Stores a body as v's record; a body of a bare header stores none.
int StoreBody(DataSetFile& f, std::int32_t v, std::vector<std::uint8_t>& body, bool insert) {
    // Goes by size alone: a bare header means three empty lists and a payload of no bytes. The
    // caller's vector is emptied too.
    if (body.size() == static_cast<std::size_t>(kRecodeHeadBytes)) body.clear();
    if (PutVarEntry(f, kRecodeArea, v, body, !insert) != 1) return 0;
    return f.WriteHeader() == 0 ? 1 : 0;
}

}  // namespace

int RecodeEngine::GetRecode(DataSetFile& f, RecodeInfo& r, std::int32_t v, bool listsOnly) {
    std::vector<std::uint8_t> body;
    RecodeInfo empty;
    // Cleared here because DecodeRecodeBody, which also clears, is not reached when there is no
    // readable record; r must not keep an earlier recode.
    r.header = empty.header;
    r.sources.clear();
    r.dependents.clear();
    r.wizardVars.clear();
    r.payload = std::monostate{};
    if (ReadRecodeBody(f, v, body) != Found::Record) return 0;
    if (!DecodeRecodeBody(body, r, listsOnly)) {
        ReportDamagedTexts();
        return 0;
    }
    return 1;
}

int RecodeEngine::GetRecodeVarList(DataSetFile& f, RecodeHeader& header, CaseMatrix& selection,
                                   std::int32_t v) {
    RecodeInfo r;
    // Without a readable record the selection is left as it was. If a variable fails further down,
    // the selection holds those added before it, starting at vars[1].
    if (GetRecode(f, r, v, true) != 1) return 0;
    header = r.header;
    selection.listed = 0;
    for (std::int16_t n : r.wizardVars) {
        VarInfo info;
        if (GetVarInfo(f, info, n) != 0) return 0;
        selection.vars[static_cast<std::size_t>(++selection.listed)] = info;
    }
    return 1;
}

int RecodeEngine::PutRecode(DataSetFile& f, const RecodeInfo& r, std::int32_t v, bool insert) {
    std::vector<std::uint8_t> body;
    const auto* custom = r.Payload<CustomRecodeInfo>();
    if (custom && custom->statement.find('"') != std::string::npos) {
        // r is const, so names are resolved in a copy. The encoder then applies its length limit
        // to the resolved text, not to the text as given.
        RecodeInfo resolved = r;
        resolved.Payload<CustomRecodeInfo>()->statement = ResolveQuotedNames(f, custom->statement);
        if (!EncodeRecodeBody(resolved, body)) return 0;
    } else if (!EncodeRecodeBody(r, body)) {
        return 0;
    }
    return StoreBody(f, v, body, insert);
}

int RecodeEngine::ReplaceRecodeLists(DataSetFile& f, const RecodeInfo& r, std::int32_t v) {
    std::vector<std::uint8_t> stored;
    std::int32_t storedKind = kRecodeNone;
    if (ReadRecodeBody(f, v, stored) == Found::Record) {
        RecodeInfo check;
        if (!DecodeRecodeBody(stored, check, true)) {
            ReportDamagedTexts();
            stored.clear();
        }
        storedKind = check.Kind();
    }
    // The payload bytes are carried over from the stored record, so r must have the same kind, or
    // they would later be read with the wrong layout. With no usable record the stored kind is
    // kRecodeNone, and only an r of that kind gets through.
    if (r.Kind() != storedKind) return 0;
    std::vector<std::uint8_t> body;
    if (!EncodeRecodeLists(r, RecodePayloadOf(stored), body)) return 0;
    return StoreBody(f, v, body, false);
}

int RecodeEngine::AppendRecordAreas(DataSetFile& f, int areaId, int secondAreaId) {
    return CreateRecordArea(f, areaId, secondAreaId);
}

// Finds the 1-based place of the n-th nonzero flag: flags 0, 1, 0, 1 give 4 for n = 2. With fewer
// than n set the result is the number of flags; for n below 1 it is 0.
int RecodeEngine::SourcePosition(int n, std::span<const std::int32_t> flags) {
    if (n < 1) return 0;
    int seen = 0;
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i] != 0 && ++seen == n) return static_cast<int>(i + 1);
    return static_cast<int>(flags.size());
}

// The new variable takes the number after the current count. The name cache is reloaded and the
// file marked modified only once both writes have succeeded.
int AppendNewVariable(DataSetFile& f, VarSpec& variable) {
    variable.record.number = f.header.NumVars() + 1;
    if (PutVariable(f, variable) != 1) return 0;
    if (f.WriteHeader() != 0) return 0;
    f.LoadNameCache();
    f.modified = 1;
    return 1;
}

}  // namespace tb
