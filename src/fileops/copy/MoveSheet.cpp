/*
 * Copies the chosen variables of one data set into another in three passes: definitions, case
 * data, then recodes if wanted. The passes share `chosen` and `newNumbers`, index by index. The
 * first settles each variable's fate in its number (0 left out, negative replaces the variable of
 * that name, positive is added) and records its destination number; the later passes rely on both.
 * Values are read in the source's case order and scattered to physical slots through `caseMap`. A
 * recode that cannot be carried over leaves the copied values standing without it.
 */
#include "fileops/copy/MoveSheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <new>

#include "datastore/CaseLoc.h"
#include "datastore/CaseMatrix.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/Dates.h"
#include "datastore/FileRebuild.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/NameCache.h"
#include "datastore/OpenText.h"
#include "datastore/RtfText.h"
#include "datastore/StoreIo.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "fileops/copy/CopiedVariable.h"
#include "platform/CNumber.h"
#include "platform/Progress.h"
#include "platform/Reporter.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeExecutor.h"
#include "recode/RecodeInfo.h"
#include "recode/RecodeText.h"

namespace tb {

namespace {

// Header versions from this one on are treated as survey/test files, lower ones as ordinary files.
constexpr int kSurveyVersion = 104;

int Kind(StorageKind k) {
    return static_cast<int>(k);
}

// The descriptor a copy writes for source variable u: the current form, with the kinds the
// destination keeps (16-bit numbers as floats, sums and ranks as open floats, answers of a
// survey/test file as codes in an ordinary file).
VarRecord CopiedDescriptor(DataSetFile& source, int u, int destinationVersion) {
    VarRecord r = PortableDescriptor(source, u);
    // Only the copy's number is put right here; the source file keeps its stored one.
    if (source.header.Version() >= 4 && r.number != u) {
        ReportMessage(CFormat(movemsg::kFixingNumber, u));
        r.number = u;
    }
    // PortableDescriptor converts 16-bit numbers only for old-version files, so those of
    // current-version files are caught here.
    if (r.kind == Kind(StorageKind::Int16)) r.kind = Kind(StorageKind::Float32);
    // Tests the source's recode kind, so it has to run before RenumberCopiedRecord sets that to 0.
    // Code kinds become floats because a sum or rank need not fit the code range.
    if (r.recodeKind == 3 || r.recodeKind == 5) {
        if (r.kind < 3) r.kind = Kind(StorageKind::Float32);
        r.rangeCheck = -1;
    }
    // With 15 categories the copy is a Code4 variable, with 16 a Code8 one. Only the definition is
    // converted: CopyValues fills such a variable with missing values.
    if (r.kind == Kind(StorageKind::MultiResponse) && destinationVersion < kSurveyVersion) {
        r.kind = Kind(r.numCategories >= 16 ? StorageKind::Code8 : StorageKind::Code4);
        r.width = 0;
        r.foundMin = r.minimum;
        r.foundMax = r.maximum;
    }
    return r;
}

}  // namespace

int MoveSheet::WriteCopiedDefinitions(ProgressSink& progress) {
    DataSetFile& dest = *destination;
    const auto k = chosen.size();
    progress.Start(static_cast<long>(std::max<std::size_t>(k, 1)), "Creating Variables");
    if (dest.LoadNameCache() != 0) return 0;
    names_.assign(k, {});
    newNumbers.assign(k, 0);
    // This loop settles every question to the user before the second loop writes a variable, so
    // cancelling here leaves the destination's variables as they were. Setting a number to 0 takes
    // the variable out of all later passes while its index, shared with `names_` and `newNumbers`,
    // stays in place.
    for (std::size_t i = 0; i < k; ++i) {
        if (i % 20 == 0 && progress.Step(static_cast<long>(i))) return 0;
        VarInfo& v = chosen[i];
        GetVarName(source, v.number, names_[i]);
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
        if (existing <= 0) continue;
        // Without a callback a variable whose name is taken is dropped. A choice other than the
        // three tested below leaves the number positive, so the variable is added beside its
        // namesake.
        const DuplicateChoice choice =
            resolveDuplicate ? resolveDuplicate(existing, names_[i]) : DuplicateChoice::Drop;
        if (choice == DuplicateChoice::CancelCopy) return 0;
        if (choice == DuplicateChoice::Drop) v.number = 0;
        // The minus sign marks a replacement for the later passes, which take std::abs to get back
        // to the source variable.
        if (choice == DuplicateChoice::Replace) v.number = static_cast<std::int16_t>(-v.number);
    }
    for (std::size_t i = 0; i < k; ++i) {
        if (chosen[i].number == 0) continue;
        if (!WriteOne(i, names_[i])) return 0;
    }
    // The name cache is loaded again so that the recode pass can find the variables just written
    // by name.
    return dest.WriteHeader() == 0 && dest.LoadNameCache() == 0 ? 1 : 0;
}

std::optional<std::string> MoveSheet::CopyGraphicFile(const std::string& graphic,
                                                      const std::string& question) {
    namespace fs = std::filesystem;
    const fs::path fromFolder = source.sourcePath.parent_path();
    const fs::path toFolder =
        graphicFolder.empty() ? destination->sourcePath.parent_path() : graphicFolder;
    // Two files of one folder share their pictures: nothing to copy or ask.
    std::error_code ec;
    const auto from = GraphicPathIn(fromFolder, graphic);
    const auto there = GraphicPathIn(toFolder, graphic);
    // fs::equivalent compares the files themselves, so two different spellings of one folder also
    // count as the same. With the error code passed, a failed comparison yields false and the
    // picture goes through the normal transfer.
    if (from && there && fs::is_regular_file(*from, ec) && fs::equivalent(*from, *there, ec))
        return CleanGraphicName(graphic);
    const auto used = TransferGraphic(fromFolder, toFolder, graphic, question, askGraphic);
    // No name back means the picture stayed behind. It is counted for the closing message, and the
    // caller then keeps the description without a picture reference.
    if (!used) ++graphicsLeft;
    return used;
}

// Writes one variable's definition, with its labels and phrases, as a new variable or over an
// existing one. False stops the whole copy; variables written before it stay in the destination.
bool MoveSheet::WriteOne(std::size_t i, const std::string& name) {
    DataSetFile& dest = *destination;
    const bool replace = chosen[i].number < 0;
    const int u = std::abs(chosen[i].number);
    std::string sourceName;
    GetVarName(source, u, sourceName);
    // A replacement keeps the number of the variable it overwrites, found by name. Otherwise the
    // variable goes behind the last one: in a destination of 40 variables it becomes number 41.
    const std::int32_t t =
        replace ? FindVarInNameCache(dest, sourceName, true) : dest.header.NumVars() + 1;
    newNumbers[i] = t;
    const int destVersion = dest.header.Version(), sourceVersion = source.header.Version();
    // The order matters: CopiedDescriptor still looks at the source's recode kind, which the
    // renumbering then clears. The recode pass sets it again if the recode itself can be carried
    // over.
    VarRecord r = CopiedDescriptor(source, u, destVersion);
    RenumberCopiedRecord(r, t);

    VarInfo info;
    GetVarInfo(source, info, u);
    std::string description;
    // Old files, and copies between two ordinary files, take the plain label. Otherwise the stored
    // text may begin with a picture reference, which is split off so that it does not end up in
    // the description's words.
    if (sourceVersion < 4 || (sourceVersion < kSurveyVersion && destVersion < kSurveyVersion)) {
        GetVarLabel(source, info, description, 2000);
    } else {
        std::string stored, graphic;
        GetVarDescriptionN(source, u, stored, 4096);
        SplitPrefixedText(stored, graphic, description);
        // Between survey files the picture goes along and keeps its reference.
        if (!graphic.empty() && sourceVersion >= kSurveyVersion && destVersion >= kSurveyVersion)
            if (const auto used = CopyGraphicFile(graphic, name))
                description = JoinGraphicReference(*used, description);
    }
    std::vector<float> values;
    std::vector<std::string> shorts, longs;
    ReadCopiedLabels(source, info, values, shorts, longs);
    r.hasLabels = values.empty() ? 0 : 1;
    const int count = static_cast<int>(values.size());

    // The old variable's own recode is removed, and the recodes that draw on it are refreshed,
    // before its definition is overwritten. The empty matrix stands for no selection of variables.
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
        // The success codes differ: UpdateVariable returns 0 when it worked, PutVariable returns
        // 1.
        if (UpdateVariable(dest, r, oldRecord.kind, name, description, count, values, shorts, longs,
                           false, false) != 0)
            return false;
    } else if (PutVariable(dest, r, name, description, count, values, shorts, longs) != 1) {
        return false;
    }
    // Phrases are attached last because the variable they belong to must already stand in the
    // destination.
    if (r.hasShortPhrases != 0 || r.hasPhrases != 0) CopyVarPhrases(source, u, dest, r);
    return true;
}

int MoveSheet::CopyCaseData(ProgressSink& progress) {
    DataSetFile& dest = *destination;
    const std::int32_t n = source.header.NumCases();
    if (n <= 0) return 1;
    // A destination without cases takes over the source's case count, but only if the caller
    // marked it as empty; otherwise the pass ends successfully with no values copied.
    if (dest.header.NumCases() <= 0) {
        if (!destinationEmpty) return 1;
        if (dest.header.CaseCapacity() < n) {
            // Adds up the room one case takes in half bytes, because a Code4 value fills only half
            // a byte. A Code4, a 32-bit float and a text 10 wide give 1 + 8 + 20 = 29, which the
            // call below rounds up to 15 bytes and raises by 4 to 19.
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
            // Grows by the shortfall only: a capacity of 200 and 250 source cases ask for 50 more.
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
        // The list is read once and serves every variable. For an old-version source it stays
        // empty, and a case's number is then also its physical position.
        if (source.header.Version() >= 4 && !ReadCaseOrder(source, 1, n, order)) return 0;
    } catch (const std::bad_alloc&) {
        ReportMessage(movemsg::kNoMemoryOrder);
        return 0;
    }
    // Taken after the possible resize, since CopyValues sizes its buffers and checks the case map
    // against it.
    const int capacity = dest.header.CaseCapacity();
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (i % 20 == 0 && progress.Step(static_cast<long>(i))) return 0;
        if (chosen[i].number == 0) continue;
        // Running out of memory ends the pass at this variable; the values of those before it are
        // already written.
        try {
            if (!CopyValues(i, order, capacity)) return 0;
        } catch (const std::bad_alloc&) {
            ReportMessage(movemsg::kNoMemoryBuffers);
            return 0;
        }
    }
    return dest.WriteHeader() == 0 ? 1 : 0;
}

// Moves one variable's values: reads them for source cases 1 to n, places each in the slot the
// case map gives, and writes the whole block of slots 1 to `capacity`. Slots that receive nothing
// are written too, as missing or blank, so a replaced variable keeps none of its old values there.
bool MoveSheet::CopyValues(std::size_t i, const std::vector<float>& order, int capacity) {
    DataSetFile& dest = *destination;
    const std::int32_t n = source.header.NumCases();
    VarInfo si, di;
    if (GetVarInfo(source, si, std::abs(chosen[i].number)) != 0 ||
        GetVarInfo(dest, di, newNumbers[i]) != 0)
        return false;
    // Slot 0 takes the values of source cases that are not copied and is never written.
    auto slotOf = [&](int j) {
        const float s =
            j < static_cast<int>(caseMap.size()) ? caseMap[static_cast<std::size_t>(j)] : 0.0f;
        // Whatever lies outside 1 to `capacity` falls to slot 0: with a capacity of 200, map
        // entries 0, 3 and 250 give slots 0, 3 and 0. The check keeps the writes below inside
        // their buffers.
        return s >= 1 && s <= static_cast<float>(capacity) ? static_cast<std::size_t>(s) : 0u;
    };
    const auto slots = static_cast<std::size_t>(capacity) + 1;
    switch (si.Kind()) {
        case StorageKind::Code4:
        case StorageKind::Code8:
        case StorageKind::Int16:
        case StorageKind::Float32: {
            std::vector<float> in(static_cast<std::size_t>(n)), out(slots, kMissing);
            if (GetCaseFloats(source, si, 1, n, in, false, order) != 1) return false;
            // Source values count from 0 and cases from 1, hence the - 1. Writing starts at
            // out.data() + 1, which leaves slot 0 behind.
            for (int j = 1; j <= n; ++j) out[slotOf(j)] = in[static_cast<std::size_t>(j) - 1];
            return PutCaseFloats(dest, di, {out.data() + 1, slots - 1}, 1, capacity) == 0;
        }
        case StorageKind::Float64: {
            std::vector<double> in(static_cast<std::size_t>(n)), out(slots, kMissingD);
            if (GetCase(source, si, 1, n, in, false, order) != 1) return false;
            for (int j = 1; j <= n; ++j) out[slotOf(j)] = in[static_cast<std::size_t>(j) - 1];
            return PutDoubleCases(dest, di, {out.data() + 1, slots - 1}, 1, capacity) == 0;
        }
        case StorageKind::MultiResponse:
            // Answers to survey questions are not numbers: an ordinary file gets them missing;
            // a survey/test file gets them as they are.
            if (di.Kind() != StorageKind::MultiResponse) {
                std::vector<float> out(slots, kMissing);
                return PutCaseFloats(dest, di, {out.data() + 1, slots - 1}, 1, capacity) == 0;
            }
            [[fallthrough]];
        case StorageKind::DateText:
        case StorageKind::FixedText: {
            // Read one after another at the source width; two-digit years become four.
            const bool expand = si.Kind() == StorageKind::DateText && si.numCategories == 2;
            // After the expansion each date takes 10 characters instead of its stored width. The
            // buffer therefore allows at least 10 per case from the start, so that the years can
            // be widened in place.
            const auto stride = static_cast<std::size_t>(expand ? 10 : si.width);
            const auto dw = static_cast<std::size_t>(di.width);
            std::vector<char> in(
                std::max<std::size_t>(stride, 10) * (static_cast<std::size_t>(n) + 1), ' ');
            if (GetAlphaCase(source, si, 1, n, in, false, false, order) != 1) return false;
            if (expand && !ExpandTwoDigitYears(n, in)) return false;
            // A text wider than the destination is cut at the right, and a narrower one keeps the
            // blanks `out` was filled with. From 12 to 8 wide, the first 8 characters are copied.
            const std::size_t width = std::min(dw, stride);
            std::vector<char> out(dw * slots, ' ');
            for (int j = 1; j <= n; ++j)
                std::copy_n(in.data() + stride * static_cast<std::size_t>(j - 1), width,
                            out.data() + dw * slotOf(j));
            // The texts already lie in physical slot order at the destination's width, so they go
            // to the variable's block in a single write that starts after slot 0.
            const std::int64_t block = CaseLoc(dest, di.number);
            return block > 0 && StoreWrite(dest, block, out.data() + dw, dw * (slots - 1));
        }
        case StorageKind::OpenText: {
            std::vector<std::string> texts(slots);
            std::string text;
            for (int j = 1; j <= n; ++j) {
                const std::size_t slot = slotOf(j);
                if (slot == 0) continue;
                // Open texts are fetched one by one by physical position, so the logical case
                // number is first translated through the order list.
                const auto p =
                    order.empty() ? j : static_cast<int>(order[static_cast<std::size_t>(j) - 1]);
                GetOpenText(source, si, p, text);
                texts[slot] = text;
            }
            // Empty slots are written as well, to clear what a replaced variable held there. A
            // failed write counts only if there was a text to store.
            for (std::size_t p = 1; p < slots; ++p)
                if (PutOpenText(dest, di, static_cast<std::int32_t>(p), texts[p]) != 1 &&
                    !texts[p].empty())
                    return false;
            return true;
        }
        default:
            return true;
    }
}

namespace {

// Acts as a filter for the recode pass: a variable with a recode of another kind is copied with
// its values alone.
bool CopiedRecodeKind(std::int32_t kind) {
    switch (kind) {
        case kRecodeRate:
        case kRecodeSum:
        case kRecodeTypology:
        case kRecodeRank:
        case kRecodeZScore:
        case kRecodeTransform:
        case kRecodeCustom:
        case kRecodeTime:
        case kRecodeCollapse:
            return true;
        default:
            return false;
    }
}

// Whether destination variable d can stand for source variable s as a recode's source.
bool SourcesAgree(const VarInfo& s, const VarInfo& d, std::int32_t recodeKind) {
    // Kinds must be equal, except that a 16-bit source matches a float, the form in which this
    // copy writes such variables.
    if (s.kind != d.kind)
        return d.kind == Kind(StorageKind::Float32) && s.kind == Kind(StorageKind::Int16);
    if (recodeKind == kRecodeTypology) return s.minimum == d.minimum && s.maximum == d.maximum;
    // Code ranges may differ a little. With 5 categories, a source range of 1 to 5 accepts a
    // destination range of 1 to 14 (9 apart) but not 1 to 16 (11 apart); above 10 categories the
    // maximum may be 100 apart.
    if (s.kind == Kind(StorageKind::Code4) || s.kind == Kind(StorageKind::Code8)) {
        const float maxDiff = s.numCategories > 10 ? 100.0f : 10.0f;
        return std::abs(s.minimum - d.minimum) <= 10.0f &&
               std::abs(s.maximum - d.maximum) <= maxDiff;
    }
    return true;
}

bool WriteDescriptor(DataSetFile& f, const VarRecord& r, std::int32_t v) {
    std::array<std::uint8_t, VarRecord::kBytes> bytes{};
    r.Encode(bytes.data());
    return PutFixedRecord(f, kDescriptorArea, bytes, v) == 1;
}

}  // namespace

// Translates a recode's variables from source to destination numbers. If 5 was copied as 42 and 7
// is found by name as 12, sources 5 and 7 become 12 and 42. False when one has no fitting
// counterpart; `to` is then still unchanged, because its lists are filled only after every source
// is resolved.
bool MoveSheet::RemapRecodeSources(const RecodeInfo& from, RecodeInfo& to, std::int32_t target,
                                   std::int32_t kind) {
    DataSetFile& dest = *destination;
    std::map<std::int16_t, std::int16_t> mapped;
    for (const std::int16_t f : from.sources) {
        std::int32_t e = 0;
        // Only added variables (positive numbers) are matched here. A replaced one has a negative
        // number and is found by its name below, like variables that were not copied at all.
        for (std::size_t i = 0; i < chosen.size() && i < newNumbers.size(); ++i)
            if (chosen[i].number > 0 && chosen[i].number == f) e = newNumbers[i];
        if (e == 0) {
            std::string name;
            GetVarName(source, f, name);
            e = FindVarInNameCache(dest, name, true);
            VarInfo s, d;
            if (e <= 0 || GetVarInfo(source, s, f) != 0 || GetVarInfo(dest, d, e) != 0 ||
                !SourcesAgree(s, d, kind))
                return false;
        }
        // A source may not stand behind the recode's own variable in the destination, so such a
        // recode is given up.
        if (e > target) return false;
        mapped[f] = static_cast<std::int16_t>(e);
    }
    to.sources.clear();
    for (const std::int16_t f : from.sources) to.sources.push_back(mapped[f]);
    // Sources end up ascending, but `wizardVars` keeps its order: entry j of the old and the new
    // list must mean the same variable, since the sum items, statement numbers and quoted names
    // are translated by that pairing.
    std::sort(to.sources.begin(), to.sources.end());
    to.wizardVars.clear();
    for (const std::int16_t f : from.wizardVars)
        to.wizardVars.push_back(mapped.count(f) ? mapped[f] : f);
    return true;
}

// A quoted name of a moved source that the destination calls otherwise takes its new name.
void MoveSheet::RenameQuotedNames(const RecodeInfo& from, RecodeInfo& to) {
    // std::get throws if the payload is of another type, so this may be called for custom recodes
    // only.
    auto& statement = std::get<CustomRecodeInfo>(to.payload).statement;
    if (statement.find('"') == std::string::npos) return;
    for (std::size_t j = 0; j < from.wizardVars.size() && j < to.wizardVars.size(); ++j) {
        std::string before, after;
        GetVarName(source, from.wizardVars[j], before);
        GetVarName(*destination, to.wizardVars[j], after);
        if (before == after || before.empty()) continue;
        const std::string quoted = "\"" + before + "\"";
        // The search goes on behind the inserted name and its two quotes, so the replacement is
        // not scanned again.
        for (auto at = statement.find(quoted); at != std::string::npos;
             at = statement.find(quoted, at + after.size() + 2))
            statement.replace(at, quoted.size(), "\"" + after + "\"");
    }
}

// Carries one variable's recode over and recomputes its values in the destination. True also
// covers a recode that was left out, so that the pass goes on to the next variable; false is kept
// for failed writes to the destination and stops the pass.
bool MoveSheet::CopyOneRecode(std::size_t i) {
    DataSetFile& dest = *destination;
    const int u = std::abs(chosen[i].number);
    const std::int32_t t = newNumbers[i];
    VarInfo info;
    VarRecord stored;
    if (GetVarRecord(source, info, stored, u) != 0 || !CopiedRecodeKind(stored.recodeKind))
        return true;
    const std::int32_t kind = stored.recodeKind;
    RecodeEngine engine;
    RecodeInfo from;
    CaseMatrix fromSelection;
    fromSelection.Clear();
    from.selection = &fromSelection;
    if (engine.GetRecode(source, from, u, false) != 1 || from.Kind() != kind) return true;
    // The assignment also copies the selection pointer, so `to` gets a matrix of its own below;
    // otherwise both recodes would share the source's. Both matrices are locals, which limits the
    // use of the two recodes to this function.
    RecodeInfo to = from;
    CaseMatrix selection;
    selection.Clear();
    to.selection = &selection;
    to.targetVar = t;
    to.dependents.clear();
    to.editMode = 0;
    to.saveRecode = 1;
    if (!RemapRecodeSources(from, to, t, kind)) return true;
    if (auto* sum = to.Payload<SumRecodeInfo>())
        RenumberSumItems(*sum, from.wizardVars, to.wizardVars);

    VarInfo di;
    VarRecord target;
    if (GetVarRecord(dest, di, target, t) != 0) return true;
    to.target.record = target;
    RecodeExecutor runner;
    if (kind == kRecodeCustom) {
        auto& custom = std::get<CustomRecodeInfo>(to.payload);
        // Both strings are carried through every renumbering, and `result` is the one kept. Quoted
        // names follow, and only then is the statement parsed against the destination.
        std::string marked = custom.statement, result = custom.statement;
        for (std::size_t j = 0; j < from.wizardVars.size() && j < to.wizardVars.size(); ++j)
            RecodeEngine::RenumberVariableInStatement(from.wizardVars[j], to.wizardVars[j], marked,
                                                      result);
        custom.statement = result;
        RenameQuotedNames(from, to);
        // A statement that does not compile in the destination leaves the values as copied.
        if (runner.ParseRecode(dest, selection, to) != 0) return true;
        // If the parser lists another number of variables than the recode names, the parser's list
        // wins. Its entries count from 1.
        if (static_cast<std::size_t>(selection.listed) != to.wizardVars.size()) {
            to.wizardVars.clear();
            for (int k = 1; k <= selection.listed; ++k)
                to.wizardVars.push_back(selection.vars[static_cast<std::size_t>(k)].number);
        }
    } else {
        // Other kinds have no statement to parse, so the selection is filled by hand, also from
        // index 1.
        selection.listed = static_cast<std::int16_t>(to.wizardVars.size());
        for (std::size_t k = 0; k < to.wizardVars.size(); ++k)
            GetVarInfo(dest, selection.vars[k + 1], to.wizardVars[k]);
    }
    target.recodeKind = kind;
    if (target.kind == Kind(StorageKind::Float32) || target.kind == Kind(StorageKind::Float64))
        target.rangeCheck = -1;
    if (!WriteDescriptor(dest, target, t)) return false;
    engine.UpdateRecodeLinks(dest, to, t);
    const bool cases = dest.header.NumCases() > 0;
    // Z-score statistics and ranks describe the cases they were computed from, so they are worked
    // out anew from the destination's cases, before PutRecode stores the recode.
    if (cases && !to.sources.empty()) {
        const auto* transform = std::get_if<TransformRecodeInfo>(&to.payload);
        if (transform && transform->type == kTransformZScore)
            ComputeTransformStats(dest, to, to.sources.front());
        if (kind == kRecodeRank) RankRecode(dest, to, to.sources.front());
    }
    if (engine.PutRecode(dest, to, t, false) != 1) return false;
    if (cases) {
        // Runs over all of the destination's cases. The descriptor is written a second time so
        // that anything the run changed in `target` is stored too.
        RunRecode(dest, to, target, selection, 1, dest.header.NumCases());
        if (!WriteDescriptor(dest, target, t)) return false;
    }
    return true;
}

int MoveSheet::CopyRecodeInformation(ProgressSink& progress) {
    // A source of version 3 or lower counts as having no recodes to copy, which is a success.
    if (source.header.Version() <= 3) return 1;
    progress.Start(static_cast<long>(std::max<std::size_t>(chosen.size(), 1)),
                   "Copying Recode Information");
    for (std::size_t i = 0; i < chosen.size() && i < newNumbers.size(); ++i) {
        if (i % 20 == 0 && progress.Step(static_cast<long>(i))) return 0;
        if (chosen[i].number == 0) continue;
        if (!CopyOneRecode(i)) return 0;
    }
    return destination->WriteHeader() == 0 ? 1 : 0;
}

int MoveSheet::CopyVariables(ProgressSink& progress) {
    progress.Start(static_cast<long>(std::max<std::size_t>(chosen.size(), 1)), "Copy Variables");
    // The chain keeps the passes in order and stops at the first that returns 0, since case data
    // and recodes both need the numbers the definitions pass assigned. After a stop no closing
    // message is shown here.
    const bool ok = WriteCopiedDefinitions(progress) == 1 && CopyCaseData(progress) == 1 &&
                    (!copyRecodes || CopyRecodeInformation(progress) == 1);
    progress.Finish();
    // The note on unpaired cases is set off by a blank line, and its presence turns the plain
    // success message into a warning.
    const std::string unpaired = unpairedNote.empty() ? std::string() : "\r\n\r\n" + unpairedNote;
    if (ok && graphicsLeft > 0)
        CurrentReporter().Show(CFormat(movemsg::kCopiedWithoutGraphics, graphicsLeft) + unpaired,
                               movemsg::kCaption, MsgIcon::Warning, MsgButtons::Ok);
    else if (ok)
        CurrentReporter().Show(std::string(movemsg::kCopied) + unpaired, movemsg::kCaption,
                               unpaired.empty() ? MsgIcon::Information : MsgIcon::Warning,
                               MsgButtons::Ok);
    return 1;
}

}  // namespace tb
