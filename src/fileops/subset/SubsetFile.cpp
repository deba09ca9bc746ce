#include "fileops/subset/SubsetFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <new>
#include <system_error>

#include "analyses/mapping/MapData.h"
#include "analyses/mapping/MapSubsetWriter.h"
#include "datastore/CaseConditions.h"
#include "datastore/CaseLoc.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/Dates.h"
#include "datastore/FileRebuild.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/LiveWriters.h"
#include "datastore/NameCache.h"
#include "datastore/OpenText.h"
#include "datastore/StoreIo.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "fileops/copy/CopiedVariable.h"
#include "platform/CNumber.h"
#include "platform/FailureCause.h"
#include "platform/Text.h"
#include "platform/Progress.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/SetOutcomeText.h"
#include "platform/TempFiles.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeExecutor.h"
#include "shell/CTabulorDoc.h"
#include "shell/DocumentMessages.h"
#include "shell/NewDataSetHandOver.h"
#include "shell/SaveReport.h"

namespace tb {

namespace {

constexpr int kDateMMDDYY = 2;

bool IsKind(int kind, StorageKind k) {
    return kind == static_cast<int>(k);
}

int HalfBytes(const VarRecord& r) {
    switch (static_cast<StorageKind>(r.kind)) {
        case StorageKind::Code4:
            return 1;
        case StorageKind::Code8:
            return 2;
        case StorageKind::Int16:
        case StorageKind::Float32:
        case StorageKind::OpenText:
            return 8;
        case StorageKind::Float64:
            return 16;
        case StorageKind::DateText:
        case StorageKind::FixedText:
            return 2 * r.width;
        default:
            return 0;
    }
}

bool WriteDescriptor(DataSetFile& f, const VarRecord& record, std::int32_t n) {
    std::array<std::uint8_t, VarRecord::kBytes> raw{};
    record.Encode(raw.data());
    return PutFixedRecord(f, kDescriptorArea, raw, n) == 1;
}

std::string Formatted(const char* pattern, const std::string& text) {
    std::string out = pattern;
    const auto at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, text);
    return out;
}

void Warn(const std::string& text, std::string_view caption = {}) {
    CurrentReporter().Show(text, caption, MsgIcon::Warning, MsgButtons::Ok);
}

// A failed step's message with the cause the system reported for the file that failed.
void ReportFailure(const char* message, const BinFile& failed) {
    ReportMessage(std::string(message) + CauseLine(failed.LastError(), failed.LastErrorText()));
}

// Which of the two files a failed step that reads one and writes the other failed on.
const BinFile& FailedFile(const DataSetFile& source, const DataSetFile& made) {
    return made.file.LastError() != 0 ? made.file : source.file;
}

}  // namespace

namespace {

// The subset of the source's map written into the open temporary file `out`.
bool WriteSubsetMap(BinFile& out, std::int32_t cases, std::span<const std::int32_t> keep,
                    const std::filesystem::path& source, bool rescale) {
    std::vector<std::uint8_t> image;
    if (!ReadWholeFile(source, kMaxMapFileBytes, image)) return false;
    MapGeometry g;
    if (ParseMapFile(image, cases, g) != MapParseStatus::Ok) return false;
    const std::vector<std::uint8_t> bytes =
        EncodeMapFile(SubsetMap(g, keep, rescale), std::max(cases, 0), g.overlayOffset);
    return out.WriteAt(0, bytes.data(), bytes.size()) && out.Sync();
}

}  // namespace

std::string CheckMapName(const std::string& name) {
    if (name.empty()) return subsetmsg::kNoMapName;
    if (name.size() > kMapNameLength) return subsetmsg::kIllegalMapName;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return subsetmsg::kIllegalMapName;
    return {};
}

void SubsetSheet::CheckSourceMap() {
    sourceMap.clear();
    if (!createMap) return;
    std::string name = source_.header.MapName();
    name = name.substr(0, name.find_first_of(std::string(" \0", 2)));
    const std::string file = name + ".mtb";
    // The header's name is only ever a plain file name here.
    const std::filesystem::path found =
        IsPlainFileName(name) ? FindMapFile(file, source_.sourcePath) : std::filesystem::path();
    createMap = false;
    if (found.empty()) {
        Warn(Formatted(subsetmsg::kMapNotFound, file));
        return;
    }
    BinFile map;
    char magic[3] = {};
    if (!map.Open(found, BinFile::Mode::Read) || !map.ReadAt(0, magic, 3)) {
        Warn(subsetmsg::kMapOpenError);
        return;
    }
    if (!EqualsIgnoreCase(std::string_view(magic, 3), "TB4")) {
        Warn(Formatted(subsetmsg::kMapOld, file));
        return;
    }
    sourceMap = found;
    createMap = true;
}

std::int32_t CountSubsetCases(DataSetFile& f, const CaseMatrix& conditions,
                              std::vector<std::int32_t>& pass) {
    const std::int32_t n = std::max<std::int32_t>(f.header.NumCases(), 0);
    std::vector<float> values;
    try {
        pass.assign(static_cast<std::size_t>(n) + 1, 1);
        values.resize(static_cast<std::size_t>(n) + 1);
    } catch (const std::bad_alloc&) {
        ReportMessage("Not enough memory");
        return -1;
    }
    pass[0] = 0;
    if (n == 0) return 0;
    const std::int16_t saved = f.applyWeights;
    for (int c = 1; c <= conditions.conditions; ++c) {
        const VarInfo& info = conditions.vars[static_cast<std::size_t>(ConditionEntry(conditions, c))];
        if (GetCaseFloats(f, info, 1, n, values) != 1) {
            f.applyWeights = saved;
            return -1;
        }
        for (std::int32_t k = 1; k <= n; ++k) {
            const float x = values[static_cast<std::size_t>(k) - 1];
            // A missing value never passes, whatever the condition's range allows.
            if (IsMissing(x) || !PassesCondition(conditions, c, x)) pass[static_cast<std::size_t>(k)] = 0;
        }
    }
    f.applyWeights = saved;
    return static_cast<std::int32_t>(std::count(pass.begin() + 1, pass.end(), 1));
}

std::int32_t SubsetSheet::CountCases() {
    passing = CountSubsetCases(source_, conditions, pass);
    return passing;
}

int SubsetSheet::TestSubsetVariables(ProgressSink& progress) {
    const DataSetHeader& h = source_.header;
    const int n = std::max<int>(h.NumVars(), 0);
    const std::int32_t cases = std::max<std::int32_t>(h.NumCases(), 0);
    std::vector<std::int32_t> candidates;
    std::vector<double> doubles;
    std::vector<float> floats;
    try {
        oldToNew.assign(static_cast<std::size_t>(n) + 1, 0);
        newToOld.assign(1, 0);
        order_.clear();
        if (h.Version() >= 4 && cases > 0 && !ReadCaseOrder(source_, 1, cases, order_)) {
            ReportMessage(subsetmsg::kNoMemory);
            return 0;
        }
        doubles.resize(static_cast<std::size_t>(cases) + 1);
        floats.resize(static_cast<std::size_t>(cases) + 1);
        const int caseName = h.CaseNameVar() >= 1 && h.CaseNameVar() <= n ? h.CaseNameVar() : 0;
        if (caseName != 0) candidates.push_back(caseName);
        if (includeAll) {
            for (int v = 1; v <= n; ++v)
                if (v != caseName) candidates.push_back(v);
        } else {
            for (const std::int32_t v : chosen)
                if (v >= 1 && v <= n && v != caseName) candidates.push_back(v);
        }
    } catch (const std::bad_alloc&) {
        ReportMessage(subsetmsg::kNoMemory);
        return 0;
    }
    if (pass.size() != static_cast<std::size_t>(cases) + 1) CountCases();
    const bool dropMissing = dropAllMissing || dropNoVariance;
    if (dropMissing)
        progress.Start(static_cast<long>(candidates.size()),
                       dropNoVariance ? "Testing For Missing & No Variance"
                                      : "Testing For All Missing Data");
    if (dropMissing) progress.ShowText("Testing Variable 1");
    kept = 0;
    textWidth = 10;
    long half = 0;
    const int total = static_cast<int>(candidates.size());
    for (int i = 0; i < total; ++i) {
        const std::int32_t v = candidates[static_cast<std::size_t>(i)];
        if (oldToNew[static_cast<std::size_t>(v)] != 0) continue;  // chosen twice
        if (dropMissing && (i + 1) % 25 == 0) {
            progress.ShowText(CFormat("Testing Variable %d of %d", i + 1, total));
            if (progress.Step(i + 1)) return 0;
        }
        VarInfo info;
        if (GetVarInfo(source_, info, v) != 0) continue;
        bool keep = true;
        if (dropMissing && v != h.CaseNameVar() && info.kind >= 0 && info.kind <= 4) {
            int found = 0;
            double first = 0;
            bool differ = false;
            const bool ok = info.kind == 4
                                ? GetCase(source_, info, 1, cases, doubles, false, order_) == 1
                                : GetCaseFloats(source_, info, 1, cases, floats, false, order_) == 1;
            for (std::int32_t k = 1; ok && k <= cases && !differ; ++k) {
                if (pass[static_cast<std::size_t>(k)] != 1) continue;
                const double x = info.kind == 4 ? doubles[static_cast<std::size_t>(k) - 1]
                                                : floats[static_cast<std::size_t>(k) - 1];
                if (info.kind == 4 ? IsMissing(x) : IsMissing(static_cast<float>(x))) continue;
                if (found++ == 0)
                    first = x;
                else if (x != first)
                    differ = true;
            }
            keep = dropNoVariance ? differ : found > 0;
        }
        if (!keep) continue;
        ++kept;
        oldToNew[static_cast<std::size_t>(v)] = kept;
        newToOld.push_back(v);
        const VarRecord r = PortableDescriptor(source_, v);
        if (IsKind(r.kind, StorageKind::DateText) || IsKind(r.kind, StorageKind::FixedText))
            textWidth = std::max(textWidth, r.width);
        half += HalfBytes(r);
    }
    bytesPerCase = static_cast<std::int32_t>((half + 1) / 2 + 4);
    if (dropMissing) progress.Finish();
    return 1;
}

int SubsetSheet::WriteSubsetDefinitions(DataSetFile& made, ProgressSink& progress) {
    progress.StartPhase(std::max(kept, 1), "Writing Variable Definitions");
    for (std::int32_t k = 1; k <= kept; ++k) {
        if ((k == 1 || k % 10 == 0) && progress.Step(k)) return 0;
        const std::int32_t s = newToOld[static_cast<std::size_t>(k)];
        VarInfo info;
        if (GetVarInfo(source_, info, s) != 0) {
            ReportFailure(subsetmsg::kCannotCreate, source_.file);
            return 0;
        }
        VarRecord rec = PortableDescriptor(source_, s);
        std::vector<float> values;
        std::vector<std::string> shorts, longs;
        ReadCopiedLabels(source_, info, values, shorts, longs);
        if (passing == 0 && rec.kind < 5 && rec.rangeCheck == -1) {
            rec.minimum = rec.maximum = rec.foundMin = rec.foundMax = kMissing;
            rec.numCategories = 1;
        }
        if (rec.recodeKind == 3 || rec.recodeKind == 5) {
            if (rec.kind < 3) rec.kind = 3;
            rec.rangeCheck = -1;
        }
        RenumberCopiedRecord(rec, k);
        rec.hasLabels = values.empty() ? 0 : 1;
        std::string name, description;
        GetVarName(source_, s, name);
        GetVarLabel(source_, info, description, 2000);
        if (PutVariable(made, rec, name, description, static_cast<int>(values.size()), values,
                        shorts, longs) != 1) {
            ReportFailure(subsetmsg::kCannotCreate, made.file);
            return 0;
        }
        if (rec.hasShortPhrases != 0 || rec.hasPhrases != 0) CopyVarPhrases(source_, s, made, rec);
    }
    if (made.LoadNameCache() != 0) {
        ReportMessage(subsetmsg::kNoMemory);
        return 0;
    }
    return 1;
}

int SubsetSheet::CopySubsetCases(DataSetFile& made, ProgressSink& progress) {
    if (passing <= 0) return 1;
    progress.StartPhase(1000, "Adding Space for Cases");
    const std::int32_t capacity = made.header.CaseCapacity();
    if (capacity < passing &&
        ResizeDataFile(made, passing - capacity, bytesPerCase, 1, &progress) != 1) {
        if (!progress.Cancelled()) ReportFailure(subsetmsg::kNoCaseSpace, made.file);
        return 0;
    }
    made.header.SetNumCases(passing);
    if (made.WriteHeader() != 0) {
        ReportFailure(subsetmsg::kNoCaseSpace, made.file);
        return 0;
    }
    const std::int32_t cases = source_.header.NumCases();
    std::vector<char> all, kept_texts;
    std::vector<float> floats, out;
    std::vector<double> doubles, outD;
    try {
        all.resize(static_cast<std::size_t>(textWidth) * (static_cast<std::size_t>(cases) + 1));
        kept_texts.resize(static_cast<std::size_t>(textWidth) *
                          (static_cast<std::size_t>(passing) + 1));
        floats.resize(static_cast<std::size_t>(cases) + 1);
        doubles.resize(static_cast<std::size_t>(cases) + 1);
        out.resize(static_cast<std::size_t>(passing) + 1);
        outD.resize(static_cast<std::size_t>(passing) + 1);
    } catch (const std::bad_alloc&) {
        ReportMessage(subsetmsg::kNoMemoryCases);
        return 0;
    }
    progress.StartPhase(std::max(kept, 1), "Subsetting Case Data");
    const auto passes = [&](std::int32_t c) { return pass[static_cast<std::size_t>(c)] == 1; };
    for (std::int32_t k = 1; k <= kept; ++k) {
        if ((k == 1 || k % 20 == 0) && progress.Step(k)) return 0;
        const std::int32_t s = newToOld[static_cast<std::size_t>(k)];
        VarInfo si, wi;
        VarRecord rec;
        if (GetVarInfo(source_, si, s) != 0 || GetVarRecord(made, wi, rec, k) != 0) {
            ReportFailure(subsetmsg::kNoCaseSpace, FailedFile(source_, made));
            return 0;
        }
        bool ok = true;
        // Codes are stored relative to the minimum: a code variable keeps its range, or its
        // copied values would shift.
        bool track = rec.rangeCheck == -1 && rec.kind >= 2 && rec.kind <= 4;
        float low = 1e20f, high = -1e20f;
        const auto see = [&](double x) {
            if (IsMissing(static_cast<float>(x))) return;
            low = std::min(low, static_cast<float>(x));
            high = std::max(high, static_cast<float>(x));
        };
        switch (static_cast<StorageKind>(si.kind)) {
            case StorageKind::Code4:
            case StorageKind::Code8:
            case StorageKind::Int16:
            case StorageKind::Float32: {
                ok = GetCaseFloats(source_, si, 1, cases, floats, false, order_) == 1;
                std::size_t j = 0;
                for (std::int32_t c = 1; ok && c <= cases; ++c)
                    if (passes(c)) see(out[j++] = floats[static_cast<std::size_t>(c) - 1]);
                std::int32_t position = 1;
                ok = ok && PutLiveCaseFloats(made, wi, std::span<const float>(out.data(), j), 1,
                                             passing, position) == 0;
                break;
            }
            case StorageKind::Float64: {
                ok = GetCase(source_, si, 1, cases, doubles, false, order_) == 1;
                std::size_t j = 0;
                for (std::int32_t c = 1; ok && c <= cases; ++c)
                    if (passes(c)) see(outD[j++] = doubles[static_cast<std::size_t>(c) - 1]);
                ok = ok && PutDoubleCases(made, wi, std::span<const double>(outD.data(), j), 1,
                                          passing) == 0;
                break;
            }
            case StorageKind::DateText:
            case StorageKind::FixedText: {
                const int w = si.width;
                ok = GetAlphaCase(source_, si, 1, cases, all, false, false, order_) == 1;
                std::size_t j = 0;
                for (std::int32_t c = 1; ok && c <= cases; ++c)
                    if (passes(c))
                        std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(w) * (c - 1), w,
                                    kept_texts.begin() + static_cast<std::ptrdiff_t>(w * j++));
                if (ok && IsKind(si.kind, StorageKind::DateText) && si.numCategories == kDateMMDDYY)
                    ok = ExpandTwoDigitYears(passing, kept_texts);
                const std::int64_t block = ok ? CaseLoc(made, k) : 0;
                ok = ok && block > 0 &&
                     StoreWrite(made, block, kept_texts.data(),
                                static_cast<std::size_t>(wi.width) *
                                    static_cast<std::size_t>(passing));
                break;
            }
            case StorageKind::OpenText: {
                std::string one;
                std::int32_t next = 0;
                for (std::int32_t c = 1; ok && c <= cases; ++c) {
                    if (!passes(c)) continue;
                    ++next;
                    const auto p = order_.empty()
                                       ? c
                                       : static_cast<std::int32_t>(order_[static_cast<std::size_t>(c) - 1]);
                    GetOpenText(source_, si, p, one);
                    if (!one.empty()) ok = PutOpenText(made, wi, next, one) == 1;
                }
                break;
            }
            default:
                track = false;
                break;
        }
        if (ok && track) {
            if (low > high) {
                rec.numCategories = 0;
            } else if (!IsMissing(rec.minimum) && !IsMissing(rec.maximum)) {
                rec.minimum = low;
                rec.maximum = high;
                const double count = static_cast<double>(high) - low + 1;
                rec.numCategories = count >= 2e9 ? 2000000000.0f : static_cast<float>(count);
            }
            ok = WriteDescriptor(made, rec, k);
        }
        if (!ok) {
            ReportFailure(subsetmsg::kNoCaseSpace, FailedFile(source_, made));
            return 0;
        }
    }
    return 1;
}

bool SubsetSheet::RenumberRecodeLists(RecodeInfo& r, std::int32_t target) const {
    const auto renumber = [&](std::int16_t& v) {
        const std::int32_t n = v >= 1 && v < static_cast<int>(oldToNew.size())
                                   ? oldToNew[static_cast<std::size_t>(v)]
                                   : 0;
        if (n == 0 || n > target) return false;
        v = static_cast<std::int16_t>(n);
        return true;
    };
    for (std::int16_t& v : r.sources)
        if (!renumber(v)) return false;
    std::sort(r.sources.begin(), r.sources.end());
    for (std::int16_t& v : r.wizardVars)
        if (!renumber(v)) return false;
    return true;
}

bool SubsetSheet::CopyOneRecode(DataSetFile& made, std::int32_t s, std::int32_t t) {
    VarInfo info;
    VarRecord stored;
    if (GetVarRecord(source_, info, stored, s) != 0) return true;
    const std::int32_t kind = stored.recodeKind;
    switch (kind) {
        case kRecodeRate:
        case kRecodeSum:
        case kRecodeTypology:
        case kRecodeRank:
        case kRecodeZScore:
        case kRecodeCustom:
        case kRecodeTime:
        case kRecodeTransform:
        case kRecodeCollapse:
            break;
        default:
            return true;
    }
    RecodeEngine engine;
    RecodeInfo from;
    CaseMatrix fromSelection;
    fromSelection.Clear();
    from.selection = &fromSelection;
    if (engine.GetRecode(source_, from, s, false) != 1 || from.Kind() != kind) return true;
    RecodeInfo to = from;
    CaseMatrix selection;
    selection.Clear();
    to.selection = &selection;
    to.targetVar = t;
    to.dependents.clear();
    to.editMode = 0;
    to.saveRecode = 1;
    // A recode whose sources did not all come along leaves its variable a plain one.
    if (!RenumberRecodeLists(to, t)) return true;
    if (auto* sum = to.Payload<SumRecodeInfo>())
        RenumberSumItems(*sum, from.wizardVars, to.wizardVars);
    VarInfo di;
    VarRecord target;
    if (GetVarRecord(made, di, target, t) != 0) return true;
    to.target.record = target;
    RecodeExecutor runner;
    if (kind == kRecodeCustom) {
        auto& custom = std::get<CustomRecodeInfo>(to.payload);
        std::string marked = custom.statement, result = custom.statement;
        for (std::size_t j = 0; j < from.wizardVars.size() && j < to.wizardVars.size(); ++j)
            RecodeEngine::RenumberVariableInStatement(from.wizardVars[j], to.wizardVars[j], marked,
                                                      result);
        custom.statement = result;
        if (runner.ParseRecode(made, selection, to) != 0) return true;
        if (static_cast<std::size_t>(selection.listed) != to.wizardVars.size()) {
            to.wizardVars.clear();
            for (int k = 1; k <= selection.listed; ++k)
                to.wizardVars.push_back(
                    static_cast<std::int16_t>(selection.vars[static_cast<std::size_t>(k)].number));
        }
    } else {
        selection.listed = static_cast<std::int16_t>(to.wizardVars.size());
        for (std::size_t k = 0; k < to.wizardVars.size(); ++k)
            GetVarInfo(made, selection.vars[k + 1], to.wizardVars[k]);
    }
    target.recodeKind = kind;
    if (IsKind(target.kind, StorageKind::Float32) || IsKind(target.kind, StorageKind::Float64))
        target.rangeCheck = -1;
    if (!WriteDescriptor(made, target, t)) return false;
    if (engine.UpdateRecodeLinks(made, to, t) != 1) return false;
    const bool cases = made.header.NumCases() > 0;
    if (cases && !to.sources.empty()) {
        const auto* transform = to.Payload<TransformRecodeInfo>();
        if (transform && transform->type == kTransformZScore)
            ComputeTransformStats(made, to, to.sources.front());
        if (kind == kRecodeRank) RankRecode(made, to, to.sources.front());
    }
    if (engine.PutRecode(made, to, t, false) != 1) return false;
    if (cases) {
        if (RunRecode(made, to, target, selection, 1, made.header.NumCases()) != 1) return false;
        if (!WriteDescriptor(made, target, t)) return false;
    }
    return true;
}

int SubsetSheet::CopySubsetRecodes(DataSetFile& made, ProgressSink& progress) {
    if (source_.header.Version() < 4) return 1;
    const int n = static_cast<int>(oldToNew.size()) - 1;
    progress.StartPhase(std::max(n, 1), "Copying Recode Information");
    for (int s = 1; s <= n; ++s) {
        if (s % 20 == 1 && progress.Step(s)) return 0;
        const std::int32_t t = oldToNew[static_cast<std::size_t>(s)];
        if (t == 0) continue;
        if (!CopyOneRecode(made, s, t)) {
            if (!progress.Cancelled()) ReportFailure(subsetmsg::kCannotCreate, made.file);
            return 0;
        }
    }
    if (made.WriteHeader() != 0) {
        ReportFailure(subsetmsg::kCannotCreate, made.file);
        return 0;
    }
    return 1;
}

int SubsetSheet::MakeSubsetFile(DataSetFile& made, ProgressSink& progress) {
    made.Init();
    const DataSetHeader& src = source_.header;
    DataSetHeader& h = made.header;
    h.SetNumCases(0);
    h.SetCaseCapacity(20);
    h.SetNumVars(0);
    h.SetVarCapacity(static_cast<std::int16_t>(std::min(kept + 10, 32767)));
    const auto renumbered = [&](int v) {
        return v >= 1 && v < static_cast<int>(oldToNew.size()) ? oldToNew[static_cast<std::size_t>(v)]
                                                               : 0;
    };
    const std::int32_t caseName = renumbered(src.CaseNameVar());
    h.SetCaseNameVar(static_cast<std::int16_t>(caseName));
    h.SetWeightVar(static_cast<std::int16_t>(renumbered(src.WeightVar())));
    progress.Start(1000, "Create Subset File");
    progress.ShowText("Creating Empty File");
    if (made.CreateWorkFile() != 0) {
        ReportMessage(subsetmsg::kCannotCreate);
        return 0;
    }
    if (made.LayOutNewFile() != 0) {
        ReportFailure(subsetmsg::kEmptyLayout, made.file);
        return 0;
    }
    // The source's tasks stay allowed (Mapping only with a map of its own), its missing-data
    // names keep naming the same codes, and a time file stays one with its case names.
    made.header.SetAllowedTasks(src.AllowedTasks() & ~kMappingTaskBit);
    for (int m = 0; m < kMissingNameCount; ++m) made.header.SetMissingName(m, src.MissingName(m));
    if (caseName != 0) made.header.SetTimeFile(src.TimeFile());
    made.UnpackMissingNames();
    if (!WriteSubsetDefinitions(made, progress) || !CopySubsetCases(made, progress) ||
        (copyRecodes && !CopySubsetRecodes(made, progress)))
        return 0;
    if (made.WriteHeader() != 0) {
        ReportFailure(subsetmsg::kCannotCreate, made.file);
        return 0;
    }
    return 1;
}

bool SubsetSheet::SaveWithMap(CTabulorDoc& doc, DataSetFile& made,
                              const std::filesystem::path& map, SubsetSaveUi& ui) {
    std::filesystem::path path;
    for (;;) {
        path = ui.ChooseSubsetPath();
        if (path.empty()) {
            // Cancel ends without the map rather than asking for ever.
            Warn(subsetmsg::kMustSave);
            return false;
        }
        if (!path.has_extension()) path += ".tb4";
        if (const Refusal r = CheckReplaceable(path, LinkRule::Refuse); r != Refusal::None) {
            Warn(RefusedTargetText(path, r));
            continue;
        }
        // A data set another running program has open is that program's to save.
        if (doc.HeldElsewhere(path)) {
            Warn(docmsg::InUseNoReplaceText(PathText(path.filename())), docmsg::kInUseCaption);
            continue;
        }
        std::string name;
        std::filesystem::path mapPath;
        for (;;) {
            const std::optional<std::string> typed = ui.AskMapName(path);
            if (!typed) return false;
            name = *typed;
            if (const std::string refused = CheckMapName(name); !refused.empty()) {
                Warn(refused);
                continue;
            }
            mapPath = path.parent_path() / PathFromText("Map" + name + ".mtb");
            if (const Refusal r = CheckReplaceable(mapPath, LinkRule::Refuse);
                r != Refusal::None) {
                Warn(RefusedTargetText(mapPath, r));
                continue;
            }
            // Another subset's map may have this name.
            std::error_code ec;
            if (std::filesystem::exists(std::filesystem::symlink_status(mapPath, ec)) &&
                !CurrentReporter().AskYesNo(
                    Formatted(subsetmsg::kReplaceMap, PathShown(mapPath.filename()))))
                continue;
            break;
        }
        // Only the saved file names the map: a save given up leaves the subset without one.
        DataSetHeader withMap = made.header;
        withMap.SetMapAttached(1);
        withMap.SetMapName(("Map" + name + "        ").substr(0, 8));
        withMap.SetAllowedTasks(withMap.AllowedTasks() | kMappingTaskBit);
        // The data set and its map are replaced as one: both new or both as they were.
        std::vector<SetMember> set(2);
        set[0].target = path;
        set[0].write = [&made, &withMap](BinFile& out, FileError* why) {
            if (!CopyContents(made.file, out, -1, why)) return false;
            if (out.WriteAt(0, withMap.bytes.data(), withMap.bytes.size())) return true;
            if (why) *why = {out.LastError(), out.LastErrorText()};
            return false;
        };
        set[1].target = mapPath;
        set[1].mode = NewFileMode::Shared;
        set[1].write = [&map](BinFile& out, FileError* why) {
            BinFile in;
            if (!in.Open(map, BinFile::Mode::Read)) {
                if (why) *why = {in.LastError(), in.LastErrorText()};
                return false;
            }
            return CopyContents(in, out, -1, why);
        };
        std::size_t failed = 0;
        const SetResult result = ReplaceFilesTogether(set, &failed);
        if (result == SetResult::New) {
            for (const SetMember& m : set) SayPermissionsNotKept(m.target, m.outcome);
            break;
        }
        // Half-way: the new pair is what stands once the folder is swept, as opening it does.
        if (result == SetResult::Pending) {
            Warn(SetPendingText(set, set[failed].outcome.error, subsetmsg::kSavePendingLead,
                                subsetmsg::kSavePendingClose));
            break;
        }
        Warn(set[failed].outcome.refused != Refusal::None
                 ? RefusedTargetText(set[failed].target, set[failed].outcome.refused)
                 : std::string(failed == 1 ? subsetmsg::kMapSaveFailed : subsetmsg::kSaveFailed) +
                       CauseLine(set[failed].outcome.error));
    }
    DiscardNewDataSet(made);
    doc.SetModifiedFlag(false);
    // The summary waits for the wizard to close.
    summaryDue = doc.OpenDocumentFile(path, false);
    return summaryDue;
}

int SubsetSheet::CreateSubsetFile(CTabulorDoc& doc, ProgressSink& progress, SubsetSaveUi* ui) {
    std::filesystem::path map;
    // The map stays open, and so locked, until it is copied: another instance's start-up sweep
    // takes the private folder's unlocked files.
    TempFile mapFile;
    const auto dropMap = [&] {
        std::error_code ec;
        mapFile.file.Close();
        if (!map.empty()) std::filesystem::remove(map, ec);
    };
    if (createMap && passing > 0 && !sourceMap.empty() && ui) {
        mapFile = MakeTempFile("tb4");
        map = mapFile.path;
        if (map.empty() || !WriteSubsetMap(mapFile.file, source_.header.NumCases(), pass,
                                           sourceMap, rescaleMap)) {
            dropMap();
            Warn(subsetmsg::kMapCreateFailed, subsetmsg::kMapCreateCaption);
            return 0;
        }
    }
    DataSetFile made;
    const int done = MakeSubsetFile(made, progress);
    progress.Finish();
    if (!done) {
        DiscardNewDataSet(made);
        dropMap();
        return 0;
    }
    if (!map.empty()) {
        const bool saved = SaveWithMap(doc, made, map, *ui);
        dropMap();
        if (saved) return 1;
        if (!made.open && made.workFileName.empty()) return 0;
    }
    AdoptNewDataSet(doc, std::move(made));
    return 1;
}

}  // namespace tb
