// The case-data pool (fixed area 0): one block per variable for its case values, taken from
// the pool end or from the free list of its storage kind, and the case-location table after
// the pool that names each variable's block.
//
// Entry v of the table (v = -1, 0, 1, ...) is the i32 at header 224 + 4v - 1; it holds the
// block's position L, or -9999. Entry -1 is the case-order table, entry 0 its inverse; entries
// 1 ... number of variables belong to the variables in order. A block of size S taken from the
// pool end gets L = fill mark + 1 and the fill mark advances by S + 2, so each block owns the
// bytes L - 1 ... L + S. A freed block of kind 0, 1, 2 or 3/9 is pushed on its kind's free
// list: the old head is written as an i32 at L - 1 and the list head (header 256 + 4 x list)
// becomes L. Blocks of kinds 4 to 8 are not reused.
//
// In fixed-layout mode (header 2016 non-zero) the blocks of kinds 0, 1, 2, 5 and 9 are made
// 32-bit real blocks and go to the kind-3 list when freed; 64-bit reals and texts keep their
// own kind, since their values would not fit.
//
// All return 1 on success and 0 on failure (a growth or write failed, the pool does not
// describe the file, the case capacity is below 3, or v is out of range). They change the
// header image and leave writing the header to the caller; growths write it themselves.
#pragma once

#include <cstdint>

#include "datastore/DataSetFile.h"

namespace tb {

// Where a new block's case-location entry goes.
enum class BlockPlacement {
    Insert,   // a variable inserted at v: entries v ... number of variables move up one place
    Replace,  // a variable whose block was freed (or never made): entry v is overwritten
};

// Allocates a block for variable v of the given kind (width for the text kinds): grows the
// case-location table by 20 entries when the count of blocks + 1 reaches its capacity, grows
// the pool when neither the kind's free list nor the room left can serve, then assigns it.
int AllocCaseBlock(DataSetFile& f, std::int32_t v, StorageKind kind, std::int32_t width,
                   BlockPlacement placement);

// Takes a block from the head of the kind's free list, or else from the pool end when the room
// left holds it, writes its position into entry v and fills all C slots with the kind's
// missing value (kinds 0 and 1: zero bytes; 3: f32 missing; 4: f64 missing; 9: header 20;
// 6 to 8: spaces; 2 and 5: nothing), in the variable's own kind also where fixed-layout mode
// folds the block into kind 3. v = -1 and 0 take the case-order tables (Replace only).
int AssignCaseBlock(DataSetFile& f, std::int32_t v, StorageKind kind, std::int32_t width,
                    BlockPlacement placement);

// Returns variable v's block, allocated for `kind`, to that kind's free list (kinds 4 to 8:
// abandoned). With remove = 1 the entry leaves the table: entries v + 1 ... number of
// variables move down one place and the count of blocks drops by one. With remove = 0 the
// entry is closed (-9999) until a new block is assigned with BlockPlacement::Replace, so the
// freed block can never be reached through it.
int FreeCaseBlock(DataSetFile& f, std::int32_t v, StorageKind kind, int remove);

// Grows the pool by `bytes`: the case-location table and everything behind it move towards
// the end of the file and header 224 follows; the spare slot before entry -1 joins the pool.
int GrowCasePool(DataSetFile& f, std::int32_t bytes);

// Entry v of the case-location table (-1 <= v <= number of variables, or up to the table's
// capacity): 1 with the value in L, 0 when v is out of range or the read failed.
int ReadCaseLocEntry(DataSetFile& f, std::int32_t v, std::int32_t& L);

// The kind whose block a variable of `kind` gets in this file (fixed-layout mode folds the
// small kinds into kind 3), and the free list of a kind (0 ... 3, or -1 for none).
StorageKind PoolKind(const DataSetHeader& h, StorageKind kind);
int FreeListOf(StorageKind kind);

// Offset of case-location entry v.
inline std::int64_t CaseLocEntryPos(const DataSetHeader& h, std::int64_t v) {
    return static_cast<std::int64_t>(h.CaseLocBase()) + 4 * v - 1;
}

}  // namespace tb
