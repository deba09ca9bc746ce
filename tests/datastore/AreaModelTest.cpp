// A seeded random sequence of inserts, replaces and deletes in several areas at once, checked
// after every step against an in-memory model and against CheckInvariants. Small capacities
// make the areas grow often; in fixed-layout mode the per-variable areas compact instead.
#include <map>
#include <optional>
#include <random>

#include "StoreFixture.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/Invariants.h"
#include "datastore/RecordAreaOps.h"

namespace tb::test {
namespace {

// An entry that holds a record. In an AreaModel, entry n sits at index n - 1, and std::nullopt
// stands for an entry that is counted but has no record.
struct Rec {
    std::int32_t key;
    std::vector<std::uint8_t> bytes;
};
using AreaModel = std::vector<std::optional<Rec>>;

class Model {
public:
    std::map<int, AreaModel> areas;
    std::vector<std::vector<std::uint8_t>> names;

    // `from` is a zero-based index, so callers pass entry n as n - 1. Entries without a record
    // have no key to move.
    void ShiftKeys(int id, std::size_t from, std::int32_t delta) {
        AreaModel& m = areas[id];
        for (std::size_t i = from; i < m.size(); ++i)
            if (m[i]) m[i]->key += delta;
    }
    // With bound 5 the keys 4, 5 and 6 become 4, 4 and 5, so two entries may end up sharing a key.
    void LowerKeysFrom(int id, std::int32_t bound) {
        for (auto& r : areas[id])
            if (r && r->key >= bound) r->key -= 1;
    }
};

struct Params {
    unsigned seed;
    bool fixedLayout;
};

class AreaModelTest : public StoreTest, public ::testing::WithParamInterface<Params> {
protected:
    // Pick draws from this one generator, so adding, dropping or reordering a draw changes the
    // rest of the sequence that a seed stands for.
    std::mt19937 rng{GetParam().seed};
    Model model;
    // Counts payloads, not steps: it supplies Payload's second argument, and StepAppended can
    // raise it twice in one step.
    int stepNo = 0;

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    std::vector<std::uint8_t> RandomPayload() {
        const int roll = Pick(0, 99);
        // Rolls 0 to 11 give an empty payload (12 in 100), 12 to 94 a short one (83) and 95 to 99
        // a long one (5).
        const int len = roll < 12 ? 0 : roll < 95 ? Pick(1, 120) : Pick(400, 2500);
        return Payload(len, ++stepNo);
    }

    // Keeps the key of each record equal to its entry number. That is why n is passed both as
    // entry and as key, and why inserting or deleting an entry renumbers the later ones.
    void StepPerVariable(int id) {
        AreaModel& m = model.areas[id];
        const int count = static_cast<int>(m.size());
        const int op = count == 0 ? 0 : Pick(0, 3);
        if (op == 0) {
            const int n = Pick(1, count + 1);
            auto bytes = RandomPayload();
            ASSERT_EQ(InsertAreaRecord(f, id, bytes, n, n), 1);
            // The shift comes before the insert, or the new record would be moved as well. For n =
            // 3 the old keys 3 and 4 become 4 and 5, then key 3 goes in at index 2.
            model.ShiftKeys(id, n - 1, +1);
            m.insert(m.begin() + (n - 1),
                     bytes.empty() ? std::nullopt : std::optional<Rec>(Rec{n, bytes}));
        } else if (op == 1) {
            const int n = Pick(1, count);
            auto bytes = RandomPayload();
            ASSERT_EQ(ReplaceAreaRecord(f, id, bytes, n, n), 1);
            // An empty replacement takes the record away but leaves the entry, so the count does
            // not change.
            m[n - 1] = bytes.empty() ? std::nullopt : std::optional<Rec>(Rec{n, bytes});
        } else if (op == 2) {
            const int n = Pick(1, count);
            ASSERT_EQ(DeleteAreaEntry(f, id, n), 1);
            m.erase(m.begin() + (n - 1));
            // After the erase, index n - 1 holds the former entry n + 1, whose key has to fall to
            // n.
            model.ShiftKeys(id, n - 1, -1);
        } else {
            const int n = Pick(1, count);
            // Unlike DeleteAreaEntry, this leaves the entry in place and counted, so later entries
            // keep their numbers and keys.
            ASSERT_EQ(DeleteAreaRecord(f, id, n, 0), 1);
            m[n - 1].reset();
        }
    }

    // Appended areas: keys are variable numbers or case slots, not entry numbers.
    void StepAppended(int id) {
        AreaModel& m = model.areas[id];
        const int count = static_cast<int>(m.size());
        const int op = count == 0 ? 0 : Pick(0, 3);
        if (op <= 1 || count == 0) {
            const std::int32_t key = Pick(1, 40);
            auto bytes = RandomPayload();
            // An appended entry starts with a record; in these areas only a replace or a delete
            // empties one.
            if (bytes.empty()) bytes = Payload(3, ++stepNo);
            ASSERT_EQ(InsertAreaRecord(f, id, bytes, count + 1, key), 1);
            m.push_back(Rec{key, bytes});
        } else if (op == 2) {
            const int n = Pick(1, count);
            const std::int32_t key = Pick(1, 40);
            auto bytes = RandomPayload();
            ASSERT_EQ(ReplaceAreaRecord(f, id, bytes, n, key), 1);
            m[n - 1] = bytes.empty() ? std::nullopt : std::optional<Rec>(Rec{key, bytes});
        } else {
            const int n = Pick(1, count);
            // Bound 0 leaves the other keys alone, as it must for the open text area here. A
            // higher bound also lowers by one each remaining key at or above it.
            const std::int32_t bound = id == kOpenTextArea ? 0 : Pick(0, 40);
            ASSERT_EQ(DeleteAreaRecord(f, id, n, bound), 1);
            m[n - 1].reset();
            if (bound > 0) model.LowerKeysFrom(id, bound);
        }
    }

    void StepOpenTextShift() {
        const std::int32_t first = Pick(1, 40);
        // With first = 5 the lowest delta is -4, which takes key 5 to 1; with first = 1 it is 0.
        const std::int32_t delta = Pick(1 - first, 3);  // keys stay at 1 or above
        ASSERT_EQ(ShiftOpenTextKeys(f, first, delta), 1);
        for (auto& r : model.areas[kOpenTextArea])
            if (r && r->key >= first) r->key += delta;
    }

    void StepNames() {
        auto& names = model.names;
        const int count = static_cast<int>(names.size());
        if (count == 0 || Pick(0, 2) > 0) {
            const int n = Pick(1, count + 1);
            auto name = Payload(10, ++stepNo);
            ASSERT_EQ(InsertFixedRecord(f, kNamesArea, name, n), 1);
            names.insert(names.begin() + (n - 1), name);
        } else {
            const int n = Pick(1, count);
            ASSERT_EQ(DeleteFixedRecord(f, kNamesArea, n), 1);
            names.erase(names.begin() + (n - 1));
        }
    }

    // An entry without a record must read as 0 and still be included in the area's count. Only
    // areas present in model.areas are compared.
    void ExpectMatchesModel() {
        for (const auto& [id, m] : model.areas) {
            ASSERT_EQ(f.header.Record(id).count, static_cast<std::int32_t>(m.size()))
                << "area " << id;
            for (std::size_t i = 0; i < m.size(); ++i) {
                AreaRecord r;
                const int got = ReadAreaRecord(f, id, static_cast<std::int32_t>(i + 1), r);
                if (!m[i]) {
                    ASSERT_EQ(got, 0) << "area " << id << " entry " << i + 1;
                    continue;
                }
                ASSERT_EQ(got, 1) << "area " << id << " entry " << i + 1;
                ASSERT_EQ(r.key, m[i]->key) << "area " << id << " entry " << i + 1;
                ASSERT_EQ(r.bytes, m[i]->bytes) << "area " << id << " entry " << i + 1;
            }
        }
        ASSERT_EQ(f.header.Fixed(kNamesArea).inUse, static_cast<std::int32_t>(model.names.size()));
        for (std::size_t i = 0; i < model.names.size(); ++i) {
            std::vector<std::uint8_t> name(10);
            ASSERT_EQ(ReadFixedRecord(f, kNamesArea, static_cast<std::int32_t>(i + 1), name), 1);
            ASSERT_EQ(name, model.names[i]) << "name " << i + 1;
        }
    }
};

TEST_P(AreaModelTest, RandomEditsAgreeWithTheModel) {
    MakeFile(20, 3, GetParam().fixedLayout);
    AddOpenTextArea(f, 4, 40);
    // The subscript alone creates an empty model, so an area is compared from the first step on,
    // even before its first edit.
    for (int id :
         {kLabelArea, kDescriptionArea, kLongLabelPairArea, kLongLabelTextArea, kOpenTextArea})
        model.areas[id];
    const int perVariable[] = {kLabelArea, kDescriptionArea, kLongLabelPairArea};
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int roll = Pick(0, 9);
        if (roll < 5) {
            StepPerVariable(perVariable[Pick(0, 2)]);
        } else if (roll < 7) {
            StepAppended(kLongLabelTextArea);
        } else if (roll < 8) {
            StepAppended(kOpenTextArea);
        } else if (roll < 9) {
            StepNames();
        } else {
            StepOpenTextShift();
        }
        // A failed ASSERT leaves only the helper it stands in, so the loop has to stop here
        // itself.
        if (HasFatalFailure()) return;
        ExpectMatchesModel();
        if (HasFatalFailure()) return;
        const auto violations = Violations();
        ASSERT_THAT(violations, ::testing::IsEmpty());
        ASSERT_EQ(f.WriteHeader(), 0);
    }
    EXPECT_EQ(f.damaged, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AreaModelTest,
                         ::testing::Values(Params{1, false}, Params{2, false}, Params{3, false},
                                           Params{1, true}, Params{2, true}, Params{3, true}),
                         [](const ::testing::TestParamInfo<Params>& p) {
                             // The layout word keeps the names unique, since seeds 1 to 3 occur in
                             // both layouts: Normal1, Fixed1 and so on.
                             return std::string(p.param.fixedLayout ? "Fixed" : "Normal") +
                                    std::to_string(p.param.seed);
                         });

}  // namespace
}  // namespace tb::test
