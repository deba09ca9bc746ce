/*
 * Moves a variable's stored case values to a new definition in two steps, and keeps dependent
 * recodes and analyzer lists in step. PlanValueChange reads the old values, asks the user about
 * any loss and leaves the result in a ValueChange. ApplyValueChange then swaps the variable's case
 * block and writes that result back. The plan has to come first, because the old values are read
 * from the block that the swap replaces. The remaining functions work on the data file
 * independently of that pair.
 */
#include "variables/VarConvert.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "datastore/CaseMatrix.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/RecordAreaCreate.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriterDetail.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeExecutor.h"
#include "variables/VarEditor.h"

namespace tb {

namespace {

bool IsTextStore(int kind) { return kind == 8 || kind == 9; }

// Compares by value, not by bit pattern, and two missing bounds count as equal, so an unset bound
// on both sides isn't taken for a change.
bool SameBits(float a, float b) { return a == b || (IsMissing(a) && IsMissing(b)); }

// The number is set separately and narrowed to 16 bits, so it survives only up to 32767.
VarInfo InfoOf(const VarRecord& rec) {
    VarInfo info;
    VarInfoFromRecord(rec, info);
    info.number = static_cast<std::int16_t>(rec.number);
    return info;
}

// Reads every slot up to the case capacity, with case p going to texts[p - 1]. Trailing spaces are
// dropped: "ab  " becomes "ab", and an all-blank text becomes empty, which ApplyValueChange then
// skips.
bool ReadTexts(DataSetFile& f, const VarRecord& old, ValueChange& change) {
    const std::int32_t C = f.header.CaseCapacity();
    const VarInfo info = InfoOf(old);
    try {
        change.texts.assign(static_cast<std::size_t>(std::max(C, 0)), std::string());
    } catch (const std::bad_alloc&) {
        ReportMessage(kNoMemoryMessage);
        return false;
    }
    for (std::int32_t p = 1; p <= C; ++p) {
        std::string& t = change.texts[static_cast<std::size_t>(p - 1)];
        GetCaseText(f, info, p, t);
        const std::size_t end = t.find_last_not_of(' ');
        t.resize(end == std::string::npos ? 0 : end + 1);
    }
    return true;
}

// The new values of every slot; returns false when they cannot be read.
bool ConvertValues(DataSetFile& f, const VarRecord& old, VarRecord& rec, ValueChange& change) {
    const std::int32_t C = f.header.CaseCapacity();
    // With no case slots there is nothing to convert: values stays empty and rec keeps its ranges.
    if (C < 1) return true;
    std::vector<double> in;
    try {
        in.assign(static_cast<std::size_t>(C), kMissingD);
    } catch (const std::bad_alloc&) {
        ReportMessage(kNoMemoryMessage);
        return false;
    }
    VarInfo oldInfo = InfoOf(old);
    if (GetCase(f, oldInfo, 1, C, in, true) != 1) return false;
    const bool checked = rec.rangeCheck == 1;
    const bool coded = rec.kind == 0 || rec.kind == 1;
    // Rounded to the stored decimals, never to fewer than the new ones.
    const int decimals = std::clamp(std::max(old.width, rec.width), 0, 15);
    double lo = 1.0e20, hi = -1.0e20;
    bool seen = false;
    change.values.assign(in.size(), kMissingD);
    for (std::size_t i = 0; i < in.size(); ++i) {
        double v = in[i];
        if (IsMissing(v)) continue;
        // A missing bound leaves that side open. This test precedes the whole-number test, so with
        // a maximum of 9 the value 9.5 counts as outside only, and no value is counted twice.
        const bool outside = checked && ((!IsMissing(rec.minimum) && v < rec.minimum) ||
                                         (!IsMissing(rec.maximum) && v > rec.maximum));
        if (outside) {
            ++change.outside;
            continue;
        }
        // Kinds 0 and 1 take whole numbers only; 2.5 stays missing in the result and is counted
        // for the question to the user.
        if (coded && v != std::floor(v)) {
            ++change.fractional;
            continue;
        }
        // Rounding goes through decimal text: with 2 decimals, 1.2000000477 is formatted as 1.20
        // and read back as 1.2. If the text doesn't parse, the value stays as it was.
        if (rec.kind == 3) {
            const std::optional<double> r = ParseDouble(FormatFixed(v, decimals));
            if (r) v = *r;
        }
        if (!seen) lo = hi = v;
        seen = true;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        change.values[i] = v;
    }
    // The observed range covers only the values kept, and is missing when none were.
    rec.foundMin = seen ? static_cast<float>(lo) : kMissing;
    rec.foundMax = seen ? static_cast<float>(hi) : kMissing;
    // Without range checking the bounds follow the data: kept values 2, 3 and 5 give minimum 2,
    // maximum 5 and 4 categories. With checking on, the bounds in rec stand.
    if (!checked && rec.kind != 4) {
        rec.minimum = rec.foundMin;
        rec.maximum = rec.foundMax;
        rec.numCategories = seen ? static_cast<float>(hi - lo + 1) : 0.0f;
    }
    return true;
}

}  // namespace

// False means the user declined or the reading failed. By then rec may already carry new ranges,
// since they are set before the question about lost values.
bool PlanValueChange(DataSetFile& f, const VarRecord& old, VarRecord& rec, bool typeChanged,
                     bool dateFormatChanged, ValueChange& change) {
    change = ValueChange{};
    if (typeChanged) {
        if (!CurrentReporter().AskOkCancel(kTypeEraseMessage)) return false;
        // Fresh makes ApplyValueChange swap the block and write no values into it.
        change.effect = ValueEffect::Fresh;
        return true;
    }
    if (dateFormatChanged) {
        if (!CurrentReporter().AskOkCancel(kDateEraseMessage)) return false;
        change.effect = ValueEffect::Fresh;
        return true;
    }
    if (IsTextStore(old.kind) && IsTextStore(rec.kind)) {
        if (old.kind == rec.kind && old.width == rec.width) return true;
        change.effect = ValueEffect::Text;
        if (!ReadTexts(f, old, change)) return false;
        // A narrower field cuts what it cannot hold: the user is asked first, with the count.
        if (rec.kind == 8)
            for (std::string t : change.texts) CutToField(t, std::max(rec.width, 0), &change.cuts);
        // Cuts are counted on copies, so the planned texts stay whole. Kind 9 counts none and
        // passes without a question.
        return change.cuts.count == 0 ||
               CurrentReporter().AskOkCancel(TextsCutText(change, rec.width));
    }
    if (old.kind <= 4 && rec.kind <= 4) {
        // Without range checking on either side and with the same kind and width, the values
        // and their observed range stand as stored.
        if (old.kind == rec.kind && old.width == rec.width && old.rangeCheck != 1 &&
            rec.rangeCheck != 1) {
            rec.minimum = old.minimum;
            rec.maximum = old.maximum;
            rec.foundMin = old.foundMin;
            rec.foundMax = old.foundMax;
            rec.numCategories = old.numCategories;
            return true;
        }
        // Switching range checking on or off is enough to count as a change, even with equal
        // bounds, since values may now fall outside.
        const bool differs = !SameBits(old.minimum, rec.minimum) ||
                             !SameBits(old.maximum, rec.maximum) || old.width != rec.width ||
                             old.kind != rec.kind || old.rangeCheck != rec.rangeCheck;
        if (!differs) return true;
        change.effect = ValueEffect::Numeric;
        if (!ConvertValues(f, old, rec, change)) return false;
        if (change.outside + change.fractional > 0 &&
            !CurrentReporter().AskOkCancel(ValuesMissingText(change.outside, change.fractional)))
            return false;
        return true;
    }
    if (old.kind != rec.kind) change.effect = ValueEffect::Fresh;
    return true;
}

std::string ValuesOutsideText(int count) {
    return count == 1 ? std::string(kValueOutsideMessage) : CFormat(kValuesOutsideFormat, count);
}

// When both counts are above zero the format also takes their sum: 3 outside and 2 fractional give
// 3, 2 and 5.
std::string ValuesMissingText(int outside, int fractional) {
    if (fractional == 0) return ValuesOutsideText(outside);
    if (outside == 0)
        return fractional == 1 ? std::string(kValueFractionalMessage)
                               : CFormat(kValuesFractionalFormat, fractional);
    return CFormat(kValuesOutsideAndFractionalFormat, outside, fractional, outside + fractional);
}

std::string TextsCutText(const ValueChange& change, int width) {
    const FieldCuts& cuts = change.cuts;
    const std::string example = " (\"" + cuts.whole + "\" to \"" + cuts.kept + "\").";
    const std::string head =
        cuts.count == 1 ? std::string(kTextCutHead) : CFormat(kTextsCutHeadFormat, cuts.count);
    return head + " than the new length of " + CFormat("%d", width) +
           (width == 1 ? " character" : " characters") + " and will be cut" + example;
}

// Nothing is rolled back here: a false from one of the value writes comes after the block has been
// swapped.
bool ApplyValueChange(DataSetFile& f, std::int32_t n, const VarRecord& old, const VarRecord& rec,
                      const ValueChange& change) {
    if (change.effect == ValueEffect::None) return true;
    const auto kind = static_cast<StorageKind>(rec.kind);
    // The open text area has to exist before the block is swapped to that kind.
    if (kind == StorageKind::OpenText && !LayOutOpenTextArea(f)) return false;
    if (!SwapCaseBlock(f, n, static_cast<StorageKind>(old.kind), kind, rec.width)) return false;
    VarRecord placed = rec;
    placed.number = n;
    const VarInfo info = InfoOf(placed);
    // PutDoubleCases reports success as 0, PutCaseText below as 1.
    if (change.effect == ValueEffect::Numeric && !change.values.empty())
        return PutDoubleCases(f, info, change.values, 1,
                              static_cast<std::int32_t>(change.values.size())) == 0;
    if (change.effect == ValueEffect::Text) {
        for (std::size_t i = 0; i < change.texts.size(); ++i) {
            const std::string& t = change.texts[i];
            if (t.empty()) continue;
            if (PutCaseText(f, info, static_cast<std::int32_t>(i + 1), t) != 1) return false;
        }
    }
    return true;
}

// The flags in rec and the list in the header are changed in memory; this function doesn't write
// either back itself.
bool DropFromAnalyzer(DataSetFile& f, std::int32_t n, VarRecord& rec) {
    const std::pair<int, int> lists[] = {{kShortPhraseArea, kShortPhraseTextArea},
                                         {kPhraseArea, kPhraseTextArea}};
    for (const auto& [list, text] : lists) {
        const RecordArea a = f.header.Record(list);
        // A list shorter than n has no entry for this variable.
        if (!a.Exists() || a.count < n) continue;
        if (!DeleteListTexts(f, n, list, text, 101)) return false;
        if (PutVarEntry(f, list, n, {}, true) != 1) return false;
    }
    rec.hasPhrases = 0;
    rec.hasShortPhrases = 0;
    DataSetHeader& h = f.header;
    // The stored count is one more than the entries in use. With a count of 4 and n in entry 1,
    // entries 2 and 3 move down, entry 3 becomes 0 and the count becomes 3.
    const int listed = std::clamp(h.VzCount() - 1, 0, 15);
    for (int k = 1; k <= listed; ++k) {
        if (h.VzVar(k) != n) continue;
        for (int j = k; j < listed; ++j) h.SetVzVar(j, h.VzVar(j + 1));
        h.SetVzVar(listed, 0);
        h.SetVzCount(h.VzCount() - 1);
        break;
    }
    return true;
}

// Does nothing when the area exists, so it can be called before each use.
bool LayOutOpenTextArea(DataSetFile& f) {
    if (f.header.Record(kOpenTextArea).Exists()) return true;
    const std::int64_t C = f.header.CaseCapacity();
    // The 64-bit product can't overflow, and the limit keeps it within the 32-bit size passed
    // below: at most 214748364 cases.
    if (C < 1 || 10 * C > 0x7FFFFFFF) return false;
    if (AppendRecordArea(f, kOpenTextArea, static_cast<std::int32_t>(C), 0,
                         static_cast<std::int32_t>(10 * C)) != 1)
        return false;
    return f.WriteHeader() == 0;
}

// The array starts zeroed, so a byte that Encode doesn't set is still defined.
std::array<std::uint8_t, 76> EncodeRecord(const VarRecord& rec) {
    std::array<std::uint8_t, 76> raw{};
    rec.Encode(raw.data());
    return raw;
}

void RenameInCustomRecodes(DataSetFile& f, std::int32_t n, const std::string& oldName,
                           const std::string& newName) {
    RecodeEngine engine;
    std::vector<std::int32_t> dependents;
    engine.FindDependentRecodes(f, n, dependents);
    // The quotes are part of the match, so renaming Age leaves "Age2" alone.
    const std::string from = "\"" + oldName + "\"";
    const std::string to = "\"" + newName + "\"";
    for (std::int32_t v : dependents) {
        RecodeInfo r;
        if (engine.GetRecode(f, r, v, false) != 1 || r.Kind() != kRecodeCustom) continue;
        CustomRecodeInfo* c = r.Payload<CustomRecodeInfo>();
        if (!c) continue;
        bool replaced = false;
        // The search resumes after the inserted name; resuming at the match would never end if
        // both names were equal.
        for (std::size_t at = c->statement.find(from); at != std::string::npos;
             at = c->statement.find(from, at + to.size())) {
            c->statement.replace(at, from.size(), to);
            replaced = true;
        }
        // Only recodes whose statement changed are written back.
        if (replaced) engine.PutRecode(f, r, v, false);
    }
}

void RefreshDependentRecodes(DataSetFile& f, std::int32_t n) {
    RecodeEngine engine;
    RecodeExecutor executor;
    engine.RefreshRecodes(f, CaseMatrix{}, false, n, &executor);
}

}  // namespace tb
