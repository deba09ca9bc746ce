/*
 * Builds recode records in two forms, as a RecodeInfo and as raw bytes appended field by field,
 * and stores them in a small test file or reads them back. The Body writers append to one byte
 * vector and return the same object, so a chain of calls must follow the order of the fields. The
 * fixture methods work on the file and engine of the running test. MakeVars has to come first,
 * since the others address the variables of that file by number.
 */
#include "RecodeFixture.h"

#include <cstring>

#include "datastore/Bytes.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/VarAreaRead.h"
#include "recode/RecodeLinkCheck.h"

namespace tb::test {

using ::testing::IsEmpty;

Body Body::Head(std::int32_t n1, std::int32_t n2, std::int32_t n3, std::int32_t kind,
                std::initializer_list<std::string> labels, std::int32_t labelCount) {
    Body b;
    b.I32s({n1, n2, n3, kind});
    std::size_t written = 0;
    for (const std::string& l : labels) {
        // Each label takes 11 bytes: DK is written as 2 characters and 9 zeros.
        b.Text(l).Zeros(11 - l.size());
        ++written;
    }
    // Labels not given become zeros, followed by the 3 padding bytes. With no labels that is 33 +
    // 3, so the header comes to 16 + 36 + 4 = 56 bytes with or without them.
    b.Zeros(11 * (3 - written) + 3);
    b.I32s({labelCount});
    return b;
}

Body& Body::I16s(std::initializer_list<std::int16_t> values) {
    for (std::int16_t v : values) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return *this;
}

Body& Body::I32s(std::initializer_list<std::int32_t> values) {
    // The shift works on the unsigned value, lowest byte first, so -2 gives FE FF FF FF.
    for (std::int32_t v : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(
                static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    return *this;
}

Body& Body::F32s(std::initializer_list<float> values) {
    for (float v : values) {
        std::int32_t bits = 0;
        // The bit pattern is copied, not the value converted, so 1.0f goes out as 00 00 80 3F.
        std::memcpy(&bits, &v, 4);
        I32s({bits});
    }
    return *this;
}

Body& Body::Text(const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
}

Body& Body::Zeros(std::size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
}

RecodeInfo MakeRecode(std::int32_t kind, std::vector<std::int16_t> sources,
                      std::vector<std::int16_t> dependents, std::vector<std::int16_t> wizardVars) {
    RecodeInfo r;
    r.SetKind(kind);
    r.sources = std::move(sources);
    r.dependents = std::move(dependents);
    r.wizardVars = std::move(wizardVars);
    // Header counts 1 to 3 follow the order in which the lists are stored.
    r.header.SetCount(1, static_cast<std::int32_t>(r.sources.size()));
    r.header.SetCount(2, static_cast<std::int32_t>(r.dependents.size()));
    r.header.SetCount(3, static_cast<std::int32_t>(r.wizardVars.size()));
    return r;
}

void RecodeTest::MakeVars(int count, int cases) {
    MakeFile(cases, count + 5);
    for (int i = 1; i <= count; ++i) AddVar("A" + std::to_string(i), CodedRecord(1, 5));
    f.LoadNameCache();
}

RecodeInfo RecodeTest::Read(int v) {
    RecodeInfo r;
    EXPECT_EQ(engine.GetRecode(f, r, v, false), 1) << "variable " << v;
    return r;
}

std::vector<std::int16_t> RecodeTest::Dependents(int v) {
    RecodeInfo r;
    // The return value is ignored, because a variable without links may have no record; the list
    // then stays empty.
    engine.GetRecode(f, r, v, true);
    return r.dependents;
}

std::vector<std::int16_t> RecodeTest::Sources(int v) {
    RecodeInfo r;
    engine.GetRecode(f, r, v, true);
    return r.sources;
}

void RecodeTest::PutBody(int v, const std::vector<std::uint8_t>& body) {
    ASSERT_EQ(ReplaceAreaRecord(f, kRecodeArea, body, v, v), 1);
    ASSERT_EQ(f.WriteHeader(), 0);
}

void RecodeTest::SetDescriptorKind(int v, std::int32_t kind) {
    VarRecord rec = Record(v);
    // Only the descriptor changes here. The recode record is stored separately, so the caller has
    // to keep the two in step.
    rec.recodeKind = kind;
    std::array<std::uint8_t, VarRecord::kBytes> bytes{};
    rec.Encode(bytes.data());
    ASSERT_EQ(PutFixedRecord(f, kDescriptorArea, bytes, v), 1);
}

void RecodeTest::SetRange(int v, float min, float max) {
    VarRecord rec = Record(v);
    rec.minimum = min;
    rec.maximum = max;
    std::array<std::uint8_t, VarRecord::kBytes> bytes{};
    rec.Encode(bytes.data());
    ASSERT_EQ(PutFixedRecord(f, kDescriptorArea, bytes, v), 1);
}

void RecodeTest::ExpectSound() {
    EXPECT_THAT(CheckRecodeLinks(f), IsEmpty());
    EXPECT_THAT(Violations(), IsEmpty());
    EXPECT_TRUE(reporter.Empty());
}

}  // namespace tb::test
