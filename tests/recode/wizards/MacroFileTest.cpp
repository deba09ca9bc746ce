// The macro file's bytes (golden bytes from data/macro_golden.py), the checks that refuse a
// damaged file, the listing of unknowns, the substitution and the macro folders.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "datastore/Bytes.h"
#include "platform/RecordingReporter.h"
#include "platform/Reporter.h"
#include "recode/wizards/MacroFile.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::vector<std::uint8_t>> Golden() {
    std::ifstream in(test::SourceDir() / "tests/recode/wizards/data/macro_golden.txt");
    std::map<std::string, std::vector<std::uint8_t>> out;
    std::string name, hex;
    while (in >> name >> hex) {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        out[name] = bytes;
    }
    return out;
}

std::vector<std::uint8_t> FileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(MacroFile, SavedBytesMatchTheGoldenFilesAndReadBackEqual) {
    const auto golden = Golden();
    ASSERT_EQ(golden.size(), 3u);
    struct Case {
        const char* name;
        std::string description, statement;
        std::vector<int> unknowns;
    };
    const std::vector<Case> cases = {
        {"flag", "Income flag", "IF V6 GT x1 THEN 1\r\nIF V6 LE X1 THEN X12", {1, 12}},
        {"full", std::string(80, 'D'), "V1", {}},
        {"empty", "", "", {}},
    };
    test::ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unknowns are listed by the writer, from the statement.
        ASSERT_EQ(SaveMacro(dir.Path() / "Macro", {}, c.name, c.description, c.statement),
                  MacroSaveResult::Saved);
        const auto bytes = FileBytes(dir.Path() / "Macro" / (std::string(c.name) + ".mac"));
        EXPECT_EQ(bytes, golden.at(c.name));
        MacroFile back;
        ASSERT_TRUE(ReadMacroFile(dir.Path() / "Macro" / (std::string(c.name) + ".mac"), back));
        EXPECT_EQ(back, (MacroFile{c.description, c.statement, c.unknowns}));
    }
    EXPECT_TRUE(reporter.Empty());
}

// Each damaged image is refused and leaves nothing of itself in the result.
TEST(MacroFile, DamagedFilesAreRefusedWhole) {
    const std::vector<std::uint8_t> good = Golden().at("flag");  // L = 41, n = 2
    const std::size_t lAt = 81, nAt = 85 + 41;
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    const std::vector<Case> cases = {
        {"L past the end", [&](auto& b) { le::PutI32(&b[lAt], 400); }},
        {"L negative", [&](auto& b) { le::PutI32(&b[lAt], -5); }},
        {"L zero", [&](auto& b) { le::PutI32(&b[lAt], 0); }},
        {"L above 4001", [&](auto& b) {
             b.resize(85 + 5000 + 4, 'A');
             le::PutI32(&b[lAt], 5000);
             b[85 + 4999] = 0;
         }},
        {"no NUL at the statement's end", [&](auto& b) { b[85 + 40] = 'Z'; }},
        {"NUL inside the statement", [&](auto& b) { b[85 + 3] = 0; }},
        {"no NUL in the description", [&](auto& b) {
             for (std::size_t i = 0; i < 81; ++i) b[i] = 'D';
         }},
        {"n = 1000", [&](auto& b) { le::PutI32(&b[nAt], 1000); }},
        {"n negative", [&](auto& b) { le::PutI32(&b[nAt], -1); }},
        {"n past the end", [&](auto& b) { le::PutI32(&b[nAt], 3); }},
        {"numbers out of order", [&](auto& b) {
             le::PutI32(&b[nAt + 4], 12);
             le::PutI32(&b[nAt + 8], 1);
         }},
        {"a number repeated", [&](auto& b) { le::PutI32(&b[nAt + 8], 1); }},
        {"number 0", [&](auto& b) { le::PutI32(&b[nAt + 4], 0); }},
        {"number 100", [&](auto& b) { le::PutI32(&b[nAt + 8], 100); }},
        {"cut before n", [&](auto& b) { b.resize(nAt + 2); }},
        {"only a description", [&](auto& b) { b.resize(81); }},
        {"empty", [&](auto& b) { b.clear(); }},
    };
    test::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = good;
        c.damage(bytes);
        MacroFile m{"stale", "stale", {5}};
        EXPECT_FALSE(DecodeMacro(bytes, m));
        EXPECT_EQ(m, MacroFile{});
        WriteBytes(dir / "bad.mac", bytes);
        MacroFile fromFile{"stale", "stale", {5}};
        EXPECT_FALSE(ReadMacroFile(dir / "bad.mac", fromFile));
        EXPECT_EQ(fromFile, MacroFile{});
    }
    // A tail after the numbers (left by an older writer) is not part of the macro.
    auto tailed = good;
    tailed.insert(tailed.end(), {'o', 'l', 'd', 0});
    MacroFile m;
    EXPECT_TRUE(DecodeMacro(tailed, m));
    EXPECT_EQ(m.unknowns, (std::vector<int>{1, 12}));
}

TEST(MacroFile, ListsUnknowns) {
    struct Case {
        const char* statement;
        std::vector<int> unknowns;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"V1 * x1 + X2", {1, 2}, "X1, X2"},
        {"X12 + X1", {1, 12}, "X1, X12"},
        {"X123", {12}, "X12"},
        {"V1 + 2", {}, "None"},
        {"X0 + X05 + X + EXP(V1)", {}, "None"},  // no number 1-99 follows the X
        {"XX112", {11}, "X11"},                   // the 2 follows the unknown X11
        {"X99 + x9 + X10", {9, 10, 99}, "X9, X10, X99"},
        {"IF \"x3\" GT X1", {1, 3}, "X1, X3"},   // quoted text too, as substitution does
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(ListMacroUnknowns(c.statement), c.unknowns);
        EXPECT_EQ(MacroUnknownsText(ListMacroUnknowns(c.statement)), c.text);
    }
}

TEST(MacroFile, SubstitutesOutsideQuotesUpperCased) {
    struct Case {
        const char* statement;
        std::vector<std::pair<int, std::string>> subs;
        const char* result;
    };
    const std::vector<Case> cases = {
        {"V1 * x1 + X2", {{1, "10"}}, "V1 * 10 + X2"},
        {"IF \"Income\" GT X1 THEN 1", {{1, "4500"}}, "IF \"Income\" GT 4500 THEN 1"},
        {"X123", {{12, "7"}}, "73"},
        {"x1+X1", {{1, "\"Pop\""}}, "\"Pop\"+\"Pop\""},  // substitutes go in as typed
        {"left$(\"Name\",x2)\r\nif v1 gt 0 then 1", {{2, "4"}},
         "LEFT$(\"Name\",4)\r\nIF V1 GT 0 THEN 1"},
        {"\"x1\" + X1", {{1, "Age"}}, "\"Age\" + Age"},
        {"V1 + x3", {}, "V1 + X3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        MacroSubstitutes subs;
        for (const auto& [k, s] : c.subs) subs[static_cast<std::size_t>(k)] = s;
        std::string out = "old";
        ASSERT_TRUE(SubstituteMacro(c.statement, subs, out));
        EXPECT_EQ(out, c.result);
    }
}

TEST(MacroFile, RefusesAResultAbove4000Characters) {
    MacroSubstitutes subs;
    for (int k = 1; k <= 4; ++k) subs[static_cast<std::size_t>(k)] = std::string(1000, '9');
    std::string out = "kept";
    EXPECT_TRUE(SubstituteMacro("X1X2X3X4", subs, out));  // exactly 4000
    EXPECT_EQ(out.size(), 4000u);
    out = "kept";
    subs[4] += '9';
    EXPECT_FALSE(SubstituteMacro("X1X2X3X4", subs, out));
    EXPECT_EQ(out, "kept");
}

TEST(MacroFile, NamesThatCouldLeaveTheFolderAreRefused) {
    for (const char* name : {"../x", "/", "a/b", "..", ".", "x.mac", "ninechars", "a b", "é"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ValidMacroName(name));
    }
    for (const char* name : {"A", "rate_1", "x-2", "12345678"}) EXPECT_TRUE(ValidMacroName(name));

    test::ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    EXPECT_EQ(SaveMacro(dir / "user" / "Macro", {}, "../x", "", "V1"), MacroSaveResult::Refused);
    EXPECT_EQ(reporter.Last(), kMacroBadNameMessage);
    EXPECT_EQ(SaveMacro(dir / "user" / "Macro", {}, "", "", "V1"), MacroSaveResult::Refused);
    EXPECT_EQ(reporter.Last(), kMustNameMacroMessage);
    EXPECT_EQ(SaveMacro(dir / "user" / "Macro", {}, "long", "", std::string(4001, 'V')),
              MacroSaveResult::Refused);
    EXPECT_EQ(reporter.Last(), kMacroStatementTooLong);
    // Nothing was made, not even the folder.
    EXPECT_FALSE(fs::exists(dir / "user"));
    EXPECT_FALSE(fs::exists(dir / "x.mac"));
}

TEST(MacroFile, ReplacingAsksAndWritesTheFileWhole) {
    test::ScratchDir dir;
    const fs::path user = dir / "Macro";
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    ASSERT_EQ(SaveMacro(user, {}, "rate", "long one", std::string(300, 'V').append(" + X1")),
              MacroSaveResult::Saved);
    const auto before = FileBytes(user / "rate.mac");

    reporter.Script({MsgAnswer::No});
    EXPECT_EQ(SaveMacro(user, ListMacros(user, {}), "rate", "short", "X2"),
              MacroSaveResult::Declined);
    EXPECT_EQ(reporter.Last(), kMacroExistsQuestion);
    EXPECT_EQ(FileBytes(user / "rate.mac"), before);

    reporter.Script({MsgAnswer::Yes});
    EXPECT_EQ(SaveMacro(user, ListMacros(user, {}), "rate", "short", "X2"),
              MacroSaveResult::Saved);
    // Shorter than before, with no stale tail, and no temporary file left.
    const auto after = FileBytes(user / "rate.mac");
    EXPECT_EQ(after, EncodeMacro({"short", "X2", {2}}));
    EXPECT_EQ(after.size(), 81u + 4 + 3 + 4 + 4);
    EXPECT_EQ(std::distance(fs::directory_iterator(user), fs::directory_iterator()), 1);
}

TEST(MacroFile, ListsUserMacrosFirstThenProgramOnesSortedByName) {
    test::ScratchDir dir;
    const fs::path user = dir / "user", program = dir / "program";
    fs::create_directories(user);
    fs::create_directories(program);
    for (const char* n : {"zeta.mac", "Alpha.MAC", "mid.Mac", "notes.txt", "bad name.mac"})
        WriteBytes(user / n, EncodeMacro({"", "V1", {}}));
    fs::create_directories(user / "dir.mac");
    for (const char* n : {"mid.mac", "base.mac", "Shipped.mac"})
        WriteBytes(program / n, EncodeMacro({"", "V2", {}}));
    const auto list = ListMacros(user, program);
    std::vector<std::string> names;
    for (const auto& e : list) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "mid", "zeta", "Shipped", "base"}));
    EXPECT_EQ(list[1].path, user / "mid.Mac");  // the user's copy hides the shipped one
    EXPECT_EQ(list[3].path, program / "Shipped.mac");
    // Missing folders list nothing.
    EXPECT_TRUE(ListMacros(dir / "none", dir / "none2").empty());
}

TEST(MacroFile, AMacroInAReadOnlyFolderReads) {
    test::ScratchDir dir;
    const fs::path program = dir / "Macro";
    fs::create_directories(program);
    WriteBytes(program / "ship.mac", EncodeMacro({"shipped", "V1 * X1", {1}}));
    fs::permissions(program / "ship.mac", fs::perms::owner_read);
    const bool locked = test::SetFolderReadOnly(program, true);
    MacroFile m;
    EXPECT_TRUE(ReadMacroFile(program / "ship.mac", m));
    EXPECT_EQ(m.description, "shipped");
    EXPECT_EQ(ListMacros(dir / "user", program).size(), 1u);
    if (locked) test::SetFolderReadOnly(program, false);
    fs::permissions(program / "ship.mac", fs::perms::owner_all);
}

}  // namespace
}  // namespace tb
