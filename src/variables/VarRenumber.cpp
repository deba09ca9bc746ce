#include "variables/VarRenumber.h"

#include <algorithm>

#include "datastore/CasePool.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/OpenText.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/VarInfo.h"
#include "datastore/NameCache.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "dialogs/VarNumberList.h"
#include "platform/Reporter.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeText.h"
#include "survey/SurveySettings.h"

namespace tb {

namespace {

// The new number of v, or 0 when v is the deleted variable.
std::int32_t Moved(std::int32_t v, std::int32_t at, int delta) {
    if (delta > 0) return v >= at ? v + 1 : v;
    if (v == at) return 0;
    return v > at ? v - 1 : v;
}

// A list renumbered; the deleted variable leaves it. True when anything changed.
bool MoveList(std::vector<std::int16_t>& list, std::int32_t at, int delta) {
    std::vector<std::int16_t> out;
    for (std::int16_t v : list)
        if (const std::int32_t m = Moved(v, at, delta); m != 0)
            out.push_back(static_cast<std::int16_t>(m));
    const bool changed = out != list;
    list = std::move(out);
    return changed;
}

void MoveHeaderNumbers(DataSetHeader& h, std::int32_t at, int delta) {
    if (h.CaseNameVar() > 0)
        h.SetCaseNameVar(static_cast<std::int16_t>(Moved(h.CaseNameVar(), at, delta)));
    if (h.WeightVar() > 0)
        h.SetWeightVar(static_cast<std::int16_t>(Moved(h.WeightVar(), at, delta)));
    const std::int32_t counter = h.I32(kAnalyzerListCount);
    if (counter > 1) {
        const int listed = std::min(counter - 1, kAnalyzerListMost);
        std::vector<std::int32_t> kept;
        for (int i = 0; i < listed; ++i)
            if (const std::int32_t m = Moved(h.I32(kAnalyzerListFirst + 4 * i), at, delta); m != 0)
                kept.push_back(m);
        for (int i = 0; i < listed; ++i)
            h.SetI32(kAnalyzerListFirst + 4 * i,
                     i < static_cast<int>(kept.size()) ? kept[static_cast<std::size_t>(i)] : 0);
        h.SetI32(kAnalyzerListCount, static_cast<std::int32_t>(kept.size()) + 1);
    }
    const std::string list = h.VarListText();
    if (!list.empty()) h.SetVarListText(RenumberVarListText(list, at, delta));
}

// One variable's stored record renumbered. 1, or 0 when it could not be rewritten.
int MoveRecord(DataSetFile& f, RecodeEngine& engine, std::int32_t v, std::int32_t at, int delta) {
    RecodeInfo r;
    if (engine.GetRecode(f, r, v, true) != 1) return 1;
    const std::vector<std::int16_t> oldSources = r.sources;
    bool changed = MoveList(r.sources, at, delta);
    changed = MoveList(r.dependents, at, delta) || changed;
    changed = MoveList(r.wizardVars, at, delta) || changed;
    if (!changed) return 1;
    const bool sourcesMoved = r.sources != oldSources;
    if (r.Kind() == kRecodeCustom && sourcesMoved) {
        RecodeInfo full;
        if (engine.GetRecode(f, full, v, false) != 1) return 0;
        CustomRecodeInfo* c = full.Payload<CustomRecodeInfo>();
        if (c == nullptr) return 0;
        // Quoted names first become the numbers they name now, so they move too.
        std::string result = ResolveQuotedNames(f, c->statement);
        std::string marked = result;
        std::vector<std::int16_t> order = oldSources;
        // Never turns one source into another still to be renumbered.
        if (delta > 0)
            std::sort(order.rbegin(), order.rend());
        else
            std::sort(order.begin(), order.end());
        for (std::int16_t s : order)
            if (const std::int32_t m = Moved(s, at, delta); m != 0 && m != s)
                RecodeEngine::RenumberVariableInStatement(s, m, marked, result);
        c->statement = result;
        full.sources = r.sources;
        full.dependents = r.dependents;
        full.wizardVars = r.wizardVars;
        return engine.PutRecode(f, full, v, false);
    }
    return engine.ReplaceRecodeLists(f, r, v);
}

}  // namespace

std::string RenumberVarListText(const std::string& text, std::int32_t at, int delta) {
    std::vector<int> out;
    for (int v : ExpandNumberList(text, 32767)) {
        if (v <= 0) continue;
        if (const std::int32_t m = Moved(v, at, delta); m != 0) out.push_back(m);
    }
    return FormatNumberRuns(out);
}

int RenumberVariables(DataSetFile& f, std::int32_t at, int delta, SurveySettings* survey) {
    MoveHeaderNumbers(f.header, at, delta);
    RecodeEngine engine;
    int ok = 1;
    const std::int32_t count = f.header.NumVars();
    for (std::int32_t v = 1; v <= count; ++v)
        if (!(delta < 0 && v == at) && MoveRecord(f, engine, v, at, delta) != 1) ok = 0;
    if (survey != nullptr) {
        if (delta > 0)
            survey->SurveySkipsInsertVariables(at, 1);
        else
            survey->SurveySkipsDeleteVariable(at);
        if (survey->HasWorkingFile() && survey->Write() != 1) ok = 0;
    }
    return ok;
}

int InsertVariableAt(DataSetFile& f, VarSpec& def, std::int32_t n, SurveySettings* survey) {
    const std::int32_t count = f.header.NumVars();
    if (n < 1 || n > count + 1 || f.header.FixedLayout() != 0) return 0;
    if (n == count + 1) return PutVariable(f, def);
    // The renumbering is undone by its own inverse when the insertion fails.
    if (RenumberVariables(f, n, 1, survey) != 1) {
        RenumberVariables(f, n + 1, -1, survey);
        if (f.WriteHeader() != 0) f.damaged = 1;
        return 0;
    }
    if (InsertVariable(f, def, n) != 1) {
        if (RenumberVariables(f, n, -1, survey) != 1) f.damaged = 1;
        if (f.WriteHeader() != 0) f.damaged = 1;
        return 0;
    }
    f.LoadNameCache();
    return f.WriteHeader() == 0 ? 1 : 0;
}

std::vector<std::int32_t> VariablesRecodedFrom(DataSetFile& f, std::int32_t b) {
    RecodeEngine engine;
    RecodeInfo r;
    std::vector<std::int32_t> out;
    if (engine.GetRecode(f, r, b, true) != 1) return out;
    for (std::int16_t u : r.dependents)
        if (u >= 1 && u <= f.header.NumVars() && u != b &&
            std::find(out.begin(), out.end(), u) == out.end())
            out.push_back(u);
    std::sort(out.begin(), out.end());
    return out;
}

std::string DeleteRefusal(const DataSetFile& f, std::int32_t b) {
    if (b == f.header.CaseNameVar()) return kDeleteCaseNameMessage;
    if (b == f.header.WeightVar()) return kDeleteWeightMessage;
    return {};
}

std::string DeleteQuestion(DataSetFile& f, std::int32_t b) {
    std::string name;
    GetVarName(f, b, name);
    name.resize(std::min(name.size(), name.find_last_not_of(' ') + 1));
    std::string q = "Delete variable " + std::to_string(b) + ", " + name +
                    ", with all its data, labels and texts?";
    const std::vector<std::int32_t> recoded = VariablesRecodedFrom(f, b);
    if (!recoded.empty()) {
        q += "  These recoded variables will become ordinary variables:";
        for (std::size_t i = 0; i < recoded.size(); ++i) {
            std::string other;
            GetVarName(f, recoded[i], other);
            other.resize(std::min(other.size(), other.find_last_not_of(' ') + 1));
            q += (i == 0 ? " " : ", ") + other;
        }
        q += ".";
    }
    q += "  This cannot be undone.";
    return q;
}

int DeleteVariableAt(DataSetFile& f, std::int32_t b, SurveySettings* survey) {
    const std::int32_t count = f.header.NumVars();
    if (b < 1 || b > count) return 0;
    if (const std::string why = DeleteRefusal(f, b); !why.empty()) {
        ReportMessage(why);
        return 0;
    }
    VarInfo info;
    VarRecord rec;
    if (GetVarRecord(f, info, rec, b) != 0) return 0;
    f.modified = 1;
    RecodeEngine engine;
    bool ok = true;
    for (std::int32_t u : VariablesRecodedFrom(f, b)) ok = engine.RemoveRecode(f, u) == 1 && ok;
    ok = RenumberVariables(f, b, -1, survey) == 1 && ok;
    const auto kind = static_cast<StorageKind>(rec.kind);
    if (kind == StorageKind::OpenText && f.header.Record(kOpenTextArea).Exists())
        for (std::int32_t p = 1; p <= f.header.CaseCapacity(); ++p)
            ok = PutOpenText(f, info, p, "") == 1 && ok;
    ok = DeleteVarTexts(f, b) == 1 && ok;
    for (int id : {kLabelArea, kLongLabelPairArea, kPhraseArea, kShortPhraseArea,
                   kDescriptionArea, kRecodeArea}) {
        const RecordArea a = f.header.Record(id);
        if (a.Exists() && a.count >= b) ok = DeleteAreaEntry(f, id, b) == 1 && ok;
    }
    ok = FreeCaseBlock(f, b, kind, 1) == 1 && ok;
    ok = DeleteFixedRecord(f, kNamesArea, b) == 1 && ok;
    ok = DeleteVarRecord(f, b) == 1 && ok;
    f.header.SetNumVars(static_cast<std::int16_t>(count - 1));
    f.LoadNameCache();
    if (f.WriteHeader() != 0) ok = false;
    if (!ok) f.damaged = 1;
    return ok ? 1 : 0;
}

}  // namespace tb
