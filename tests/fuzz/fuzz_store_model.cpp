// The store's writers driven by the input bytes and checked against an in-memory model: the
// variable writer (append beyond the variable capacity, replace, update), label writes, case
// values and texts, rebuilds with more case slots, cases added and deleted (free slots), the
// case-order tables moved to new pool blocks, and appends that meet a failing write. After
// every step the file must pass CheckInvariants and agree with the model; any difference
// aborts. The input is a list of steps, one byte choosing the step and the next ones its
// arguments; a missing byte reads as 0.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "datastore/CaseOrder.h"
#include "datastore/CasePool.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/CategoryLabels.h"
#include "datastore/FileRebuild.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/StoreIo.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "platform/Text.h"

namespace {

using namespace tb;

constexpr int kMaxSteps = 48;
constexpr int kMaxVars = 40;  // ten times the variable capacity of the file
constexpr int kMaxCases = 400;

void Fail(const std::string& what) {
    std::fprintf(stderr, "store model: %s\n", what.c_str());
    std::abort();
}
void Expect(bool ok, const std::string& what) {
    if (!ok) Fail(what);
}

struct Input {
    const std::uint8_t* p;
    std::size_t n, at = 0;
    int Byte() { return at < n ? p[at++] : 0; }
    int Below(int k) { return k > 0 ? Byte() % k : 0; }
    bool Done() const { return at >= n; }
};

constexpr StorageKind kKinds[] = {
    StorageKind::Code4,    StorageKind::Code8,     StorageKind::Float32,
    StorageKind::Float64,  StorageKind::NoValues,  StorageKind::MultiResponse,
    StorageKind::DateText, StorageKind::FixedText, StorageKind::OpenText};

std::string Number(double v) {
    return "#" + std::to_string(std::bit_cast<std::uint64_t>(v));
}

struct ModelVar {
    std::string name, description;
    VarRecord record;
    std::vector<std::string> cells;  // slot p at p - 1: numbers by their bits, texts as read
    std::vector<std::string> shortLabels, longLabels;
};

std::string EmptyCell(const VarRecord& r) {
    const auto kind = static_cast<StorageKind>(r.kind);
    if (r.kind <= 4) return Number(kMissingD);
    return IsTextKind(kind) ? std::string(static_cast<std::size_t>(r.width), ' ') : "";
}

struct Model {
    std::vector<ModelVar> vars;
    std::int32_t C = 0, N = 0, F = 0;
    std::vector<float> order, inverse;
};

// A definition and labels from the input, as a caller of the writer would make them.
VarSpec MakeSpec(Input& in, int serial) {
    VarSpec s;
    const StorageKind kind = kKinds[in.Below(9)];
    s.name = "V" + std::to_string(serial) + (in.Below(4) == 0 ? "_long_name" : "");
    s.description = in.Below(3) == 0 ? "" : "About " + std::to_string(serial);
    s.record.kind = static_cast<int>(kind);
    s.record.width = IsTextKind(kind) ? 1 + in.Below(12) : in.Below(4);
    s.record.rangeCheck = -1;
    if (kind == StorageKind::Code4 || kind == StorageKind::Code8) {
        s.record.minimum = 1;
        s.record.maximum = kind == StorageKind::Code4 ? 9 : 200;
    }
    for (int k = in.Below(4); k > 0; --k)
        s.AddLabel(static_cast<float>(1 + in.Below(12)), in.Below(3) ? "L" + std::to_string(k) : "",
                   in.Below(2) ? "Long label " + std::to_string(k) : "");
    return s;
}

std::vector<std::string> KeptShort(const VarSpec& s) {
    std::vector<std::string> out;
    for (std::size_t k = 0; k < s.values.size(); ++k)
        if (!s.shortLabels[k].empty() && s.values[k] >= s.record.minimum &&
            s.values[k] <= s.record.maximum)
            out.push_back(s.shortLabels[k]);
    return out;
}

std::vector<std::string> KeptLong(const VarSpec& s) {
    std::vector<std::string> out;
    for (const std::string& t : s.longLabels)
        if (!t.empty()) out.push_back(t);
    return out;
}

ModelVar FromSpec(const VarSpec& s, std::int32_t C) {
    ModelVar v;
    v.name = std::string(TrimRight(s.name.substr(0, kNameLength)));
    v.description = s.description;
    v.record = s.record;
    v.cells.assign(static_cast<std::size_t>(C), EmptyCell(s.record));
    v.shortLabels = KeptShort(s);
    v.longLabels = KeptLong(s);
    return v;
}

class Run {
public:
    Run(DataSetFile& f, Input& in) : f_(f), in_(in) {}

    bool Start() {
        f_.Init();
        f_.header.SetCaseCapacity(3 + in_.Below(60));
        f_.header.SetVarCapacity(4);
        if (f_.CreateWorkFile() != 0 || f_.LayOutNewFile() != 0) return false;
        m_.C = f_.header.CaseCapacity();
        for (std::int32_t p = 1; p <= m_.C; ++p) {
            m_.order.push_back(static_cast<float>(p));
            m_.inverse.push_back(static_cast<float>(p));
        }
        for (int k = in_.Below(m_.C + 1); k > 0; --k) AddCase();
        return true;
    }

    // One step; false ends the run (the file was damaged by an injected failure).
    bool Step(int step) {
        switch (in_.Below(11)) {
            case 0:
            case 1:
                Append();
                break;
            case 2:
                Replace();
                break;
            case 3:
                Update();
                break;
            case 4:
                Labels();
                break;
            case 5:
            case 6:
                Value();
                break;
            case 7:
                Resize();
                break;
            case 8:
                in_.Below(2) ? AddCase() : DeleteCase();
                break;
            case 9:
                MoveTables();
                break;
            case 10:
                return FailingAppend();
        }
        CheckStructure();
        if (step % 16 == 15) CheckAll();
        return true;
    }

    void CheckAll() {
        CheckStructure();
        for (std::size_t i = 0; i < m_.vars.size(); ++i) CheckVar(static_cast<int>(i) + 1);
    }

private:
    DataSetFile& f_;
    Input& in_;
    Model m_;
    int serial_ = 0;

    int PickVar() { return 1 + in_.Below(static_cast<int>(m_.vars.size())); }
    ModelVar& Var(int n) { return m_.vars[static_cast<std::size_t>(n) - 1]; }
    VarInfo Info(int n) {
        VarInfo info;
        Expect(GetVarInfo(f_, info, n) == 0, "descriptor of " + std::to_string(n));
        return info;
    }
    void WriteHeader() { Expect(f_.WriteHeader() == 0, "header write"); }

    void Append() {
        if (m_.vars.size() >= kMaxVars) return;
        VarSpec s = MakeSpec(in_, ++serial_);
        s.record.number = static_cast<int>(m_.vars.size()) + 1 + in_.Below(3);
        Expect(PutVariable(f_, s) == 1, "append");
        WriteHeader();
        Expect(s.record.number == static_cast<int>(m_.vars.size()) + 1, "appended number");
        m_.vars.push_back(FromSpec(s, m_.C));
        CheckVar(s.record.number);
        if (m_.vars.size() > 1) CheckVar(s.record.number - 1);
    }

    void Replace() {
        if (m_.vars.empty()) return;
        const int n = PickVar();
        VarSpec s = MakeSpec(in_, ++serial_);
        s.record.number = n;
        Expect(PutVariable(f_, s) == 1, "replace");
        WriteHeader();
        Var(n) = FromSpec(s, m_.C);
        CheckVar(n);
    }

    void Update() {
        if (m_.vars.empty()) return;
        const int n = PickVar();
        ModelVar& v = Var(n);
        VarSpec s = MakeSpec(in_, ++serial_);
        if (in_.Below(2)) {  // the same kind, maybe another width
            const auto kind = static_cast<StorageKind>(v.record.kind);
            s.record.kind = v.record.kind;
            s.record.minimum = v.record.minimum;
            s.record.maximum = v.record.maximum;
            s.record.width = IsTextKind(kind) ? 1 + in_.Below(12) : v.record.width;
        }
        s.record.number = n;
        const bool keepShort = in_.Below(2), keepLong = in_.Below(2);
        Expect(UpdateVariable(f_, s, v.record.kind, keepShort, keepLong) == 0, "update");
        WriteHeader();
        ModelVar next = FromSpec(s, m_.C);
        if (s.record.kind == v.record.kind) {
            next.cells = v.cells;
            if (IsTextKind(static_cast<StorageKind>(s.record.kind)))
                for (std::string& c : next.cells)
                    c = PadTo(std::string_view(c).substr(0, s.record.width), s.record.width);
        }
        if (keepShort) next.shortLabels = v.shortLabels;
        if (keepLong) next.longLabels = v.longLabels;
        v = next;
        CheckVar(n);
    }

    void Labels() {
        if (m_.vars.empty()) return;
        const int n = PickVar();
        ModelVar& v = Var(n);
        VarSpec s = MakeSpec(in_, 0);
        s.record = v.record;
        s.record.number = n;
        if (in_.Below(2)) {
            Expect(PutCategoryLabels(f_, s.record, true, s.values, s.shortLabels) == 1, "labels");
            v.shortLabels = KeptShort(s);
        } else {
            Expect(PutLongCategoryLabels(f_, s.record, true, s.values, s.longLabels) == 1,
                   "long labels");
            v.longLabels = KeptLong(s);
        }
        WriteHeader();
        CheckVar(n);
    }

    void Value() {
        if (m_.vars.empty()) return;
        const int n = PickVar();
        ModelVar& v = Var(n);
        const std::int32_t p = 1 + in_.Below(m_.C);
        const int seed = in_.Byte();
        const auto kind = static_cast<StorageKind>(v.record.kind);
        const VarInfo info = Info(n);
        std::string& cell = v.cells[static_cast<std::size_t>(p) - 1];
        if (kind == StorageKind::Code4 || kind == StorageKind::Code8) {
            const double code = 1 + seed % (kind == StorageKind::Code4 ? 9 : 200);
            Expect(PutCaseValue(f_, info, p, code) == 1, "code value");
            cell = Number(code);
        } else if (kind == StorageKind::Float32 || kind == StorageKind::Float64) {
            const double x = seed * 0.25 - 7;
            Expect(PutCaseValue(f_, info, p, x) == 1, "number");
            cell = Number(x);
        } else if (kind != StorageKind::NoValues) {
            const std::string text = seed % 5 == 0 ? "" : "text" + std::to_string(seed);
            Expect(PutCaseText(f_, info, p, text) == 1, "text");
            cell = IsTextKind(kind) ? PadTo(text.substr(0, v.record.width), v.record.width) : text;
        }
        WriteHeader();
        CheckVar(n);
    }

    void Resize() {
        if (m_.C >= kMaxCases) return;
        const std::int32_t extra = in_.Below(50);
        const std::int32_t C = static_cast<std::int32_t>(ResizedCapacity(m_.C, extra));
        Expect(ResizeDataFile(f_, extra, in_.Below(16), 1) == 1, "rebuild");
        if (m_.N == 0 && m_.F == 0) {
            m_.order.clear();
            m_.inverse.clear();
            m_.C = 0;
        }
        for (std::int32_t p = m_.C + 1; p <= C; ++p) {
            m_.order.push_back(static_cast<float>(p));
            m_.inverse.push_back(static_cast<float>(p));
        }
        for (ModelVar& v : m_.vars)
            v.cells.resize(static_cast<std::size_t>(C), EmptyCell(v.record));
        m_.C = C;
        CheckAll();
    }

    void WriteTables() {
        for (int which : {-1, 0}) {
            const std::vector<float>& t = which < 0 ? m_.order : m_.inverse;
            std::int32_t L = 0;
            Expect(ReadCaseLocEntry(f_, which, L) == 1, "table entry");
            std::vector<std::uint8_t> raw(4 * t.size());
            for (std::size_t k = 0; k < t.size(); ++k) le::PutF32(&raw[4 * k], t[k]);
            Expect(StoreWrite(f_, L, raw.data(), raw.size()), "table write");
        }
        f_.header.SetNumCases(m_.N);
        f_.header.SetFreeSlots(m_.F);
        WriteHeader();
    }

    // A new case takes the first unused position's slot; the free slots stay behind it.
    void AddCase() {
        if (m_.N + m_.F >= m_.C) return;
        const std::size_t next = static_cast<std::size_t>(m_.N), unused = next + m_.F;
        std::swap(m_.order[next], m_.order[unused]);
        m_.inverse[static_cast<std::size_t>(m_.order[next]) - 1] = static_cast<float>(m_.N + 1);
        ++m_.N;
        WriteTables();
    }

    // The last case is deleted: its slot becomes free.
    void DeleteCase() {
        if (m_.N == 0) return;
        m_.inverse[static_cast<std::size_t>(m_.order[m_.N - 1]) - 1] = kFreeSlot;
        --m_.N;
        ++m_.F;
        WriteTables();
    }

    // The tables move to new blocks of the pool, as the repair at open puts them.
    void MoveTables() {
        for (int which : {-1, 0})
            Expect(AllocCaseBlock(f_, which, StorageKind::Float32, 0, BlockPlacement::Replace) == 1,
                   "table block");
        WriteTables();
    }

    // An append that meets a failing write: 0, and unless the file is marked damaged, no trace.
    bool FailingAppend() {
        if (m_.vars.size() >= kMaxVars) return true;
        VarSpec s = MakeSpec(in_, ++serial_);
        s.record.number = static_cast<int>(m_.vars.size()) + 1;
        BinFile::InjectWriteFailureAfter(in_.Byte() * 2);
        const int r = PutVariable(f_, s);
        BinFile::InjectWriteFailureAfter(-1);
        if (f_.damaged) return false;
        if (r == 1) {
            WriteHeader();
            m_.vars.push_back(FromSpec(s, m_.C));
        }
        CheckAll();
        return true;
    }

    void CheckStructure() {
        const std::vector<std::string> v = CheckInvariants(f_);
        Expect(v.empty(), v.empty() ? "" : v.front());
        const DataSetHeader& h = f_.header;
        const auto count = static_cast<std::int32_t>(m_.vars.size());
        Expect(h.NumVars() == count, "number of variables");
        for (int id : {kCaseDataArea, kNamesArea, kDescriptorArea})
            Expect(h.Fixed(id).inUse == count, "entries of fixed area " + std::to_string(id));
        for (int id : {kLabelArea, kLongLabelPairArea, kDescriptionArea, kRecodeArea})
            Expect(h.Record(id).count == count, "entries of area " + std::to_string(id));
        Expect(h.CaseCapacity() == m_.C && h.NumCases() == m_.N && h.FreeSlots() == m_.F,
               "case counts");
        std::vector<float> t;
        Expect(ReadOrderEntries(f_, -1, 1, m_.C, t) && t == m_.order, "case order");
        Expect(ReadOrderEntries(f_, 0, 1, m_.C, t) && t == m_.inverse, "inverse case order");
    }

    void CheckVar(int n) {
        const ModelVar& v = Var(n);
        const VarInfo info = Info(n);
        const std::string at = " of variable " + std::to_string(n);
        Expect(info.kind == v.record.kind, "kind" + at);
        std::string text;
        Expect(GetVarName(f_, n, text) == 0 && text == v.name, "name" + at);
        Expect(GetVarDescriptionRaw(f_, n, text) == 0 && text == v.description, "description" + at);
        std::vector<std::string> labels;
        std::vector<float> values;
        GetCategoryLabelListV4(f_, info, labels, values);
        Expect(labels == v.shortLabels, "short labels" + at);
        GetLongCategoryLabels(f_, info, labels, values);
        Expect(labels == v.longLabels, "long labels" + at);
        for (std::int32_t p = 1; p <= m_.C; ++p) {
            std::string cell;
            if (info.IsNumeric()) {
                double x = 0;
                GetCaseValue(f_, info, p, x);
                cell = Number(x);
            } else {
                GetCaseText(f_, info, p, cell);
            }
            Expect(cell == v.cells[static_cast<std::size_t>(p) - 1],
                   "slot " + std::to_string(p) + at);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScopedReporter scope(fuzz::Silent());
    Input in{data, size};
    DataSetFile f;
    Run run(f, in);
    if (run.Start()) {
        for (int step = 0; step < kMaxSteps && !in.Done(); ++step)
            if (!run.Step(step)) break;
        if (!f.damaged) run.CheckAll();
    }
    // Working copies, the rebuilt ones included, are left to nobody.
    std::error_code ec;
    f.file.Close();
    if (!f.workFileName.empty()) std::filesystem::remove(f.workFileName, ec);
    return 0;
}
