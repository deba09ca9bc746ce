// Combining respondents: response files made by the encoder, read into a combined data set.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CombineFixture.h"
#include "DataSetMaker.h"
#include "analyses/vova/AnalyzerData.h"
#include "datastore/Bytes.h"
#include "datastore/CaseLoc.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/CategoryLabels.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/StoreIo.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "entry/QuestionPanel.h"
#include "platform/CNumber.h"
#include "platform/ReplaceFile.h"
#include "shell/SaveReport.h"
#include "support/CrashRun.h"
#include "support/FileTesting.h"
#include "support/TestSupport.h"
#include "survey/CombineCodec.h"
#include "survey/CombineFinished.h"
#include "survey/CombineResponses.h"
#include "survey/SurveySettings.h"

namespace fs = std::filesystem;

namespace tb {
namespace {

using test::ScratchDir;

// ---------------------------------------------------------------------------------------
// The encoding.

std::vector<std::pair<std::string, std::string>> ReferenceBodies() {
    // The reference file holds one pair per line, record then expected body, split at the first
    // tab. A record therefore cannot contain a tab, though a body could. Lines without a tab are
    // passed over, and if the file cannot be opened the loop does not run and the result is empty,
    // which the caller catches by asserting the number of pairs.
    std::ifstream in(test::SourceDir() / "tests/survey/combine_encoding_reference.txt");
    std::vector<std::pair<std::string, std::string>> out;
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) out.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return out;
}

// Runs a body through the same two steps for every codec test: filter the text, then decode into a
// buffer of full size. Any result but 1 becomes the marker "<refused>", so a test can compare one
// string whether it expects a record or a refusal. The return converts from a C string, so the
// decoder must end its output with a NUL.
std::string Decode(std::string_view body) {
    std::vector<char> out(kDecodedBufferSize);
    if (DecodeEncodedResponse(FilterEncodedText(body), out.data(), out.size()) != 1)
        return "<refused>";
    return out.data();
}

TEST(CombineCodec, BodiesMatchAnIndependentBase64AndCrc) {
    const auto refs = ReferenceBodies();
    // Stops the test if the reference file is missing or has lost lines; without this the loop
    // below would run over nothing and pass.
    ASSERT_EQ(refs.size(), 5u);
    for (const auto& [record, body] : refs) {
        SCOPED_TRACE(record);
        // Both directions are checked against the stored body. A round trip alone would not notice
        // an encoder and a decoder that share the same mistake.
        EXPECT_EQ(EncodeResponseRecord(record, 0), body);
        EXPECT_EQ(Decode(body), record);
    }
}

TEST(CombineCodec, MailQuotedBodyDecodesAndDamagedBodyIsRefused) {
    const std::string record = "\"R001\",3,1,0,1,2,2.5,\"apple\",\"a longer note, with a comma\"";
    const std::string body = EncodeResponseRecord(record, 0);
    // A mail program rewraps at 20 characters and quotes every line.
    std::string quoted = "> ";
    // Puts a line break and a new quote mark before characters 20, 40, 60 and so on. The test of i
    // > 0 keeps a second mark from following the one the string already starts with.
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (i > 0 && i % 20 == 0) quoted += "\r\n> ";
        quoted += body[i];
    }
    EXPECT_EQ(Decode(quoted), record);

    struct Damage {
        const char* what;
        std::string body;
    };
    std::string flipped = body;
    // Picks a letter that differs from the one in place, so this damage is real whatever the
    // encoder put at position 10.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    std::string swapped = body;
    // Swapping two equal characters changes nothing. The loop below passes over a damaged body
    // that still equals the good one, since refusing it would be wrong.
    std::swap(swapped[8], swapped[9]);
    // Each row breaks one thing the decoder must notice. Cutting 4 characters removes a whole
    // base64 group, so the length still fits the grouping and something other than the length has
    // to give it away; cutting 1 breaks the grouping itself. The rows built with substr(3) replace
    // or drop the three-character version prefix "R1,".
    const std::vector<Damage> damages = {
        {"one character changed", flipped},
        {"two characters swapped", swapped},
        {"one group lost", body.substr(0, body.size() - 4)},
        {"one character lost", body.substr(0, body.size() - 1)},
        {"another version", "R2," + body.substr(3)},
        {"no version", body.substr(3)},
        {"padding inside", body.substr(0, 8) + ".." + body.substr(10)},
        {"empty", ""},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        if (d.body == body) continue;
        EXPECT_EQ(Decode(d.body), "<refused>");
    }
    // A record too long for the buffer is refused, not cut.
    std::vector<char> small(8, 'x');
    // The body goes to the decoder directly, without the filter, because it comes straight from
    // the encoder. The buffer was filled with 'x', so the NUL checked next proves that the decoder
    // emptied it on refusal and did not leave half a record or the old contents behind.
    EXPECT_EQ(DecodeEncodedResponse(body, small.data(), small.size()), 0);
    EXPECT_EQ(small[0], '\0');
}

TEST(CombineCodec, EveryChangeOfOneBodyCharacterIsRefused) {
    const std::string record = "\"R042\",5,0,1,1,2,12.5,\"plum\",\"text\"";
    const std::string body = EncodeResponseRecord(record, 0);
    // The characters tried at each position: letters of both cases, digits and four signs, 66 in
    // all. A position whose own character is among them gets 65 wrong ones.
    const std::string digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-.,";
    int tried = 0;
    // Starts at 3, after the prefix "R1,", so each change falls in the encoded part and not in the
    // version mark.
    for (std::size_t i = 3; i < body.size(); ++i) {
        for (char c : digits) {
            if (c == body[i]) continue;
            std::string changed = body;
            changed[i] = c;
            ++tried;
            // An ASSERT ends the test at the first change that gets through. An EXPECT could print
            // thousands of failures for one cause.
            ASSERT_EQ(Decode(changed), "<refused>") << "position " << i << " as " << c;
        }
    }
    // Guards against a body so short that the loops prove little: at 65 changes a position,
    // passing 1000 takes at least 16 positions.
    EXPECT_GT(tried, 1000);
}

// ---------------------------------------------------------------------------------------
// A survey/test file (CombineFixture.h).

using namespace combinetest;

// Fixture for the tests that run a CombineEngine on real files. Members are built in the order
// declared and destroyed in reverse, so the open survey goes first and the scratch folder last.
// Keep that order when adding members, and keep the reporter before the scope that refers to it.
class CombineTest : public ::testing::Test {
protected:
    ScratchDir dir;
    RecordingReporter rep;
    ScopedReporter scope{rep};
    DataSetFile survey;

    // Makes the survey/test file and leaves it open in the survey member, which the engines take
    // as their first argument. It is not done by SetUp, so that a test can choose its own options;
    // a test has to call it before it builds an engine on that member.
    void Survey(const SurveyOptions& o = {}) {
        MakeSurvey(dir / "POLL.tb4", o);
        OpenDataSet(dir / "POLL.tb4", survey);
    }
    std::string Pattern(const std::string& folder = "resp") const {
        return (dir / folder).string() + "/*.tbo";
    }
    // The IDs of the cases of the combined data set, in case order.
    static std::vector<std::string> Ids(DataSetFile& f) {
        // Cases are numbered from 1, while the values of a case are a vector from 0, so at(0) is
        // the first variable, ID. The at call throws on a case without values instead of reading
        // past the end.
        std::vector<std::string> ids;
        for (int k = 1; k <= f.header.NumCases(); ++k) ids.push_back(CaseValues(f, k).at(0));
        return ids;
    }
};

// ---------------------------------------------------------------------------------------
// Which response files are taken.

TEST_F(CombineTest, ResponseFilesAreCheckedWholeBeforeAnyIsTaken) {
    Survey();
    const fs::path r = dir / "resp";
    // One row is one response file with its expected fate. The letter before each name fixes the
    // order in which the files are met, and the list of IDs further down depends on it.
    struct Case {
        const char* file;
        std::string text;  // the whole file
        bool taken;
    };
    std::string big = MakeResponseFileText(kSurveyVars, Record("BIG"));
    // Pads the front of the text with 'x' until the file is exactly 64000 bytes, the largest size
    // taken. The response then begins far into the file, so the reader has to search for the start
    // mark. One more 'x' makes the row that is a byte too long.
    big = std::string(64000 - big.size(), 'x') + big;
    const std::string body = EncodeResponseRecord(Record("MAIL"), 0);
    // Imitates a response pasted from a mail: a header line first, every line quoted, the body
    // rewrapped at 30 characters and a signature after the end mark. The 7 in the start mark is
    // the variable count this survey expects. The brackets in the signature check that text after
    // the end mark has no effect.
    std::string mailed = "From: someone\r\n> TtBbOo<[(7)\r\n";
    for (std::size_t i = 0; i < body.size(); i += 30) mailed += "> " + body.substr(i, 30) + "\r\n";
    mailed += "> ]>oObBtT\r\n-- \r\nsignature (with words)\r\n";
    std::string damaged = MakeResponseFileText(kSurveyVars, Record("DAMAGED"));
    // Flips the lowest bit of one character, the tenth after the "R1," prefix. The marks and the
    // variable count stay intact, so the file can be refused for nothing but its body.
    damaged[damaged.find("R1,") + 12] ^= 1;
    const std::vector<Case> cases = {
        {"a_ok.tbo", MakeResponseFileText(kSurveyVars, Record("OK")), true},
        {"b_nine.tbo", "TtBbOo<[(", false},
        {"c_ten.tbo", "TtBbOo<[(7", false},
        {"d_big.tbo", big, true},
        {"e_toobig.tbo", "x" + big, false},
        {"f_count.tbo", MakeResponseFileText(kSurveyVars + 1, Record("COUNT")), false},
        {"g_early.tbo", MakeResponseFileText(kSurveyVars, "\"EARLY\",3,1,0,1,2,2.5,\"apple\""), false},
        {"h_emptynum.tbo", MakeResponseFileText(kSurveyVars, Record("EMPTYNUM", "", "1,0,1,2", "")), true},
        {"i_50005.tbo", MakeResponseFileText(kSurveyVars, Record("S50005", "5.0005")), true},
        {"j_5002.tbo", MakeResponseFileText(kSurveyVars, Record("S5002", "5.002")), false},
        {"k_mr1.tbo", MakeResponseFileText(kSurveyVars, Record("MR1", "3", "1,0,1,1")), false},
        {"l_mrhalf.tbo", MakeResponseFileText(kSurveyVars, Record("MRHALF", "3", "0.5,0,1,1.5")), false},
        {"m_3x.tbo", MakeResponseFileText(kSurveyVars, Record("NUM3X", "3x")), false},
        {"n_mail.tbo", mailed, true},
        {"o_damaged.tbo", damaged, false},
        {"p_unquoted.tbo", MakeResponseFileText(kSurveyVars, Record("UNQ", "3", "1,0,1,2", "2.5", "apple")), false},
        {"q_quotednum.tbo", MakeResponseFileText(kSurveyVars, Record("QN", "\"3\"")), false},
        {"r_extra.tbo", MakeResponseFileText(kSurveyVars, Record("EXTRA") + ",anything,\"more\""), true},
    };
    for (const Case& c : cases) WriteFile(r / c.file, c.text);
    // The sizes are the point of these rows, 9 and 10 around the lower limit and 64000 and 64001
    // around the upper. If a change to the fixture shifts them, the test stops here instead of
    // testing other sizes unnoticed.
    ASSERT_EQ(fs::file_size(r / "b_nine.tbo"), 9u);
    ASSERT_EQ(fs::file_size(r / "c_ten.tbo"), 10u);
    ASSERT_EQ(fs::file_size(r / "d_big.tbo"), 64000u);
    ASSERT_EQ(fs::file_size(r / "e_toobig.tbo"), 64001u);

    // The second argument selects plain combining with 0. The scoring test passes 1, which adds
    // four score variables after the nine of this survey.
    CombineEngine e(survey, 0);
    e.namePattern = Pattern();
    ASSERT_EQ(e.Run(), 1) << rep.Last();
    std::vector<std::string> expectedIds;
    // Looks rejected files up by name. A file that is absent from the map must have been taken, so
    // one comparison covers both kinds of row.
    std::map<std::string, bool> rejected;
    for (const auto& x : e.rejected) rejected[x.file] = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(rejected.count(c.file) == 0, c.taken);
    }
    // The IDs come in the order of the file names and not in the order of the IDs: BIG follows OK
    // because d_big.tbo follows a_ok.tbo. The refused files between them leave no gap in the case
    // numbers.
    EXPECT_EQ(Ids(e.combined), (std::vector<std::string>{"OK", "BIG", "EMPTYNUM", "S50005", "MAIL",
                                                         "EXTRA"}));
    EXPECT_EQ(e.storedCount, 6);
    // Sizes: 9 and 64001 are skipped for their size, 10 is read (and is cut short).
    for (const auto& x : e.rejected) {
        if (x.file == "b_nine.tbo") {
            EXPECT_EQ(x.why, "shorter than 10 bytes");
        }
        if (x.file == "e_toobig.tbo") {
            EXPECT_EQ(x.why, "longer than 64000 bytes");
        }
        if (x.file == "c_ten.tbo") {
            EXPECT_EQ(x.why, "cut short (no end mark)");
        }
    }
    // The summary names every file left out.
    const std::string summary = e.SummaryText();
    // A refused file has to appear by name, since the user has no other way to tell whose answers
    // are missing.
    for (const Case& c : cases)
        if (!c.taken) {
            EXPECT_NE(summary.find(c.file), std::string::npos) << c.file;
        }

    // The values: the 8-bit answer 5.0005 is 5, an empty numeric field is missing.
    //   ID SCORE COLORD1 COLORD2 COLORD3 COLORSUM HEIGHT WORD NOTE
    EXPECT_EQ(CaseValues(e.combined, 1),
              (std::vector<std::string>{"OK", "3.000000", "1.000000", "0.000000", "1.000000",
                                        "2.000000", "2.500000", "apple", "ok"}));
    // Index 1 is SCORE and index 6 is HEIGHT, the two numeric answers left empty in
    // h_emptynum.tbo. Missing is shown as "." and must not turn into 0, which would be an answer.
    EXPECT_EQ(CaseValues(e.combined, 3).at(1), ".");
    EXPECT_EQ(CaseValues(e.combined, 3).at(6), ".");
    // A small excess over a whole code is dropped: 5.0005 is stored as 5. The row with 5.002 is
    // refused, so the tolerance for the upper end of the range 1 to 5 lies between the two.
    EXPECT_EQ(CaseValues(e.combined, 4).at(1), "5.000000");
    EXPECT_TRUE(CheckInvariants(e.combined).empty());
}

TEST_F(CombineTest, NameFindingFailuresSayWhy) {
    Survey();
    struct Case {
        std::string pattern;
        std::string message;
    };
    // A good response under another extension. It must not be picked up by *.tbo, so the last
    // pattern still ends with no valid file even though a readable response lies in the folder.
    WriteResponse(dir / "resp" / "x.txt", Record("A"));
    WriteResponse(dir / "resp" / "junk.tbo", "not a record");
    // Cuts the file to 5 bytes, below the smallest size of 10, so it is refused for its size
    // before its contents matter.
    fs::resize_file(dir / "resp" / "junk.tbo", 5);
    // The rows go from the pattern inwards: no folder part at all, a folder that does not exist, a
    // folder with no matching name, and a matching name with nothing usable in it. Only the last
    // has a file to blame, so only its message goes on to name one.
    const std::vector<Case> cases = {
        {"nofolder*.tbo", combinemsg::kBadPattern},
        {(dir / "none").string() + "/*.tbo", combinemsg::kNoMatch},
        {(dir / "resp").string() + "/*.dat", combinemsg::kNoMatch},
        {(dir / "resp").string() + "/*.tbo",
         std::string(combinemsg::kNoValid) + "\r\n\r\nSkipped junk.tbo: shorter than 10 bytes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Clears the messages of the round before; otherwise Last could return an old text when a
        // run reports nothing.
        rep.Clear();
        CombineEngine e(survey, 0);
        e.namePattern = c.pattern;
        EXPECT_EQ(e.Run(), 0);
        EXPECT_EQ(rep.Last(), c.message);
        // Holds for all four failures, including those met before any response was read: the
        // combined data set can still be asked for its case count, and the answer is 0.
        EXPECT_EQ(e.combined.header.NumCases(), 0);
    }
}

// Questions added to the survey/test file after its responses came in: every response was made
// for fewer variables. Nothing is stored, and the message gives each file's reason with both
// numbers, by name (an accented one in the message's own letters), instead of only suggesting
// the wrong folder; a file of another kind gets its own reason.
TEST_F(CombineTest, NoResponseTakenSaysEachFilesReason) {
    Survey();
    // The accented name is written here as UTF-8, two bytes for each é, as it stands on disk. The
    // expected message has the single byte E9 instead, so the test also covers the conversion
    // between the two.
    for (const char* name : {"K01.tbo", "K02.tbo", "K03.tbo", "K04.tbo", "K05.tbo", "K06.tbo",
                             "R\xc3\xa9sum\xc3\xa9.tbo"})
        WriteResponse(dir / "resp" / name, Record(name), kSurveyVars - 2);
    // Long enough to pass the size check, so the reason given has to be the absence of the marks.
    WriteFile(dir / "resp" / "notes.tbo", "a note kept with the responses, not one of them");
    CombineEngine e(survey, 0);
    e.namePattern = Pattern();
    EXPECT_EQ(e.Run(), 0);
    EXPECT_EQ(e.combined.header.NumCases(), 0);
    // Files with the same reason share one sentence, with "and" before the last name, and each
    // different reason starts a new line. With a count of 5 against the survey's 7 the user can
    // see that the questions changed after the files were made.
    EXPECT_EQ(rep.Last(),
              std::string(combinemsg::kNoValid) +
                  "\r\n\r\nSkipped K01.tbo, K02.tbo, K03.tbo, K04.tbo, K05.tbo, K06.tbo and "
                  "R\xe9sum\xe9.tbo: made for a file with 5 variables, not the 7 of this "
                  "survey/test file.\r\nSkipped notes.tbo: not a response file (no start or end "
                  "mark).");
    // The summary page, when it is reached, names the accented file in the same letters.
    EXPECT_NE(e.SummaryText().find("K06.tbo and R\xe9sum\xe9.tbo: made for a file with 5 variables"),
              std::string::npos);
}

// Late files added to a results file that already holds their class, keeping the first
// response: nothing new is stored, and the message names every file that lost a pupil, however
// many, before the pupils already in the file (read first), as the FINISHED page lists them.
// The results file is left as it was.
TEST_F(CombineTest, NothingNewStoredNamesEverySkippedFileLostOnesFirst) {
    // Each row describes the extra files laid beside the five already known pupils, and the part
    // of the message that must name them.
    struct Case {
        const char* name;
        int cutShort, misfits;  // late files, after the pupils already in the results file
        std::string lost;
    };
    const std::string cutShortWhy = ": cut short (no end mark).";
    const std::string misfitWhy =
        ": the answers do not fit the questions (SCORE: 9 is not within 1 to 5).";
    const std::vector<Case> cases = {
        {"seven cut short", 7, 0,
         "Skipped L01.tbo, L02.tbo, L03.tbo, L04.tbo, L05.tbo, L06.tbo and L07.tbo" + cutShortWhy},
        {"six cut short, a seventh that does not fit", 6, 1,
         "Skipped L01.tbo, L02.tbo, L03.tbo, L04.tbo, L05.tbo and L06.tbo" + cutShortWhy +
             "\r\nSkipped M01.tbo" + misfitWhy},
        {"one cut short", 1, 0, "Skipped L01.tbo" + cutShortWhy},
    };
    Survey();
    // Writes K01.tbo to K05.tbo for the pupils P01 to P05. The file names and the IDs differ on
    // purpose, so the message can be seen to name files and not pupils.
    for (int i = 1; i <= 5; ++i)
        WriteResponse(dir / "week1" / CFormat("K%02d.tbo", i), Record(CFormat("P%02d", i)));
    {
        // The block ends the first engine once its result is saved, so each later engine works
        // from the saved file alone.
        CombineEngine first(survey, 0);
        first.namePattern = Pattern("week1");
        ASSERT_EQ(first.Run(), 1) << rep.Last();
        ASSERT_EQ(first.SaveCombined(dir / "class.tb4"), 1) << rep.Last();
    }
    // Keeps the bytes of the results file, to be compared after every round. All rounds use this
    // one file, so a change made by one would also spoil the next.
    const auto results = test::ReadBytes(dir / "class.tb4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path late = dir / c.name;
        // Copies the five files of week 1 into a new folder for this row. Their IDs are already in
        // the results file, so each of them is a duplicate there.
        fs::copy(dir / "week1", late);
        for (int i = 1; i <= c.cutShort; ++i) {
            const std::string whole =
                MakeResponseFileText(kSurveyVars, Record(CFormat("L%02d", i)));
            // Half of the text keeps the start mark and loses the end mark, which is what gives
            // the reason "cut short" and not "not a response file".
            WriteFile(late / CFormat("L%02d.tbo", i), whole.substr(0, whole.size() / 2));
        }
        for (int i = 1; i <= c.misfits; ++i)
            WriteResponse(late / CFormat("M%02d.tbo", i), Record(CFormat("M%02d", i), "9"));
        rep.Clear();
        CombineEngine e(survey, 0);
        // With createNew at 0 the engine adds to existingFile instead of starting an empty data
        // set. Duplicate mode 1 keeps the first response, so the copies of week 1 cannot replace
        // anything.
        e.createNew = 0;
        e.existingFile = dir / "class.tb4";
        e.duplicateMode = 1;
        e.namePattern = (late / "*.tbo").string();
        EXPECT_EQ(e.Run(), 0);
        // Compares the whole list of messages and not just the last, so the test also fails if a
        // second message appears.
        EXPECT_EQ(rep.Texts(),
                  std::vector<std::string>{
                      std::string(combinemsg::kNoNew) + "\r\n\r\n" + c.lost +
                      "\r\nSkipped 5 files: already in the combined file (the first response is "
                      "kept):\r\n    K01.tbo\r\n    K02.tbo\r\n    K03.tbo\r\n    K04.tbo\r\n    "
                      "K05.tbo"});
        EXPECT_EQ(test::ReadBytes(dir / "class.tb4"), results);
    }
}

// `n` files skipped for one reason, named `stem`1 to `stem`n.
std::vector<RejectedResponse> Files(const std::string& why, int n, const std::string& stem,
                                    bool duplicate = false) {
    // Numbers from 1, so Files(why, 2, "b") gives b1 and b2. The flag goes into every entry and
    // decides whether the file is listed among the lost ones or among the duplicates.
    std::vector<RejectedResponse> out;
    for (int i = 1; i <= n; ++i) out.push_back({stem + std::to_string(i), why, duplicate});
    return out;
}

// Takes its first list by value and adds the second at the end, so the order of the arguments is
// the order in which the files count as met.
std::vector<RejectedResponse> Join(std::vector<RejectedResponse> a,
                                   const std::vector<RejectedResponse>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The FINISHED page's lines: the reasons that lose a respondent first, in the order met, with
// every file named however many; then each reason of duplicates counted, its files one to a
// line below it, even when the duplicates were met first.
TEST(CombineReasons, TheFinishedPageNamesEveryLostFileBeforeTheDuplicates) {
    struct Case {
        const char* name;
        std::vector<RejectedResponse> rejected;
        std::vector<std::string> lines;
    };
    // The row with duplicates met first shows the sorting: D1 to D3 come first in the input, yet
    // a1, b1 and b2 are printed before them. What moves them is the duplicate flag, not the
    // wording of the reason. The list without rejections gives no lines at all, not an empty one.
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"seven files of one reason, all named",
         Files("cut short (no end mark)", 7, "V"),
         {"Skipped V1, V2, V3, V4, V5, V6 and V7: cut short (no end mark)."}},
        {"duplicates met first come last",
         Join(Join(Files("already in the combined file", 3, "D", true), Files("x", 1, "a")),
              Files("y", 2, "b")),
         {"Skipped a1: x.", "Skipped b1 and b2: y.",
          "Skipped 3 files: already in the combined file:", "    D1", "    D2", "    D3"}},
        {"two reasons of duplicates",
         Join(Files("first kept", 1, "f", true), Files("last kept", 2, "l", true)),
         {"Skipped 1 file: first kept:", "    f1", "Skipped 2 files: last kept:", "    l1",
          "    l2"}},
        {"an accented name as the message holds it",
         {{"R\xe9sum\xe9.tbo", "cut short (no end mark)"}},
         {"Skipped R\xe9sum\xe9.tbo: cut short (no end mark)."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SkippedFilesLines(c.rejected), c.lines);
    }
}

// The list's rows follow the lines up to what the screen has room for, within their bounds
// (the window's place is the one every window gets, tried in the FINISHED page's tests).
TEST(CombineFinished, TheListsRowsFitTheScreen) {
    struct Rows {
        // The number of lines to show, the rows the screen has room for, and the rows the list
        // should get.
        int lines, room, rows;
    };
    // Room limits the list down to the minimum: 12 lines with room for 8 get 8 rows, and with room
    // for 2 they get the minimum. The minimum does not stretch a short list, so 2 lines get 2 rows
    // even when the room is negative, and no lines get no rows.
    for (const Rows& c : std::vector<Rows>{{0, 30, 0},
                                           {1, 30, 1},
                                           {3, 30, 3},
                                           {kSkippedBoxMaxRows + 5, 30, kSkippedBoxMaxRows},
                                           {12, 8, 8},
                                           {12, 2, kSkippedBoxMinRows},
                                           {2, -5, 2},
                                           {40, kSkippedBoxMinRows, kSkippedBoxMinRows}}) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines, room " + std::to_string(c.room));
        EXPECT_EQ(SkippedBoxRows(c.lines, c.room), c.rows);
    }
}

// The variables a run could not work out, by what became of them.
TEST(CombineReasons, VariablesNotWorkedOutAreNamedByWhatHappened) {
    // The flag says whether the variable has a recode. With true the recode exists but could not
    // be run, as for BAND; with false there is nothing to work the variable out from. The two
    // kinds are reported in separate sentences.
    const std::vector<UnworkedVariable> both = {{"BAND", true}, {"CBAND", false}, {"NOTE2", false}};
    struct Case {
        const char* name;
        std::vector<UnworkedVariable> unworked;
        std::int32_t added, replaced;
        std::vector<std::string> lines;
    };
    // New and replaced cases are worded apart because they end up different: a new case has the
    // variable empty, a replaced one keeps its old value. With 0 added and 0 replaced nothing was
    // affected, so no line appears even though variables are listed. The singular and plural forms
    // are covered by counts of 1, 2 and 3.
    const std::vector<Case> cases = {
        {"nothing left", {}, 3, 0, {}},
        {"no case written", both, 0, 0, {}},
        {"new cases",
         both,
         3,
         0,
         {"Not worked out for the 3 new cases (left empty), the recode could not be run: BAND.",
          "Not worked out for the 3 new cases (left empty), no recode to work it out from: "
          "CBAND, NOTE2."}},
        {"one new, one replaced",
         {{"CBAND", false}},
         1,
         1,
         {"Not worked out for the 1 new case (left empty) and the 1 replaced case (kept as it "
          "was), no recode to work it out from: CBAND."}},
        {"replaced only",
         {{"CBAND", false}},
         0,
         2,
         {"Not worked out for the 2 replaced cases (kept as they were), no recode to work it "
          "out from: CBAND."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnworkedLines(c.unworked, c.added, c.replaced), c.lines);
    }
}

// A record that does not fit names the question and the answer it fails at; nothing of it is
// written, and the files around it are taken.
TEST_F(CombineTest, ARecordThatDoesNotFitNamesTheQuestionAndTheAnswer) {
    Survey();
    struct Case {
        const char* file;
        std::string record;
        std::string why;  // after "the answers do not fit the questions"
    };
    // Thirty letters, more than the message quotes: it shows the first 24 and then "...", so a
    // long answer cannot swamp the text.
    const std::string longWord(30, 'w');
    // Each record goes wrong in one place, so the reason can be checked word for word. In f_count
    // the categories 1,0,1 have two chosen while the count says 1; in g_nocount the count is empty
    // and is reported as 0. The two records that stop early show the difference between a missing
    // question and a text left open.
    const std::vector<Case> cases = {
        {"a_range.tbo", Record("RANGE", "7"), "SCORE: 7 is not within 1 to 5"},
        {"b_low.tbo", Record("LOW", "0.998"), "SCORE: 0.998 is not within 1 to 5"},
        {"c_3x.tbo", Record("NUM3X", "3x"), "SCORE: 3x is not a number"},
        {"d_quoted.tbo", Record("QN", "\"3\""), "SCORE: \"3\" is not a number"},
        {"e_half.tbo", Record("HALF", "3", "0.5,0,1,1.5"), "COLOR category 1: 0.5 is not 0 or 1"},
        {"f_count.tbo", Record("COUNT", "3", "1,0,1,1"),
         "COLOR: the count 1 is not the 2 categories chosen"},
        {"g_nocount.tbo", Record("NOCOUNT", "3", "1,0,1,"),
         "COLOR: the count 0 is not the 2 categories chosen"},
        {"h_height.tbo", Record("HEIGHT", "3", "1,0,1,2", "tall"), "HEIGHT: tall is not a number"},
        {"i_unquoted.tbo", Record("UNQ", "3", "1,0,1,2", "2.5", "apple"),
         "WORD: apple is not in double quotes"},
        {"j_accent.tbo", Record("ACC", "3", "1,0,1,2", "2.5", "\xe9t\xe9"),
         "WORD: \xe9t\xe9 is not in double quotes"},
        {"k_long.tbo", Record("LONG", "3", "1,0,1,2", "2.5", longWord),
         "WORD: " + std::string(24, 'w') + "... is not in double quotes"},
        {"l_early.tbo", "\"EARLY\",3,1,0,1,2,2.5,\"apple\"", "the answers end before NOTE"},
        {"m_open.tbo", "\"OPEN\",3,1,0,1,2,2.5,\"apple",
         "WORD: a text in double quotes is not closed, or has more after it"},
    };
    // The names 0_ok and z_ok sort before and after all the bad files. One good case is therefore
    // stored before the refusals and one after them, and the second would show anything a refused
    // record had left behind.
    WriteResponse(dir / "resp" / "0_ok.tbo", Record("OK"));
    for (const Case& c : cases) WriteResponse(dir / "resp" / c.file, c.record);
    WriteResponse(dir / "resp" / "z_ok.tbo", Record("LAST"));
    CombineEngine e(survey, 0);
    e.namePattern = Pattern();
    ASSERT_EQ(e.Run(), 1) << rep.Last();
    EXPECT_EQ(Ids(e.combined), (std::vector<std::string>{"OK", "LAST"}));
    ASSERT_EQ(e.rejected.size(), cases.size());
    // Compares by position, which works because the files are read in the order of their names and
    // the rows above are listed in that same order. Give a new row a name that fits its place.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].file);
        EXPECT_EQ(e.rejected[i].file, cases[i].file);
        EXPECT_EQ(e.rejected[i].why, "the answers do not fit the questions (" + cases[i].why + ")");
        // A file that does not fit is a lost respondent and not a duplicate, so the flag must be
        // clear for it to be listed among the lost ones.
        EXPECT_FALSE(e.rejected[i].duplicate);
    }
    // The last case is whole: nothing of a refused record reached its slot.
    EXPECT_EQ(CaseValues(e.combined, 2),
              (std::vector<std::string>{"LAST", "3.000000", "1.000000", "0.000000", "1.000000",
                                        "2.000000", "2.500000", "apple", "ok"}));
    EXPECT_TRUE(CheckInvariants(e.combined).empty());
}

// The folder is found whichever of its parts differ in letter case: the last one, or every
// one below the scratch folder.
TEST_F(CombineTest, PatternMatchesWithoutRegardToCaseAndFindsTheTempFolder) {
    Survey();
    struct Case {
        const char* onDisk;  // below the scratch folder
        const char* typed;
    };
    // The first row differs in the last folder alone, the second in all three levels, so the
    // search has to match each part of the path by itself and not just the end.
    for (const Case& c : {Case{"TEMP", "Temp"}, Case{"Wave2/Answers/TEMP", "wAVE2/ANSWERS/temp"}}) {
        SCOPED_TRACE(c.typed);
        WriteResponse(dir / c.onDisk / "K3A7Q001.TBO", Record("UPPER"));
        WriteResponse(dir / c.onDisk / "k3a7q002.tbo", Record("LOWER"));
        // Lies in the same folder but lacks the prefix K3A7Q, so it shows that ignoring letter
        // case has not turned into accepting any name.
        WriteResponse(dir / c.onDisk / "OTHER003.tbo", Record("OTHER"));
        // Makes sure that the file system itself tells the two spellings apart. On one that
        // ignores case the folder would open under either name and the test would prove nothing
        // about the search.
        ASSERT_FALSE(fs::exists(dir / c.typed));
        CombineEngine e(survey, 0);
        e.namePattern = (dir / c.typed).string() + "/K3A7Q*.tbo";
        ASSERT_EQ(e.Run(), 1) << rep.Last();
        EXPECT_EQ(Ids(e.combined), (std::vector<std::string>{"UPPER", "LOWER"}));
    }
}

TEST_F(CombineTest, DialogFolderIsTheFirstThatExists) {
    fs::create_directories(dir / "b");
    WriteFile(dir / "file", "x");
    // Passes over a folder that does not exist, a path that is a file and an empty path, and takes
    // b although the scratch folder after it exists too. Without any usable folder the result is
    // an empty path, as the next line checks.
    EXPECT_EQ(CombineDialogFolder({dir / "a", dir / "file", {}, dir / "b", dir.Path()}), dir / "b");
    EXPECT_EQ(CombineDialogFolder({dir / "a", dir / "file"}), fs::path());
}

// A real-number question without a range of its own (HEIGHT) is analysed over the range of the
// values found: the combined file's range covers the answers, and adding to a file widens it.
TEST_F(CombineTest, RealAnswersSetTheRangeOfValuesFound) {
    Survey();
    WriteResponse(dir / "resp" / "a.tbo", Record("A", "3", "1,0,1,2", "2.5"));
    WriteResponse(dir / "resp" / "b.tbo", Record("B", "3", "1,0,1,2", "1.8"));
    // An empty HEIGHT must stay out of the range. Were it counted as 0, the lowest value would be
    // 0 and not 1.8.
    WriteResponse(dir / "resp" / "c.tbo", Record("C", "3", "1,0,1,2", ""));
    WriteResponse(dir / "more" / "d.tbo", Record("D", "3", "1,0,1,2", "2"));
    WriteResponse(dir / "more" / "e.tbo", Record("E", "3", "1,0,1,2", "3.1"));
    // Variables are numbered from 1, and the multiple response takes four of them in the combined
    // file: three categories and the count. That moves HEIGHT to number 7.
    constexpr int kHeight = 7;  // ID, SCORE, COLORD 1-3, COLORSUM, HEIGHT
    struct Step {
        const char* folder;
        float low, high;
    };
    const fs::path saved = dir / "combined.tb4";
    // The second step adds 2 and 3.1 to a file whose range is 1.8 to 2.5. The top rises to 3.1,
    // while 1.8 has to survive from the first step because neither new value is that low.
    for (const Step& step : {Step{"resp", 1.8f, 2.5f}, Step{"more", 1.8f, 3.1f}}) {
        SCOPED_TRACE(step.folder);
        CombineEngine e(survey, 0);
        e.namePattern = Pattern(step.folder);
        // In the first round the file does not exist yet and the engine makes a new one; in the
        // second it finds the saved file and adds to it.
        if (fs::exists(saved)) {
            e.createNew = 0;
            e.existingFile = saved;
        }
        ASSERT_EQ(e.Run(), 1) << rep.Last();
        ASSERT_EQ(e.SaveCombined(saved), 1);
        DataSetFile f;
        // Reads the range from the file as saved and not from the engine, so a range that was
        // worked out but not written would be noticed.
        OpenDataSet(saved, f);
        VarInfo height;
        ASSERT_EQ(GetVarInfo(f, height, kHeight), 0);
        EXPECT_FLOAT_EQ(height.minimum, step.low);
        EXPECT_FLOAT_EQ(height.maximum, step.high);
        EXPECT_TRUE(CheckInvariants(f).empty());
    }
}

// ---------------------------------------------------------------------------------------
// Duplicates.

class CombineDuplicates : public CombineTest {
protected:
    // An existing combined file with R001 (score 1) and R002 (score 2), and a folder of new
    // responses with times set in the order a, c, d, b, e from the latest.
    fs::path existing;
    // Prepares both sides of a duplicate: a saved file with two respondents, and a folder in which
    // R004 comes twice, R001 comes twice more and R003 is new. Each response has its own score, so
    // the score left in a case tells which file won.
    void SetUp() override {
        Survey();
        WriteResponse(dir / "first" / "r001.tbo", Record("R001", "1"));
        WriteResponse(dir / "first" / "r002.tbo", Record("R002", "2"));
        CombineEngine e(survey, 0);
        e.namePattern = Pattern("first");
        ASSERT_EQ(e.Run(), 1);
        existing = dir / "existing.tb4";
        ASSERT_EQ(e.SaveCombined(existing), 1);
        const fs::path r = dir / "resp";
        const struct {
            const char* file;
            const char* id;
            const char* score;
            int age;
        } files[] = {{"a_r004.tbo", "R004", "1", 20}, {"b_r004.tbo", "R004", "2", 2},
                     {"c_r001.tbo", "R001", "3", 10}, {"d_r001.tbo", "R001", "4", 5},
                     {"e_r003.tbo", "R003", "5", 1}};
        for (const auto& f : files) {
            WriteResponse(r / f.file, Record(f.id, f.score));
            // A larger number here means a later time: a_r004.tbo with 20 is the latest and
            // e_r003.tbo with 1 the earliest. The times run against the order of the names on
            // purpose, so the choice cannot come from the reading order.
            SetAge(r / f.file, f.age);
        }
    }
};

TEST_F(CombineDuplicates, ModesKeepAllTheFirstOrTheLastResponse) {
    struct Case {
        int mode;
        std::vector<std::string> ids, scores;
        // A replacement is counted apart by what it replaced. In mode 2 c_r001 takes over a case
        // that was in the file before the run, so replaced is 1; in mode 1 b_r004 takes over
        // a_r004, stored a moment earlier, so runReplaced is 1. The stored count includes both
        // kinds: three files written, one of them a replacement, which leaves two new cases.
        int stored, duplicates, replaced, runReplaced;
        std::string summaryTail, skipped;
    };
    // The summary counts the cases added (two before the run) and every replacement.
    const std::vector<Case> cases = {
        {0, {"R001", "R002", "R004", "R004", "R001", "R001", "R003"},
         {"1", "2", "1", "2", "3", "4", "5"}, 5, 0, 0, 0, "(5 New Cases)", ""},
        // b is earlier than a: it replaces a; c and d are later than the old R001: discarded.
        {1, {"R001", "R002", "R004", "R003"}, {"1", "2", "2", "5"}, 3, 3, 0, 1,
         "(2 New Cases)\r\n(1 Duplicates replaced cases, 2 were discarded)",
         "\r\nSkipped 2 files: already in the combined file (the first response is kept):"
         "\r\n    c_r001.tbo\r\n    d_r001.tbo"},
        // b is earlier than a: discarded; c replaces the old R001; d is earlier than c.
        {2, {"R001", "R002", "R004", "R003"}, {"3", "2", "1", "5"}, 3, 3, 1, 0,
         "(2 New Cases)\r\n(1 Duplicates replaced cases, 2 were discarded)",
         "\r\nSkipped 2 files: duplicate, the response written last is kept:"
         "\r\n    b_r004.tbo\r\n    d_r001.tbo"},
    };
    for (const Case& c : cases) {
        // The number is the mode: 0 keeps every response as a case of its own, 1 the one written
        // first and 2 the one written last.
        SCOPED_TRACE(c.mode);
        CombineEngine e(survey, 0);
        e.createNew = 0;
        e.existingFile = existing;
        e.duplicateMode = c.mode;
        e.namePattern = Pattern();
        ASSERT_EQ(e.Run(), 1) << rep.Last();
        EXPECT_EQ(Ids(e.combined), c.ids);
        // Takes the first character of the score, so "4.000000" becomes "4". That is enough
        // because every score is a single digit.
        std::vector<std::string> scores;
        for (int k = 1; k <= e.combined.header.NumCases(); ++k)
            scores.push_back(CaseValues(e.combined, k).at(1).substr(0, 1));
        EXPECT_EQ(scores, c.scores);
        EXPECT_EQ(e.storedCount, c.stored);
        EXPECT_EQ(e.duplicateCount, c.duplicates);
        EXPECT_EQ(e.replacedCount, c.replaced);
        EXPECT_EQ(e.runReplacedCount, c.runReplaced);
        // The whole text is compared. In mode 1 it lists c and d but not a_r004, whose case was
        // replaced by an earlier response: the skipped files are those that were discarded on
        // being read.
        EXPECT_EQ(e.SummaryText(), "Number of Cases:  " + std::to_string(c.ids.size()) +
                                       "\r\nNumber of Variables:  9\r\n" + c.summaryTail +
                                       c.skipped);
        EXPECT_TRUE(CheckInvariants(e.combined).empty());
    }
}

TEST_F(CombineDuplicates, AnInvalidDuplicateLeavesTheOldCaseAsItWas) {
    DataSetFile old;
    OpenDataSet(existing, old);
    // Keeps all values of the old case, to show afterwards that not one of them was overwritten.
    const auto before = CaseValues(old, 1);
    ASSERT_EQ(before.at(0), "R001");
    // Removes the responses made by SetUp, so that the one faulty file is the only thing the run
    // can act on.
    fs::remove_all(dir / "resp");
    // Identifier and score are valid; the count of the multiple response is not.
    WriteResponse(dir / "resp" / "z.tbo", Record("R001", "5", "1,1,1,2", "9.5", "\"pear\"", "\"new\""));
    // Makes the response later than the others, so in mode 2 it would replace R001 if it were
    // valid. What protects the old case is the check of the answers and not the time.
    SetAge(dir / "resp" / "z.tbo", 100);
    CombineEngine e(survey, 0);
    e.createNew = 0;
    e.existingFile = existing;
    e.duplicateMode = 2;
    e.namePattern = Pattern();
    // Three categories are marked while the count says 2. The record must be checked to its end
    // before the first value is written; writing as it goes would already have put score 5 into
    // R001.
    EXPECT_EQ(e.Run(), 0);
    EXPECT_EQ(rep.Last(), std::string(combinemsg::kNoNew) +
                              "\r\n\r\nSkipped z.tbo: the answers do not fit the questions "
                              "(COLOR: the count 2 is not the 3 categories chosen).");
    EXPECT_EQ(e.combined.header.NumCases(), 2);
    EXPECT_EQ(CaseValues(e.combined, 1), before);
    EXPECT_EQ(e.replacedCount, 0);
}

// Overwrites one of the two tables that tie cases to slots: -1 is the table from case to slot, 0
// the one from slot to case. The values are packed four bytes each and written in one block from
// the first slot. The ASSERTs leave this helper alone, not the test that called it.
void WriteOrderTable(DataSetFile& f, int which, const std::vector<float>& values) {
    ValueColumn col;
    ASSERT_TRUE(LocateOrderTable(f, which, col));
    std::vector<std::uint8_t> raw(4 * values.size());
    for (std::size_t k = 0; k < values.size(); ++k) le::PutF32(&raw[4 * k], values[k]);
    ASSERT_TRUE(StoreWrite(f, col.SlotOffset(1), raw.data(), raw.size()));
}

TEST_F(CombineDuplicates, ANewCaseInASlotOfADeletedCaseTakesItOver) {
    // R001 deleted: case 1 is R002 in slot 2, slot 1 is free.
    {
        DataSetFile f;
        f.Init();
        ASSERT_TRUE(f.file.Open(existing, BinFile::Mode::ReadWrite));
        ASSERT_EQ(f.ReadHeader(), 0);
        const int c = f.header.CaseCapacity();
        // Both tables start with every case in the slot of its own number, and then the first two
        // entries are changed. Entry k - 1 of a vector stands for case k or slot k.
        std::vector<float> order(c), inverse(c);
        for (int k = 0; k < c; ++k) order[k] = inverse[k] = static_cast<float>(k + 1);
        // Case 1 now points to slot 2, and slot 1 goes to case 2, which is no longer in use. The
        // other table must agree: slot 1 is marked free and slot 2 holds case 1.
        order[0] = 2, order[1] = 1;
        inverse[0] = kFreeSlot, inverse[1] = 1;
        WriteOrderTable(f, -1, order);
        WriteOrderTable(f, 0, inverse);
        // The header has to tell the same story as the tables, one case and one free slot, and
        // must be written before the order is validated and the file opened by the engine.
        f.header.SetNumCases(1);
        f.header.SetFreeSlots(1);
        ASSERT_EQ(f.WriteHeader(), 0);
        ASSERT_EQ(ValidateCaseOrder(f), 1);
    }
    fs::remove_all(dir / "resp");
    WriteResponse(dir / "resp" / "r009.tbo", Record("R009", "4"));
    CombineEngine e(survey, 0);
    e.createNew = 0;
    e.existingFile = existing;
    e.namePattern = Pattern();
    ASSERT_EQ(e.Run(), 1) << rep.Last();
    EXPECT_EQ(Ids(e.combined), (std::vector<std::string>{"R002", "R009"}));
    EXPECT_EQ(e.combined.header.FreeSlots(), 0);
    std::vector<float> inverse;
    // The entries for slots 1 and 2 are now 2 and 1: the new respondent is case 2 and sits in the
    // freed slot 1, while R002 stays in slot 2. The cases are in order by the table and not by
    // their place in the file.
    ASSERT_TRUE(ReadOrderEntries(e.combined, 0, 1, 2, inverse));
    EXPECT_EQ(inverse, (std::vector<float>{2, 1}));
    EXPECT_EQ(ValidateCaseOrder(e.combined), 1);
    EXPECT_TRUE(CheckInvariants(e.combined).empty());
}

// ---------------------------------------------------------------------------------------
// Test scoring, against a scorer written here from the rules: numbers within half a unit of
// the last decimal, categories against their key character unless "*", texts upper-cased.

struct HandScore {
    int correct = 0, wrong = 0, skipped = 0;
    double percent = 0;
};

HandScore ScoreByHand(const char* score, const char* c1, const char* c2, const char* c3,
                      const char* height, const char* word) {
    int right = 0, bad = 0, graded = 0;
    // Counts every graded item, and then adds it to right or bad only if it was answered. What is
    // left over is the skipped number, so the three always add up to the items graded.
    auto grade = [&](bool answered, bool ok) {
        ++graded;
        if (answered) (ok ? right : bad)++;
    };
    // SCORE: key 3, no decimals.
    grade(*score != 0, *score != 0 && std::fabs(std::atof(score) - 3) < 0.5);
    // COLOR: key "1*1" - categories 1 and 3 graded against "1".
    grade(*c1 != 0, std::string(c1) == "1");
    (void)c2;
    // Categories 1 and 3 are separate items. With SCORE, HEIGHT and WORD that makes five graded
    // items, and category 2 is left out altogether.
    grade(*c3 != 0, std::string(c3) == "1");
    // HEIGHT: key 2.5, one decimal.
    grade(*height != 0, *height != 0 && std::fabs(std::atof(height) - 2.5) < 0.05);
    // WORD: key "APPLE".
    std::string w(word);
    // The cast to unsigned char is needed because toupper is undefined for the negative values
    // that an accented letter can have as a plain char.
    for (char& ch : w) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    grade(!w.empty(), w == "APPLE");
    // The percentage is taken of all graded items, so a skipped one lowers it like a wrong one.
    // The respondent SOME has 3 right, 0 wrong and 2 skipped, which gives 60.
    return {right, bad, graded - right - bad, 100.0 * right / graded};
}

TEST_F(CombineTest, TestsAreScoredAgainstTheKeyInCaseOne) {
    Survey({.entryType = 1});
    struct Respondent {
        const char *id, *score, *c1, *c2, *c3, *height, *word;
    };
    // The heights lie close to the limits of one decimal: 2.54 and 2.46 are right, 2.56 is wrong,
    // and 2.45 is right because its distance from 2.5 comes out just below 0.05 in a double. SKIP
    // answers nothing, so its five items are all skipped and none is wrong.
    const std::vector<Respondent> rs = {
        {"ALL", "3", "1", "0", "1", "2.54", "apple"},   // 2.54 is right for key 2.5
        {"NONE", "4", "0", "1", "0", "2.56", "pear"},   // 2.56 is wrong
        {"SKIP", "", "", "", "", "", ""},
        {"MIXED", "3", "1", "1", "0", "2.45", "APPLE"},
        {"SOME", "", "1", "0", "", "2.46", "Apple"},
    };
    for (const Respondent& r : rs) {
        // Puts quotes around a text answer but leaves an empty one as an empty field, so a skipped
        // WORD is not sent as a quoted empty text.
        auto q = [](const char* s) { return *s ? std::string("\"") + s + "\"" : std::string(); };
        // The count field has to match the categories marked or the whole response would be
        // refused. An empty category adds 0, and when nothing is marked the count is left empty as
        // well.
        const double sum = std::atof(r.c1) + std::atof(r.c2) + std::atof(r.c3);
        const std::string color = std::string(r.c1) + "," + r.c2 + "," + r.c3 + "," +
                                  (sum > 0 ? std::to_string(static_cast<int>(sum)) : "");
        WriteResponse(dir / "resp" / (std::string(r.id) + ".tbo"),
                      Record(r.id, r.score, color, r.height, q(r.word), ""));
    }
    CombineEngine e(survey, 1);
    // Nine variables for the survey and four for the scores, so the scores begin at number 10.
    EXPECT_EQ(e.CombineExpectedVariables(), 13);
    EXPECT_EQ(e.FirstScoreVariable(), 10);
    e.namePattern = Pattern();
    ASSERT_EQ(e.Run(), 1) << rep.Last();
    ASSERT_EQ(e.combined.header.NumCases(), 5);
    int maxCorrect = 0, maxWrong = 0, maxSkipped = 0;
    for (int k = 1; k <= 5; ++k) {
        const auto values = CaseValues(e.combined, k);
        // Finds the respondent by ID because the cases follow the file names, with MIXED before
        // NONE, and not the order of the rows above.
        const auto it = std::find_if(rs.begin(), rs.end(),
                                     [&](const Respondent& r) { return values[0] == r.id; });
        ASSERT_NE(it, rs.end());
        SCOPED_TRACE(it->id);
        const HandScore h = ScoreByHand(it->score, it->c1, it->c2, it->c3, it->height, it->word);
        // Index 9 is variable 10, the first of the scores. The counts are whole numbers and are
        // compared as text; the percentage is compared within a small margin because it may not be
        // exact.
        EXPECT_EQ(values.at(9), std::to_string(h.correct) + ".000000");
        EXPECT_EQ(values.at(10), std::to_string(h.wrong) + ".000000");
        EXPECT_EQ(values.at(11), std::to_string(h.skipped) + ".000000");
        EXPECT_NEAR(std::atof(values.at(12).c_str()), h.percent, 1e-4);
        // Collects the largest counts over all respondents, since the ranges checked below belong
        // to the variable and not to a single case.
        maxCorrect = std::max(maxCorrect, h.correct);
        maxWrong = std::max(maxWrong, h.wrong);
        maxSkipped = std::max(maxSkipped, h.skipped);
    }
    // The score variables' names, and the largest counts as their ranges.
    const char* names[] = {"# Correct", "# Wrong", "# Skipped", "% Correct"};
    const int maxima[] = {maxCorrect, maxWrong, maxSkipped};
    for (int s = 0; s < 4; ++s) {
        std::string name;
        GetVarName(e.combined, 10 + s, name);
        EXPECT_EQ(name, names[s]);
        VarInfo info;
        VarRecord rec;
        ASSERT_EQ(GetVarRecord(e.combined, info, rec, 10 + s), 0);
        EXPECT_EQ(rec.rangeCheck, -1);
        // A count runs from 0 to its largest value, which makes one category more than that value:
        // with 5 the highest, 6 categories. The percentage has no such list and gets the fixed
        // upper end 100.
        if (s < 3) {
            EXPECT_EQ(rec.foundMax, maxima[s]) << name;
            EXPECT_EQ(rec.numCategories, maxima[s] + 1) << name;
        } else {
            EXPECT_EQ(rec.width, 1);
            EXPECT_EQ(rec.maximum, 100);
        }
    }
}

// ---------------------------------------------------------------------------------------
// The combined data set's variables and growth.

TEST_F(CombineTest, MultipleResponseBecomesOneVariablePerCategoryAndACount) {
    for (bool dx : {false, true}) {
        SCOPED_TRACE(dx);
        ScratchDir d;
        MakeSurvey(d / "S.tb4", {.colorDx = dx});
        DataSetFile s;
        OpenDataSet(d / "S.tb4", s);
        CombineEngine e(s, 0);
        // Lays out the combined file without reading any response, so the variables can be checked
        // by themselves.
        ASSERT_EQ(e.CombineCreateFile(), 1);
        std::vector<std::string> names;
        for (int v = 1; v <= e.combined.header.NumVars(); ++v) {
            std::string n;
            GetVarName(e.combined, v, n);
            names.push_back(n);
        }
        // The option changes the stem of the category names and also adds a variable, COLORDX, at
        // the very end. The places of the others stay the same, so the numbers used below fit both
        // rounds.
        const std::string stem = dx ? "COLORB" : "COLORD";
        std::vector<std::string> want = {"ID",        "SCORE",       stem + " 1", stem + " 2",
                                         stem + " 3", "COLORSUM",    "HEIGHT",    "WORD",
                                         "NOTE"};
        if (dx) want.push_back("COLORDX");
        EXPECT_EQ(names, want);
        // Leaves room for 20 more variables than the file starts with: 29 without the extra
        // variable and 30 with it.
        EXPECT_EQ(e.combined.header.VarCapacity(), static_cast<int>(want.size()) + 20);
        EXPECT_EQ(e.combined.header.CaseNameVar(), 1);
        struct Desc {
            int var;
            const char* text;
        };
        // The third category has no name of its own, so its text ends at the number and has no ")"
        // after it. SCORE is copied with its plain description, to show that only the split
        // question gets a made-up label.
        const Desc descs[] = {
            {3, "COLOR, response category = 1) Red, of question: Colours you like"},
            {4, "COLOR, response category = 2) Green leaves, of question: Colours you like"},
            {5, "COLOR, response category = 3, of question: Colours you like"},
            {6, "COLOR, count of responses"},
            {2, "How good"},
        };
        for (const Desc& x : descs) {
            VarInfo info;
            ASSERT_EQ(GetVarInfo(e.combined, info, x.var), 0);
            std::string text;
            GetVarLabel(e.combined, info, text, 2001);
            EXPECT_EQ(text, x.text);
        }
        VarInfo sum;
        ASSERT_EQ(GetVarInfo(e.combined, sum, 6), 0);
        // The count can be anything from 0 to 3 chosen, so it has four possible values for three
        // categories.
        EXPECT_EQ(sum.maximum, 3);
        EXPECT_EQ(sum.numCategories, 4);
        EXPECT_TRUE(CheckInvariants(e.combined).empty());
    }
}

TEST_F(CombineTest, TheTwentiethResponseGrowsTheFileByThirtySlots) {
    Survey();
    // The two sides of the limit. With 19 responses the file still has its first 20 slots; storing
    // the 20th fills it, and it grows at once to 50 without waiting for a 21st.
    for (int n : {19, 20}) {
        SCOPED_TRACE(n);
        // Clears the folder so that each round has exactly n files.
        fs::remove_all(dir / "resp");
        for (int k = 1; k <= n; ++k) {
            char id[16];
            std::snprintf(id, sizeof id, "P%03d", k);
            // The scores go round through 1 to 5, which keeps them in range and lets the last case
            // be checked for its own value after the file has grown.
            WriteResponse(dir / "resp" / (std::string(id) + ".tbo"), Record(id, std::to_string(k % 5 + 1)));
        }
        // The optional lets the test end the engine at a chosen line while its variable is still
        // in scope. The path has to be copied before the reset, as the engine cannot be asked
        // afterwards.
        std::optional<CombineEngine> engine(std::in_place, survey, 0);
        CombineEngine& e = *engine;
        e.namePattern = Pattern();
        ASSERT_EQ(e.Run(), 1);
        EXPECT_EQ(e.combined.header.NumCases(), n);
        EXPECT_EQ(e.combined.header.CaseCapacity(), n == 20 ? 50 : 20);
        EXPECT_EQ(CaseValues(e.combined, n).at(0), "P0" + std::to_string(n));
        EXPECT_EQ(CaseValues(e.combined, n).at(1), std::to_string(n % 5 + 1) + ".000000");
        EXPECT_TRUE(CheckInvariants(e.combined).empty());
        EXPECT_TRUE(fs::exists(e.TempPath()));
        const fs::path temp = e.TempPath();
        engine.reset();
        EXPECT_FALSE(fs::exists(temp));  // the temporary file goes with the engine
    }
}

TEST_F(CombineTest, AnExistingFileWithTooFewVariablesIsRefused) {
    Survey();
    ScratchDir d;
    MakeSurvey(d / "SMALL.tb4", {});
    // A data set with fewer variables than the 9 expected.
    {
        // Builds a small data set by hand, with ID as its only variable. The work file is made and
        // laid out before the variable is put in, the header is written last, and the result is
        // then moved to its final name.
        DataSetFile f;
        f.Init();
        f.header.SetVarCapacity(5);
        ASSERT_EQ(f.CreateWorkFile(), 0);
        ASSERT_EQ(f.LayOutNewFile(), 0);
        VarSpec v;
        v.name = "ID";
        v.record.number = 1;
        v.record.kind = 8, v.record.width = 8;
        ASSERT_EQ(PutVariable(f, v), 1);
        ASSERT_EQ(f.WriteHeader(), 0);
        ASSERT_TRUE(ReplaceFileFrom(dir / "small.tb4", f.file));
    }
    CombineEngine e(survey, 0);
    e.createNew = 0;
    e.existingFile = dir / "small.tb4";
    // No response folder is made in this test. The message is still about the variables, so the
    // existing file is checked before the responses are looked for.
    e.namePattern = Pattern();
    EXPECT_EQ(e.Run(), 0);
    EXPECT_EQ(rep.Last(), combinemsg::kFewerVariables);
    // An empty path shows that the refused run has left no temporary file that would need
    // removing.
    EXPECT_TRUE(e.TempPath().empty());
}

// ---------------------------------------------------------------------------------------
// Saving.

// The combined data set saved under a new name gets the bits every other save gives a new
// file, the user's usual ones (0666 less the umask: 0644 under 022, 0640 under 027); saved
// over an older file, it keeps that file's bits.
TEST_F(CombineTest, ANewCombinedFileFollowsTheUmaskAndAnOlderOneKeepsItsBits) {
    Survey();
    WriteResponse(dir / "resp" / "a.tbo", Record("A", "1"));
    CombineEngine e(survey, 0);
    e.namePattern = Pattern();
    ASSERT_EQ(e.Run(), 1);
    // Keeps the permission bits alone, so they can be compared with octal numbers.
    const auto bits = [](const fs::path& p) {
        return static_cast<unsigned>(fs::status(p).permissions() & fs::perms::all);
    };
    const struct { unsigned umask, expected; } cases[] = {{022, 0644}, {027, 0640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        const fs::path fresh = dir / "answers.tb4", older = dir / "older.tb4",
                       other = dir / "other.tb4";
        // Removes the files of the round before. If fresh were still there, the second round would
        // save over an older file and test the wrong rule.
        for (const fs::path& p : {fresh, older, other}) fs::remove(p);
        test::WriteBytes(older, {'o'});
        // 0604 is a value that neither umask can produce, so finding it afterwards means that it
        // was kept and not made anew.
        ASSERT_EQ(::chmod(older.c_str(), 0604), 0);
        int savedNew = 0, savedOver = 0;
        bool otherSaved = false;
        {
            // The changed umask covers just the saves. The results are kept in variables and
            // asserted after the block, so a failing assertion does not leave the umask changed.
            const test::ScopedUmask umask(c.umask);
            savedNew = e.SaveCombined(fresh);
            savedOver = e.SaveCombined(older);
            // Another save of a new file, through the same replace every save uses.
            const std::vector<std::uint8_t> bytes = {'d'};
            ReplaceOutcome outcome;
            otherSaved = ReplaceFile(other, bytes, outcome, LinkRule::Refuse);
        }
        ASSERT_EQ(savedNew, 1) << rep.Last();
        ASSERT_EQ(savedOver, 1) << rep.Last();
        ASSERT_TRUE(otherSaved);
        EXPECT_EQ(bits(fresh), c.expected);
        EXPECT_EQ(bits(fresh), bits(other));
        EXPECT_EQ(bits(older), 0604u);
    }
}

// The combined file saved over an older one with a write failing at any point, a failed
// rename, or the program killed at any file-changing call: the older file keeps its bytes
// (and the failure is said) or the combined data set stands whole. A link planted at the
// chosen name is refused and the file it leads to kept.
TEST_F(CombineTest, SavingIsWholeOrNotAtAllAndRefusesAPlantedLink) {
    Survey();
    WriteResponse(dir / "resp" / "a.tbo", Record("A", "1"));
    WriteResponse(dir / "resp" / "b.tbo", Record("B", "2", "0,1,1,2"));
    CombineEngine e(survey, 0);
    e.namePattern = Pattern();
    ASSERT_EQ(e.Run(), 1);
    const fs::path target = dir / "combined.tb4";
    const std::vector<std::uint8_t> older = {'o', 'l', 'd', 'e', 'r'};
    test::WriteBytes(target, older);
    // The names in the folder before any save. Comparing with them later shows whether a failed
    // save left a temporary file behind.
    const auto names = test::FilesIn(dir.Path());
    // Opens the target as a data set and checks its structure and its two cases, so a file that
    // merely has different bytes does not count as saved.
    const auto savedWhole = [&] {
        DataSetFile saved;
        OpenDataSet(target, saved);
        return CheckInvariants(saved).empty() && saved.header.NumCases() == 2;
    };

    int failures = 0;
    // Lets a growing number of writes succeed before one fails, until a save has fewer writes than
    // that and goes through. This tries every point of failure without knowing how many there are;
    // the limit of 100 just keeps the loop from running on.
    for (long after = 0; after < 100; ++after) {
        SCOPED_TRACE(after);
        rep.Clear();
        BinFile::InjectWriteFailureAfter(after);
        const int done = e.SaveCombined(target);
        // Switches the injected failure off before anything is checked, so it cannot hit the reads
        // and writes of the test itself.
        BinFile::InjectWriteFailureAfter(-1);
        if (done == 1) break;
        ++failures;
        EXPECT_EQ(rep.Last(), std::string(combinemsg::kSaveFailed) +
                                  "\r\n\r\nCause: no space left on the disk.");
        EXPECT_EQ(test::ReadBytes(target), older);
        EXPECT_EQ(test::FilesIn(dir.Path()), names);
    }
    EXPECT_GE(failures, 2);  // the header, the new file
    EXPECT_TRUE(savedWhole());

    // A failed rename or a new file that cannot be made: the cause the system gave.
    struct Step {
        ReplaceStep step;
        int code;
        const char* cause;
    };
    for (const Step& f :
         {Step{ReplaceStep::Rename, EIO, "Input/output error."},
          Step{ReplaceStep::Rename, EROFS, "the file system is read-only."},
          Step{ReplaceStep::Create, EACCES, "no permission to write the file or its folder."}}) {
        SCOPED_TRACE(f.cause);
        // Puts the old bytes back, since the save that ended the loop above has replaced them.
        test::WriteBytes(target, older);
        rep.Clear();
        InjectReplaceFailure(f.step, f.code);
        EXPECT_EQ(e.SaveCombined(target), 0);
        InjectReplaceFailure(f.step, 0);
        EXPECT_EQ(rep.Last(), std::string(combinemsg::kSaveFailed) + "\r\n\r\nCause: " + f.cause);
        EXPECT_EQ(test::ReadBytes(target), older);
    }

    int killed = 0, finished = 0;
    for (long call = 0; call < 100; ++call) {
        SCOPED_TRACE(call);
        test::WriteBytes(target, older);
        // Runs the save and ends it at the given file-changing call, counting up from 0. A status
        // of 0 means the save reached its end before that call, so all the points have been tried.
        const int status = test::RunEndedAt(call, [&] { e.SaveCombined(target); });
        if (status == 0) break;
        ASSERT_EQ(status, BinFile::kCrashExitCode);
        ++killed;
        // A killed program cannot tidy up after itself, so its leftovers are swept first. After
        // that the folder must hold the same names as before the save.
        SweepSaveLeftovers(dir.Path());
        EXPECT_EQ(test::FilesIn(dir.Path()), names);
        // Either the old bytes or a whole new file is allowed at this point. A mixture of the two
        // would fail the check of the saved data set.
        if (test::ReadBytes(target) != older) {
            ++finished;
            EXPECT_TRUE(savedWhole());
        }
    }
    EXPECT_GE(killed, 4);
    EXPECT_EQ(finished, 0);   // the rename is the last file-changing call
    EXPECT_TRUE(savedWhole());  // as the save that went to its end left it

    test::WriteBytes(dir / "victim", older);
    // The link has a harmless name and leads to a file elsewhere. Writing through it would change
    // the victim, so the test checks that file's bytes and not just the refusal.
    fs::create_symlink(dir / "victim", dir / "linked.tb4");
    rep.Clear();
    EXPECT_EQ(e.SaveCombined(dir / "linked.tb4"), 0);
    EXPECT_EQ(rep.Last(), RefusedTargetText(dir / "linked.tb4", Refusal::Link));
    EXPECT_EQ(test::ReadBytes(dir / "victim"), older);
}

TEST_F(CombineTest, SavingRefusesTheSurveyFileAndAsksBeforeAnotherSurveyFile) {
    Survey();
    WriteResponse(dir / "resp" / "a.tbo", Record("A", "1"));
    WriteResponse(dir / "resp" / "b.tbo", Record("B", "2", "0,1,1,2"));
    // A respondent who gave an ID and a score but left the rest empty. It provides the missing
    // values that are counted at the end of the test.
    WriteResponse(dir / "resp" / "c.tbo", Record("C", "2", ",,,", "", "", ""));
    CombineEngine e(survey, 0);
    e.namePattern = Pattern();
    ASSERT_EQ(e.Run(), 1);
    const auto surveyBytes = test::ReadBytes(dir / "POLL.tb4");

    // The survey file itself, also under another spelling of its path.
    for (const fs::path& target : {dir / "POLL.tb4", dir / "resp" / ".." / "POLL.tb4"}) {
        rep.Clear();
        EXPECT_EQ(e.SaveCombined(target), 0);
        EXPECT_EQ(rep.Last(), combinemsg::kSurveyFile);
        EXPECT_EQ(test::ReadBytes(dir / "POLL.tb4"), surveyBytes);
    }
    // Another survey file: No keeps it, Yes replaces it.
    MakeSurvey(dir / "OTHER.tb4", {});
    const auto otherBytes = test::ReadBytes(dir / "OTHER.tb4");
    rep.Clear();
    // Sets the answer the reporter will give to the next question. The first entry must be that
    // question, so the user was asked before anything was replaced.
    rep.Script({MsgAnswer::No});
    EXPECT_EQ(e.SaveCombined(dir / "OTHER.tb4"), 0);
    EXPECT_EQ(rep.Entries().at(0).text, combinemsg::kReplaceSurvey);
    EXPECT_EQ(test::ReadBytes(dir / "OTHER.tb4"), otherBytes);
    rep.Clear();
    rep.Script({MsgAnswer::Yes});
    EXPECT_EQ(e.SaveCombined(dir / "OTHER.tb4"), 1);
    EXPECT_EQ(rep.Last(), combinemsg::kSaved);

    // The saved file is an ordinary data set with the answers.
    rep.Clear();
    ASSERT_EQ(e.SaveCombined(dir / "combined.tb4"), 1);
    DataSetFile saved;
    OpenDataSet(dir / "combined.tb4", saved);
    EXPECT_TRUE(CheckInvariants(saved).empty());
    // The result is marked as version 4 like an ordinary data set, although it was made from a
    // survey file.
    EXPECT_EQ(saved.header.Version(), 4);
    EXPECT_EQ(saved.header.NumCases(), 3);
    std::map<std::string, int> scoreFreq, color2Freq;
    for (int k = 1; k <= 3; ++k) {
        const auto v = CaseValues(saved, k);
        // Counts each value across the cases: index 1 is SCORE and index 3 the second category of
        // COLOR. Respondent A did not choose that category, B did and C left it empty, which gives
        // one each of 0, 1 and missing.
        ++scoreFreq[v.at(1)];
        ++color2Freq[v.at(3)];
    }
    EXPECT_EQ(scoreFreq, (std::map<std::string, int>{{"1.000000", 1}, {"2.000000", 2}}));
    EXPECT_EQ(color2Freq,
              (std::map<std::string, int>{{".", 1}, {"0.000000", 1}, {"1.000000", 1}}));
}

// ---------------------------------------------------------------------------------------
// Step 1's proposed pattern.

TEST(CombinePattern, ProposalFollowsTheSettings) {
    const char sep = fs::path::preferred_separator;
    const std::string s(1, sep);
    struct Case {
        const char* what;
        SurveySettingsBlock block;
        std::string pattern;
        bool filled;
        std::string notePrefix;
    };
    SurveySettingsBlock pretest;
    pretest.pretestMode = 1;
    pretest.surveyFolder = "/s/";
    pretest.surveyCode = "K3A7Q";
    pretest.surveyCodeGiven = 1;
    // Starts from the pretest settings and takes away the code, so the two rows differ in nothing
    // else. Without a code the pattern takes every response in the folder.
    SurveySettingsBlock pretestNoCode = pretest;
    pretestNoCode.surveyCodeGiven = 0;
    pretestNoCode.surveyCode.clear();
    SurveySettingsBlock net;
    net.networkDirectory = "/net/answers";
    net.networkGiven = 1;
    net.surveyCode = "AB";
    net.surveyCodeGiven = 1;
    // The same network settings with a relative folder, which is then looked for below the program
    // folder: "answers" becomes /prog/answers.
    SurveySettingsBlock under = net;
    under.networkDirectory = "answers";
    under.networkUnderProgram = 1;
    SurveySettingsBlock netNoFolder;  // a network folder chosen but none given
    SurveySettingsBlock none;
    none.responseDestination = 3;
    SurveySettingsBlock mail;
    mail.responseDestination = 1;
    // The column for filled is not the same as having a pattern. A network destination without a
    // folder is true with an empty pattern, while no destination and e-mail are false.
    const std::vector<Case> cases = {
        {"pretest", pretest, "/s/Temp" + s + "K3A7Q*.tbo", true, "Pretest Mode:"},
        {"pretest, no code", pretestNoCode, "/s/Temp" + s + "*.tbo", true, "Pretest Mode:"},
        {"network", net, "/net/answers" + s + "AB*.tbo", true, ""},
        {"network under program", under, "/prog/answers" + s + "AB*.tbo", true, ""},
        {"network, no folder given", netNoFolder, "", true, "\r\nYou must press [Choose]"},
        {"none chosen", none, "", false, "\r\nYou have not set"},
        {"e-mail", mail, "", false, "\r\nYou must press [Choose]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CombinePatternProposal p =
            CombineProposePattern(c.block, c.block.surveyFolder, "/prog/");
        EXPECT_EQ(p.pattern, c.pattern);
        EXPECT_EQ(p.filled, c.filled);
        // Compares just the beginning of the note. An empty prefix matches any note, so the
        // network rows say nothing about its text.
        EXPECT_EQ(p.note.substr(0, c.notePrefix.size()), c.notePrefix);
    }
    // The chosen file's extension decides the pattern, whatever its letter case; any other
    // extension, or none, gives *.*. In the third line the ".tbo" belongs to the folder and must
    // not be taken for the file's extension.
    EXPECT_EQ(CombinePatternForChosenFile("/r/x.TBO"), "/r/*.tbo");
    EXPECT_EQ(CombinePatternForChosenFile("/r/x.txt"), "/r/*.*");
    EXPECT_EQ(CombinePatternForChosenFile("/r.tbo/x"), "/r.tbo/*.*");
    EXPECT_TRUE(CombineNameMatches("k3a7q*.TBO", "K3A7Q12.tbo"));
    EXPECT_FALSE(CombineNameMatches("K3A7Q*.tbo", "K3A7.tbo"));
    // "*.*" accepts a name without a dot, so it stands for every file and not just for those with
    // an extension.
    EXPECT_TRUE(CombineNameMatches("*.*", "README"));
    // Names are UTF-8: "?" stands for one letter however many bytes it takes, and an accented
    // letter matches only itself.
    struct Match {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // The literals are split after \x89 and \x9C because a hex escape takes in every hex digit
    // that follows, and the 7 would become part of it. É and Ü share their first byte in UTF-8, so
    // a match on that byte alone would be wrong. In the last row the two marks need two letters,
    // but the one é has just two bytes.
    for (const Match& m : {Match{"?7IZZ*.tbo",
                                 "\xC3\x89"
                                 "7IZZ01.tbo",
                                 true},
                           Match{"\xC3\x89"
                                 "7IZZ*.tbo",
                                 "\xC3\x89"
                                 "7IZZ01.tbo",
                                 true},
                           Match{"\xC3\x89"
                                 "7IZZ*.tbo",
                                 "\xC3\x9C"
                                 "7IZZ01.tbo",
                                 false},
                           Match{"\xC3\x89"
                                 "7IZZ*.tbo",
                                 "E7IZZ01.tbo", false},
                           Match{"K3A7Q0?.tbo", "K3A7Q0\xC3\xA9.tbo", true},
                           Match{"K3A7Q0??.tbo", "K3A7Q0\xC3\xA9.tbo", false}}) {
        SCOPED_TRACE(std::string(m.pattern) + " " + m.name);
        EXPECT_EQ(CombineNameMatches(m.pattern, m.name), m.matches);
    }
}

// Category names typed only as enhanced descriptions (or only as names) are labels wherever a
// category is shown: the cross-tab headings of the combined file and its slot readers, and
// question entry's list on the master in either label setting.
TEST_F(CombineTest, LabelsGivenOnOneSideOnlyAreShownEverywhere) {
    struct Shape {
        const char* what;
        std::vector<std::pair<std::string, std::string>> labels;  // (short, long) for 1..3
        std::vector<std::string> slots;     // what a 10-character slot shows
        std::vector<std::string> longList;  // question entry with enhanced labels
    };
    const std::vector<Shape> shapes = {
        {"enhanced only",
         {{"", "Agree"}, {"", "Not sure"}, {"", "Disagree strongly"}},
         {"Agree", "Not sure", "Disagree s"},
         {"Agree", "Not sure", "Disagree strongly"}},
        {"names only",
         {{"Agree", ""}, {"Not sure", ""}, {"Disagree", ""}},
         {"Agree", "Not sure", "Disagree"},
         {"Agree", "Not sure", "Disagree"}},
        {"both",
         {{"Yes", "Agree"}, {"Maybe", "Not sure"}, {"No", "Disagree strongly"}},
         {"Yes", "Maybe", "No"},
         {"Agree", "Not sure", "Disagree strongly"}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        // Each shape gets a folder of its own, so the files of one round cannot be met by the
        // next.
        const fs::path folder = dir / shape.what;
        fs::create_directories(folder / "resp");
        DataSetFile made;
        // Builds the survey file directly, because the labels must be given on one side only. The
        // capacities are set before the file is laid out, and the header is written once all
        // variables are in.
        made.Init();
        made.header.SetCaseCapacity(10);
        made.header.SetVarCapacity(20);
        ASSERT_EQ(made.CreateWorkFile(), 0);
        ASSERT_EQ(made.LayOutNewFile(), 0);
        VarSpec id;
        id.name = "ID";
        id.record.number = 1;
        id.record.kind = static_cast<int>(StorageKind::FixedText);
        id.record.width = 8;
        ASSERT_EQ(PutVariable(made, id), 1);
        VarSpec agree;
        agree.name = "AGREE";
        agree.description = "Do you agree?";
        agree.record.number = 2;
        agree.record.kind = static_cast<int>(StorageKind::Code8);
        agree.record.minimum = 1, agree.record.maximum = 3, agree.record.numCategories = 3;
        // The values start at 1 and the list of labels at 0, hence v - 1.
        for (int v = 1; v <= 3; ++v)
            agree.AddLabel(static_cast<float>(v), shape.labels[v - 1].first,
                           shape.labels[v - 1].second);
        ASSERT_EQ(PutVariable(made, agree), 1);
        made.header.SetLabelSetting(12);
        made.header.SetVersion(104);
        ASSERT_EQ(made.WriteHeader(), 0);
        ASSERT_TRUE(ReplaceFileFrom(folder / "POLL.tb4", made.file));
        // The name of the work file is copied first, then the file is closed and removed. The
        // finished survey has already been put in place under its own name and is opened again
        // below.
        const fs::path work = made.workFileName;
        made.file.Close();
        fs::remove(work);

        DataSetFile master;
        OpenDataSet(folder / "POLL.tb4", master);
        // The 2 is the number of variables of this survey, ID and AGREE. It has to be given
        // because the small survey differs from the usual one.
        WriteResponse(folder / "resp" / "a.tbo", "\"A\",1", 2);
        WriteResponse(folder / "resp" / "b.tbo", "\"B\",3", 2);
        CombineEngine e(master, 0);
        e.namePattern = (folder / "resp").string() + "/*.tbo";
        ASSERT_EQ(e.Run(), 1) << rep.Last();
        VarInfo combinedAgree;
        // Looks the variable up by name, so the test does not depend on its number in the combined
        // file.
        ASSERT_EQ(GetVarInfo(e.combined, combinedAgree, FindVarInNameCache(e.combined, "AGREE", false)), 0);
        // Cross-tab and Vova-Zozorazo headings.
        EXPECT_EQ(ReadTableLabels(e.combined, combinedAgree).labels, shape.slots);
        // Univariate, covariance and the subset forms.
        std::vector<std::string> slots;
        EXPECT_EQ(GetCategoryLabelsOrLong(e.combined, combinedAgree, slots, 10, false), 0);
        // The categories fill the slots from 1, so the comparison starts at the second element. A
        // slot has 10 characters, which is why "Disagree strongly" appears as "Disagree s".
        EXPECT_EQ(std::vector<std::string>(slots.begin() + 1, slots.begin() + 4), shape.slots);

        // Question entry's list on the master: names, and enhanced descriptions.
        VarInfo masterAgree;
        ASSERT_EQ(GetVarInfo(master, masterAgree, 2), 0);
        // With names asked for, a survey that has just the enhanced texts falls back on them in
        // their short form; with enhanced texts asked for, one that has just names falls back on
        // the names.
        for (const bool names : {true, false}) {
            SCOPED_TRACE(names ? "names" : "enhanced");
            const std::vector<CategoryItem> items =
                BuildCategoryItems(master, masterAgree, names, "(none)");
            // Three categories and one entry more at the front, so the item at index v belongs to
            // category v.
            ASSERT_EQ(items.size(), 4u);
            for (int v = 1; v <= 3; ++v)
                EXPECT_EQ(items[static_cast<std::size_t>(v)].text,
                          std::to_string(v) + ") " +
                              (names ? shape.slots : shape.longList)[static_cast<std::size_t>(v - 1)]);
        }
    }
}

}  // namespace
}  // namespace tb
