#include "datastore/VarSearch.h"

#include <algorithm>

#include "datastore/RecordAreaAccess.h"
#include "datastore/RtfText.h"
#include "datastore/StoreIo.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarInfo.h"
#include "datastore/VarNames.h"
#include "datastore/VarTexts.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tb {

namespace {

constexpr std::size_t kMarkReadMax = 4096;

std::int32_t VarCount(const DataSetFile& f) {
    return std::max<std::int32_t>(f.header.NumVars(), 0);
}

// The plain description of variable n, upper-cased, as the searches see it.
std::string SearchedDescription(DataSetFile& f, std::int32_t n, std::string& plain) {
    VarInfo info;
    info.number = static_cast<std::int16_t>(n);
    plain.clear();
    GetVarDescription(f, info, plain, kDescriptionSearchChars + 1);
    return AsciiUpper(plain);
}

// Marks the keys of the live records of an area whose text contains the needle; false when the
// area could not be walked.
bool FindInRecords(DataSetFile& f, int areaId, std::string_view needle,
                   std::vector<std::uint8_t>& found) {
    if (!f.header.Record(areaId).Exists()) return true;
    RecordArea a;
    std::vector<RecordHead> heads;
    if (!LoadRecordArea(f, areaId, a) ||
        !CollectRecords(
            f, a,
            [&](const RecordHead& h) {
                return h.Live() && h.key >= 1 && h.key < static_cast<std::int64_t>(found.size());
            },
            heads))
        return false;
    std::vector<std::uint8_t> raw;
    for (const RecordHead& h : heads) {
        raw.resize(std::min(static_cast<std::size_t>(h.length), kMarkReadMax));
        if (!StoreRead(f, h.pos + kRecordHeadBytes, raw.data(), raw.size())) return false;
        std::string text = PayloadText(raw, raw.size());
        if (areaId == kDescriptionArea && !text.empty() && text[0] == '\\') RtfToPlainText(text);
        if (ContainsText(AsciiUpper(text), needle)) found[h.key] = 1;
    }
    return true;
}

}  // namespace

std::int32_t FindVarLabelContaining(DataSetFile& f, std::int32_t from, std::int32_t to,
                                    std::string_view text, std::string& description) {
    const std::string needle = AsciiUpper(text.substr(0, kLabelSearchChars));
    description.clear();
    OneDamageReport once;
    if (needle.empty()) return 0;
    const std::int32_t last = std::min(to, VarCount(f));
    for (std::int32_t n = std::max(from, 1); n <= last; ++n) {
        std::string plain;
        if (ContainsText(SearchedDescription(f, n, plain), needle)) {
            description = std::move(plain);
            return n;
        }
    }
    return 0;
}

int SearchVariables(DataSetFile& f, std::string_view text, std::vector<std::int32_t>& out) {
    out.clear();
    OneDamageReport once;
    const std::string nameNeedle = AsciiUpper(text.substr(0, kNameLength));
    const std::string labelNeedle = AsciiUpper(text.substr(0, kLabelSearchChars));
    const std::vector<std::string> names = CurrentVarNames(f);
    for (std::size_t i = 0; i < names.size() && out.size() < kMostSearchHits; ++i) {
        std::string plain;
        if (ContainsText(AsciiUpper(names[i]), nameNeedle) ||
            ContainsText(SearchedDescription(f, static_cast<std::int32_t>(i) + 1, plain),
                         labelNeedle))
            out.push_back(static_cast<std::int32_t>(i));
    }
    return static_cast<int>(out.size());
}

int MarkVarsContaining(DataSetFile& f, std::string_view text, std::vector<std::int32_t>& marks,
                       int where, int mode) {
    const std::int32_t count = VarCount(f);
    const std::string needle = AsciiUpper(text);
    std::vector<std::uint8_t> found(static_cast<std::size_t>(count) + 1, 0);
    OneDamageReport once;
    bool sound = true;
    if ((where & kMarkLongLabels) && f.header.LabelSetting() > 11)
        sound = FindInRecords(f, kLongLabelTextArea, needle, found) && sound;
    if (where & kMarkDescriptions)
        sound = FindInRecords(f, kDescriptionArea, needle, found) && sound;
    if ((where & kMarkNames) && needle.size() <= static_cast<std::size_t>(kNameLength)) {
        const std::vector<std::string> names = CurrentVarNames(f);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (ContainsText(AsciiUpper(names[i]), needle)) found[i + 1] = 1;
    }
    if (!sound) ReportDamagedTexts();
    if (marks.size() < found.size()) marks.resize(found.size(), 0);
    for (std::int32_t n = 1; n <= count; ++n)
        marks[n] =
            mode == kMarkAnd ? (marks[n] != 0 && found[n] != 0) : (marks[n] != 0 || found[n] != 0);
    return 1;
}

}  // namespace tb
