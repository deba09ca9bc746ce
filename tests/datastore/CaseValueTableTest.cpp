// Every writer against every reader, over storage kind x slot parity x case order: the values
// written for logical cases come back from logical, physical, single-value, raw-block and
// live-block reads alike.
#include <string>
#include <vector>

#include "CaseValueFixture.h"
#include "datastore/CaseCodec.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/LiveWriters.h"
#include "datastore/OpenText.h"
#include "datastore/ValueBlocks.h"

namespace tb::test {
namespace {

constexpr int kC = 12;           // case capacity
constexpr int kWidth = 6;        // text kinds
// This case and kLongCase must stay within the smallest case count in Shape, 8, and above case 1,
// which the range readers skip when parity is 1.
constexpr int kMissingCase = 3;  // the case that is written missing (or empty)
constexpr int kLongCase = 5;     // the case whose text exceeds the width

struct TableCase {
    StorageKind kind;
    std::string order;
    int parity;  // 0: runs split after an odd slot and reads start at case 1; 1: even, case 2
};

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << "kind " << static_cast<int>(c.kind) << ", " << c.order << ", "
        << (c.parity ? "even" : "odd");
}

// Test names may hold only letters, digits and underscores, so the blank in "free slots" is
// replaced, as in kind8_free_slots_even.
std::string Name(const ::testing::TestParamInfo<TableCase>& p) {
    std::string order = p.param.order;
    for (char& c : order)
        if (c == ' ') c = '_';
    return "kind" + std::to_string(static_cast<int>(p.param.kind)) + "_" + order +
           (p.param.parity ? "_even" : "_odd");
}

// Gives 8 kinds x 4 orders x 2 parities = 64 tests. The order strings must match those in Shape,
// where an unknown name falls through to the shuffle.
std::vector<TableCase> AllCases() {
    std::vector<TableCase> v;
    for (int k : {0, 1, 2, 3, 4, 6, 8, 9})
        for (const char* order : {"identity", "reversed", "free slots", "shuffled"})
            for (int parity : {0, 1}) v.push_back({static_cast<StorageKind>(k), order, parity});
    return v;
}

// Each shape leaves slots of the capacity unused: 10 of 12 are in use, or 11 for the free slots,
// where the 8 cases sit in slots 1, 3, 4, 6, 7, 8, 10 and 11.
CaseOrderShape Shape(const std::string& name) {
    if (name == "identity") return IdentityOrder(kC, 10);
    if (name == "reversed") return ReversedOrder(kC, 10);
    if (name == "free slots") return OrderWithFreeSlots(kC, 8, {2, 5, 9});
    return ShuffledOrder(kC, 10, 7);
}

bool IsTextKindCode(StorageKind k) {
    return IsTextKind(k);
}

// Keep the coded ranges in step with the bounds set in Prepare. Code4 stays within 3 ... 17, case
// 5 giving 3 + 35 % 15 = 8; Code8 stays within -10 ... 244, case 7 giving -10 + 259 % 255 = -6.
// The factors 7 and 37 share no divisor with 15 and 255, so no two cases of a shape get the same
// value and a mix-up of slots shows.
double NumericValue(StorageKind k, int j) {
    if (j == kMissingCase) return kMissingD;
    switch (k) {
        case StorageKind::Code4:
            return 3 + (j * 7) % 15;  // minimum 3: codes 1 ... 15
        case StorageKind::Code8:
            return -10 + (j * 37) % 255;  // minimum -10
        case StorageKind::Int16:
            return j * 1000 - 4000;
        case StorageKind::Float32:
            return j * 1.25 - 3;
        default:
            return 1e6 + 0.5 * j;  // exact in f32 too, so the f32 writers can store it
    }
}

// No text ends in a blank, so Trimmed takes off padding and nothing else. The long case has 301
// characters as open text and 11 otherwise, against a width of 6.
std::string TextValue(StorageKind k, int j) {
    if (j == kMissingCase) return "";
    if (j == kLongCase)
        return k == StorageKind::OpenText ? std::string(300, 'x') + "!" : "abcdefghijk";
    return "t" + std::to_string(j) + "z";
}

// The text as a slot of the width holds it.
std::string Stored(StorageKind k, int j) {
    // Pads or cuts to the width: case 7 becomes "t7z" and three blanks, the long case "abcdef",
    // the missing case six blanks. Open text has no width and stays whole.
    std::string s = TextValue(k, j);
    if (k == StorageKind::OpenText) return s;
    s.resize(kWidth, ' ');
    return s;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Holds one variable under test and the order of its cases. Prepare must run first, since the
// writers, the readers and the expected values all work from the shape, info and kind it sets. A
// writer then fills the variable and the readers compare what they get with values computed anew
// from the case number, not with anything the writer kept.
class CaseValueTable : public CaseValueTest, public ::testing::WithParamInterface<TableCase> {
protected:
    CaseOrderShape shape;
    VarInfo info;
    StorageKind kind{};

    void Prepare() {
        kind = GetParam().kind;
        shape = Shape(GetParam().order);
        MakeFile(kC, 4);
        // The area for the texts has to exist before the variable whose texts go into it.
        if (kind == StorageKind::OpenText) AddOpenTextArea(f, kC, 20 * kC + 1);
        float lo = kMissing, hi = kMissing;
        // These bounds belong to the ranges in NumericValue; the other kinds keep missing bounds.
        if (kind == StorageKind::Code4) lo = 3, hi = 17;
        if (kind == StorageKind::Code8) lo = -10, hi = 244;
        const int width = IsTextKindCode(kind) ? kWidth : 2;
        AddVariable(StorageKind::Float32);  // a neighbour before the variable under test
        info = AddVariable(kind, width, lo, hi);
        AddVariable(StorageKind::Code4, 0, 1, 15);  // and one after it
        ApplyOrder(shape);
    }

    int First() const { return 1 + GetParam().parity; }
    // Two Code4 values share a byte, slots 5 and 6 among them. A split after 5 makes the second
    // run start in the middle of a byte that the first has written, and it must keep the other
    // half; a split after 6 falls between bytes.
    int Split() const { return 5 + GetParam().parity; }

    // Expected value of physical slot p (free slots: missing).
    double PhysValue(int p) const {
        // Valid for slots in use only. Beyond them the inverse table is filled as the identity, so
        // slot 12 would give the value of a case 12 that does not exist.
        return shape.IsFree(p) ? kMissingD : NumericValue(kind, shape.CaseAt(p));
    }
    std::string PhysText(int p) const {
        return shape.IsFree(p) ? std::string(kWidth, ' ') : Stored(kind, shape.CaseAt(p));
    }
    // Live slots in physical order.
    std::vector<int> LiveSlots() const {
        std::vector<int> v;
        for (int p = 1; p <= shape.SlotsInUse(); ++p)
            if (!shape.IsFree(p)) v.push_back(p);
        return v;
    }

    void WriteNumeric(const std::string& writer);
    void WriteText(const std::string& writer);
    void CheckNumericReaders();
    void CheckTextReaders();
    void CheckOpenTextReaders();
};

// Expects Prepare to have run. A name that matches none of the tests below ends up at
// PutSavedValues.
void CaseValueTable::WriteNumeric(const std::string& writer) {
    const int N = shape.cases;
    if (writer == "PutCaseValue") {
        // Writes live slots only. The readers still expect missing in free slots, which here rests
        // on the block as AddVariable left it.
        for (int j = 1; j <= N; ++j)
            ASSERT_EQ(PutCaseValue(f, info, shape.SlotOf(j), NumericValue(kind, j)), 1) << j;
        return;
    }
    if (writer == "PutCaseFloats" || writer == "PutDoubleCases") {
        std::vector<double> d;
        // Covers the full capacity, with missing in free slots and in the slots past those in use,
        // so the two runs below meet at Split and end at slot 12.
        for (int p = 1; p <= kC; ++p)
            d.push_back(p <= shape.SlotsInUse() ? PhysValue(p) : kMissingD);
        const std::vector<float> fl(d.begin(), d.end());
        const int s = Split();
        if (writer == "PutCaseFloats") {
            ASSERT_EQ(PutCaseFloats(f, info, std::span(fl).first(s), 1, s), 0);
            ASSERT_EQ(PutCaseFloats(f, info, std::span(fl).subspan(s), s + 1, kC), 0);
        } else {
            ASSERT_EQ(PutDoubleCases(f, info, std::span(d).first(s), 1, s), 0);
            ASSERT_EQ(PutDoubleCases(f, info, std::span(d).subspan(s), s + 1, kC), 0);
        }
        return;
    }
    std::vector<float> live;  // values of the live slots in physical order
    for (int p : LiveSlots()) live.push_back(static_cast<float>(PhysValue(p)));
    // Counts live values, not slots. With free slots 2, 5 and 9 the first 4 values belong to slots
    // 1, 3, 4 and 6.
    const int k = 4 + GetParam().parity;
    if (writer == "PutLiveCaseFloats") {
        // Carries the physical slot from one call to the next, as the case numbers alone do not
        // tell how many free slots were passed. The last slot in use is live in every shape, so
        // the end is one past it: 12 with free slots, otherwise 11.
        std::int32_t position = 1;
        ASSERT_EQ(PutLiveCaseFloats(f, info, std::span(live).first(k), 1, k, position), 0);
        ASSERT_EQ(PutLiveCaseFloats(f, info, std::span(live).subspan(k), k + 1, N, position), 0);
        EXPECT_EQ(position, shape.SlotsInUse() + 1);
        return;
    }
    VarInfo again;
    VarRecord rec;
    ASSERT_EQ(GetVarRecord(f, again, rec, info.number), 0);
    // The returned slot is where the second call resumes. The last argument is a number of values,
    // unlike the last case that PutLiveCaseFloats takes.
    const std::int32_t next = PutSavedValues(f, rec, std::span(live).first(k), 1, k);
    ASSERT_GT(next, 1);
    EXPECT_EQ(PutSavedValues(f, rec, std::span(live).subspan(k), next, N - k),
              shape.SlotsInUse() + 1);
}

void CaseValueTable::WriteText(const std::string& writer) {
    const int N = shape.cases;
    if (writer == "PutCaseText") {
        for (int j = 1; j <= N; ++j)
            ASSERT_EQ(PutCaseText(f, info, shape.SlotOf(j), TextValue(kind, j)), 1) << j;
        return;
    }
    // Physical slots 1 ... C as the text buffer of a column holds them.
    std::vector<char> texts;
    // Stays empty for the form with fixed slots; the calls below choose the form by that.
    std::vector<float> offsets;
    for (int p = 1; p <= kC; ++p) {
        const std::string t =
            p <= shape.SlotsInUse() && !shape.IsFree(p) ? TextValue(kind, shape.CaseAt(p)) : "";
        if (writer == "PutAlphaCases offsets") {
            // Taken before the text is added, so it is the text's start: "t1z" and its NUL fill
            // bytes 0 ... 3 and the next text starts at 4.
            offsets.push_back(static_cast<float>(texts.size()));
            texts.insert(texts.end(), t.begin(), t.end());
            texts.push_back('\0');
        } else {  // slots of width + 1 bytes; a long text fills its slot without a NUL
            // The long text gives "abcdefg", 7 characters and no NUL, of which the writer must
            // store 6.
            std::string slot = t.substr(0, kWidth + 1);
            slot.resize(kWidth + 1, '\0');
            texts.insert(texts.end(), slot.begin(), slot.end());
        }
    }
    const int s = Split();
    const std::span<const float> off(offsets);
    // Offsets count from the start of the whole buffer, so the second run passes all texts with
    // later offsets. Fixed slots have no offsets, and there the buffer itself is moved on by s * 7
    // bytes.
    const auto part = [&](int a) { return off.empty() ? off : off.subspan(a - 1); };
    if (off.empty()) {
        const std::span<const char> all(texts);
        ASSERT_EQ(PutAlphaCases(f, info, all, {}, 1, s), 0);
        ASSERT_EQ(PutAlphaCases(f, info, all.subspan(s * (kWidth + 1)), {}, s + 1, kC), 0);
    } else {
        ASSERT_EQ(PutAlphaCases(f, info, texts, part(1), 1, s), 0);
        ASSERT_EQ(PutAlphaCases(f, info, texts, part(s + 1), s + 1, kC), 0);
    }
}

void CaseValueTable::CheckNumericReaders() {
    const int N = shape.cases, a = First(), n = N - a + 1, inUse = shape.SlotsInUse();
    std::vector<float> order;
    ASSERT_TRUE(ReadCaseOrder(f, a, N, order));
    // An empty order leaves the reader to fetch the file's own; the caller's order begins at case
    // a, in line with the output.
    for (bool given : {false, true}) {
        SCOPED_TRACE(given ? "GetCaseFloats, caller's order" : "GetCaseFloats, file's order");
        // No case has the value 0.5, so an element the reader leaves alone fails the comparison.
        std::vector<float> out(n, 0.5f);
        ASSERT_EQ(GetCaseFloats(f, info, a, N, out, false, given ? order : std::vector<float>{}),
                  1);
        for (int j = a; j <= N; ++j)
            EXPECT_EQ(out[j - a], static_cast<float>(NumericValue(kind, j))) << "case " << j;
    }
    {
        SCOPED_TRACE("GetCase");
        std::vector<double> out(n, 0.5);
        ASSERT_EQ(GetCase(f, info, a, N, out), 1);
        for (int j = a; j <= N; ++j) EXPECT_EQ(out[j - a], NumericValue(kind, j)) << "case " << j;
    }
    {
        SCOPED_TRACE("GetCaseFloats, physical");
        std::vector<float> out(inUse, 0.5f);
        ASSERT_EQ(GetCaseFloats(f, info, 1, inUse, out, true), 1);
        for (int p = 1; p <= inUse; ++p)
            EXPECT_EQ(out[p - 1], static_cast<float>(PhysValue(p))) << "slot " << p;
    }
    // Left out because reading single values is not offered for this obsolete kind, just as
    // PutCaseValue is missing from its writers.
    if (kind != StorageKind::Int16) {
        SCOPED_TRACE("GetCaseValue");
        for (int j = 1; j <= N; ++j) {
            double v = 0.5;
            EXPECT_EQ(GetCaseValue(f, info, shape.SlotOf(j), v), 1);
            EXPECT_EQ(v, NumericValue(kind, j)) << "case " << j;
        }
    }
    const ValueCodec codec(f.header, info);
    // A stride of 0 marks Code4, which has two values to a byte and so no whole number of bytes
    // per value.
    const auto stride = kind == StorageKind::Code4 ? 0 : ValueStride(kind, info.width);
    // The value numbered m of a buffer whose first value is number m0.
    const auto at = [&](int m0, int m) {
        const std::uint8_t* b = f.blockBuffer.data();
        // The buffer starts with the byte that holds value m0, even if m0 is its second half. For
        // m0 = 2, value 2 is in byte 0 and value 3 in byte 2 / 2 - 1 / 2 = 1. Both values of a
        // byte get the same pointer, so only m tells them apart.
        return stride == 0 ? codec.Decode(b + (m - 1) / 2 - (m0 - 1) / 2, m)
                           : codec.Decode(b + (m - m0) * stride, m);
    };
    {
        SCOPED_TRACE("ReadValueBlock");
        // Asks for 100 values and gets those up to the capacity, 12 or 11. The ones past the slots
        // in use are not compared.
        ASSERT_EQ(ReadValueBlock(f, info, a, 100), kC - a + 1);
        for (int p = a; p <= inUse; ++p) EXPECT_EQ(at(a, p), PhysValue(p)) << "slot " << p;
    }
    {
        SCOPED_TRACE("ReadLiveValueBlock, three at a time");
        const std::vector<int> live = LiveSlots();
        std::int32_t position = 1;
        int got = 0;
        while (got < N) {
            const int r = ReadLiveValueBlock(f, info, got + 1, 3, position);
            ASSERT_GT(r, 0);
            for (int i = 0; i < r; ++i)
                EXPECT_EQ(at(got + 1, got + 1 + i), PhysValue(live[got + i])) << got + i;
            got += r;
            // Stands one past the last slot delivered, even if that slot is free: after slots 1, 3
            // and 4 it is 5, not 6.
            EXPECT_EQ(position, live[got - 1] + 1);
        }
        EXPECT_EQ(ReadLiveValueBlock(f, info, got + 1, 3, position), 0);
    }
}

void CaseValueTable::CheckTextReaders() {
    const int N = shape.cases, a = First(), n = N - a + 1, inUse = shape.SlotsInUse();
    std::vector<float> order;
    ASSERT_TRUE(ReadCaseOrder(f, a, N, order));
    {
        SCOPED_TRACE("GetAlphaCase, separate");
        // No text contains the fill character, so bytes left unwritten show up. Here each text
        // takes 7 bytes, trimmed and ended by a NUL; the raw forms below take 6, padded with
        // blanks and without a NUL.
        std::vector<char> out(n * (kWidth + 1), '#');
        ASSERT_EQ(GetAlphaCase(f, info, a, N, out, true), 1);
        for (int j = a; j <= N; ++j)
            EXPECT_EQ(std::string(out.data() + (j - a) * (kWidth + 1)), Trimmed(Stored(kind, j)));
    }
    {
        SCOPED_TRACE("GetAlphaCase, raw, caller's order");
        std::vector<char> out(n * kWidth, '#');
        ASSERT_EQ(GetAlphaCase(f, info, a, N, out, false, false, order), 1);
        for (int j = a; j <= N; ++j)
            EXPECT_EQ(std::string(out.data() + (j - a) * kWidth, kWidth), Stored(kind, j));
    }
    {
        SCOPED_TRACE("GetAlphaCase, physical");
        std::vector<char> out(inUse * kWidth, '#');
        ASSERT_EQ(GetAlphaCase(f, info, 1, inUse, out, false, true), 1);
        for (int p = 1; p <= inUse; ++p)
            EXPECT_EQ(std::string(out.data() + (p - 1) * kWidth, kWidth), PhysText(p));
    }
    for (int j = 1; j <= N; ++j) {
        std::string t = "junk";
        EXPECT_EQ(GetCaseText(f, info, shape.SlotOf(j), t), 1);
        EXPECT_EQ(t, Stored(kind, j)) << "GetCaseText of case " << j;
    }
    // Takes the index within the buffer, not a slot or case number, so callers subtract the first
    // slot read.
    const auto raw = [&](int i) {
        return std::string(reinterpret_cast<const char*>(f.blockBuffer.data()) + i * kWidth,
                           kWidth);
    };
    ASSERT_EQ(ReadValueBlock(f, info, a, 100), kC - a + 1);
    for (int p = a; p <= inUse; ++p) EXPECT_EQ(raw(p - a), PhysText(p)) << "ReadValueBlock " << p;
    const std::vector<int> live = LiveSlots();
    std::int32_t position = 1;
    for (int got = 0; got < N;) {
        // Live texts arrive packed without gaps for free slots, so text i of the block belongs to
        // live[got + i]. The check for r > 0 also keeps the loop from running forever.
        const int r = ReadLiveValueBlock(f, info, got + 1, 3, position);
        ASSERT_GT(r, 0);
        for (int i = 0; i < r; ++i)
            EXPECT_EQ(raw(i), PhysText(live[got + i])) << "live " << got + i;
        got += r;
    }
}

void CaseValueTable::CheckOpenTextReaders() {
    const int N = shape.cases;
    std::vector<float> entries(N);
    // Read as numbers, an open-text variable yields its entries, not its texts. Comparing two
    // booleans below checks both ways: the missing case has the missing entry and no other case
    // has it.
    ASSERT_EQ(GetCaseFloats(f, info, 1, N, entries), 1);
    for (int j = 1; j <= N; ++j) {
        SCOPED_TRACE("case " + std::to_string(j));
        std::string t = "junk", o = "junk";
        EXPECT_EQ(GetCaseText(f, info, shape.SlotOf(j), t), 1);
        EXPECT_EQ(GetOpenText(f, info, shape.SlotOf(j), o), 1);
        EXPECT_EQ(t, Stored(kind, j));
        EXPECT_EQ(o, Stored(kind, j));
        EXPECT_EQ(entries[j - 1] == -32763.0f, j == kMissingCase);
    }
}

TEST_P(CaseValueTable, WritersAndReadersAgree) {
    std::vector<std::string> writers;
    // Set ahead of Prepare because the list of writers depends on it. OpenText is tested before
    // the text kinds, here and in the loop, so it gets its own writer and readers whatever
    // IsTextKind says of it.
    if (kind = GetParam().kind; kind == StorageKind::OpenText)
        writers = {"PutCaseText"};
    else if (IsTextKindCode(kind))
        writers = {"PutCaseText", "PutAlphaCases offsets", "PutAlphaCases slots"};
    else if (kind == StorageKind::Int16)  // one value at a time refuses the obsolete kind
        writers = {"PutCaseFloats", "PutDoubleCases", "PutLiveCaseFloats", "PutSavedValues"};
    else
        writers = {"PutCaseValue", "PutCaseFloats", "PutDoubleCases", "PutLiveCaseFloats",
                   "PutSavedValues"};
    for (const std::string& writer : writers) {
        SCOPED_TRACE(writer);
        // A new file for each writer, so values left by the one before cannot satisfy the readers.
        Prepare();
        // Drops messages from the set-up; the check at the end of the loop then covers writing and
        // reading alone.
        reporter.Clear();
        if (kind == StorageKind::OpenText) {
            WriteText(writer);
            CheckOpenTextReaders();
        } else if (IsTextKindCode(kind)) {
            WriteText(writer);
            CheckTextReaders();
        } else {
            WriteNumeric(writer);
            CheckNumericReaders();
        }
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        ExpectSound();
    }
}

INSTANTIATE_TEST_SUITE_P(KindParityOrder, CaseValueTable, ::testing::ValuesIn(AllCases()), Name);

}  // namespace
}  // namespace tb::test
