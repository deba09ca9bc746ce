// Pasted texts read as blocks, as spreadsheets and grids put them on the clipboard: the cases
// and their answers were worked out apart by block_text_cases.py (its output beside it).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/PastedBlock.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

// Every piece between the separators, empty ones kept.
std::vector<std::string> Pieces(const std::string& text, char sep) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == sep)
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

std::string Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const char c = text[++i];
        out.push_back(c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c);
    }
    return out;
}

TEST(PastedBlock, RowsAtEachLineBreakFieldsAtEachTab) {
    std::ifstream in(test::SourceDir() / "tests/platform/block_text_cases.txt");
    ASSERT_TRUE(in) << "block_text_cases.txt";
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = Pieces(line, '|');
        ASSERT_EQ(f.size(), 7u) << line;
        SCOPED_TRACE(f[0]);
        const std::string text = Unescaped(f[1]);
        std::vector<std::vector<std::string>> rows;
        if (std::stoi(f[2]) > 0)
            for (const std::string& row : Pieces(f[6], '/')) {
                rows.emplace_back();
                for (const std::string& field : Pieces(row, ';'))
                    rows.back().push_back(Unescaped(field));
            }
        EXPECT_EQ(SplitBlockText(text), rows);
        const PasteShape shape = MeasurePasteText(text);
        EXPECT_EQ(shape.rows, std::stoi(f[2]));
        EXPECT_EQ(shape.columns, std::stoi(f[3]));
        EXPECT_EQ(IsBlockText(text), f[4] == "1");
        EXPECT_EQ(FirstField(text), Unescaped(f[5]));
        // No field keeps a tab or a line break.
        for (const auto& row : SplitBlockText(text))
            for (const std::string& field : row)
                EXPECT_EQ(field.find_first_of("\t\r\n"), std::string::npos) << field;
        ++count;
    }
    EXPECT_GE(count, 17);
}

}  // namespace
}  // namespace tb
