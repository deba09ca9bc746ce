// Copying variables: source cases paired with destination cases by value, sorted by a source
// variable, or taken in order, and the case map that results.
#include <gtest/gtest.h>

#include <cstring>

#include "fileops/copy/CaseAlignment.h"
#include "platform/RecordingReporter.h"

namespace tb {
namespace {

// Builds a Float32 column whose values start at index 1: slot 0 is a filler, so case k is
// floats[k], and count leaves the filler out. Numbers({3, 1}) has count 2 and floats {0, 3, 1}.
MatchColumn Numbers(std::vector<float> values) {
    MatchColumn c;
    c.info.kind = static_cast<int>(StorageKind::Float32);
    c.count = static_cast<int>(values.size());
    c.floats = {0};
    c.floats.insert(c.floats.end(), values.begin(), values.end());
    return c;
}

// Lays the texts out in slots of width + 1 bytes, one per case, with slot 0 unused. Each value
// must fit in width characters, because its full length is copied and the byte after it has to
// stay zero to end the text.
MatchColumn Texts(std::vector<std::string> values, int width = 10,
                  StorageKind kind = StorageKind::FixedText, int dateFormat = 0) {
    MatchColumn c;
    c.info.kind = static_cast<int>(kind);
    c.info.width = static_cast<std::int16_t>(width);
    // For date texts numCategories carries the date format, so dateFormat goes there. The date
    // test below uses 1 for four-digit years and 2 for two-digit ones.
    c.info.numCategories = dateFormat;
    c.count = static_cast<int>(values.size());
    // Zero filling supplies the ending byte of each text and leaves an empty value blank. Four
    // texts of width 10 take 11 * 5 = 55 bytes, with case 1 at byte 11 and case 4 at byte 44.
    c.texts.assign(static_cast<std::size_t>(width + 1) * (values.size() + 1), 0);
    for (std::size_t k = 0; k < values.size(); ++k)
        std::memcpy(c.texts.data() + (k + 1) * static_cast<std::size_t>(width + 1),
                    values[k].data(), values[k].size());
    // Runs last because it works on the finished texts and is given the count, width and format
    // set above. After it a date reads year first: 01/02/95 becomes 19950102, so dates written in
    // different formats compare as equal.
    DateTextToSortable(c.count, c.info, c.texts);
    return c;
}

// Both ends are included: Range(11, 50) gives 40 values. A start above the end gives an empty
// list.
std::vector<float> Range(int from, int to) {
    std::vector<float> v;
    for (int k = from; k <= to; ++k) v.push_back(static_cast<float>(k));
    return v;
}

TEST(CaseAlignment, TextsPairIgnoringCaseAndRepeatsPairInOrder) {
    auto s = Texts({"Alabama", "Ohio", "Ohio", "Utah"});
    auto d = Texts({"ohio", "ALABAMA", "OHIO", "Iowa"});
    CaseMatch m;
    EXPECT_TRUE(MatchCaseValues(s, d, m));  // at most 10 left on either side
    // match is indexed by source case and holds the destination case, with 0 for no partner; entry
    // 0 is unused. Alabama goes to case 2, the first Ohio to case 1, the second Ohio to case 3,
    // and Utah finds nothing.
    EXPECT_EQ(m.match, (std::vector<std::int32_t>{0, 2, 1, 3, 0}));
    EXPECT_EQ(m.matched, 3);
    // Iowa, destination case 4, has no partner, and that is what makes this false. Source cases
    // left over do not count against it, as the 50 against 40 test below shows.
    EXPECT_FALSE(m.all);
    // The match also marks the paired cases in the two columns themselves, which is why they are
    // passed as changeable objects and can be asked afterwards.
    EXPECT_TRUE(s.Matched(1));
    EXPECT_FALSE(d.Matched(4));
}

TEST(CaseAlignment, HowManyPairsAreEnough) {
    const struct {
        const char* name;
        bool text;
        int pairs;
        bool ok;
    } cases[] = {
        {"numbers, half", false, 50, true},
        {"numbers, one short of half", false, 49, false},
        {"texts, 10 left each side", true, 90, true},
        {"texts, 11 left each side", true, 89, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 100 cases each; the first `pairs` destination values equal source values.
        std::vector<float> src = Range(1, 100), dst = Range(1001, 1100);
        // The two ranges do not overlap, so exactly c.pairs values agree. With 49 pairs the
        // destination holds 1 to 49 and then 1050 to 1100, none of which occurs in the source.
        for (int k = 0; k < c.pairs; ++k)
            dst[static_cast<std::size_t>(k)] = src[static_cast<std::size_t>(k)];
        CaseMatch m;
        if (c.text) {
            std::vector<std::string> a, b;
            // The cast to int keeps the texts short. Without it 1001 would become "1001.000000",
            // 11 characters, which does not fit the default width of 10.
            for (float v : src) a.push_back(std::to_string(static_cast<int>(v)));
            for (float v : dst) b.push_back(std::to_string(static_cast<int>(v)));
            auto s = Texts(a), d = Texts(b);
            EXPECT_EQ(MatchCaseValues(s, d, m), c.ok);
        } else {
            auto s = Numbers(src), d = Numbers(dst);
            EXPECT_EQ(MatchCaseValues(s, d, m), c.ok);
        }
        // The number of pairs is reported for a refused match too: the rows with 49 and 89 pairs
        // return false and still count them.
        EXPECT_EQ(m.matched, c.pairs);
    }
}

// Source values 1 to 50 meet destination values 11 to 50, so source cases 1 to 10 stay unpaired
// while all 40 destination cases find a partner. Source case 11 holds the value 11 and goes to
// destination case 1.
TEST(CaseAlignment, EveryDestinationCasePairedIsAllMatchedAndMissingPairs) {
    auto s = Numbers(Range(1, 50));
    auto d = Numbers(Range(11, 50));
    CaseMatch m;
    ASSERT_TRUE(MatchCaseValues(s, d, m));
    EXPECT_TRUE(m.all);
    EXPECT_EQ(m.match[1], 0);
    EXPECT_EQ(m.match[11], 1);
    // The arguments are source cases, destination cases and pairs. Ten source cases are left over
    // here, yet there is no note, because all 40 destination cases are paired.
    EXPECT_EQ(UnmatchedCasesNote(50, 40, 40), "");

    // A missing number pairs with a missing number: source case 1 goes to destination case 2, and
    // the 3 in source case 2 goes to destination case 1.
    auto a = Numbers({kMissing, 3});
    auto b = Numbers({3, kMissing});
    ASSERT_TRUE(MatchCaseValues(a, b, m));
    EXPECT_EQ(m.match, (std::vector<std::int32_t>{0, 2, 1}));
    // Both parts of the note appear here: 50 - 40 = 10 extra source cases, and 40 - 30 = 10
    // destination cases without a match.
    EXPECT_EQ(UnmatchedCasesNote(50, 40, 30),
              "Note: Source file has 10 more cases than Destination -- extra cases will not be "
              "copied.  Also, 10 of the Destination cases could not be matched against Source "
              "cases and will be set to Missing Data in the new variables.");
}

// Blank texts and missing numbers pair like any value, and the note says how many pairs were
// made so and which came first; a match without them has no note. The pairs of each row,
// worked by hand: texts Ann-3, blank 2-1, Bob-2, blank 4-4, the last blank without a partner;
// numbers missing 1-2, 3-1; doubles 7-2, missing 2-1 and 3-3.
TEST(CaseAlignment, PairsOfBlanksAndMissingValuesAreCountedAndNamed) {
    // Same layout as Numbers, with slot 0 as filler, but stored as Float64 in doubles, so that
    // missing values are also tested in double precision.
    auto doubles = [](std::vector<double> values) {
        MatchColumn c;
        c.info.kind = static_cast<int>(StorageKind::Float64);
        c.count = static_cast<int>(values.size());
        c.doubles = {0};
        c.doubles.insert(c.doubles.end(), values.begin(), values.end());
        return c;
    };
    const struct {
        const char* name;
        MatchColumn s, d;
        bool text;
        // The number of pairs made on blanks or missing values, and the source case of the first
        // such pair; both are 0 when there is none. In the first row source cases 2 and 4 are
        // paired so, while source case 5 finds no blank left.
        int count, first;
        std::string note;
    } rows[] = {
        {"texts", Texts({"Ann", "", "Bob", "", ""}), Texts({"", "bob", "ann", ""}), true, 2, 2,
         "Note: 2 cases were paired only because both values are blank: WHO in the Source file "
         "and NAME in the Destination file (the first is Source case 2 with Destination case "
         "1)."},
        {"numbers", Numbers({kMissing, 3}), Numbers({3, kMissing}), false, 1, 1,
         "Note: 1 case was paired only because both values are missing: WHO in the Source file "
         "and NAME in the Destination file (Source case 1 with Destination case 2)."},
        {"doubles", doubles({7, kMissingD, kMissingD}), doubles({kMissingD, 7, kMissingD}), false,
         2, 2,
         "Note: 2 cases were paired only because both values are missing: WHO in the Source file "
         "and NAME in the Destination file (the first is Source case 2 with Destination case "
         "1)."},
        {"no blanks", Texts({"Ann", "Bob"}), Texts({"bob", "", "ann"}), true, 0, 0, ""},
        {"accented names, no blanks", Texts({"Jos\xe9", "Z\xfcrich"}),
         Texts({"Z\xfcrich", "jos\xe9"}), true, 0, 0, ""},
    };
    // Each row is copied out of the const table because the match marks the columns it is given.
    for (auto r : rows) {
        SCOPED_TRACE(r.name);
        CaseMatch m;
        ASSERT_TRUE(MatchCaseValues(r.s, r.d, m));
        EXPECT_EQ(m.pairedByNothing, r.count);
        EXPECT_EQ(m.firstByNothing, r.first);
        // The text flag picks the wording: "blank" for texts, "missing" for numbers.
        const std::string note = PairedByNothingNote(m, r.text, "WHO", "NAME");
        // An empty expected note must stay empty, so the closing sentences shared by the other
        // rows are added only in the other branch.
        if (r.note.empty()) {
            EXPECT_EQ(note, "");
        } else {
            EXPECT_EQ(note, r.note +
                                "  Their values will be copied as paired.  Press OK to go on, or "
                                "Cancel to line up the cases another way.");
        }
    }
}

// Values that stand more than once in either file are counted as the match compares them
// (letter case ignored; blanks and missing values left to their own note) and named, with how
// often in each file, before the pairs are used; unique values give no note. Counts worked by
// hand from each row.
TEST(CaseAlignment, RepeatedValuesAreNamedWithTheirCounts) {
    // The literal is split after \xe9 because a hex escape takes in every hex digit that follows,
    // and the "a" would become part of it.
    const std::string lea = "L\xe9" "a M\xfcller";
    const std::string tail =
        "  Their values will be copied as paired.  Press OK to go on, or Cancel to line up the "
        "cases another way.";
    const std::string inOrder =
        ".  Cases of the same name are paired in file order, the first with the first, the "
        "second with the second, whether or not they belong together.";
    std::vector<std::string> many, manyToo;
    // Each name stands twice in the source, giving 90 cases, and once in the destination in lower
    // case, giving 45. The expected note quotes the source spelling, "P1" and not "p1".
    for (int i = 1; i <= 45; ++i) {
        many.push_back("P" + std::to_string(i));
        many.push_back("P" + std::to_string(i));
        manyToo.push_back("p" + std::to_string(i));
    }
    std::string first32;
    // The expected list stops at 32 names, which leaves 45 - 32 = 13 for the "and 13 more" in the
    // row below.
    for (int i = 1; i <= 32; ++i)
        first32 += (i > 1 ? ", \"P" : "\"P") + std::to_string(i) + "\" (Source 2, Destination 1)";
    const struct {
        const char* name;
        MatchColumn s, d;
        bool text;
        std::string note;
    } rows[] = {
        {"accented name in both", Texts({lea, "Tom", lea}, 14), Texts({"Ana", lea, "tom", lea}, 17),
         true,
         "Note: 1 name stands more than once in WHO in the Source file or NAME in the Destination "
         "file: \"" + lea + "\" (Source 2, Destination 2)" + inOrder + tail},
        {"letter case, destination only", Texts({"Ann", "Bob"}), Texts({"ann", "ANN", "bob"}), true,
         "Note: 1 name stands more than once in WHO in the Source file or NAME in the Destination "
         "file: \"Ann\" (Source 1, Destination 2)" + inOrder + tail},
        {"source only, and a blank twice", Texts({"Cy", "cy", "", ""}), Texts({"Cy", "", ""}), true,
         "Note: 1 name stands more than once in WHO in the Source file or NAME in the Destination "
         "file: \"Cy\" (Source 2, Destination 1)" + inOrder + tail},
        {"unique names", Texts({lea, "Tom"}), Texts({"tom", lea}), true, ""},
        {"numbers", Numbers({3, 3, 7, kMissing, kMissing}), Numbers({7, 3, 7.5f, 7}), false,
         "Note: 2 values stand more than once in WHO in the Source file or NAME in the Destination "
         "file: \"3\" (Source 2, Destination 1), \"7\" (Source 1, Destination 2).  Cases of the "
         "same value are paired in file order, the first with the first, the second with the "
         "second, whether or not they belong together." + tail},
        {"45 names, 32 named", Texts(many), Texts(manyToo), true,
         "Note: 45 names stand more than once in WHO in the Source file or NAME in the "
         "Destination file: " + first32 + " and 13 more" + inOrder + tail},
    };
    for (auto r : rows) {
        SCOPED_TRACE(r.name);
        CaseMatch m;
        // The result is not asserted, since these rows test only the note. The match still has to
        // run first, because the note is built from what it leaves in m. In the numbers row the
        // two missing source values are not listed, and 7.5 is not counted as a 7.
        MatchCaseValues(r.s, r.d, m);
        EXPECT_EQ(RepeatedValuesNote(m, r.text, "WHO", "NAME"), r.note);
    }
}

// The destination cases no source case is paired with, and the closing words on them with
// their values; none, no words.
TEST(CaseAlignment, UnpairedDestinationCasesAreNamedWithTheirValues) {
    auto s = Texts({"Bob", "Ann"});
    auto d = Texts({"Ann", "Zo\xe9", "bob", ""});
    CaseMatch m;
    ASSERT_TRUE(MatchCaseValues(s, d, m));
    // The destination count is passed because m.match is indexed by source case. Bob takes case 3
    // and Ann case 1, which leaves 2 and 4 of the four.
    EXPECT_EQ(UnpairedDestinationCases(m, 4), (std::vector<int>{2, 4}));
    // The values are indexed by case number, so entry 0 is a filler. Case 4 is blank and is named
    // by its number alone, without empty quotes.
    EXPECT_EQ(UnpairedCasesNote({2, 4}, {"", "Ann", "Zo\xe9", "bob", ""}, true, "NAME"),
              "2 Destination cases have no partner in the Source file, so their copied variables "
              "are Missing Data: case 2 \"Zo\xe9\", case 4.");
    // A number is shown with its variable's name, as (ID 12), where a text stands in quotes. One
    // case also changes the sentence to the singular.
    EXPECT_EQ(UnpairedCasesNote({3}, {"", "1", "2", "12"}, false, "ID"),
              "1 Destination case has no partner in the Source file, so its copied variables are "
              "Missing Data: case 3 (ID 12).");
    EXPECT_EQ(UnpairedCasesNote({}, {}, true, "NAME"), "");
    std::vector<int> all;
    // 51 entries serve cases 1 to 50 plus the unused entry 0. All are blank, so the list holds
    // bare case numbers; 32 are named and 50 - 32 = 18 are only counted.
    std::vector<std::string> values(51);
    for (int k = 1; k <= 50; ++k) all.push_back(k);
    const std::string note = UnpairedCasesNote(all, values, true, "NAME");
    EXPECT_NE(note.find("case 32 and 18 more."), std::string::npos) << note;
    EXPECT_EQ(note.find("case 33"), std::string::npos);

    auto full = Texts({"Ann", "Bob"});
    auto same = Texts({"bob", "ann"});
    // m still holds the pairs of the earlier match, so the new match has to replace them for the
    // empty list below to come out.
    ASSERT_TRUE(MatchCaseValues(full, same, m));
    EXPECT_EQ(UnpairedDestinationCases(m, 2), std::vector<int>{});
}

TEST(CaseAlignment, TwoDigitYearsPairWithFourDigitYears) {
    auto s = Texts({"01/02/95", "12/31/99"}, 8, StorageKind::DateText, 2);
    auto d = Texts({"12/31/1999", "01/02/1995", " "}, 10, StorageKind::DateText, 1);
    EXPECT_EQ(s.Text(1), "19950102");
    // A date of spaces only becomes an empty text. It finds no partner here, and the match still
    // succeeds with the other two dates paired.
    EXPECT_EQ(d.Text(3), "");
    CaseMatch m;
    ASSERT_TRUE(MatchCaseValues(s, d, m));
    EXPECT_EQ(m.match, (std::vector<std::int32_t>{0, 2, 1}));
}

TEST(CaseAlignment, OrderingAndTheCaseMap) {
    // High to low on 3, 1, 2: case 1 to case 1, case 3 to case 2, case 2 to case 3.
    EXPECT_EQ(OrderByColumn(Numbers({3, 1, 2}), true), (std::vector<std::int32_t>{0, 1, 3, 2}));
    // The result gives each case its place, not the cases in sorted order. Low to high on 3, 1, 2,
    // case 1 comes third, case 2 first and case 3 second.
    EXPECT_EQ(OrderByColumn(Numbers({3, 1, 2}), false), (std::vector<std::int32_t>{0, 3, 1, 2}));
    // Letter case is ignored: a, b, C gives the places 2, 3, 1. Compared by character codes, the
    // capital C would come first.
    EXPECT_EQ(OrderByColumn(Texts({"b", "C", "a"}), false),
              (std::vector<std::int32_t>{0, 2, 3, 1}));

    // Standard order through the destination's case order (slots 5, 4, 3 for cases 1..3).
    const std::vector<float> order{5, 4, 3};
    EXPECT_EQ(BuildCaseMap(CopyMode::Standard, 4, 3, order, {}),
              (std::vector<float>{0, 5, 4, 3, 0}));  // the fourth source case has no place
    // The map has one entry for each source case after the unused entry 0, so with two source
    // cases the third destination slot, 3, is not used.
    EXPECT_EQ(BuildCaseMap(CopyMode::Standard, 2, 3, order, {}), (std::vector<float>{0, 5, 4}));
    // Each pair is a destination case number that is turned into a slot through order, which
    // counts from 0. Source case 1 has partner 3 and gets order[2] = 3; source case 3 has partner
    // 1 and gets order[0] = 5; source case 2 has none and stays 0.
    EXPECT_EQ(BuildCaseMap(CopyMode::Matched, 3, 3, order, {0, 3, 0, 1}),
              (std::vector<float>{0, 3, 0, 5}));
    // A destination without cases takes them in its slots, then slot k for case k.
    EXPECT_EQ(BuildCaseMap(CopyMode::Standard, 4, 0, {1, 2}, {}),
              (std::vector<float>{0, 1, 2, 3, 4}));
}

TEST(CaseAlignment, WhichVariablesCanBeMatched) {
    auto info = [](StorageKind k, int format = 0) {
        VarInfo v;
        v.kind = static_cast<std::int16_t>(k);
        v.numCategories = format;
        return v;
    };
    using K = StorageKind;
    // Equal kinds are neither needed nor enough: Code4 goes with Float32, while OpenText is
    // refused even against OpenText. For dates the format decides: 1 goes with 2, but not with 4.
    const struct {
        VarInfo s, d;
        const char* message;  // nullptr: compatible
    } cases[] = {
        {info(K::Code4), info(K::Float32), nullptr},
        {info(K::OpenText), info(K::OpenText), alignmsg::kVariableLength},
        {info(K::Float64), info(K::Float32), alignmsg::kDifferentKinds},
        {info(K::DateText, 1), info(K::DateText, 2), nullptr},
        {info(K::DateText, 3), info(K::DateText, 3), nullptr},
        {info(K::DateText, 1), info(K::DateText, 4), alignmsg::kDifferentDates},
    };
    for (const auto& c : cases) {
        // A new reporter for each row keeps an earlier row's message from being read as this
        // one's; a compatible pair must leave it empty.
        RecordingReporter reporter;
        ScopedReporter scope(reporter);
        EXPECT_EQ(CheckMatchTypes(c.s, c.d, true), c.message == nullptr);
        EXPECT_EQ(reporter.Last(), c.message ? c.message : "");
        // The answer must not depend on the last argument. This call comes after the message
        // check, so only the call with true is tested for what it reports.
        EXPECT_EQ(CheckMatchTypes(c.s, c.d, false), c.message == nullptr);
    }
}

}  // namespace
}  // namespace tb
