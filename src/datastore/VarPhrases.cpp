// Phrases and short phrases, their copying between files, and the keys of the text areas.
#include <algorithm>
#include <climits>
#include <set>

#include "datastore/RecordAreaAccess.h"
#include "datastore/RecordAreaCreate.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarTexts.h"

namespace tb {

namespace {

struct PhraseKind {
    int listArea;
    int textArea;
    int bytes;  // record size: the text and its NUL
};
constexpr PhraseKind kPhrases{kPhraseArea, kPhraseTextArea, kPhraseBytes};
constexpr PhraseKind kShortPhrases{kShortPhraseArea, kShortPhraseTextArea, kShortPhraseBytes};
constexpr int kVarTextAreas[] = {kLongLabelTextArea, kPhraseTextArea, kShortPhraseTextArea};
constexpr int kMostVzPlaces = 15;

bool ReadPhrases(DataSetFile& f, std::int32_t n, const PhraseKind& kind,
                 std::vector<std::string>& out) {
    out.clear();
    if (f.header.Version() < 4) return true;
    std::vector<AreaPair> pairs;
    if (ReadPairList(f, kind.listArea, n, kMaxPhrases, pairs) == Found::Damaged) return false;
    bool sound = true;
    for (const AreaPair& p : pairs) {
        TextRecord rec;
        if (ReadEntryRecord(f, kind.textArea, p.number, kind.bytes, rec, true) != Found::Record) {
            sound = false;
            continue;
        }
        out.push_back(PayloadText(rec.bytes, static_cast<std::size_t>(kind.bytes) - 1));
    }
    return sound;
}

int PublicPhrases(DataSetFile& f, std::int32_t n, const PhraseKind& kind,
                  std::vector<std::string>& out) {
    if (!ReadPhrases(f, n, kind, out)) ReportDamagedTexts();
    return static_cast<int>(out.size());
}

// Areas of the kind exist in the target and its list has an entry for every variable up to n.
bool PrepareTarget(DataSetFile& f, std::int32_t n, const PhraseKind& kind) {
    if (!f.header.Record(kind.listArea).Exists() &&
        CreateRecordArea(f, kind.listArea, kind.textArea) != 1)
        return false;
    if (!f.header.Record(kind.textArea).Exists()) {
        const std::int32_t V = f.header.VarCapacity();
        if (AppendRecordArea(f, kind.textArea, V, 0, 16 * V + 1) != 1 || f.WriteHeader() != 0)
            return false;
    }
    for (std::int32_t e = f.header.Record(kind.listArea).count + 1; e < n; ++e)
        if (InsertAreaRecord(f, kind.listArea, {}, e, e) != 1) return false;
    return true;
}

// Variable n's list of `kind` becomes `texts` (at most 7, each cut to its record), its old
// texts deleted.
bool WriteList(DataSetFile& target, std::int32_t n, const std::vector<std::string>& texts,
               const PhraseKind& kind) {
    if (!PrepareTarget(target, n, kind) ||
        !DeleteListTexts(target, n, kind.listArea, kind.textArea, INT_MAX / kPairBytes))
        return false;
    std::vector<AreaPair> pairs;
    for (std::size_t k = 0; k < texts.size() && k < static_cast<std::size_t>(kMaxPhrases); ++k) {
        std::vector<std::uint8_t> record(static_cast<std::size_t>(kind.bytes), 0);
        std::copy_n(texts[k].begin(), std::min<std::size_t>(texts[k].size(), record.size() - 1),
                    record.begin());
        const std::int32_t entry = target.header.Record(kind.textArea).count + 1;
        if (InsertAreaRecord(target, kind.textArea, record, entry, n) != 1) return false;
        pairs.push_back({static_cast<float>(k + 1), entry});
    }
    return PutVarEntry(target, kind.listArea, n, EncodePairs(pairs), true) == 1;
}

bool CopyList(DataSetFile& source, std::int32_t sourceVar, DataSetFile& target, std::int32_t n,
              const PhraseKind& kind) {
    std::vector<std::string> texts;
    PublicPhrases(source, sourceVar, kind, texts);
    return WriteList(target, n, texts, kind);
}

void JoinVzList(DataSetHeader& h, std::int32_t n) {
    const std::int32_t k = h.VzCount() == 0 ? 1 : h.VzCount();
    if (k < 1 || k > kMostVzPlaces) return;
    h.SetVzVar(k, n);
    h.SetVzCount(k + 1);
}

// Entries of a text area whose records belong to variable n.
bool EntriesOfVariable(DataSetFile& f, int areaId, std::int32_t n, std::vector<std::int32_t>& out) {
    out.clear();
    if (!f.header.Record(areaId).Exists()) return true;
    RecordArea a;
    std::vector<RecordHead> heads;
    std::vector<std::int32_t> index;
    if (!LoadRecordArea(f, areaId, a) ||
        !CollectRecords(
            f, a, [&](const RecordHead& h) { return h.Live() && h.key == n; }, heads) ||
        !ReadEntries(f, a, 1, a.count, index))
        return false;
    std::set<std::int64_t> owned;
    for (const RecordHead& h : heads) owned.insert(h.pos - a.dataBase);
    for (std::size_t i = 0; i < index.size(); ++i)
        if (index[i] != kNoRecord && owned.count(index[i]))
            out.push_back(static_cast<std::int32_t>(i) + 1);
    return true;
}

}  // namespace

bool DeleteListTexts(DataSetFile& f, std::int32_t n, int listArea, int textArea, int maxPairs,
                     bool* damaged) {
    std::vector<AreaPair> pairs;
    const bool sound = ReadPairList(f, listArea, n, maxPairs, pairs) != Found::Damaged;
    if (damaged) *damaged = !sound;
    for (const AreaPair& p : pairs) {
        TextRecord rec;
        if (ReadEntryRecord(f, textArea, p.number, 0, rec) == Found::Record && rec.key == n &&
            DeleteAreaRecord(f, textArea, p.number, 0) != 1)
            return false;
    }
    return true;
}

int GetVarPhrases(DataSetFile& f, std::int32_t n, std::vector<std::string>& out) {
    return PublicPhrases(f, n, kPhrases, out);
}

int GetVarShortPhrases(DataSetFile& f, std::int32_t n, std::vector<std::string>& out) {
    return PublicPhrases(f, n, kShortPhrases, out);
}

int CopyVarPhrases(DataSetFile& source, std::int32_t sourceVar, DataSetFile& target,
                   const VarRecord& targetRecord) {
    const std::int32_t n = targetRecord.number;
    if (n < 1 || target.header.Version() < 4) return 0;
    if (targetRecord.hasPhrases != 0 && !CopyList(source, sourceVar, target, n, kPhrases)) return 0;
    if (targetRecord.hasShortPhrases != 0) {
        if (!CopyList(source, sourceVar, target, n, kShortPhrases)) return 0;
        JoinVzList(target.header, n);
    }
    return 1;
}

int PutVarPhrases(DataSetFile& f, std::int32_t n, const std::vector<std::string>& texts) {
    if (n < 1 || f.header.Version() < 4) return 0;
    return WriteList(f, n, texts, kPhrases) ? 1 : 0;
}

int PutVarShortPhrases(DataSetFile& f, std::int32_t n, const std::vector<std::string>& texts) {
    if (n < 1 || f.header.Version() < 4) return 0;
    return WriteList(f, n, texts, kShortPhrases) ? 1 : 0;
}

int ShiftVarTextKeys(DataSetFile& f, std::int32_t firstVar, std::int32_t delta) {
    for (int area : kVarTextAreas)
        if (ShiftAreaKeys(f, area, firstVar, delta) != 1) return 0;
    return 1;
}

int DeleteVarTexts(DataSetFile& f, std::int32_t n) {
    if (n < 1) return 0;
    for (int area : kVarTextAreas) {
        std::vector<std::int32_t> entries;
        if (!EntriesOfVariable(f, area, n, entries)) return 0;
        for (std::int32_t e : entries)
            if (DeleteAreaRecord(f, area, e, 0) != 1) return 0;
    }
    return ShiftVarTextKeys(f, n + 1, -1);
}

}  // namespace tb
