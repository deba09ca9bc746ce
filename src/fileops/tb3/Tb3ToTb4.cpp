// Converting an old-version data set: the new file is laid out and filled through the store's
// own writers, variable by variable, with the storage kinds the current version keeps.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/Dates.h"
#include "datastore/NameCache.h"
#include "datastore/OldVarTexts.h"
#include "datastore/OpenText.h"
#include "datastore/RoundDecimals.h"
#include "datastore/TaskBits.h"
#include "datastore/VarSpec.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "fileops/tb3/Tb3Converter.h"
#include "fileops/tb3/Tb3Steps.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tb {

namespace {

constexpr int kDateLong = 1;   // MM/DD/YYYY
constexpr int kDateShort = 2;  // MM/DD/YY

int DateWidth(int format) {
    static constexpr int kWidths[] = {0, 10, 8, 4, 6, 7, 5};
    return format >= 1 && format <= 6 ? kWidths[format] : 0;
}

void ReportDamagedLabels(int v) {
    ReportMessage(std::string(kTb3DamagedLabelsStart) + std::to_string(v) + kTb3DamagedLabelsEnd);
}

// The old label entries of a coded variable as labels of `def`: the last 10 bytes of a pool
// record are the short label, what comes before them the long one. False after the message
// when an entry names a category the variable does not have.
bool ReadOldLabels(DataSetFile& src, const VarInfo& info, VarSpec& def) {
    OldVarBlock block;
    std::string entries;
    if (ReadOldVarBlock(src, info.number, block) != Found::Record ||
        ReadOldVarText(src, block, 1, SIZE_MAX, entries) != Found::Record)
        return true;
    const std::int64_t elem = src.header.LabelSetting();
    const auto* p = reinterpret_cast<const std::uint8_t*>(entries.data());
    for (std::size_t at = 0; at + 3 <= entries.size(); at += 3) {
        const int slot = p[at];
        const int k = le::I16(p + at + 1);
        if (slot < 1 || slot > info.numCategories) {
            ReportDamagedLabels(info.number);
            return false;
        }
        std::string record(static_cast<std::size_t>(std::max<std::int64_t>(elem, 0)), ' ');
        const std::int64_t pos =
            static_cast<std::int64_t>(src.header.LabelPoolStart()) + elem * (k - 1) - 1;
        if (elem < 1 || k < 1 || pos < kV3HeaderSize ||
            !src.file.ReadAt(pos, record.data(), record.size()))
            continue;  // a label that cannot be read is left out, as the store's reader does
        const std::size_t cut = record.size() > 10 ? record.size() - 10 : 0;
        def.AddLabel(info.minimum + static_cast<float>(slot - 1),
                      std::string(TrimRight(record.substr(cut))),
                      std::string(TrimRight(record.substr(0, cut))));
    }
    return true;
}

// The current descriptor the old variable ends with: a 16-bit kind becomes a float, a float
// with more than 5 decimals a double, a two-digit-year date a four-digit one.
void AdjustKind(VarRecord& rec) {
    if (rec.kind == static_cast<int>(StorageKind::Int16)) rec.kind = 3;
    if (rec.kind == static_cast<int>(StorageKind::Float32) && rec.width > 5) rec.kind = 4;
    if (rec.kind == static_cast<int>(StorageKind::DateText) &&
        static_cast<int>(rec.numCategories) == kDateShort) {
        rec.numCategories = kDateLong;
        rec.width = DateWidth(kDateLong);
        for (float* year : {&rec.minimum, &rec.maximum, &rec.foundMin, &rec.foundMax})
            if (!IsMissing(*year)) *year += 1900.0f;
    }
}

bool CopyNumbers(DataSetFile& src, const VarInfo& from, DataSetFile& dst, const VarInfo& to) {
    const std::int32_t C = src.header.CaseCapacity();
    std::vector<float> values(static_cast<std::size_t>(C));
    GetCaseFloats(src, from, 1, C, values, true);  // the old missing code reads as missing
    if (to.Kind() != StorageKind::Float64) return PutCaseFloats(dst, to, values, 1, C) == 0;
    std::vector<double> precise(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        precise[i] = IsMissing(values[i]) ? kMissingD : RoundToDecimals(values[i], to.width);
    return PutDoubleCases(dst, to, precise, 1, C) == 0;
}

bool IsTwoDigitYearDate(const VarInfo& v) {
    return v.Kind() == StorageKind::DateText && v.numCategories == kDateShort &&
           v.width == DateWidth(kDateShort);
}

bool CopyTexts(DataSetFile& src, const VarInfo& from, DataSetFile& dst, const VarInfo& to) {
    const std::int32_t C = src.header.CaseCapacity();
    const std::size_t w = static_cast<std::size_t>(std::max<int>(from.width, 1));
    const std::size_t nw = static_cast<std::size_t>(std::max<int>(to.width, 1));
    std::vector<char> raw(std::max(w, nw) * static_cast<std::size_t>(C), ' ');
    GetAlphaCase(src, from, 1, C, std::span(raw.data(), w * C), false, true);
    // Only 8-character MM/DD/YY entries get their century; any other text keeps its
    // characters, each entry read at its own width.
    const bool expand =
        IsTwoDigitYearDate(from) && nw == static_cast<std::size_t>(DateWidth(kDateLong));
    if (expand && !ExpandTwoDigitYears(C, raw)) return false;
    const std::size_t stride = expand ? nw : w;
    std::vector<char> packed((nw + 1) * static_cast<std::size_t>(C), '\0');
    for (std::size_t k = 0; k < static_cast<std::size_t>(C); ++k) {
        char* to_ = &packed[k * (nw + 1)];
        std::memset(to_, ' ', nw);
        std::memcpy(to_, &raw[k * stride], std::min(stride, nw));
    }
    return PutAlphaCases(dst, to, packed, {}, 1, C) == 0;
}

bool CopyOpenTexts(DataSetFile& src, const VarInfo& from, DataSetFile& dst, const VarInfo& to) {
    std::string text;
    for (std::int32_t p = 1; p <= src.header.CaseCapacity(); ++p) {
        GetOpenText(src, from, p, text);
        if (!text.empty() && PutOpenText(dst, to, p, text) != 1) return false;
    }
    return true;
}

bool CopyValues(DataSetFile& src, const VarInfo& from, DataSetFile& dst, std::int32_t v) {
    VarInfo to;
    if (GetVarInfo(dst, to, v) != 0) return false;
    if (from.kind >= 0 && from.kind <= 4) return CopyNumbers(src, from, dst, to);
    if (IsTextKind(from.Kind())) return CopyTexts(src, from, dst, to);
    if (from.Kind() == StorageKind::OpenText) return CopyOpenTexts(src, from, dst, to);
    return true;
}

// The old description text without its marked parts (from a character 16 to the 17 that
// closes it) and the characters below 6; every other byte, accented letters included, stays.
void ReadOldDescription(DataSetFile& src, const VarInfo& info, std::string& out) {
    out.clear();
    OldVarBlock block;
    std::string raw;
    if (ReadOldVarBlock(src, info.number, block) != Found::Record ||
        ReadOldVarText(src, block, 0, SIZE_MAX, raw) != Found::Record)
        return;
    bool inMark = false;
    for (char c : TrimRight(raw)) {
        const auto u = static_cast<unsigned char>(c);
        if (inMark) {
            inMark = u != 17;
        } else if (u == 16) {
            inMark = true;
        } else if (u >= 6) {
            out += c;
        }
    }
    if (out.size() > static_cast<std::size_t>(kRawDescriptionMax))
        out.resize(static_cast<std::size_t>(kRawDescriptionMax));
}

// A variable left blank in the old version: a nameless empty float variable.
bool PutBlankVariable(DataSetFile& dst, std::int32_t v) {
    VarSpec def;
    def.record.number = v;
    def.record.kind = static_cast<int>(StorageKind::Float32);
    def.record.rangeCheck = 1;
    std::memset(def.record.bytes64.data(), '0', def.record.bytes64.size());
    def.name = std::string(kNameLength, ' ');
    def.description = kTb3LeftBlankDescription;
    return PutVariable(dst, def) == 1;
}

}  // namespace

// 0: written, 1: stop (damage, a message shown where there is one), -1: a write failed.
int ConvertVariable(DataSetFile& src, DataSetFile& dst, std::int32_t v) {
    VarInfo info;
    std::string name;
    if (GetVarInfo(src, info, v) != 0) return 1;  // an unreadable descriptor: not converted
    GetVarName(src, v, name);
    if (!name.empty() && static_cast<unsigned char>(name[0]) == 127)
        return PutBlankVariable(dst, v) ? 0 : -1;
    VarSpec def;
    const bool coded = info.kind >= 0 && info.kind <= 2;
    const bool labels = coded && info.numCategories <= 101;
    if (labels && !ReadOldLabels(src, info, def)) return 1;
    def.record = Tb3Converter::MakeVarRecord(info, static_cast<float>(src.header.NoValueCode()),
                                              labels && def.LabelCount() > 0);
    def.record.number = v;
    AdjustKind(def.record);
    def.name = name;
    ReadOldDescription(src, info, def.description);
    if (PutVariable(dst, def) != 1) return -1;
    return CopyValues(src, info, dst, v) ? 0 : -1;
}

VarRecord Tb3Converter::MakeVarRecord(const VarInfo& old, float oldMissing, bool labelsReadable) {
    VarRecord rec;
    rec.number = old.number;
    rec.kind = old.kind;
    rec.width = old.width;
    if (old.minimum != oldMissing) {
        rec.minimum = rec.foundMin = old.minimum;
        rec.maximum = rec.foundMax = old.maximum;
        rec.numCategories = static_cast<float>(old.numCategories);
    } else {
        rec.minimum = rec.maximum = rec.foundMin = rec.foundMax = kMissing;
        rec.numCategories = 0;
    }
    rec.rangeCheck = old.kind == static_cast<int>(StorageKind::Float32) ? old.rangeCheck : 1;
    rec.hasLabels = old.kind >= 0 && old.kind <= 2 && labelsReadable ? 1 : 0;
    if (old.Kind() == StorageKind::DateText) {
        rec.numCategories = static_cast<float>(old.numCategories);
        if (const int w = DateWidth(old.numCategories); w > 0) rec.width = w;
    }
    std::memset(rec.bytes64.data(), '0', rec.bytes64.size());
    return rec;
}

void Tb3Converter::InitConvertedHeader(const DataSetHeader& old, std::int32_t varCapacity,
                                       DataSetHeader& out) {
    out = old;
    out.StampTime();
    out.SetF64(288, out.StampedTime());
    out.SetNumVars(0);
    out.SetNumCases(0);
    out.SetVarCapacity(static_cast<std::int16_t>(varCapacity));
    out.SetI16(16, 10);
    out.SetLabelSetting(10);
    out.SetNoValueCode(kDefaultNoValueCode);
    out.SetText(310, 60, "");
    out.SetI16(308, 0);
    out.SetVersion(4);
    out.SetStatus(5);
    out.SetCaseLocEntries(2);
    out.SetFreeSlots(0);
    out.SetI32(1416, 0);
    out.SetI32(1500, 0);
    out.bytes[392] = out.bytes[904] = out.bytes[1420] = 0;
    std::memset(&out.bytes[393], '0', 511);
    std::memset(&out.bytes[905], '0', 511);
    std::memset(&out.bytes[1421], '0', 15);
    std::memset(&out.bytes[1436], 0, 64);
    std::memset(&out.bytes[1512], '0', 500);
    out.SetSpecialFile(0);
    out.SetSubsetFile(0);
    out.SetFixedLayout(0);
    // The old header has no list of allowed tasks: the converted data set allows what a new
    // one does, and Mapping where it keeps its map.
    out.SetAllowedTasks(kNewFileTaskMask | (old.MapAttached() != 0 ? kMappingTaskBit : 0));
    SetAreaIds(out);
}

bool Tb3Converter::ConvertTb3ToTb4(DataSetFile& source, DataSetFile& target) {
    try {
        return ConvertOldDataSet(*this, source, target);
    } catch (const std::bad_alloc&) {
        ReportMessage(kTb3NoMemoryMessage);
        Finish();
        return false;
    }
}

bool Tb3Converter::ConvertTb3ToTb4(DataSetFile& source, const std::filesystem::path& path) {
    DataSetFile target;
    target.Init();
    if (!target.file.Open(path, BinFile::Mode::Truncate)) return false;
    return ConvertTb3ToTb4(source, target);
}

}  // namespace tb
