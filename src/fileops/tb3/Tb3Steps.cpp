#include "fileops/tb3/Tb3Steps.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "datastore/AnalyzerSettings.h"
#include "datastore/CaseLoc.h"
#include "datastore/CaseMatrix.h"
#include "datastore/CasePool.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/RecodeHeader.h"
#include "datastore/StoreIo.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "fileops/tb3/Tb3Recodes.h"
#include "platform/Reporter.h"
#include "recode/RecodeCustom.h"
#include "recode/RecodeEngine.h"

namespace tb {

namespace {

constexpr long kProgressSteps = 1000;

bool PutOldRecode(DataSetFile& src, DataSetFile& dst, RecodeEngine& engine, std::int32_t v) {
    VarInfo info, target;
    VarRecord record;
    std::array<std::string, 4> texts;
    std::array<std::int16_t, 6> lengths{};
    if (GetVarInfo(src, info, v) != 0 || ReadVarTextsV3(src, info, texts, lengths) != 0 ||
        lengths[4] <= 0 || GetVarRecord(dst, target, record, v) != 0)
        return false;
    RecodeInfo r;
    if (!DecodeOldRecode(texts, record.kind, r)) return false;
    r.targetVar = v;
    r.saveRecode = 1;
    r.editMode = 1;
    r.target.record = record;
    if (r.Kind() == kRecodeCustom) {
        CaseMatrix selection;
        if (CompileCustomRecode(dst, r, selection, false, SystemRecodeClock()) != 0) return false;
    }
    return engine.PutRecode(dst, r, v, false) == 1;
}

void LinkRecode(DataSetFile& dst, RecodeEngine& engine, std::int32_t v) {
    RecodeHeader head;
    if (GetRecodeHeader(dst, v, head) != 1 || head.Kind() == kRecodeNone) return;
    RecodeInfo r;
    if (engine.GetRecode(dst, r, v, true) != 1) return;
    for (std::int16_t s : r.sources)
        if (s >= 1 && s <= dst.header.NumVars() && s != v) engine.AddDependent(dst, s, v);
    VarInfo info;
    VarRecord record;
    if (GetVarRecord(dst, info, record, v) != 0) return;
    record.recodeKind = head.Kind();
    std::array<std::uint8_t, VarRecord::kBytes> raw{};
    record.Encode(raw.data());
    PutFixedRecord(dst, kDescriptorArea, raw, v);
}

}  // namespace

bool ConvertOldRecodes(DataSetFile& src, DataSetFile& dst) {
    RecodeEngine engine;
    const std::int32_t n = dst.header.NumVars();
    for (std::int32_t v = 1; v <= n; ++v) PutOldRecode(src, dst, engine, v);
    for (std::int32_t v = 1; v <= n; ++v) LinkRecode(dst, engine, v);
    return dst.WriteHeader() == 0;
}

std::string OldLayoutProblem(DataSetFile& src) {
    using I64 = std::int64_t;
    const DataSetHeader& h = src.header;
    const I64 size = src.file.Size();
    const auto N = [](I64 v) { return std::to_string(v); };
    const I64 n = h.NumVars(), cases = h.NumCases(), slots = h.CaseCapacity();
    if (size < kV3HeaderSize) return "the file is shorter than its header";
    if (n < 0 || n > h.VarCapacity())
        return N(n) + " variables with room for " + N(h.VarCapacity());
    if (cases < 0 || slots < 1 || cases > slots)
        return N(cases) + " cases with room for " + N(slots);
    const auto inside = [&](I64 position, I64 bytes) {
        return position >= kV3HeaderSize && position + bytes <= size + 1;  // 1-based
    };
    if (!inside(h.NamesStart(), 10 * n) || !inside(h.DescriptorsStart(), 4 * n) ||
        !inside(h.CaseLocBase() + 3, 4 * n))
        return "the tables of " + N(n) + " variables lie outside the file";
    if (h.LabelSetting() < 0 || h.V3LabelCount() < 0 ||
        (h.V3LabelCount() > 0 && !inside(h.LabelPoolStart(), I64(h.LabelSetting()) * h.V3LabelCount())))
        return N(h.V3LabelCount()) + " labels of " + N(h.LabelSetting()) +
               " bytes lie outside the file";
    // Every variable with values holds a block for all the case slots: the slots are bounded
    // by the file's size before anything the size of the slots is made.
    for (std::int32_t v = 1; v <= n; ++v) {
        VarInfo info;
        if (GetVarInfo(src, info, v) != 0) return "the descriptor of variable " + N(v) + " is unreadable";
        if (!IsValidKind(info.kind)) return "variable " + N(v) + " has storage kind " + N(info.kind);
        const I64 stride = ValueStride(info.Kind(), info.width);
        if (stride <= 0) continue;
        std::int32_t L = 0;
        const I64 entry = CaseLocEntryPos(h, v);
        if (entry < kV3HeaderSize || entry + 4 > size || !StoreReadI32(src, entry, L))
            return "the case-location table lies outside the file";
        if (L == kNoRecord) continue;
        const I64 bytes = info.Kind() == StorageKind::Code4 ? (slots + 1) / 2 : slots * stride;
        if (L - 1 < kV3HeaderSize || I64(L) + bytes > size - 1)
            return "the " + N(slots) + " case slots of variable " + N(v) +
                   " do not fit a file of " + N(size) + " bytes";
    }
    return {};
}

bool ConvertOldDataSet(Tb3Converter& c, DataSetFile& src, DataSetFile& dst) {
    if (std::string problem = OldLayoutProblem(src); !problem.empty()) {
        ReportMessage(std::string(kTb3DamagedStart) + problem + kTb3DamagedEnd);
        return false;
    }
    const std::int32_t n = src.header.NumVars();
    if (n < 1) {
        ReportMessage(kTb3NoVariablesMessage);
        return false;
    }
    if (src.header.SpecialFile() != 0 || src.header.SubsetFile() != 0)
        ReportMessage(kTb3SpecialFileMessage, {}, MsgIcon::Information);
    if (src.firstCached == 0) src.LoadNameCache();
    const std::int32_t capacity = std::max(src.header.VarCapacity(), n + kTb3ConvertedSpareVars);
    Tb3Converter::InitConvertedHeader(src.header, capacity, dst.header);
    if (!c.Start("Moving Data") || dst.LayOutNewFile() != 0) {
        c.Finish();
        if (!dst.damaged) return false;
        ReportMessage(kTb3NoDiskMessage);
        return false;
    }
    if (!c.Step(1.0) || !c.Start("Updating Variables")) return false;
    for (std::int32_t v = 1; v <= n; ++v) {
        const int done = ConvertVariable(src, dst, v);
        if (done != 0) {
            if (done < 0) ReportMessage(kTb3NoDiskMessage);
            c.Finish();
            return false;
        }
        if (v % 20 == 0 && !c.Step(static_cast<double>(v) / n)) return false;
    }
    dst.header.SetNumCases(src.header.NumCases());
    if (!c.Start("Adjusting Recodes and Missing Data")) return false;
    const bool written =
        dst.WriteHeader() == 0 && dst.LoadNameCache() == 0 && ConvertOldRecodes(src, dst);
    // The settings of the old companion file make Vova-Zozorazo a task of the data set.
    if (written && !src.sourcePath.empty() && ConvertAnalyzerFile(src.sourcePath, dst))
        dst.header.SetAllowedTasks(dst.header.AllowedTasks() | kAnalyzerTaskBit);
    c.Finish();
    if (!written || dst.WriteHeader() != 0) {
        ReportMessage(kTb3NoDiskMessage);
        return false;
    }
    return true;
}

bool Tb3Converter::Start(std::string_view phase) {
    if (!progress_) return true;
    progress_->Start(kProgressSteps, phase);
    return !progress_->Cancelled();
}

bool Tb3Converter::Step(double fraction) {
    if (!progress_) return true;
    if (progress_->Step(static_cast<long>(std::clamp(fraction, 0.0, 1.0) * kProgressSteps)) != 0) {
        progress_->Finish();
        return false;
    }
    return true;
}

void Tb3Converter::Finish() {
    if (progress_) progress_->Finish();
}

}  // namespace tb
