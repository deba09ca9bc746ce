// Data sets for the case-block tests: variables with values per logical case in a chosen case
// order (free slots hold a value no case has), and case matrices that read them in blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CaseValueFixture.h"
#include "VarsFixture.h"
#include "datastore/CaseMatrix.h"

namespace tb::test {

inline constexpr float kFreeSlotPoison = 777.0f;  // what a free slot holds; no case has it

// Writes both case-order tables and header 0 and 388.
void WriteOrder(DataSetFile& f, const CaseOrderShape& s);

// A numeric descriptor with an open range (values outside minimum ... maximum are kept).
VarRecord NumericRecord(StorageKind kind, float minimum, float maximum, int decimals = 0);

class CaseBlockTest : public VarsTest {
public:  // the tables of cases call the helpers
    CaseOrderShape shape;

    // An empty data set of capacity shape.order.size() with the shape's case order.
    void Build(const CaseOrderShape& s, int varCapacity = 25);
    // Appends a variable; returns its number.
    int AddNumeric(const std::string& name, VarRecord rec);
    // Values of logical cases 1 ... N (x[j - 1] for case j); free slots get kFreeSlotPoison.
    void SetCases(int n, const std::vector<float>& x);

    // A setup listing `listed` (variable numbers) with a buffer of `bufferFloats` floats.
    CaseMatrix Setup(const std::vector<int>& listed, std::size_t bufferFloats = kCaseBufferFloats);
    void AddRange(CaseMatrix& m, int var, float low, float high);
    // A category condition keeping the categories of the given slots (value - minimum + 1);
    // `included`: the condition lists the included categories.
    void AddCategories(CaseMatrix& m, int var, const std::vector<int>& keptSlots, bool included);

    // Reads cases 1 ... N block by block (as many cases a block as the split allows); column i of
    // the result holds column i of every case, cases in order. Empty when a block fails.
    std::vector<std::vector<float>> LoadAll(CaseMatrix& m);
};

}  // namespace tb::test
