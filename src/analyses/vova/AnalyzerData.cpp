#include "analyses/vova/AnalyzerData.h"

#include <algorithm>

#include "datastore/CategoryLabels.h"
#include "datastore/NameCache.h"
#include "datastore/VarTexts.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tb {

namespace {

constexpr char kTooManyEntries[] = "Analyzer: too many independent variables";

// The descriptor words the Vova-Zozorazo keeps are read as 16-bit values.
std::int16_t Low16(std::int32_t v) {
    return static_cast<std::int16_t>(v & 0xFFFF);
}
std::int16_t Word52(const VarRecord& r, int at) {
    return static_cast<std::int16_t>(r.bytes52[at] | (r.bytes52[at + 1] << 8));
}

// Most categories an entry of this form can describe: its category texts for the forms that
// name groups, the crossing marks for the others.
int MostEntryCategories(int form) {
    return form >= kFormTwoGroups && form <= kFormOrdered ? kMaxEntryTexts : kMaxMarkedColumns;
}

bool StartsWithThose(const std::string& s) {
    return s.size() >= 5 && EqualsIgnoreCase(std::string_view(s).substr(0, 5), "those");
}

// Reads listed variable n into entry e. 1 when it can be described, 0 when it is left out
// (after a message), -1 when it does not exist.
int ReadEntry(DataSetFile& f, std::int32_t n, AnalyzerEntry& e) {
    VarInfo info;
    VarRecord rec;
    if (n < 1 || n > f.header.NumVars() || GetVarRecord(f, info, rec, n) != 0) return -1;
    std::string name;
    GetVarName(f, n, name);
    e.varNumber = static_cast<std::int16_t>(n);
    e.form = Low16(rec.hasShortPhrases);
    e.name = AsciiLower(name.substr(0, std::min<std::size_t>(name.size(), kNameLength)));
    const int most = MostEntryCategories(e.form);
    if (!info.IsNumeric() || info.numCategories < 1 || info.numCategories > most) {
        ReportMessage(
            CFormat("The demographic variable %s has more than %d categories, so "
                    "Vova-Zozorazo leaves it out.",
                    name.c_str(), most));
        return 0;
    }
    std::vector<std::string> shortPhrases;
    GetVarShortPhrases(f, n, shortPhrases);
    const int texts = std::min(info.numCategories, kMaxEntryTexts);
    for (int k = 0; k < texts; ++k)
        if (static_cast<std::size_t>(k) < shortPhrases.size())
            e.texts[static_cast<std::size_t>(k)] = shortPhrases[static_cast<std::size_t>(k)];
    // The ordered form's sentences say "those" themselves.
    if (e.form == kFormOrdered)
        for (auto& t : e.texts)
            if (StartsWithThose(t)) t.erase(0, std::min<std::size_t>(6, t.size()));
    return 1;
}

}  // namespace

VarLabels ReadTableLabels(DataSetFile& f, const VarInfo& info) {
    VarLabels out;
    GetVarName(f, info.number, out.name);
    std::vector<std::string> slots;
    if (GetCategoryLabelsOrLong(f, info, slots, kMaxTableCategories, false) >= 0)
        for (int k = 1; k <= std::min(info.numCategories, kMaxTableCategories); ++k)
            out.labels.push_back(static_cast<std::size_t>(k) < slots.size() ? slots[k] : "");
    return out;
}

namespace {

void SetVerbWords(AnalyzerData& d) {
    switch (d.verbForm) {
        case 1:
            d.verbA = "have ", d.verbB = "had ", d.verbC = "have ";
            break;
        case 2:
            d.verbA = "be ", d.verbB = "are ", d.verbC = "are ";
            break;
        case 3:
            d.verbA = "", d.verbB = "would ", d.verbC = "would ";
            break;
        default:
            d.verbA = d.verbB = d.verbC = "";
            break;
    }
}

}  // namespace

const std::string& AnalyzerEntry::Text(int k) const {
    static const std::string kNone;
    return k >= 1 && k <= kMaxEntryTexts ? texts[static_cast<std::size_t>(k - 1)] : kNone;
}

std::unique_ptr<AnalyzerData> CreateAnalyzerData(DataSetFile& f, const CaseMatrix& taskSetup) {
    auto d = std::make_unique<AnalyzerData>(f);
    d->taskSetup = &taskSetup;
    d->savedMissingNames = f.missingNamesPresent;
    d->table.source = &d->source;
    d->table.setup = &d->setup;
    return d;
}

void FreeAnalyzerData(std::unique_ptr<AnalyzerData>& data) {
    data.reset();
}

int LoadAnalyzerEntries(AnalyzerData& d) {
    for (auto& e : d.entries) e = AnalyzerEntry{};
    d.entryCount = 0;
    DataSetFile& f = *d.file;
    if (f.header.Version() < 4) return -1;
    int count = Low16(f.header.VzCount());
    if (count < 1) return -1;
    if (count > kMaxAnalyzerEntries) {
        ReportMessage(kTooManyEntries);
        count = kMaxAnalyzerEntries;
    }
    d.entries[0].name = kUnivariateEntryName;
    d.entries[0].form = kFormOverall;
    int kept = 1;
    for (int k = 1; k < count; ++k) {
        AnalyzerEntry& e = d.entries[static_cast<std::size_t>(kept)];
        const int got = ReadEntry(f, f.header.VzVar(k), e);
        if (got < 0) return -1;
        if (got == 0)
            e = AnalyzerEntry{};
        else
            ++kept;
    }
    d.entryCount = static_cast<std::int16_t>(kept);
    return 0;
}

std::string CheckAnalyzerDependent(const VarInfo& info) {
    if (!info.IsNumeric()) return "Vova-Zozorazo describes numeric variables only.";
    if (info.numCategories < 1 || info.numCategories > kMaxDependentCategories)
        return CFormat("Vova-Zozorazo describes variables of at most %d categories.",
                       kMaxDependentCategories);
    return {};
}

int PrepareAnalyzerDependent(AnalyzerData& d) {
    for (auto& e : d.entries) {
        e.done = e.ambiguous = 0;
        e.result = kResultNone;
        e.firstLine = e.lineCount = 0;
    }
    d.lines.clear();
    d.dependent = d.taskSetup->vars[1];
    const std::string problem = CheckAnalyzerDependent(d.dependent);
    if (!problem.empty()) {
        ReportMessage(problem);
        return -1;
    }
    VarInfo info;
    VarRecord rec;
    if (GetVarRecord(*d.file, info, rec, d.dependent.number) != 0) return -1;
    d.setup.CopySelectionFrom(*d.taskSetup);
    d.setup.listed = 2;
    d.setup.conditions = 0;
    d.setup.omitEmpty = 1;
    d.setup.vars[1] = d.dependent;
    d.table.rowsCombined = d.table.colsCombined = 0;
    d.table.rowCount = static_cast<std::int16_t>(d.dependent.numCategories + 1);

    d.dependentLabels = ReadTableLabels(*d.file, d.dependent);
    d.style = Low16(rec.hasPhrases);
    d.rowStep = std::max<std::int16_t>(1, Word52(rec, 0));  // a step of 0 would never end
    d.verbForm = Word52(rec, 4);
    if (d.style == kStyleSingle) d.rowStep = d.table.rowCount;
    for (auto& p : d.phrases) p.clear();
    std::vector<std::string> phrases;
    GetVarPhrases(*d.file, d.dependent.number, phrases);
    int slot = 1;
    for (const auto& p : phrases) {
        if (slot > kMaxPhraseSlot) break;
        d.phrases[static_cast<std::size_t>(slot)] = p;
        slot += d.rowStep;
    }
    SetVerbWords(d);
    return 0;
}

}  // namespace tb
