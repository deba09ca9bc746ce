#include "fileops/merge/MergeSheet.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <system_error>

#include "datastore/CaseCodec.h"
#include "datastore/CaseLoc.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/CategoryLabels.h"
#include "datastore/Dates.h"
#include "datastore/FileRebuild.h"
#include "datastore/LiveWriters.h"
#include "datastore/NameCache.h"
#include "datastore/OpenText.h"
#include "datastore/StoreIo.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "fileops/copy/CopiedVariable.h"
#include "fileops/copy/SourceCheck.h"
#include "fileops/newfile/NewFileRules.h"
#include "platform/Progress.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "shell/CTabulorDoc.h"
#include "shell/NewDataSetHandOver.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

constexpr int kDateMMDDYY = 2;

bool Present(float v) {
    return !IsMissing(v);
}

// Codes hold only so many categories: a widened range they cannot hold takes a wider kind.
void WidenKindForRange(VarRecord& r) {
    const float count = r.numCategories;
    if (r.kind == static_cast<int>(StorageKind::Code4) && (count < 1 || count > 15))
        r.kind = static_cast<int>(StorageKind::Code8);
    if (r.kind == static_cast<int>(StorageKind::Code8) && (count < 1 || count > 255)) {
        r.kind = static_cast<int>(StorageKind::Float32);
        r.width = 0;
    }
}

std::string Formatted(const char* pattern, const std::string& text) {
    // Built by appending: GCC 12 at -O2 reports a false overflow for replace() here.
    const std::string_view p = pattern;
    const auto at = p.find("%s");
    if (at == std::string_view::npos) return std::string(p);
    return std::string(p.substr(0, at)).append(text).append(p.substr(at + 2));
}

bool CloseRule(const VarRecord& entry, const VarRecord& incoming, MergeRanges ranges) {
    if (ranges != MergeRanges::Close || entry.kind > 3 || incoming.kind > 3 ||
        entry.minimum != incoming.minimum)
        return false;
    const float diff = std::fabs(entry.numCategories - incoming.numCategories);
    return entry.numCategories <= 10 ? diff < 10 : diff < 100;
}

}  // namespace

MergeMatch MatchDescriptors(const VarRecord& entry, const VarRecord& incoming, MergeRanges ranges) {
    if (entry.kind == incoming.kind) {
        if (entry.kind == static_cast<int>(StorageKind::DateText))
            return entry.numCategories == incoming.numCategories ? MergeMatch::Exact
                                                                 : MergeMatch::None;
        if (entry.kind == static_cast<int>(StorageKind::OpenText)) return MergeMatch::Exact;
        if (entry.width == incoming.width &&
            (entry.rangeCheck == -1 || entry.kind == static_cast<int>(StorageKind::FixedText) ||
             (entry.minimum == incoming.minimum && entry.maximum == incoming.maximum)))
            return MergeMatch::Exact;
    }
    return CloseRule(entry, incoming, ranges) ? MergeMatch::Close : MergeMatch::None;
}

void WidenRange(VarRecord& entry, const VarRecord& incoming) {
    const auto low = [](float a, float b) {
        return Present(a) && Present(b) ? std::min(a, b) : kMissing;
    };
    const auto high = [](float a, float b) {
        return Present(a) && Present(b) ? std::max(a, b) : kMissing;
    };
    entry.minimum = low(entry.minimum, incoming.minimum);
    entry.maximum = high(entry.maximum, incoming.maximum);
    if (!Present(entry.foundMin))
        entry.foundMin = incoming.foundMin;
    else if (Present(incoming.foundMin))
        entry.foundMin = std::min(entry.foundMin, incoming.foundMin);
    if (!Present(entry.foundMax))
        entry.foundMax = incoming.foundMax;
    else if (Present(incoming.foundMax))
        entry.foundMax = std::max(entry.foundMax, incoming.foundMax);
    if (entry.kind >= 0 && entry.kind <= 4) {
        if (Present(entry.minimum) && Present(entry.maximum))
            entry.numCategories = entry.maximum - entry.minimum + 1;
        else if (Present(entry.foundMin) && Present(entry.foundMax))
            entry.numCategories = entry.foundMax - entry.foundMin + 1;
        else
            entry.numCategories = 0;
        WidenKindForRange(entry);
    }
}

bool MergeSheet::OpenSource(int file, bool names) {
    if (openFile_ == file && source_.open && !names) return true;
    source_.Init();
    openFile_ = -1;
    const fs::path& path = files[static_cast<std::size_t>(file)];
    // Checked as File > Open checks a data set: nothing is read from, or written for, a
    // source whose counts its size cannot hold.
    if (std::string problem = OpenSourceDataSet(path, source_, names); !problem.empty()) {
        CurrentReporter().Show(
            Formatted(mergemsg::kCannotOpen, PathShown(path)) + ": " + problem + ".",
            mergemsg::kCaption, MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    openFile_ = file;
    return true;
}

void MergeSheet::Match(int file, int e, const VarRecord& incoming, int j) {
    UnionEntry& entry = entries[static_cast<std::size_t>(j)];
    const MergeMatch m = MatchDescriptors(entry.record, incoming, ranges);
    auto& slot = maps[static_cast<std::size_t>(file)][static_cast<std::size_t>(e)];
    if (m == MergeMatch::None) {
        slot = -1;
        mismatches.push_back({j, file, entry.record, incoming, e, {}});
        return;
    }
    slot = j;
    ++entry.files;
    if (m == MergeMatch::Close) closeMatches_.push_back({file, e, j});
    if (entry.record.kind != static_cast<int>(StorageKind::OpenText) &&
        (entry.record.rangeCheck == -1 || m == MergeMatch::Close))
        WidenRange(entry.record, incoming);
}

void MergeSheet::AddVariable(int file, int e, VarRecord record) {
    std::string text;
    GetVarName(source_, e, text);
    for (std::size_t j = 0; j < entries.size(); ++j)
        if (entries[j].name == text) return Match(file, e, record, static_cast<int>(j));
    maps[static_cast<std::size_t>(file)][static_cast<std::size_t>(e)] =
        static_cast<std::int32_t>(entries.size());
    entries.push_back({record, e, file, 1, text});
}

int MergeSheet::BuildVariableUnion() {
    BusyScope busy;
    entries.clear();
    maps.clear();
    mismatches.clear();
    changes.clear();
    closeMatches_.clear();
    fileCases.clear();
    totalCases = 0;
    variablesKept = largestCases = 0;
    oldVersion = weighted = false;
    weightName.clear();
    try {
        for (int d = 0; d < static_cast<int>(files.size()); ++d) {
            if (!OpenSource(d, true)) return 0;
            const DataSetHeader& h = source_.header;
            if (h.Version() > 100) {
                CurrentReporter().Show(mergemsg::kSurveyFile, mergemsg::kCaption, MsgIcon::Warning,
                                       MsgButtons::Ok);
                source_.Init();
                openFile_ = -1;
                return 0;
            }
            totalCases += h.NumCases();
            fileCases.push_back(h.NumCases());
            largestCases = std::max(largestCases, h.NumCases());
            if (h.Version() < 4) oldVersion = true;
            if (h.WeightVar() != 0) {
                GetVarName(source_, h.WeightVar(), weightName);
                weighted = true;
            }
            const int n = std::max<int>(h.NumVars(), 0);
            maps.emplace_back(static_cast<std::size_t>(n) + 1, -1);
            if (d == 0) entries.reserve(static_cast<std::size_t>(n) + 1000);
            for (int e = 1; e <= n; ++e) {
                VarRecord r = PortableDescriptor(source_, e);
                r.recodeKind = 0;
                AddVariable(d, e, r);
            }
        }
    } catch (const std::bad_alloc&) {
        entries.clear();
        maps.clear();
        mismatches.clear();
        ReportMessage(mergemsg::kNoMemoryUnion);
        return 0;
    }
    const int needed = keep == MergeKeep::AllFiles     ? static_cast<int>(files.size())
                       : keep == MergeKeep::AtLeastTwo ? 2
                                                       : 1;
    for (UnionEntry& entry : entries) {
        if (entry.files < needed)
            entry.number = 0;
        else
            ++variablesKept;
    }
    try {
        return CountCloseChanges();
    } catch (const std::bad_alloc&) {
        ReportMessage(mergemsg::kNoMemoryUnion);
        return 0;
    }
}

bool MergeSheet::CountChanges(int e, const VarRecord& merged, MergeChange& out) {
    const bool whole = merged.kind <= static_cast<int>(StorageKind::Int16);
    out.rounded = out.emptied = 0;
    out.decimals = whole ? 0 : std::max(merged.width, 0);
    out.shownOnly = !whole;
    const std::int32_t n = source_.header.NumCases();
    VarInfo si, mi;
    if (n <= 0) return true;
    if (GetVarInfo(source_, si, e) != 0) return false;
    std::vector<float> values(static_cast<std::size_t>(n));
    if (GetCaseFloats(source_, si, 1, n, values) != 1) return false;
    VarInfoFromRecord(merged, mi);
    DataSetHeader h;
    h.SetDefaults();
    const ValueCodec codec(h, mi);
    if (!codec.Encodes()) return true;
    const double scale = std::pow(10.0, out.decimals);
    for (const float v : values) {
        if (IsMissing(v)) continue;
        // Stored as the merged file stores it, then shown at its decimals.
        std::uint8_t bytes[8] = {};
        const bool held = codec.Encode(v, bytes, 0);
        const double kept = codec.Decode(bytes, 0);
        if (!held || kept == kMissingD) {
            ++out.emptied;
            continue;
        }
        if (static_cast<float>(std::round(kept * scale) / scale) != v) ++out.rounded;
    }
    return true;
}

int MergeSheet::CountCloseChanges() {
    const auto unreadable = [&](int d) {
        CurrentReporter().Show(
            Formatted(mergemsg::kCannotOpen, PathShown(files[static_cast<std::size_t>(d)])) +
                ": its values cannot be read.",
            mergemsg::kCaption, MsgIcon::Warning, MsgButtons::Ok);
        return 0;
    };
    // The files in list order, each opened once: the values a close match changes, and where
    // ranges must be exact, what accepting close ones would change.
    for (int d = 0; d < static_cast<int>(files.size()); ++d) {
        bool opened = false;
        const auto open = [&] { return opened || (opened = OpenSource(d, false)); };
        for (const CloseMatch& c : closeMatches_) {
            const UnionEntry& entry = entries[static_cast<std::size_t>(c.entry)];
            if (c.file != d || entry.number == 0) continue;
            MergeChange change;
            if (!open()) return 0;
            if (!CountChanges(c.variable, entry.record, change)) return unreadable(d);
            change.entry = c.entry;
            change.file = d;
            if (change.rounded > 0 || change.emptied > 0) changes.push_back(change);
        }
        if (ranges != MergeRanges::Exact) continue;
        for (MergeMismatch& m : mismatches) {
            if (m.file != d ||
                MatchDescriptors(m.against, m.incoming, MergeRanges::Close) == MergeMatch::None)
                continue;
            VarRecord merged = m.against;
            WidenRange(merged, m.incoming);
            if (!open()) return 0;
            if (!CountChanges(m.variable, merged, m.ifClose)) return unreadable(d);
            m.ifClose.entry = m.entry;
            m.ifClose.file = d;
        }
    }
    return 1;
}

int MergeSheet::WriteMergedDefinitions(DataSetFile& merged, ProgressSink& progress) {
    progress.StartPhase(std::max(variablesKept, 1), "Writing Variable Definitions");
    int j = 0;
    for (UnionEntry& entry : entries) {
        if (entry.number == 0) continue;
        ++j;
        if (j % 20 == 0 && progress.Step(j)) return 0;
        if (!OpenSource(entry.firstFile, false)) return 0;
        VarRecord rec = entry.record;
        rec.number = j;
        rec.labelsTouched = 0;
        rec.bytes64 = {};
        std::vector<float> values;
        std::vector<std::string> shorts, longs;
        VarInfo info;
        if (source_.header.Version() < 4) {
            GetVarInfo(source_, info, entry.number);
            std::fill(rec.bytes52.begin() + 4, rec.bytes52.end(), 0);
        } else {
            VarRecord stored;
            GetVarRecord(source_, info, stored, entry.number);
            if ((rec.hasShortPhrases == 0 && rec.hasPhrases == 0) ||
                rec.minimum != stored.minimum || rec.maximum != stored.maximum) {
                rec.hasShortPhrases = rec.hasPhrases = 0;
                rec.bytes52 = {};
            } else {
                std::copy(stored.bytes52.begin() + 4, stored.bytes52.end(),
                          rec.bytes52.begin() + 4);
            }
        }
        ReadCopiedLabels(source_, info, values, shorts, longs);
        std::string description;
        GetVarLabel(source_, info, description, 2000);
        if (PutVariable(merged, rec, entry.name, description, static_cast<int>(values.size()),
                        values, shorts, longs) != 1) {
            ReportMessage(mergemsg::kCannotCreate);
            return 0;
        }
        if (rec.hasShortPhrases != 0 || rec.hasPhrases != 0)
            CopyVarPhrases(source_, entry.number, merged, rec);
        entry.number = j;
    }
    return 1;
}

int MergeSheet::CopyMergedCases(DataSetFile& merged, ProgressSink& progress) {
    progress.StartPhase(1000, "Adding Empty Cases");
    long halfBytes = 0;
    int textWidth = 10;
    for (const UnionEntry& entry : entries) {
        if (entry.number == 0) continue;
        const VarRecord& r = entry.record;
        switch (static_cast<StorageKind>(r.kind)) {
            case StorageKind::Code4:
                halfBytes += 1;
                break;
            case StorageKind::Code8:
                halfBytes += 2;
                break;
            case StorageKind::Int16:
            case StorageKind::Float32:
            case StorageKind::OpenText:
                halfBytes += 8;
                break;
            case StorageKind::Float64:
                halfBytes += 16;
                break;
            case StorageKind::DateText:
            case StorageKind::FixedText:
                halfBytes += 2L * r.width;
                textWidth = std::max(textWidth, r.width);
                break;
            default:
                break;
        }
    }
    const auto total = static_cast<std::int32_t>(totalCases);
    const std::int32_t capacity = merged.header.CaseCapacity();
    if (capacity < total &&
        ResizeDataFile(merged, total - capacity, static_cast<std::int32_t>((halfBytes + 1) / 2), 1,
                       &progress) != 1) {
        if (!progress.Cancelled()) ReportMessage(mergemsg::kNoCaseSpace);
        return 0;
    }
    merged.header.SetNumCases(total);
    if (merged.WriteHeader() != 0) {
        ReportMessage(mergemsg::kNoCaseSpace);
        return 0;
    }
    progress.StartPhase(1000, "Merging Case Data");
    std::vector<char> text;
    try {
        text.resize(static_cast<std::size_t>(textWidth) *
                    (static_cast<std::size_t>(largestCases) + 1));
    } catch (const std::bad_alloc&) {
        ReportMessage(mergemsg::kNoMemoryCases);
        return 0;
    }
    std::int32_t next = 1;
    for (int d = 0; d < static_cast<int>(files.size()); ++d) {
        if (!OpenSource(d, false)) return 0;
        if (!CopyFileCases(merged, progress, next, text)) return 0;
    }
    return 1;
}

namespace {

bool WriteTexts(DataSetFile& f, std::int32_t var, int width, std::int32_t first, int n,
                const std::vector<char>& text) {
    const std::int64_t block = CaseLoc(f, var);
    if (block <= 0) return false;
    // The texts lie one after another at the variable's width, as read.
    return StoreWrite(f, block + static_cast<std::int64_t>(width) * (first - 1), text.data(),
                      static_cast<std::size_t>(width) * static_cast<std::size_t>(n));
}

}  // namespace

int MergeSheet::CopyFileCases(DataSetFile& merged, ProgressSink& progress, std::int32_t& next,
                              std::vector<char>& text) {
    const std::int32_t n = source_.header.NumCases();
    const std::int32_t first = next;
    next += std::max(n, 0);
    if (n <= 0) return 1;
    std::vector<float> order;
    if (source_.header.Version() >= 4 && !ReadCaseOrder(source_, 1, n, order)) return 0;
    const auto& map = maps[static_cast<std::size_t>(openFile_)];
    const int vars = static_cast<int>(map.size()) - 1;
    std::vector<float> floats(static_cast<std::size_t>(n));
    for (int e = 1; e <= vars; ++e) {
        if (e % 4 == 0) {
            const double done = first - 1 + static_cast<double>(n) * e / vars;
            if (progress.Step(static_cast<long>(1000.0 * done / static_cast<double>(totalCases))))
                return 0;
        }
        const std::int32_t j = map[static_cast<std::size_t>(e)];
        if (j < 0 || entries[static_cast<std::size_t>(j)].number == 0) continue;
        const std::int32_t w = entries[static_cast<std::size_t>(j)].number;
        VarInfo si, wi;
        if (GetVarInfo(source_, si, e) != 0 || GetVarInfo(merged, wi, w) != 0) return 0;
        bool ok = true;
        switch (static_cast<StorageKind>(si.kind)) {
            case StorageKind::Code4:
            case StorageKind::Code8:
            case StorageKind::Int16:
            case StorageKind::Float32: {
                std::int32_t position = first;
                ok = GetCaseFloats(source_, si, 1, n, floats, false, order) == 1 &&
                     PutLiveCaseFloats(merged, wi, floats, first, first + n - 1, position) == 0;
                break;
            }
            case StorageKind::Float64: {
                std::vector<double> doubles(static_cast<std::size_t>(n));
                ok = GetCase(source_, si, 1, n, doubles, false, order) == 1 &&
                     PutDoubleCases(merged, wi, doubles, first, first + n - 1) == 0;
                break;
            }
            case StorageKind::DateText:
            case StorageKind::FixedText: {
                ok = GetAlphaCase(source_, si, 1, n, text, false, false, order) == 1;
                if (ok && si.kind == static_cast<int>(StorageKind::DateText) &&
                    si.numCategories == kDateMMDDYY)
                    ok = ExpandTwoDigitYears(n, text);
                ok = ok && WriteTexts(merged, w, wi.width, first, n, text);
                break;
            }
            case StorageKind::OpenText: {
                std::string one;
                for (std::int32_t k = 1; k <= n && ok; ++k) {
                    const auto p = order.empty() ? k : static_cast<std::int32_t>(order[k - 1]);
                    GetOpenText(source_, si, p, one);
                    if (!one.empty()) ok = PutOpenText(merged, wi, first + k - 1, one) == 1;
                }
                break;
            }
            default:
                CurrentReporter().Show(mergemsg::kUnknownKind, {}, MsgIcon::Warning,
                                       MsgButtons::Ok);
                break;
        }
        if (!ok) {
            ReportMessage(mergemsg::kNoCaseSpace);
            return 0;
        }
    }
    return 1;
}

int MergeSheet::MakeMergedFile(DataSetFile& merged, ProgressSink& progress) {
    merged.Init();
    DataSetHeader& h = merged.header;
    h.SetNumCases(0);
    // The store lays out at least 3 case slots.
    h.SetCaseCapacity(static_cast<std::int32_t>(std::clamp<std::int64_t>(totalCases, 3, 20)));
    h.SetNumVars(0);
    h.SetVarCapacity(static_cast<std::int16_t>(std::min(variablesKept + 10, 32767)));
    // Every task a file can allow, as for a new file: the merged cases are ordinary data.
    h.SetAllowedTasks(kNewFileAllowedTasks);
    progress.Start(1000, "Merge Tabulor Files");
    progress.ShowText("Creating New File");
    if (merged.CreateWorkFile() != 0) {
        ReportMessage(mergemsg::kCannotCreate);
        return 0;
    }
    if (merged.LayOutNewFile() != 0) {
        ReportMessage(mergemsg::kEmptyLayout);
        return 0;
    }
    if (!WriteMergedDefinitions(merged, progress) || !CopyMergedCases(merged, progress)) return 0;
    if (merged.WriteHeader() != 0) {
        ReportMessage(mergemsg::kCannotCreate);
        return 0;
    }
    return 1;
}

int MergeSheet::CreateMergedFile(CTabulorDoc& doc, ProgressSink& progress) {
    DataSetFile merged;
    const int made = MakeMergedFile(merged, progress);
    progress.Finish();
    source_.Init();
    openFile_ = -1;
    if (!made) {
        DiscardNewDataSet(merged);
        return 0;
    }
    AdoptNewDataSet(doc, std::move(merged));
    return 1;
}

}  // namespace tb
