/*
 * Works out which cases and columns a run shows. Subset conditions are tested slot by slot, giving
 * physical slots that ArrangeRunRows can take as its list. That method pairs a slot with a logical
 * case number for each row and writes the result to the entry state, so s.caseOrder (case number
 * to slot) and s.positionOrder (slot to case number) must be filled first. Columns are planned
 * separately from the variable records, and messages are collected in the plan, not displayed.
 */
#include "entry/EntryRun.h"

#include <algorithm>

#include "datastore/CaseConditions.h"
#include "datastore/CaseReaders.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "entry/EntryCells.h"
#include "entry/EntryLists.h"
#include "entry/EntryRecodes.h"
#include "platform/CNumber.h"
#include "recode/RecodeEngine.h"
#include "recode/StoredRecodeRun.h"

namespace tb {

// Reads the case order into a local EntryState, so no run state of the caller is touched. The
// result is empty both when that order cannot be read and when no case passes.
std::vector<std::int32_t> SubsetPositions(DataSetFile& f, const CaseMatrix& setup) {
    EntryState s;
    std::vector<std::int32_t> out;
    if (!ReadEntryOrder(f, s)) return out;
    const std::int32_t n = f.header.NumCases();
    for (std::int32_t p = 1; p <= static_cast<std::int32_t>(s.positionOrder.size()); ++p) {
        const std::int32_t logical = s.positionOrder[p - 1];
        // A slot whose case number lies outside 1 to n holds no live case and is passed over
        // before its values are read.
        if (logical < 1 || logical > n) continue;
        bool pass = true;
        for (int i = 1; i <= setup.conditions && pass; ++i) {
            const VarInfo& info = setup.vars[static_cast<std::size_t>(ConditionEntry(setup, i))];
            double x = kMissingD;
            GetCaseValue(f, info, p, x);
            pass = PassesCondition(setup, i, static_cast<float>(x));
        }
        if (pass) out.push_back(p);
    }
    return out;
}

// Builds local lists and changes s only after the sort variable has been read, so a false return
// leaves the run as it was. Repeated numbers in listed give repeated rows.
bool ArrangeRunRows(DataSetFile& f, EntryState& s, const std::vector<std::int32_t>& listed,
                    bool positions, std::int32_t sortVariable) {
    const std::int32_t n = f.header.NumCases();
    std::vector<std::int32_t> rows, cases;
    if (s.caseMode == 2) {
        for (std::int32_t k : listed) {
            // With caseOrder {3, 1, 2} and positionOrder {2, 3, 1}, position 3 and case number 1
            // both yield slot 3 with case 1.
            if (positions) {
                if (k < 1 || k > static_cast<std::int32_t>(s.positionOrder.size())) continue;
                const std::int32_t logical = s.positionOrder[k - 1];
                if (logical < 1 || logical > n) continue;
                rows.push_back(k);
                cases.push_back(logical);
            } else if (k >= 1 && k <= n) {
                rows.push_back(s.caseOrder[k - 1]);
                cases.push_back(k);
            }
        }
    } else {
        for (std::int32_t k = 1; k <= n; ++k) {
            rows.push_back(s.caseOrder[k - 1]);
            cases.push_back(k);
        }
    }
    if (sortVariable > 0) {
        VarInfo info;
        if (GetVarInfo(f, info, sortVariable) != 0) return false;
        std::vector<std::int32_t> order;
        if (info.kind >= 7) {
            std::vector<std::string> texts(rows.size());
            for (std::size_t k = 0; k < rows.size(); ++k) GetCaseText(f, info, rows[k], texts[k]);
            order = OrderByTexts(texts);
        } else {
            std::vector<double> values(rows.size(), kMissingD);
            for (std::size_t k = 0; k < rows.size(); ++k) GetCaseValue(f, info, rows[k], values[k]);
            order = OrderByNumbers(values);
        }
        // order holds 0-based indexes into rows. Slots and case numbers go through the same
        // permutation, otherwise a row would pair one case's number with another case's values.
        std::vector<std::int32_t> r2, c2;
        for (std::int32_t k : order) {
            r2.push_back(rows[static_cast<std::size_t>(k)]);
            c2.push_back(cases[static_cast<std::size_t>(k)]);
        }
        rows.swap(r2);
        cases.swap(c2);
        // Sorted rows no longer follow file order, so the run becomes a listed one and the branch
        // below keeps the sorted lists instead of caseOrder.
        s.caseMode = 2;
    }
    if (s.caseMode == 2) {
        s.rowOrder = rows;
        s.listed = cases;
        s.rows = static_cast<std::int32_t>(rows.size());
    } else {
        s.rowOrder = s.caseOrder;
        s.listed.clear();
        s.rows = n;
    }
    return true;
}

// Each variable is either left out or added to variables, readOnly and rescan together, which
// keeps those three parallel. The first test that applies decides. On false the plan is only
// partly filled.
bool PlanEntryColumns(DataSetFile& f, const std::vector<std::int32_t>& variables, bool rekey,
                      bool listing, ColumnPlan& plan) {
    plan = ColumnPlan{};
    RecodeEngine engine;
    bool saidRecoded = false;
    std::vector<std::string> sources, recodes;
    auto nameOf = [&f](std::int32_t v) {
        std::string name;
        if (GetVarName(f, v, name) != 0 || name.empty()) name = CFormat("VAR%d", v);
        return name;
    };
    // Said once, before the layout goes on or stops.
    auto sayLeftOut = [&] {
        const std::string text = LeftOutMessage(sources, recodes);
        if (!text.empty()) plan.messages.push_back(text);
    };
    for (std::int32_t v : variables) {
        VarInfo info;
        VarRecord rec;
        const bool known = GetVarRecord(f, info, rec, v) == 0;
        const bool recoded = known && rec.recodeKind > 0;
        if (!listing) {
            if (rekey && v == f.header.CaseNameVar()) {
                plan.messages.push_back(kCaseNameRekeyMessage);
                continue;
            }
            if (rekey && v == f.header.WeightVar()) {
                plan.messages.push_back(kWeightRekeyMessage);
                continue;
            }
            if (rekey && recoded) {
                if (!saidRecoded) plan.messages.push_back(kRecodedRekeyMessage);
                saidRecoded = true;
                continue;
            }
            if (!rekey && known && !engine.CanUpdatePerCase(f, v)) {
                sources.push_back(nameOf(v));
                continue;
            }
            if (!rekey && recoded && RecodeNeedsAllCases(rec.recodeKind)) {
                recodes.push_back(nameOf(v));
                // The name is added before this limit test, so the message also counts the recode
                // that did not fit: the 101st gives 20 names and "and 81 more".
                if (plan.deferred.size() >= kMaxDeferred) {
                    sayLeftOut();
                    plan.messages.push_back(kTooManyDeferredMessage);
                    return false;
                }
                plan.deferred.push_back(v);
                continue;
            }
        }
        // A failed record lookup makes the column read-only before rec.kind is consulted.
        bool readOnly = listing || !known || recoded || v == f.header.CaseNameVar() ||
                        rec.kind == 2 || rec.kind == 5;
        if (!listing && known && info.kind <= 3 && NumericEditWidth(info) == -1) {
            plan.messages.push_back(CFormat(kSevenDigitsFormat, v));
            readOnly = true;
        }
        plan.variables.push_back(v);
        plan.readOnly.push_back(readOnly ? 1 : 0);
        plan.rescan.push_back(recoded ? 1 : 0);
    }
    sayLeftOut();
    return true;
}

std::string LeftOutMessage(const std::vector<std::string>& sources,
                           const std::vector<std::string>& recodes) {
    if (sources.empty() && recodes.empty()) return {};
    auto group = [](const std::vector<std::string>& names, const char* reason) {
        std::string line;
        const std::size_t shown = std::min(names.size(), kLeftOutNamesShown);
        for (std::size_t i = 0; i < shown; ++i) line += (i ? ", " : "") + names[i];
        // 23 names show the first 20, then "and 3 more".
        if (names.size() > shown) line += CFormat(" and %d more", int(names.size() - shown));
        return "\n" + line + " - " + reason;
    };
    std::string text = kLeftOutHeading;
    if (!sources.empty()) text += group(sources, kLeftOutSourcesReason);
    if (!recodes.empty()) text += group(recodes, kLeftOutRecodesReason);
    return text;
}

bool EntryColumnEditable(DataSetFile& f, std::int32_t v) {
    VarInfo info;
    VarRecord rec;
    if (GetVarRecord(f, info, rec, v) != 0) return false;
    return v != f.header.CaseNameVar() && rec.recodeKind <= 0 && rec.kind != 2 && rec.kind != 5;
}

}  // namespace tb
