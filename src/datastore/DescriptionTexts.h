// Short texts that describe a variable or an analysis setup in result views, the codebook and
// the summaries: the subset conditions, the file's missing-data category names, a variable's
// type and range, and how a derived variable was made. Numbers are written in the C locale.
#pragma once

#include <string>

#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb {

// Categories listed per condition by GetSubsetText before " ..." ends the list.
inline constexpr int kShortSubsetCategories = 10;
inline constexpr int kLongSubsetCategories = 101;

// The matrix's subset conditions 1 ... k (at most 12: the user's and a task's control
// conditions), one line each, lines separated by "\r\n" with none after the last; empty when
// there are none. A line is "Subset:  NAME" followed by "  Range:  LOW  to  HIGH" or by the
// kept ("  Categories:  ") or dropped ("  Categories Excluded:  ") categories, as the
// condition's sense says, separated by ",  ". With shortList at most 10 categories are listed,
// otherwise at most 101; a longer list ends in " ..." after the last one shown.
void GetSubsetText(DataSetFile& f, const CaseMatrix& m, std::string& out, bool shortList);

// The file's missing-data category names, the non-empty ones joined by ",  ", after the heading
// of the file-settings summary (settingsHeading) or of the conversion notice. Empty when the
// file names none.
void GetMissingNamesText(const DataSetFile& f, std::string& out, bool settingsHeading);

// One line on variable n's type and range, ending in "\r\n": info when given, otherwise the
// descriptor read from the file. Empty for the empty-variable marker and for a date variable
// of an unknown format. Returns 0, or -1 (out empty) when the descriptor cannot be read.
int GetVarRangeText(DataSetFile& f, std::string& out, int n, const VarInfo* info);

// "Created with NAME Recode\r\n" for the recode kind at offset 60 of the descriptor; empty for
// kinds 0 and below and for kind 20.
void GetRecodeOriginText(std::string& out, const VarRecord& record);

}  // namespace tb
