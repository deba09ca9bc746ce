// Variable references inside custom statements. A statement names variables as V<n> or as a
// name in quotation marks (quotes enclose nothing else).
//
// RenumberVariableInStatement(old, new, marked, result): the caller starts with marked and result
// both equal to the statement and calls once per moved variable. Each V<old> (V or v, not followed
// by a further digit, not inside quotation marks) becomes V<new> in result and s<new> in
// marked, so that a later call does not match it again. An unclosed quotation mark ends the
// scan. Texts of different lengths are left alone.
#pragma once

#include <string>

#include "datastore/DataSetFile.h"

namespace tb {

// The statement with every quoted name that names a variable of f (exactly, letter case
// included) replaced by V<n>, so that the stored statement keeps reading the same variables
// after a rename. Unknown names and an unclosed quotation mark are left as typed.
std::string ResolveQuotedNames(const DataSetFile& f, const std::string& statement);

}  // namespace tb
