// Readers of short and long category labels.
#include "datastore/CategoryLabels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "datastore/FixedAreaOps.h"
#include "datastore/OldVarTexts.h"
#include "datastore/StoreIo.h"
#include "datastore/VarAreaRead.h"
#include "platform/CNumber.h"
#include "platform/Text.h"

namespace tb {

namespace {

constexpr int kFilledSlots = 100;  // label slots filled by category
constexpr std::size_t kOldLabelEntryBytes = 500;

std::string LabelText(const char* p, std::size_t n) {
    return std::string(TrimRight(std::string_view(p, strnlen(p, n))));
}

// Current version: area 10 pairs into the pool. False when something could not be read.
bool ReadShortLabelsV4(DataSetFile& f, std::int32_t n, std::vector<std::string>& labels,
                       std::vector<float>& values) {
    std::vector<AreaPair> pairs;
    const Found found = ReadPairList(f, kLabelArea, n, kMaxLabels, pairs);
    if (found == Found::Damaged) return false;
    bool sound = true;
    for (const AreaPair& p : pairs) {
        char raw[kShortLabelLength];
        if (ReadFixedRecord(f, kLabelPoolArea, p.number,
                            std::span(reinterpret_cast<std::uint8_t*>(raw), sizeof raw)) != 1) {
            sound = false;  // a slot outside the pool
            continue;
        }
        labels.push_back(LabelText(raw, sizeof raw));
        values.push_back(p.value);
    }
    return sound;
}

// Old version: 3-byte entries [code][i16 label number] after the description; label k is the
// element of header 18 bytes at (header 228) + (header 18) (k - 1) - 1.
bool ReadShortLabelsV3(DataSetFile& f, const VarInfo& info, std::vector<std::string>& labels,
                       std::vector<float>& values) {
    if (info.numCategories >= kMaxLabels) return true;
    OldVarBlock block;
    std::string entries;
    Found found = ReadOldVarBlock(f, info.number, block);
    if (found == Found::Record) found = ReadOldVarText(f, block, 1, kOldLabelEntryBytes, entries);
    if (found != Found::Record) return found != Found::Damaged;
    const std::int64_t elem = f.header.LabelSetting();
    if (elem < 1 || elem > 512) return false;
    bool sound = true;
    for (std::size_t at = 0; at + 3 <= entries.size() && labels.size() < kMaxLabels; at += 3) {
        const auto code = static_cast<unsigned char>(entries[at]);
        const std::int16_t k = le::I16(reinterpret_cast<const std::uint8_t*>(&entries[at + 1]));
        const std::int64_t pos =
            static_cast<std::int64_t>(f.header.LabelPoolStart()) + elem * (k - 1) - 1;
        char raw[kShortLabelLength];
        const std::size_t len = std::min<std::int64_t>(elem, kShortLabelLength);
        if (k < 1 || pos < 0 || pos + static_cast<std::int64_t>(len) > StoreFileSize(f) ||
            !StoreRead(f, pos, raw, len)) {
            sound = false;
            continue;
        }
        labels.push_back(LabelText(raw, len));
        values.push_back(static_cast<float>(code - 1 + static_cast<double>(info.minimum)));
    }
    return sound;
}

bool ReadLongLabels(DataSetFile& f, std::int32_t n, std::vector<std::string>& texts,
                    std::vector<float>& values) {
    std::vector<AreaPair> pairs;
    if (ReadPairList(f, kLongLabelPairArea, n, kMaxLabels, pairs) == Found::Damaged) return false;
    bool sound = true;
    for (const AreaPair& p : pairs) {
        TextRecord rec;
        if (ReadEntryRecord(f, kLongLabelTextArea, p.number, kLongLabelMax, rec, true) !=
            Found::Record) {
            sound = false;
            continue;
        }
        texts.push_back(PayloadText(rec.bytes, kLongLabelMax));
        values.push_back(p.value);
    }
    return sound;
}

// A slot number from a double, when it lies in 1 ... last.
bool SlotOf(double s, int last, int& slot) {
    if (!(s >= 1.0 && s < static_cast<double>(last) + 1.0)) return false;
    slot = static_cast<int>(s);
    return true;
}

int FillShortSlots(const VarInfo& info, const std::vector<std::string>& labels,
                   const std::vector<float>& values, std::vector<std::string>& slots, int slotCount,
                   bool numbered) {
    slots.assign(static_cast<std::size_t>(slotCount) + 1, std::string());
    const int last = std::min(kFilledSlots, slotCount);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        int s = 0;
        if (SlotOf(std::trunc(static_cast<double>(values[i])) - info.minimum + 1.0, last, s))
            slots[s] = labels[i];
    }
    if (numbered)
        for (int s = 1; s <= std::min(info.numCategories, slotCount); ++s)
            if (slots[s].empty()) slots[s] = FormatFixed(info.minimum - 1.0 + s, 0);
    return labels.empty() ? 1 : 0;
}

}  // namespace

int GetCategoryLabelListV4(DataSetFile& f, const VarInfo& info, std::vector<std::string>& labels,
                           std::vector<float>& values) {
    labels.clear();
    values.clear();
    if (f.header.Version() < 4) return 0;
    if (!ReadShortLabelsV4(f, info.number, labels, values)) ReportDamagedTexts();
    return static_cast<int>(labels.size());
}

int GetCategoryLabelList(DataSetFile& f, const VarInfo& info, std::vector<std::string>& labels,
                         std::vector<float>& values) {
    if (f.header.Version() >= 4) return GetCategoryLabelListV4(f, info, labels, values);
    labels.clear();
    values.clear();
    if (!ReadShortLabelsV3(f, info, labels, values)) ReportDamagedTexts();
    return static_cast<int>(labels.size());
}

int GetCategoryLabels(DataSetFile& f, const VarInfo& info, std::vector<std::string>& slots,
                      int slotCount, bool numbered) {
    if (slotCount < 0 || info.numCategories > slotCount) return -1;
    std::vector<std::string> labels;
    std::vector<float> values;
    GetCategoryLabelList(f, info, labels, values);
    return FillShortSlots(info, labels, values, slots, slotCount, numbered);
}

int GetCategoryLabelsV4(DataSetFile& f, const VarInfo& info, std::vector<std::string>& slots,
                        int slotCount, bool numbered) {
    if (slotCount < 0 || info.numCategories > slotCount) return -1;
    std::vector<std::string> labels;
    std::vector<float> values;
    GetCategoryLabelListV4(f, info, labels, values);
    return FillShortSlots(info, labels, values, slots, slotCount, numbered);
}

int GetCategoryLabelsOrLong(DataSetFile& f, const VarInfo& info, std::vector<std::string>& slots,
                            int slotCount, bool numbered) {
    OneDamageReport once;
    const int r = GetCategoryLabels(f, info, slots, slotCount, numbered);
    if (r != 1 || f.header.Version() < 4) return r;
    std::vector<std::string> texts;
    std::vector<float> values;
    GetLongCategoryLabels(f, info, texts, values);
    const int last = std::min(kFilledSlots, slotCount);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        int s = 0;
        const double at = static_cast<double>(values[i]) - info.minimum + 1.00001;
        if (SlotOf(std::trunc(at), last, s)) slots[s] = texts[i].substr(0, kShortLabelLength);
    }
    return texts.empty() ? 1 : 0;
}

int GetLongCategoryLabels(DataSetFile& f, const VarInfo& info, std::vector<std::string>& texts,
                          std::vector<float>& values) {
    texts.clear();
    values.clear();
    if (f.header.Version() < 4) return 0;
    if (!ReadLongLabels(f, info.number, texts, values)) ReportDamagedTexts();
    return static_cast<int>(texts.size());
}

int GetAreaPairList(DataSetFile& f, int areaId, std::int32_t n, std::vector<std::int32_t>& out) {
    out.assign(1, 0);
    if (areaId < kLabelArea || areaId > kShortPhraseArea) return 0;
    const int most = areaId >= kPhraseArea ? kMaxPhrases : kMaxLabels;
    std::vector<AreaPair> pairs;
    if (ReadPairList(f, areaId, n, most, pairs) == Found::Damaged) ReportDamagedTexts();
    for (const AreaPair& p : pairs) out.push_back(p.number);
    return static_cast<int>(pairs.size());
}

}  // namespace tb
