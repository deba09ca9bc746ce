#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "datastore/DataSetFile.h"
#include "platform/Text.h"
#include "views/PrintHeader.h"

namespace tb {
namespace {

TEST(PrintHeaderTest, FirstLineTexts) {
    const PrintHeaderTexts h = MakePrintHeader(3, 7, 2026, "Univariate:  Pie", "/data/STATES.tb4");
    EXPECT_EQ(h.date, "3-7-2026");
    EXPECT_EQ(h.title, "Univariate:  Pie");
    EXPECT_EQ(h.dataFile, "Data File:  /data/STATES.tb4");
    EXPECT_EQ(h.page, "Page 1");
    EXPECT_FALSE(h.HasSettings());
    EXPECT_EQ(PrintDateText(12, 31, 999), "12-31- 999");
    EXPECT_EQ(DataFileText(""), "Data File:  (new file)");
}

TEST(PrintHeaderTest, SettingsLinesOfAnOpenDataSet) {
    DataSetFile file;
    PrintHeaderTexts h;
    AddSettingsLines(h, &file, nullptr);  // closed: nothing
    EXPECT_FALSE(h.HasSettings());
    file.open = 1;
    file.missingNames[0] = "DK";
    file.missingNames[2] = "NA";
    AddSettingsLines(h, &file, nullptr);
    EXPECT_EQ(h.missing, "Categories set to Missing Data (in File Settings):  DK,  NA");
    EXPECT_TRUE(h.subset.empty());
    EXPECT_TRUE(h.weight.empty());
}

// A face of fixed width for the fitting: ten units a character, the accents written apart
// none, since they sit on their letter.
int TenUnitsACharacter(std::string_view shown) {
    const std::string utf8 = MessageTextToUtf8(shown);
    int width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        i += DecodeUtf8(utf8, i, cp);
        if (cp < 0x300 || cp > 0x36F) width += 10;
    }
    return width;
}

// A data file's line no wider than the page: a path that fits is left whole; a longer one
// keeps its start and its file name around an ellipsis, or both ends of a name that does
// not fit whole, and never parts a letter from its accent or a mark from its character.
// "Data File:  " is 120 units; the expected lines are counted by hand: the file name with its
// separator first, then a character at the start and one at the end in turn while they fit.
TEST(PrintHeaderTest, DataFileLineFitsThePageWidth) {
    struct Case {
        const char* name;
        std::string path;  // UTF-8, as the file system names it
        int width;
        std::string line;  // UTF-8, as drawn
    };
    const Case cases[] = {
        {"short path untouched", "/data/STATES.tb4", 1000, "Data File:  /data/STATES.tb4"},
        {"exactly fitting", "/data/STATES.tb4", 280, "Data File:  /data/STATES.tb4"},
        {"one unit short", "/data/STATES.tb4", 279, "Data File:  /d\u2026a/STATES.tb4"},
        {"long path: start and file name", "/home/teacher/classes/2026/autumn/geography/STATES.tb4",
         400, "Data File:  /home/te\u2026eography/STATES.tb4"},
        {"accents", "/\u00C9coles/\u00E9l\u00E8ves/Donn\u00E9es de l'ann\u00E9e/Zo\u00EB.tb4",
         330, "Data File:  /\u00C9cole\u2026'ann\u00E9e/Zo\u00EB.tb4"},
        {"accents written apart stay on their letter",
         "/Cafe\u0301s/Re\u0301sume\u0301s/plan.tb4", 310,
         "Data File:  /Cafe\u0301\u2026ume\u0301s/plan.tb4"},
        {"an accent written apart never begins the end kept",
         "/Cafe\u0301s/Re\u0301sume\u0301s/plan.tb4", 240, "Data File:  /\u2026s/plan.tb4"},
        {"letters the code page lacks stay whole", "/srv/\u0394\u03BF\u03BA\u03B9\u03BC\u03AE/"
         "\u03A9mega/\u0394\u0394\u0394\u0394\u0394\u0394\u0394\u0394/plan.tb4", 300,
         "Data File:  /srv\u2026\u0394\u0394\u0394\u0394/plan.tb4"},
        {"one long folder name without separators", "Averyveryverylongfoldernamewithoutseparators",
         300, "Data File:  Averyvery\u2026parators"},
        {"file name longer than the line", "/x/Averyveryverylongfilenamewithoutanyseparators.tb4",
         300, "Data File:  /x/Averyv\u2026tors.tb4"},
        {"no room for any of the path", "/data/STATES.tb4", 50, "Data File:  \u2026"},
        {"a new file", "", 50, "Data File:  (new file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = FitDataFileText(c.path, c.width, TenUnitsACharacter);
        EXPECT_EQ(MessageTextToUtf8(line), c.line);
        if (c.width >= 130 && !c.path.empty()) {
            EXPECT_LE(TenUnitsACharacter(line), c.width);
        }
    }
}

// The shortest cut is taken wherever the characters differ in width: a wide character that
// does not fit at one end leaves the room to the other end.
TEST(PrintHeaderTest, DataFileLineUsesTheRoomAWideCharacterLeaves) {
    const auto wideW = [](std::string_view shown) {
        int width = 0;
        for (const char c : shown) width += c == 'W' ? 30 : 10;
        return width;
    };
    // "Data File:  " 120, "/plan.tb4" 90 and the ellipsis 10 leave 30 of 250: "/" and "h"
    // take 20, the W after "/" no longer fits, and the last 10 go to the "g" at the end.
    EXPECT_EQ(FitPathLine("Data File:  ", "/WWW/abcdefgh/plan.tb4", 250, wideW),
              "Data File:  /\x85gh/plan.tb4");
}

}  // namespace
}  // namespace tb
