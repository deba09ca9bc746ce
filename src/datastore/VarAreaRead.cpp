#include "datastore/VarAreaRead.h"

#include <algorithm>
#include <cstring>

#include "datastore/RecordAreaAccess.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/StoreIo.h"
#include "platform/Reporter.h"

namespace tb {

namespace {
// The store is used by one thread at a time.
int reportDepth = 0;
bool reportPending = false;
}  // namespace

void ReportDamagedTexts() {
    if (reportDepth > 0)
        reportPending = true;
    else
        ReportMessage(kDamagedTextsMessage);
}

OneDamageReport::OneDamageReport() {
    ++reportDepth;
}

OneDamageReport::~OneDamageReport() {
    if (--reportDepth == 0 && reportPending) {
        reportPending = false;
        ReportMessage(kDamagedTextsMessage);
    }
}

Found ReadEntryRecord(DataSetFile& f, int areaId, std::int32_t n, std::size_t cap, TextRecord& out,
                      bool entryMustExist) {
    out = {};
    if (!IsRecordAreaId(areaId) || !f.header.Record(areaId).Exists())
        return entryMustExist ? Found::Damaged : Found::None;
    RecordArea a;
    if (!LoadRecordArea(f, areaId, a)) return Found::Damaged;
    if (n < 1 || n > a.count) return entryMustExist ? Found::Damaged : Found::None;
    std::int32_t rel = kNoRecord;
    if (ReadAreaEntry(f, areaId, n, rel) != 1) return Found::Damaged;
    if (rel == kNoRecord) return entryMustExist ? Found::Damaged : Found::None;
    RecordHead h;
    if (!ReadRecordHead(f, a, rel, h)) return Found::Damaged;
    if (!h.Live()) return Found::Damaged;  // an entry never points at a deleted record
    out.key = h.key;
    out.bytes.resize(std::min(static_cast<std::size_t>(h.length), cap));
    if (!StoreRead(f, h.pos + kRecordHeadBytes, out.bytes.data(), out.bytes.size()))
        return Found::Damaged;
    return Found::Record;
}

Found ReadPairList(DataSetFile& f, int areaId, std::int32_t n, int maxPairs,
                   std::vector<AreaPair>& out) {
    out.clear();
    TextRecord rec;
    const Found found =
        ReadEntryRecord(f, areaId, n, static_cast<std::size_t>(maxPairs) * kPairBytes, rec);
    if (found != Found::Record) return found;
    if (rec.key != n) return Found::Damaged;
    for (std::size_t at = 0; at + kPairBytes <= rec.bytes.size(); at += kPairBytes)
        out.push_back({le::F32(&rec.bytes[at]), le::I32(&rec.bytes[at + 4])});
    return out.empty() ? Found::None : Found::Record;
}

std::string PayloadText(std::span<const std::uint8_t> bytes, std::size_t maxChars) {
    const std::size_t limit = std::min(bytes.size(), maxChars);
    if (limit == 0) return {};
    const auto* p = reinterpret_cast<const char*>(bytes.data());
    return std::string(p, strnlen(p, limit));
}

std::vector<std::uint8_t> EncodePairs(const std::vector<AreaPair>& pairs) {
    std::vector<std::uint8_t> raw(pairs.size() * kPairBytes);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        le::PutF32(&raw[i * kPairBytes], pairs[i].value);
        le::PutI32(&raw[i * kPairBytes + 4], pairs[i].number);
    }
    return raw;
}

int PutVarEntry(DataSetFile& f, int areaId, std::int32_t n, std::span<const std::uint8_t> bytes,
                bool replace) {
    const RecordArea a = f.header.Record(areaId);
    if (replace && n >= 1 && n <= a.count) return ReplaceAreaRecord(f, areaId, bytes, n, n);
    return InsertAreaRecord(f, areaId, bytes, n, n);
}

}  // namespace tb
