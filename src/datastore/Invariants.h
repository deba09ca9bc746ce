// A read-only check of a data set's working file against the rules of its layout, for tests,
// fuzz targets and diagnostics. Each violation names the rule and says what was found; an
// empty list means the file is sound.
//
// Rules: the header mirrors 216/220/228 equal the starts of fixed areas 1, 3 and 2; the area
// descriptors carry their ids; every fixed area's extent, element size and counts agree; every
// existing record area has its index before its data and its write position inside its data
// region; no two areas overlap and none reaches past header 1504; each record area's records
// (8 + length bytes each) end exactly at its write position and its live bytes add up; every
// index entry points at a live record and every live record has one entry; in areas 10..15 the
// record of entry n has key n; and in the case-data pool every block lies inside the used pool
// and overlaps no other, the free lists end without cycles, and the case-order tables agree.
#pragma once

#include <string>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

std::vector<std::string> CheckInvariants(DataSetFile& f);
// Every rule but the contents of the case-order tables, which opening a file repairs.
std::vector<std::string> CheckLayoutInvariants(DataSetFile& f);

}  // namespace tb
