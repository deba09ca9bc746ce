// Recode records in a small data set of coded variables, and a little-endian writer that
// spells out record bodies field by field, the way the file format is described.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "datastore/VarsFixture.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeInfo.h"

namespace tb::test {

// Bytes written field by field.
class Body {
public:
    // The 56-byte header: three counts, kind, three 11-byte labels, 3 padding bytes, count.
    static Body Head(std::int32_t n1, std::int32_t n2, std::int32_t n3, std::int32_t kind,
                     std::initializer_list<std::string> labels = {}, std::int32_t labelCount = 0);
    Body& I16s(std::initializer_list<std::int16_t> values);
    Body& I32s(std::initializer_list<std::int32_t> values);
    Body& F32s(std::initializer_list<float> values);
    Body& Text(const std::string& text);  // the characters as they are
    Body& Zeros(std::size_t n);
    std::vector<std::uint8_t> bytes;
};

// A recode of the given kind with its lists (header counts follow the lists).
RecodeInfo MakeRecode(std::int32_t kind, std::vector<std::int16_t> sources,
                      std::vector<std::int16_t> dependents, std::vector<std::int16_t> wizardVars);

struct GoldenCase {
    std::string name;
    RecodeInfo info;
    std::vector<std::uint8_t> bytes;
};
// One record of every kind with its bytes.
std::vector<GoldenCase> GoldenCases();

struct NamedBody {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
// Bodies that break a bound or do not add up to their length.
std::vector<NamedBody> HostileBodies();

class RecodeTest : public VarsTest {
protected:
    RecodeEngine engine;

    // A file with `count` coded variables named A1, A2, ... (range 1 ... 5).
    void MakeVars(int count, int cases = 20);
    // Reads v's whole record; expects it to be there.
    RecodeInfo Read(int v);
    std::vector<std::int16_t> Dependents(int v);
    std::vector<std::int16_t> Sources(int v);
    // Stores the body as v's record straight through the record area.
    void PutBody(int v, const std::vector<std::uint8_t>& body);
    // Sets the recode kind in v's descriptor.
    void SetDescriptorKind(int v, std::int32_t kind);
    void SetRange(int v, float min, float max);
    // The links, the store's invariants, and no message.
    void ExpectSound();
};

}  // namespace tb::test
