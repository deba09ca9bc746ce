/*
 * Builds small data sets through the datastore's own writers and gives the tests helpers to take
 * files and bytes apart. Numeric and Text describe variables, MixedVars supplies a ready list of
 * them, and MakeExportData turns such a list into an open DataSetFile, which ReverseCaseOrder can
 * then reorder. The checks inside the helpers are ASSERT macros, so a failure returns from that
 * helper alone and its caller carries on.
 */
#include "ExportTestData.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <iterator>

#include "datastore/Bytes.h"
#include "datastore/CaseOrder.h"
#include "datastore/CasePool.h"
#include "datastore/CaseWriters.h"
#include "datastore/VarInfo.h"
#include "datastore/VarWriter.h"
#include "platform/CNumber.h"

namespace tb::test {

namespace {

// Decides in PutValues whether a value is stored as it stands or parsed as a number first.
bool HoldsText(StorageKind k) {
    return k == StorageKind::DateText || k == StorageKind::FixedText || k == StorageKind::OpenText;
}

// Cases count from 1, so values[0] goes to case 1. An empty string is written for a text variable,
// but for a numeric one the case is left unwritten, which is how the tests express a gap.
void PutValues(DataSetFile& f, const TestVar& v, int n) {
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, n), 0);
    for (std::size_t c = 0; c < v.values.size(); ++c) {
        const std::string& value = v.values[c];
        const auto p = static_cast<std::int32_t>(c + 1);
        if (HoldsText(v.kind)) {
            ASSERT_EQ(PutCaseText(f, info, p, value), 1) << v.name;
        } else if (!value.empty() && v.kind != StorageKind::NoValues) {
            const auto x = ParseDouble(value);
            ASSERT_TRUE(x.has_value()) << value;
            ASSERT_EQ(PutCaseValue(f, info, p, *x), 1) << v.name;
        }
    }
}

}  // namespace

// The steps depend on each other: capacities are set before the work file is laid out, and the
// variables go in after that. Capacity has a floor of 20 cases and 10 variables, so 4 cases get
// room for 20 and 30 cases get room for 32.
void MakeExportData(DataSetFile& f, const std::vector<TestVar>& vars, int cases) {
    f.Init();
    f.header.SetCaseCapacity(std::max(cases + 2, 20));
    f.header.SetVarCapacity(static_cast<std::int16_t>(std::max<std::size_t>(vars.size(), 10)));
    ASSERT_EQ(f.CreateWorkFile(), 0);
    ASSERT_EQ(f.LayOutNewFile(), 0);
    f.header.SetNumCases(cases);
    ASSERT_EQ(f.WriteHeader(), 0);
    int n = 0;
    for (const TestVar& v : vars) {
        VarSpec s;
        s.record.number = ++n;
        s.record.kind = static_cast<std::int32_t>(v.kind);
        s.record.width = v.width;
        s.record.rangeCheck = -1;
        // The found limits are copied from the declared ones, not worked out from the values, so a
        // test can declare a range that its values exceed.
        s.record.minimum = s.record.foundMin = v.minimum;
        s.record.maximum = s.record.foundMax = v.maximum;
        // A date text carries its format number in the category count field, which is a float.
        if (v.kind == StorageKind::DateText)
            s.record.numCategories = static_cast<float>(v.dateFormat);
        s.name = v.name;
        s.description = v.description;
        for (const auto& [value, label] : v.labels) s.AddLabel(value, label);
        ASSERT_EQ(PutVariable(f, s), 1) << v.name;
        // Comes after PutVariable because PutValues looks the variable up in the file by its
        // number.
        PutValues(f, v, n);
    }
    ASSERT_EQ(f.WriteHeader(), 0);
    f.open = 1;
    // Loaded last, when the names of all the variables are in the file.
    ASSERT_EQ(f.LoadNameCache(), 0);
}

// The decimals go into the width field, which for Text holds the width in characters.
TestVar Numeric(std::string name, StorageKind kind, int decimals, float minimum, float maximum,
                std::vector<std::string> values) {
    TestVar v;
    v.name = std::move(name);
    v.kind = kind;
    v.width = decimals;
    v.minimum = minimum;
    v.maximum = maximum;
    v.values = std::move(values);
    return v;
}

TestVar Text(std::string name, StorageKind kind, int width, std::vector<std::string> values,
             int dateFormat) {
    TestVar v;
    v.name = std::move(name);
    v.kind = kind;
    v.width = width;
    v.dateFormat = dateFormat;
    v.values = std::move(values);
    return v;
}

// Binary mode keeps CR LF pairs as they are in the file, which CrLfLines relies on. A file that
// cannot be opened reads as an empty string, so a test that must tell the two apart has to check
// that it exists.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    const std::string s = FileText(path);
    return {s.begin(), s.end()};
}

// A final CR LF adds no empty line, while an empty line in between is kept: "a\r\n\r\nb" gives
// "a", "" and "b". A lone line feed stays inside its line.
std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        out.push_back(text.substr(from, at - from));
    if (from < text.size()) out.push_back(text.substr(from));
    return out;
}

// Gives one field more than there are separators, so "a,,b" has three and an empty line has one.
// Quotes have no special meaning here.
std::vector<std::string> SplitAt(const std::string& line, char sep) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// Low byte first: 0x34 0x12 reads as 0x1234. The at() calls make a read past the end throw, so a
// truncated file fails the test instead of reading stray memory.
std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The upper half is widened before the shift, because a 16-bit value would be promoted to int
    // and overflow from 0x8000 up.
    return static_cast<std::uint32_t>(U16At(b, at)) |
           (static_cast<std::uint32_t>(U16At(b, at + 2)) << 16);
}

double F64At(const std::vector<std::uint8_t>& b, std::size_t at) {
    const std::uint64_t bits = static_cast<std::uint64_t>(U32At(b, at)) |
                               (static_cast<std::uint64_t>(U32At(b, at + 4)) << 32);
    return std::bit_cast<double>(bits);
}

}  // namespace tb::test

namespace tb::test {

// Four cases for each variable except NONE, which has no values. The edge cases are deliberate
// input: gaps, limits met exactly, and in WIDE a value above the declared maximum with more digits
// than a 32-bit float holds. The BORN dates lie on both sides of 29 February 1900, a day that did
// not exist but that Excel's serial dates count.
std::vector<TestVar> MixedVars() {
    using K = StorageKind;
    TestVar code = Numeric("CODE", K::Code8, 0, 1, 5, {"1", "5", "", "3"});
    code.description = "Code of the answer";
    code.labels = {{1, "low"}, {5, "high"}};
    return {
        code,
        Numeric("HALF", K::Float32, 2, 0, 1, {"0.5", "1", "0", ""}),
        Numeric("TEMP", K::Float32, 0, -5, 120, {"-5", "120", "7", "0"}),
        Text("NAME", K::FixedText, 6, {"Ann", "Bob", "", "Dee"}),
        Text("NOTES", K::OpenText, 0, {"x", "y", "z", "w"}),
        Text("BORN", K::DateText, 10, {"02/28/1900", "03/01/1900", "", "12/31/1899"}, 1),
        Numeric("BIG", K::Float64, 3, 0, 1e6f, {"0.125", "999999.5", "", "12.5"}),
        Numeric("NONE", K::NoValues, 0, kMissing, kMissing, {}),
        Numeric("FLAG", K::Code4, 0, 0, 1, {"1", "0", "1", "0"}),
        Numeric("WIDE", K::Float32, 2, 0, 100000, {"123456789", "2.5", "", "99999.99"}),
    };
}

}  // namespace tb::test

namespace tb::test {
void WriteText(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the function returns.
    std::ofstream(path, std::ios::binary) << text;
}
}  // namespace tb::test

namespace tb::test {
// Needs at least two cases, since reversing fewer changes nothing and the last check expects a
// changed order.
void ReverseCaseOrder(DataSetFile& f) {
    const std::int32_t C = f.header.CaseCapacity(), N = f.header.NumCases();
    std::vector<std::uint8_t> raw(4 * static_cast<std::size_t>(C));
    for (std::int32_t entry : {-1, 0}) {  // the order and its inverse are the same here
        // Slots in use are reversed and spare ones keep their own number, so the table stays a
        // permutation of 1 to C: with N = 4 and C = 20 it reads 4, 3, 2, 1, 5, 6 and so on to 20.
        // Applying N + 1 - k twice gives k again, so the same bytes serve both entries.
        for (std::int32_t k = 1; k <= C; ++k)
            le::PutF32(&raw[4 * static_cast<std::size_t>(k - 1)],
                       static_cast<float>(k <= N ? N + 1 - k : k));
        std::int32_t at = 0;
        ASSERT_EQ(ReadCaseLocEntry(f, entry, at), 1);
        ASSERT_TRUE(f.file.WriteAt(at, raw.data(), raw.size()));
    }
    ASSERT_EQ(ValidateCaseOrder(f), 1);
    ASSERT_EQ(IsInOriginalOrder(f), 0);
}
}  // namespace tb::test
