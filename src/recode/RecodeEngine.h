// Every operation on stored recodes: reading and writing recode records, the links between a
// recode and its sources, the recomputation and removal of dependent recodes, and their
// descriptions. Callers build one on the stack for each use.
//
// A record that cannot be read (an entry outside the area, a key that is not the variable's,
// a count or length beyond its bound or the record) counts as no recode; the damage is
// reported once per operation.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "recode/RecodeInfo.h"

namespace tb {

class RecodeRunner;

// The case tables a recode wizard or the executor reads.
struct RecodeCaseTables {
    std::int32_t nameWidth = 0;      // characters of a case name
    std::vector<std::string> names;  // by physical position 0 ... case capacity (0 unused)
};

struct RecodeOutputBlock {
    std::vector<float> preview;         // the wizards' preview values
    std::vector<std::int32_t> order;    // entry c - 1: physical position of logical case c
    std::vector<std::int32_t> inverse;  // entry p - 1: logical case at position p, -9999 free
};

class RecodeEngine {
public:
    // --- Records ---------------------------------------------------------------------------
    // Reads v's record into r's header, lists and (unless listsOnly) payload, which takes the
    // stored kind's type. 1 when v has a record; 0 when it has none or it cannot be read (r's
    // header, lists and payload are then empty, kind 0).
    int GetRecode(DataSetFile& f, RecodeInfo& r, std::int32_t v, bool listsOnly);
    // v's header, and list 3 as the selection's listed variables (with their descriptors). 0
    // when v has no readable record or a listed variable cannot be read.
    int GetRecodeVarList(DataSetFile& f, RecodeHeader& header, CaseMatrix& selection,
                         std::int32_t v);
    // Stores r as v's record: a new entry at v with insert, else over v's entry. Quoted names
    // in a custom statement are stored as V-numbers. A record of nothing (no lists, no
    // payload) leaves v without one. Writes the header. 1; 0 when the payload does not fit
    // the kind or a list or payload exceeds its bound (nothing is written), or a write failed.
    int PutRecode(DataSetFile& f, const RecodeInfo& r, std::int32_t v, bool insert);
    // Rewrites v's record with r's header and lists, keeping the stored payload bytes as they
    // are (none when v has no record). 0 when r's kind is not the stored one, or on failure.
    int ReplaceRecodeLists(DataSetFile& f, const RecodeInfo& r, std::int32_t v);
    // Adds a missing record area at the end of the used file (30, or 12 / 13 with their text
    // area 21 / 22 as the second) and writes the header. 1, or 0 on failure.
    int AppendRecordAreas(DataSetFile& f, int areaId, int secondAreaId);
    // The smallest i whose first i flags hold n nonzero entries; the number of flags when
    // they hold fewer, 0 for n below 1.
    static int SourcePosition(int n, std::span<const std::int32_t> flags);

    // --- Links -----------------------------------------------------------------------------
    // List 1 := the distinct variables of r's selection (list 3 without one), ascending; new
    // sources list v as a dependent, dropped ones no longer do. A new recode (editMode 0) gets
    // no dependents; an edited one keeps its stored dependents.
    int UpdateRecodeLinks(DataSetFile& f, RecodeInfo& r, std::int32_t v);
    // Appends dependent to source's dependents list unless it holds it (a source without a
    // record gets one of kind 0). 0 when the list is full or a write failed.
    int AddDependent(DataSetFile& f, std::int32_t source, std::int32_t dependent);
    // Removes the first occurrence of dependent from source's dependents list.
    int RemoveDependent(DataSetFile& f, std::int32_t source, std::int32_t dependent);
    // RemoveDependent(s, v) for each source s of r; r's list 1 becomes empty.
    int DetachFromSources(DataSetFile& f, RecodeInfo& r, std::int32_t v);
    // Every variable that depends on v directly or through others, each once, ascending (an
    // order in which they can be recomputed). Numbers outside the file's variables are
    // passed over.
    int FindDependentRecodes(DataSetFile& f, std::int32_t v, std::vector<std::int32_t>& out);
    // False when a variable found as by FindDependentRecodes is a rank, z-score or time
    // recode (those need all cases); true otherwise.
    bool CanUpdatePerCase(DataSetFile& f, std::int32_t v);
    // Recomputes (or with remove, removes) every recode that depends on v, in ascending
    // order, through runner. A typology whose sources' ranges changed is removed instead; a
    // custom statement that no longer compiles keeps its values. Without a runner only
    // removals happen. 0 when nothing depends on v, else 1.
    int RefreshRecodes(DataSetFile& f, const CaseMatrix& selectionTemplate, bool remove,
                       std::int32_t v, RecodeRunner* runner);
    // Makes v an ordinary variable: detached from its sources, its record reduced to its
    // dependents (kind 0), its descriptor's recode kind 0. 1, 0 on failure.
    int RemoveRecode(DataSetFile& f, std::int32_t v);
    // The case-order tables and, with a case-name variable, the case names. 1, or 0 when a
    // table cannot be read.
    int LoadCaseTables(RecodeOutputBlock& out, DataSetFile& f, RecodeCaseTables& tables);
    // Rewrites references to variable oldVar as newVar in result (see RecodeText.h).
    static void RenumberVariableInStatement(std::int32_t oldVar, std::int32_t newVar,
                                            std::string& marked, std::string& result);

    // --- Descriptions ----------------------------------------------------------------------
    // The English description of v's recode into text ("Recode: ..."); text is left alone
    // when v has no recode of a described kind.
    void DescribeRecode(DataSetFile& f, std::int32_t v, std::string& text, bool shortForm);
};

// Appends a whole variable (descriptor, name, description, labels, all values missing, an
// entry of no recode) at the end of a file being built, writes the header and reloads the
// name cache. 1, or 0 on failure.
int AppendNewVariable(DataSetFile& f, VarSpec& variable);

}  // namespace tb
