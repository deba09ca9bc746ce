/*
 * Copies the chosen variables of one data file into another, definitions first and case values
 * second. Both passes share `chosen` and `newNumbers`: a number in `chosen` set to 0 means
 * skipped, a negative one means the variable of the same name is replaced, and a positive one
 * means a new variable is added. The definitions pass settles these signs and records each
 * destination number, so it must finish before the values pass, which finds its targets there.
 * `caseMap` then says which destination slot each source case fills.
 */
#include "fileops/MoveSheet.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "datastore/CaseLoc.h"
#include "datastore/CaseMatrix.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/Dates.h"
#include "datastore/FileRebuild.h"
#include "datastore/NameCache.h"
#include "datastore/OpenText.h"
#include "datastore/RtfText.h"
#include "datastore/StoreIo.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "fileops/CopiedVariable.h"
#include "platform/CNumber.h"
#include "platform/Progress.h"
#include "platform/Reporter.h"
#include "recode/RecodeEngine.h"

namespace tb {

namespace {

// Destinations below this header version get multi-response answers turned into codes, and their
// blank questions are not copied.
constexpr int kSurveyVersion = 104;

int Kind(StorageKind k) {
    return static_cast<int>(k);
}

// The descriptor a copy writes for source variable u: the current form, with the kinds the
// destination keeps (16-bit numbers as floats, sums and ranks as open floats, answers of a
// survey/test file as codes in an ordinary file).
VarRecord CopiedDescriptor(DataSetFile& source, int u, int destinationVersion) {
    VarRecord r = PortableDescriptor(source, u);
    // The record should carry the number it was asked for; a mismatch is reported and put right in
    // the copied record only.
    if (source.header.Version() >= 4 && r.number != u) {
        ReportMessage(CFormat(movemsg::kFixingNumber, u));
        r.number = u;
    }
    if (r.kind == Kind(StorageKind::Int16)) r.kind = Kind(StorageKind::Float32);
    // This looks at the recode kind of the source, so it must run before WriteOne clears that
    // field in the record.
    if (r.recodeKind == 3 || r.recodeKind == 5) {
        if (r.kind < 3) r.kind = Kind(StorageKind::Float32);
        r.rangeCheck = -1;
    }
    // The category count picks the code size: 15 categories give Code4, 16 give Code8. Only the
    // definition survives this change, since CopyValues fills such a variable with missing values.
    if (r.kind == Kind(StorageKind::MultiResponse) && destinationVersion < kSurveyVersion) {
        r.kind = Kind(r.numCategories >= 16 ? StorageKind::Code8 : StorageKind::Code4);
        r.width = 0;
        r.foundMin = r.minimum;
        r.foundMax = r.maximum;
    }
    return r;
}

}  // namespace

// Works in two passes, so that every name clash is settled before the first definition is written
// and a cancelled copy adds no variable. Returns 1 when all is written, 0 when stopped or failed.
int MoveSheet::WriteCopiedDefinitions(ProgressSink& progress) {
    DataSetFile& dest = *destination;
    const auto k = chosen.size();
    progress.Start(static_cast<long>(std::max<std::size_t>(k, 1)), "Creating Variables");
    // FindVarInNameCache below looks names up in this cache, so it is loaded first.
    if (dest.LoadNameCache() != 0) return 0;
    names_.assign(k, {});
    newNumbers.assign(k, 0);
    for (std::size_t i = 0; i < k; ++i) {
        // Progress is polled at every 20th variable only; a true result ends the copy.
        if (i % 20 == 0 && progress.Step(static_cast<long>(i))) return 0;
        VarInfo& v = chosen[i];
        GetVarName(source, v.number, names_[i]);
        // The number is reported before it is set to 0, the mark by which the later loops pass
        // over this entry.
        if (!IsValidKind(v.kind) || v.number < 1 || v.number > source.header.NumVars()) {
            ReportMessage(CFormat(movemsg::kCorrupted, v.number));
            v.number = 0;
            continue;
        }
        if (dest.header.Version() < kSurveyVersion && IsEmptyVariable(v)) {
            ReportMessage(CFormat(movemsg::kBlankQuestion, v.number));
            v.number = 0;
            continue;
        }
        const std::int32_t existing = FindVarInNameCache(dest, names_[i], true);
        // No variable of that name exists there: the number stays positive and the variable will
        // be added.
        if (existing <= 0) continue;
        // Without a callback to ask, a variable whose name is taken is left out.
        const DuplicateChoice choice =
            resolveDuplicate ? resolveDuplicate(existing, names_[i]) : DuplicateChoice::Drop;
        if (choice == DuplicateChoice::CancelCopy) return 0;
        if (choice == DuplicateChoice::Drop) v.number = 0;
        // The sign carries the choice to WriteOne: 12 becomes -12, and the source number is still
        // found as its absolute value.
        if (choice == DuplicateChoice::Replace) v.number = static_cast<std::int16_t>(-v.number);
    }
    for (std::size_t i = 0; i < k; ++i) {
        if (chosen[i].number == 0) continue;
        if (!WriteOne(i, names_[i])) return 0;
    }
    // The cache is loaded again after the header, so that it follows the definitions just written.
    return dest.WriteHeader() == 0 && dest.LoadNameCache() == 0 ? 1 : 0;
}

// Writes one definition, with its labels and phrases, as a new variable or over the one of the
// same name. The entry's number must not be 0 here.
bool MoveSheet::WriteOne(std::size_t i, const std::string& name) {
    DataSetFile& dest = *destination;
    const bool replace = chosen[i].number < 0;
    const int u = std::abs(chosen[i].number);
    std::string sourceName;
    GetVarName(source, u, sourceName);
    const std::int32_t t =
        replace ? FindVarInNameCache(dest, sourceName, true) : dest.header.NumVars() + 1;
    // CopyValues reads this number later to find the variable that receives the values.
    newNumbers[i] = t;
    const int destVersion = dest.header.Version(), sourceVersion = source.header.Version();
    VarRecord r = CopiedDescriptor(source, u, destVersion);
    // The descriptor still describes the source variable. It takes the destination number and
    // loses its recode mark, so the copy is stored as plain data.
    r.number = t;
    r.labelsTouched = 0;
    r.recodeKind = 0;
    r.bytes64 = {};

    VarInfo info;
    GetVarInfo(source, info, u);
    std::string description;
    // Sources below version 4, and pairs of files both below 104, give the label. Otherwise the
    // stored description is split and only its text part goes on: a version 50 source with a 104
    // destination takes this second way.
    if (sourceVersion < 4 || (sourceVersion < kSurveyVersion && destVersion < kSurveyVersion)) {
        GetVarLabel(source, info, description, 2000);
    } else {
        std::string stored, graphic;
        GetVarDescriptionN(source, u, stored, 4096);
        SplitPrefixedText(stored, graphic, description);
    }
    std::vector<float> values;
    std::vector<std::string> shorts, longs;
    ReadCopiedLabels(source, info, values, shorts, longs);
    // The flag follows the labels actually read, not what the source descriptor claimed.
    r.hasLabels = values.empty() ? 0 : 1;
    const int count = static_cast<int>(values.size());

    // Recodes are dealt with before the definition changes: the old variable's own recode is
    // removed, then those that depend on it are refreshed and the user is told.
    if (replace) {
        VarInfo old;
        VarRecord oldRecord;
        if (GetVarRecord(dest, old, oldRecord, t) != 0) return false;
        RecodeEngine recodes;
        if (oldRecord.recodeKind > 0) recodes.RemoveRecode(dest, t);
        std::vector<std::int32_t> dependents;
        recodes.FindDependentRecodes(dest, t, dependents);
        if (!dependents.empty()) {
            CaseMatrix none;
            none.Clear();
            recodes.RefreshRecodes(dest, none, true, t, nullptr);
            ReportMessage(movemsg::kUsedInOthers);
        }
        // The old kind is passed along because the record now holds the new one. Success is 0 here
        // but 1 from PutVariable below.
        if (UpdateVariable(dest, r, oldRecord.kind, name, description, count, values, shorts, longs,
                           false, false) != 0)
            return false;
    } else if (PutVariable(dest, r, name, description, count, values, shorts, longs) != 1) {
        return false;
    }
    // Phrases go last, once the variable they belong to has been written.
    if (r.hasShortPhrases != 0 || r.hasPhrases != 0) CopyVarPhrases(source, u, dest, r);
    return true;
}

// Returns 1 also when there is nothing to copy: a source without cases, or a destination without
// cases that is not marked empty, which keeps the definitions only.
int MoveSheet::CopyCaseData(ProgressSink& progress) {
    DataSetFile& dest = *destination;
    const std::int32_t n = source.header.NumCases();
    if (n <= 0) return 1;
    if (dest.header.NumCases() <= 0) {
        if (!destinationEmpty) return 1;
        if (dest.header.CaseCapacity() < n) {
            // Room for one case is summed in half bytes, because a Code4 value takes only half a
            // byte. A Code4, a Float64 and a text of width 10 give 1 + 16 + 20 = 37, and (37 + 1)
            // / 2 + 4 asks for 23 bytes. The variables just defined are in the sum.
            long halfBytes = 0;
            for (int v = 1; v <= dest.header.NumVars(); ++v) {
                VarInfo info;
                if (GetVarInfo(dest, info, v) != 0) continue;
                switch (info.Kind()) {
                    case StorageKind::Code4:
                        halfBytes += 1;
                        break;
                    case StorageKind::Code8:
                        halfBytes += 2;
                        break;
                    case StorageKind::Float64:
                        halfBytes += 16;
                        break;
                    case StorageKind::NoValues:
                        break;
                    case StorageKind::MultiResponse:
                    case StorageKind::DateText:
                    case StorageKind::FixedText:
                        halfBytes += 2L * info.width;
                        break;
                    default:
                        halfBytes += 8;
                        break;
                }
            }
            progress.Start(1000, "Adding Space for Case Data");
            // Only the shortfall is added: 500 source cases against a capacity of 200 ask for 300
            // more. A cancelled resize ends the copy without the message about space.
            if (ResizeDataFile(dest, n - dest.header.CaseCapacity(),
                               static_cast<std::int32_t>((halfBytes + 1) / 2 + 4), 1,
                               &progress) != 1) {
                if (!progress.Cancelled()) ReportMessage(movemsg::kNoCaseSpace);
                return 0;
            }
        }
        dest.header.SetNumCases(n);
        if (dest.WriteHeader() != 0) return 0;
    }
    progress.Start(static_cast<long>(std::max<std::size_t>(chosen.size(), 1)), "Copying Case Data");
    std::vector<float> order;
    try {
        // Sources below version 4 leave `order` empty, and cases are then taken by their own
        // number.
        if (source.header.Version() >= 4 && !ReadCaseOrder(source, 1, n, order)) return 0;
    } catch (const std::bad_alloc&) {
        ReportMessage(movemsg::kNoMemoryOrder);
        return 0;
    }
    // Read after any resize, since the buffers in CopyValues are sized by it.
    const int capacity = dest.header.CaseCapacity();
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (i % 20 == 0 && progress.Step(static_cast<long>(i))) return 0;
        if (chosen[i].number == 0) continue;
        try {
            // Running out of memory on any variable ends the whole copy with a message; variables
            // before it are already written.
            if (!CopyValues(i, order, capacity)) return 0;
        } catch (const std::bad_alloc&) {
            ReportMessage(movemsg::kNoMemoryBuffers);
            return 0;
        }
    }
    return dest.WriteHeader() == 0 ? 1 : 0;
}

// Reads one variable's values in case order, scatters them over a buffer with a place for every
// destination slot, and writes slots 1 to `capacity`. Slots that no source case reaches are
// therefore written too, as missing or blank.
bool MoveSheet::CopyValues(std::size_t i, const std::vector<float>& order, int capacity) {
    DataSetFile& dest = *destination;
    const std::int32_t n = source.header.NumCases();
    VarInfo si, di;
    if (GetVarInfo(source, si, std::abs(chosen[i].number)) != 0 ||
        GetVarInfo(dest, di, newNumbers[i]) != 0)
        return false;
    // Slot 0 takes the values of source cases that are not copied and is never written.
    auto slotOf = [&](int j) {
        // A map entry of 0, one above the capacity, or a case past the end of the map gives slot
        // 0. With a capacity of 100, 100 is kept and 101 becomes 0.
        const float s =
            j < static_cast<int>(caseMap.size()) ? caseMap[static_cast<std::size_t>(j)] : 0.0f;
        return s >= 1 && s <= static_cast<float>(capacity) ? static_cast<std::size_t>(s) : 0u;
    };
    const auto slots = static_cast<std::size_t>(capacity) + 1;
    switch (si.Kind()) {
        case StorageKind::Code4:
        case StorageKind::Code8:
        case StorageKind::Int16:
        case StorageKind::Float32:
        case StorageKind::MultiResponse: {
            std::vector<float> in(static_cast<std::size_t>(n)), out(slots, kMissing);
            // Answers to survey questions are not numbers: an ordinary file gets them missing.
            if (si.Kind() != StorageKind::MultiResponse) {
                if (GetCaseFloats(source, si, 1, n, in, false, order) != 1) return false;
                for (int j = 1; j <= n; ++j) out[slotOf(j)] = in[static_cast<std::size_t>(j) - 1];
            }
            // The span starts at slot 1, which leaves slot 0 out of the write.
            return PutCaseFloats(dest, di, {out.data() + 1, slots - 1}, 1, capacity) == 0;
        }
        case StorageKind::Float64: {
            std::vector<double> in(static_cast<std::size_t>(n)), out(slots, kMissingD);
            if (GetCase(source, si, 1, n, in, false, order) != 1) return false;
            for (int j = 1; j <= n; ++j) out[slotOf(j)] = in[static_cast<std::size_t>(j) - 1];
            return PutDoubleCases(dest, di, {out.data() + 1, slots - 1}, 1, capacity) == 0;
        }
        case StorageKind::DateText:
        case StorageKind::FixedText: {
            // Read one after another at the source width; two-digit years become four.
            const bool expand = si.Kind() == StorageKind::DateText && si.numCategories == 2;
            // An expanded date takes 10 characters in place of the source width. The buffer below
            // allows at least 10 for each case, so the years can be widened in place.
            const auto stride = static_cast<std::size_t>(expand ? 10 : si.width);
            const auto dw = static_cast<std::size_t>(di.width);
            std::vector<char> in(
                std::max<std::size_t>(stride, 10) * (static_cast<std::size_t>(n) + 1), ' ');
            if (GetAlphaCase(source, si, 1, n, in, false, false, order) != 1) return false;
            if (expand && !ExpandTwoDigitYears(n, in)) return false;
            // The narrower width wins: a 12 character text is cut to 8 in a field of 8, while a
            // shorter one keeps the blanks the buffer was filled with.
            const std::size_t width = std::min(dw, stride);
            std::vector<char> out(dw * slots, ' ');
            for (int j = 1; j <= n; ++j)
                std::copy_n(in.data() + stride * static_cast<std::size_t>(j - 1), width,
                            out.data() + dw * slotOf(j));
            // The whole block goes out in one write from the variable's first case on, so the
            // buffer must be laid out exactly at the destination width.
            const std::int64_t block = CaseLoc(dest, di.number);
            return block > 0 && StoreWrite(dest, block, out.data() + dw, dw * (slots - 1));
        }
        case StorageKind::OpenText: {
            std::vector<std::string> texts(slots);
            std::string text;
            for (int j = 1; j <= n; ++j) {
                const std::size_t slot = slotOf(j);
                if (slot == 0) continue;
                // This reader takes one physical case at a time, so the logical case is translated
                // here, while the block readers above are handed `order` itself.
                const auto p =
                    order.empty() ? j : static_cast<int>(order[static_cast<std::size_t>(j) - 1]);
                GetOpenText(source, si, p, text);
                texts[slot] = text;
            }
            // Empty texts are passed on as well, but a refusal stops the copy only when there was
            // text to lose.
            for (std::size_t p = 1; p < slots; ++p)
                if (PutOpenText(dest, di, static_cast<std::int32_t>(p), texts[p]) != 1 &&
                    !texts[p].empty())
                    return false;
            return true;
        }
        // Other kinds have no case values to copy, which counts as success so that the loop goes
        // on.
        default:
            return true;
    }
}

// Values are copied only if the definitions went through. The progress display is closed in either
// case, and the result is 1 in both; the closing message alone is kept for a full success.
int MoveSheet::CopyVariables(ProgressSink& progress) {
    progress.Start(static_cast<long>(std::max<std::size_t>(chosen.size(), 1)), "Copy Variables");
    const bool ok = WriteCopiedDefinitions(progress) == 1 && CopyCaseData(progress) == 1;
    progress.Finish();
    if (ok)
        CurrentReporter().Show(movemsg::kCopied, movemsg::kCaption, MsgIcon::Information,
                               MsgButtons::Ok);
    return 1;
}

}  // namespace tb
