// The structural check a data set passes before it may be changed: what CheckInvariants
// checks of the case-data pool and the variable tables, cut to what an edit relies on so that
// it costs no more than sorting the block extents, whatever the file's size.
//
// A file passes when header 240 agrees with the case capacity; the fixed areas and existing
// record areas lie inside the used file without overlapping; the case-location entries and
// the descriptors can be read; every descriptor's number is its position and its kind is
// known, and every text, date or multiple-response width lies within the file's size and its
// low 16 bits (the ones values are read with); every case block (the two case-order tables, each variable's block, every block on
// the four free lists) lies inside the pool below the fill mark; no two of them overlap (so
// no free block is live and no two variables share bytes); every free list ends; the label
// pool's and every record area's counts lie within their room; and every short or long label
// a variable names is one of those in use.
//
// A file that fails may still be read, but writing into it could land in another variable's
// values; it must only be opened read-only.
#pragma once

#include <string>

#include "datastore/DataSetFile.h"

namespace tb {

// What is wrong with the structure of an open current-version data set, in a few words; empty
// when it is sound. Reads the descriptors, the case-location table, the free-list links and
// the label lists only, never a case value; safe on any bytes.
std::string StructureProblem(DataSetFile& f);

// StructureProblem, or else the first rule of CheckLayoutInvariants the file breaks: a file
// the full check finds damaged is not edited either (a damaged case order is left to the
// working copy's repair). Reads every table and record head of the
// file (no case value), so it costs more than StructureProblem.
std::string OpenProblem(DataSetFile& f);

}  // namespace tb
