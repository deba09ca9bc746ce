// Descriptions and the texts of old-version descriptors.
#include "datastore/VarTexts.h"

#include <algorithm>
#include <cstdint>

#include "datastore/NameCache.h"
#include "datastore/OldVarTexts.h"
#include "datastore/RtfText.h"
#include "datastore/VarAreaRead.h"
#include "platform/Text.h"

namespace tb {

namespace {

enum class Owner { None, Own, Other, Damaged };

// Variable n's description record: at most `cap` characters up to the NUL, trailing spaces cut.
Owner ReadDescription(DataSetFile& f, std::int32_t n, std::size_t cap, std::string& text) {
    text.clear();
    if (f.header.Version() < 4) return Owner::None;
    TextRecord rec;
    const Found found = ReadEntryRecord(f, kDescriptionArea, n, cap, rec);
    if (found == Found::Damaged) return Owner::Damaged;
    if (found == Found::None) return Owner::None;
    if (rec.key != n) return Owner::Other;
    text = std::string(TrimRight(PayloadText(rec.bytes, cap)));
    return Owner::Own;
}

void CutTo(std::string& s, int most) {
    if (most < 0) most = 0;
    if (s.size() > static_cast<std::size_t>(most)) s.resize(static_cast<std::size_t>(most));
}

int Finish(Owner o) {
    if (o != Owner::Damaged) return 0;
    ReportDamagedTexts();
    return -1;
}

}  // namespace

int GetVarDescription(DataSetFile& f, const VarInfo& info, std::string& out, int length) {
    const Owner o = ReadDescription(f, info.number, kDescriptionReadMax, out);
    if (o == Owner::Other) {
        GetVarName(f, info.number, out);
    } else if (o == Owner::Own && !out.empty() && out[0] == '\\') {
        RtfToPlainText(out);
    }
    CutTo(out, length - 1);
    return Finish(o);
}

int GetVarDescriptionRaw(DataSetFile& f, std::int32_t n, std::string& out) {
    std::string text;
    const Owner o = ReadDescription(f, n, kRawDescriptionMax, text);
    if (o != Owner::Other) out = std::move(text);
    return Finish(o);
}

int GetVarDescriptionN(DataSetFile& f, std::int32_t n, std::string& out, int length) {
    const Owner o = ReadDescription(f, n, kRawDescriptionMax, out);
    if (o == Owner::Other) GetVarName(f, n, out);
    CutTo(out, length);
    return Finish(o);
}

int GetVarLabel(DataSetFile& f, const VarInfo& info, std::string& out, int length) {
    if (f.header.Version() >= 4) return GetVarDescription(f, info, out, length);
    out.clear();
    OldVarBlock block;
    Found found = ReadOldVarBlock(f, info.number, block);
    if (found == Found::Record) found = ReadOldVarText(f, block, 0, SIZE_MAX, out);
    out = std::string(TrimRight(out));
    StripMarkedText(out);
    CutTo(out, length - 1);
    return Finish(found == Found::Damaged ? Owner::Damaged : Owner::Own);
}

int ReadVarTextsV3(DataSetFile& f, const VarInfo& info, std::array<std::string, 4>& texts,
                   std::array<std::int16_t, 6>& lengths) {
    for (std::string& t : texts) t.clear();
    lengths.fill(0);
    if (f.header.Version() >= 4) return -1;
    OldVarBlock block;
    Found found = ReadOldVarBlock(f, info.number, block);
    if (found != Found::Record) {
        if (found == Found::Damaged) ReportDamagedTexts();
        return -1;
    }
    lengths = block.lengths;
    for (int i = 2; i < 6; ++i)
        if (ReadOldVarText(f, block, i, SIZE_MAX, texts[i - 2]) == Found::Damaged)
            return Finish(Owner::Damaged);
    return 0;
}

}  // namespace tb
