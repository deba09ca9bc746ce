// The rules of the skip and filter editors: what replaces, what is put first, the limits, the
// overlap test, category against range filters, the listed lines and the questions refused.
#include <gtest/gtest.h>

#include "platform/RecordingReporter.h"
#include "survey/SkipRules.h"

namespace tb::test {

namespace {

// The expected lines print a question's number and then the text this callback returns, so
// destination 6 reads "6) Q6".
std::string Name(int v) {
    return "Q" + std::to_string(v);
}

// Question 2 leaves question 1 behind it and 3 upwards ahead, so the tests can try both
// directions. The range 0 to 20 is what the Min and Max texts are checked against.
SkipQuestion RangeQuestion() {
    SkipQuestion q;
    q.number = 2;
    q.kind = 3;
    q.minimum = 0;
    q.maximum = 20;
    q.decimals = 0;
    return q;
}

// Values run from 1 to 4, so a zero-based category index stands for minimum + index: index 2 is
// value 3.
SkipQuestion CategoryQuestion() {
    SkipQuestion q;
    q.number = 2;
    q.kind = 0;
    q.minimum = 1;
    q.maximum = 4;
    q.categoryMode = true;
    q.categories = 4;
    return q;
}

// The choice keeps its default, which the editors must treat as a range on this kind of question.
// The ends stay text because reading them is part of what is tested.
SkipRequest Range(int dest, const char* lo, const char* hi) {
    SkipRequest r;
    r.destination = dest;
    r.minText = lo;
    r.maxText = hi;
    return r;
}

// The category index keeps its default, which counts as no category selected; the category test
// depends on that.
SkipRequest Choice(int dest, SkipChoice c) {
    SkipRequest r;
    r.destination = dest;
    r.choice = c;
    return r;
}

}  // namespace

// A SkipRecord lists kind, source, destination, low and high. Here kind 0 is ALL responses and
// kind 1 NO response, and both carry kMissing for their ends.
TEST(SkipRules, AllReplacesRangeSkipsAndThenRefusesMoreNoResponseGoesFirst) {
    const SkipQuestion q = RangeQuestion();
    RecordingReporter rep;
    std::vector<SkipRecord> skips;
    ASSERT_EQ(ApplySkip(skips, q, Range(4, "1", "2"), rep), 1);
    ASSERT_EQ(ApplySkip(skips, q, Range(5, "3", "4"), rep), 1);

    // A copy takes the NO-response steps, so the ALL step further down still starts from just the
    // two range skips.
    std::vector<SkipRecord> withNo = skips;
    ASSERT_EQ(ApplySkip(withNo, q, Choice(6, SkipChoice::NoResponse), rep), 1);
    ASSERT_EQ(withNo.size(), 3u);
    // The new record stands at index 0 although two range skips were added earlier, so positions
    // held from before the call no longer fit.
    EXPECT_EQ(withNo[0], (SkipRecord{1, 2, 6, kMissing, kMissing}));
    EXPECT_EQ(SkipEditorLines(withNo, q, Name).front(),
              "If NO response (Missing Data), skip to 6) Q6");
    EXPECT_EQ(InstructionLines(withNo, {}, q, Name).front(),
              "NO response (Missing Data), skip to 6) Q6");
    // A second NO-response skip already exists.
    EXPECT_EQ(ApplySkip(withNo, q, Choice(7, SkipChoice::NoResponse), rep), 0);
    EXPECT_EQ(rep.Entries().back().caption, "Already Exists");

    // The result is 1 for an added skip even though the list shrinks from two records to one.
    ASSERT_EQ(ApplySkip(skips, q, Choice(7, SkipChoice::All), rep), 1);
    ASSERT_EQ(skips, (std::vector<SkipRecord>{{0, 2, 7, kMissing, kMissing}}));
    // The one message so far is the "Already Exists" from the copy: replacing the range skips
    // gives no warning.
    EXPECT_TRUE(rep.Texts().size() == 1);
    // Destination 8 lies ahead and 10 to 11 is inside the question's range, so the ALL skip is the
    // reason for each refusal.
    for (const SkipRequest& r : {Range(8, "10", "11"), Choice(8, SkipChoice::NoResponse),
                                 Choice(8, SkipChoice::All)}) {
        rep.Clear();
        EXPECT_EQ(ApplySkip(skips, q, r, rep), 0);
        EXPECT_EQ(rep.Last(),
                  "A skip for ALL responses already added. Delete that skip before adding "
                  "other skips.");
        EXPECT_EQ(skips.size(), 1u);
    }
}

TEST(SkipRules, TwentySkipsAtMostAndOnlyForward) {
    const SkipQuestion q = RangeQuestion();
    RecordingReporter rep;
    std::vector<SkipRecord> skips;
    for (int i = 0; i < 20; ++i) {
        // The points 0, 0.5 and so on up to 9.5 are distinct, so none overlaps another. Fractions
        // are accepted although the question has 0 decimals.
        const std::string v = std::to_string(i * 0.5);
        ASSERT_EQ(ApplySkip(skips, q, Range(3, v.c_str(), v.c_str()), rep), 1) << i;
    }
    const auto before = skips;
    // 15 to 16 is in range, clear of 9.5 and skips forward, which leaves the count of twenty as
    // the reason to refuse.
    EXPECT_EQ(ApplySkip(skips, q, Range(3, "15", "16"), rep), 0);
    EXPECT_EQ(rep.Entries().back().caption, "Too Many Skips");
    EXPECT_EQ(skips, before);

    skips.clear();
    // Question 2 is the source itself and 1 comes before it; a skip to the question's own number
    // counts as backwards too.
    for (int dest : {2, 1}) {
        rep.Clear();
        EXPECT_EQ(ApplySkip(skips, q, Choice(dest, SkipChoice::All), rep), 0);
        EXPECT_EQ(rep.Last(), "Can't skip backwards.  Destination variable must come after source.");
        EXPECT_TRUE(skips.empty());
    }
}

// In the rows, focus 1 is the Min box, 2 the Max box and 0 neither. Both ends belong to a range,
// so 3 to 5 collides with 5 to 8, while 0 to 4.5 fits below it.
TEST(SkipRules, RangeOverlapAndRangeTexts) {
    struct Row {
        const char *lo, *hi;
        int added;
        const char* message;
        int focus;
    };
    // Against an existing [5, 8] on a question ranging 0 ... 20.
    const std::vector<Row> rows = {
        {"3", "5", 0, "Range overlaps previous range.", 0},
        {"5", "5", 0, "Range overlaps previous range.", 0},
        {"8", "9", 0, "Range overlaps previous range.", 0},
        {"1", "12", 0, "Range overlaps previous range.", 0},
        {"9", "12", 1, nullptr, 0},
        {"0", "4.5", 1, nullptr, 0},
        {"abc", "12", 0, "Min value outside range.", 1},
        {"", "12", 0, "Min value outside range.", 1},
        {"21", "22", 0, "Min value outside range.", 1},
        {"10", "x", 0, "Max value outside range.", 2},
        {"-3", "-1", 0, "Max value outside range.", 2},
        {"12", "10", 0, "Can't have Low > High.", 2},
    };
    const SkipQuestion q = RangeQuestion();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.lo) + ".." + row.hi);
        // Each row gets a fresh list, so a range accepted in one row cannot cause an overlap in a
        // later one.
        std::vector<SkipRecord> skips = {{3, 2, 4, 5.0f, 8.0f}};
        RecordingReporter rep;
        // Starting from -1 shows that ApplySkip sets the focus itself, to 0 when a range is added
        // or overlaps.
        int focus = -1;
        EXPECT_EQ(ApplySkip(skips, q, Range(6, row.lo, row.hi), rep, &focus), row.added);
        EXPECT_EQ(skips.size(), row.added ? 2u : 1u);
        EXPECT_EQ(rep.Last(), row.message ? row.message : "");
        EXPECT_EQ(focus, row.focus);
    }
    EXPECT_TRUE(RangesOverlap(3, 5, 5, 8));
    EXPECT_FALSE(RangesOverlap(9, 12, 5, 8));
}

TEST(SkipRules, CategorySkipsNeedACategoryAndOneEach) {
    const SkipQuestion q = CategoryQuestion();
    RecordingReporter rep;
    std::vector<SkipRecord> skips;
    // No category index is set yet, so this request must fail before anything is stored.
    SkipRequest r = Choice(5, SkipChoice::RangeOrCategory);
    EXPECT_EQ(ApplySkip(skips, q, r, rep), 0);
    EXPECT_EQ(rep.Entries().back().caption, "No Category");
    r.categoryIndex = 2;
    ASSERT_EQ(ApplySkip(skips, q, r, rep), 1);
    // Index 2 is stored as the value 3 (1 + 2) in low; the missing high marks a single value
    // instead of a range.
    EXPECT_EQ(skips.back(), (SkipRecord{2, 2, 5, 3.0f, kMissing}));
    EXPECT_EQ(ApplySkip(skips, q, r, rep), 0);
    EXPECT_EQ(rep.Entries().back().caption, "Already Exists");
    // Value 1 is added after value 3 and listed after it: category skips keep the order of entry,
    // not of value.
    r.categoryIndex = 0;
    EXPECT_EQ(ApplySkip(skips, q, r, rep), 1);
    EXPECT_EQ(SkipEditorLines(skips, q, Name),
              (std::vector<std::string>{"If response = 3, skip to 5) Q5",
                                        "If response = 1, skip to 5) Q5"}));
    // The callback labels value 2 alone; a category with an empty label is listed as its bare
    // number.
    EXPECT_EQ(CategoryEntries(q, [](int v) { return v == 2 ? std::string("No") : ""; }),
              (std::vector<std::string>{"1", "2  No", "3", "4"}));

    rep.Clear();
    EXPECT_EQ(DeleteSkip(skips, -1, rep), 0);
    EXPECT_EQ(rep.Last(), "You must select a skip to delete.");
    // Index 0 works twice because the second skip moves up after the first deletion. On the third
    // call the list is empty, which is reported as such despite the index given.
    EXPECT_EQ(DeleteSkip(skips, 0, rep), 1);
    EXPECT_EQ(DeleteSkip(skips, 0, rep), 1);
    EXPECT_EQ(DeleteSkip(skips, 0, rep), 0);
    EXPECT_EQ(rep.Last(), "Nothing to delete.");
}

// ApplyFilter returns the index of the filter it wrote, or -1 when refused, unlike ApplySkip with
// its 1 and 0. Index 0 here is therefore a success.
TEST(SkipRules, CategoryFilterReplacesRangeFilterAppends) {
    RecordingReporter rep;
    {
        const SkipQuestion q = CategoryQuestion();
        std::vector<FilterRecord> filters;
        FilterRequest r;
        r.omitted = {4, 5};
        r.categoryIndex = 1;
        EXPECT_EQ(ApplyFilter(filters, q, r, rep), 0);
        r.categoryIndex = 3;
        EXPECT_EQ(ApplyFilter(filters, q, r, rep), 1);
        r.omitted = {6};
        r.categoryIndex = 1;
        EXPECT_EQ(ApplyFilter(filters, q, r, rep), 0);  // replaces the filter of value 2
        ASSERT_EQ(filters.size(), 2u);
        EXPECT_EQ(filters[0].low, 2.0f);
        EXPECT_TRUE(IsMissing(filters[0].high));
        // The count falls from 2 to 1: a replacement takes the new omitted list whole and does not
        // merge it with the old one.
        EXPECT_EQ(filters[0].count, 1);
        EXPECT_EQ(filters[0].omitted[0], 6);
        // The argument is a category index, not a value: index 3 is value 4, held by the second
        // filter. A category without a filter gives -1.
        EXPECT_EQ(FilterOfCategory(filters, q, 3), 1);
        EXPECT_EQ(FilterOfCategory(filters, q, 0), -1);

        // The omitted list still holds question 6, so the missing category alone causes this
        // refusal; the next request reverses the two.
        r.categoryIndex = -1;
        EXPECT_EQ(ApplyFilter(filters, q, r, rep), -1);
        EXPECT_EQ(rep.Last(), "Must select category.");
        r.omitted.clear();
        r.categoryIndex = 0;
        EXPECT_EQ(ApplyFilter(filters, q, r, rep), -1);
        EXPECT_EQ(rep.Last(), "Must select variables to be omitted.");
        EXPECT_EQ(filters.size(), 2u);
    }
    {
        const SkipQuestion q = RangeQuestion();
        std::vector<FilterRecord> filters;
        FilterRequest r;
        r.omitted = {3};
        r.minText = "1", r.maxText = "2";
        EXPECT_EQ(ApplyFilter(filters, q, r, rep), 0);
        r.minText = "3", r.maxText = "4";
        EXPECT_EQ(ApplyFilter(filters, q, r, rep), 1);
        // 4 to 6 shares just the end 4 with the stored 3 to 4, and that is enough to overlap.
        r.minText = "4", r.maxText = "6";
        int focus = -1;
        EXPECT_EQ(ApplyFilter(filters, q, r, rep, &focus), -1);
        EXPECT_EQ(rep.Last(), "Range overlaps previous range.");
        // The same mistake in the skip editor sends the focus to 2, the Max box, so the two
        // editors need different values here.
        r.minText = "9", r.maxText = "8";
        EXPECT_EQ(ApplyFilter(filters, q, r, rep, &focus), -1);
        EXPECT_EQ(focus, 1);  // the filter editor goes back to Min.
        EXPECT_EQ(filters.size(), 2u);
    }
}

// Omitted questions are listed three to a line: seven make 3 + 3 + 1, which with the heading gives
// four lines.
TEST(SkipRules, SevenOmittedQuestionsTakeFourLines) {
    SkipQuestion q = RangeQuestion();
    q.decimals = 1;
    FilterRecord f;
    f.kind = 3;
    f.source = 2;
    f.low = 1;
    f.high = 2.5f;
    f.count = 7;
    for (int i = 0; i < 7; ++i) f.omitted[i] = 3 + i;
    // The copy keeps high at 2.5 and all seven omitted numbers. Its lines show that kind 2 ignores
    // high and that entries past count are not read.
    FilterRecord g = f;
    g.kind = 2;
    g.low = 4;
    g.count = 1;
    const FilterLines lines = FilterEditorLines({f, g}, q, Name);
    EXPECT_EQ(lines.lines,
              (std::vector<std::string>{"If response in [1.0, 2.5], omit ",
                                        "          3)Q3  4)Q4  5)Q5  ",
                                        "          6)Q6  7)Q7  8)Q8  ",
                                        "          9)Q9  ",
                                        "If response = 4, omit ",
                                        "          3)Q3  "}));
    // One entry per listed line gives the index of its filter, so a line in the middle of a
    // wrapped filter still leads back to it.
    EXPECT_EQ(lines.filterOf, (std::vector<int>{0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(InstructionLines({}, {f}, q, Name),
              (std::vector<std::string>{
                  "If response in [1.0, 2.5], omit 3) Q3 4) Q4 5) Q5 6) Q6 7) Q7 8) Q8 9) Q9 "}));
}

TEST(SkipRules, OmittedListKeepsLaterQuestionsAndFifty) {
    const SkipQuestion q = RangeQuestion();
    RecordingReporter rep;
    std::vector<int> omitted;
    std::vector<int> many;
    for (int v = 3; v < 70; ++v) many.push_back(v);
    // The repeated 5 is dropped and the order of entry stays, without sorting.
    AddOmitted(omitted, {5, 3, 5});
    EXPECT_EQ(omitted, (std::vector<int>{5, 3}));
    // The 67 numbers from 3 to 69 include the two already there; adding stops at fifty without an
    // error.
    AddOmitted(omitted, many);
    EXPECT_EQ(omitted.size(), 50u);
    // The source is question 2, so 1 and 2 are taken out and 4 and 6 stay; two messages are given.
    std::vector<int> mixed = {1, 4, 2, 6};
    CheckOmittedList(mixed, q, 5, 0, rep);
    EXPECT_EQ(mixed, (std::vector<int>{4, 6}));
    EXPECT_EQ(rep.Texts().size(), 2u);
    rep.Clear();
    CheckOmittedList(mixed, q, 0, 0, rep);
    EXPECT_EQ(rep.Last(), "You must select a destination variable.");
    rep.Clear();
    CheckOmittedList(mixed, q, 5, 100, rep);
    EXPECT_EQ(rep.Entries().back().caption, "Too Many Filters");
    EXPECT_EQ(mixed, (std::vector<int>{4, 6}));  // nothing refused
}

// The survey has 10 questions. Number 10 is refused for its position although kind 3 is accepted
// elsewhere, while number 9 still has one question after it.
TEST(SkipRules, QuestionsThatCannotHaveSkipsOrFilters) {
    struct Row {
        int number, kind;
        const char* skips;
        const char* filters;
    };
    const std::vector<Row> rows = {
        {10, 3, "Can only skip forward, and this is the last variable.",
         "Can only omit forward variables, and this is the last variable."},
        {4, 7, "Skips can only be added after numeric variables.",
         "Filters can only be based on numeric variables."},
        {4, 8, "Skips can only be added after numeric variables.",
         "Filters can only be based on numeric variables."},
        {4, 9, "Skips can only be added after numeric variables.",
         "Filters can only be based on numeric variables."},
        {4, 6, "Can't add skips after a multiple-response question.",
         "Filter can't be based on a multiple-response question."},
        {4, 5, nullptr, nullptr},
        {9, 0, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        SkipQuestion q;
        q.number = row.number;
        q.kind = row.kind;
        RecordingReporter rep;
        EXPECT_EQ(CanEditSkips(q, 10, false, rep), row.skips == nullptr);
        EXPECT_EQ(rep.Last(), row.skips ? row.skips : "");
        rep.Clear();
        EXPECT_EQ(CanEditSkips(q, 10, true, rep), row.filters == nullptr);
        EXPECT_EQ(rep.Last(), row.filters ? row.filters : "");
    }
    // Category mode needs both labels and at most 50 categories: 51 with labels fails, and so does
    // 4 without them.
    VarRecord r;
    r.numCategories = 50;
    r.hasLabels = 1;
    EXPECT_TRUE(IsCategoryMode(r));
    r.numCategories = 51;
    EXPECT_FALSE(IsCategoryMode(r));
    r.numCategories = 4;
    r.hasLabels = 0;
    EXPECT_FALSE(IsCategoryMode(r));
}

}  // namespace tb::test
