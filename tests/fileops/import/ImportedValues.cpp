#include "fileops/import/ImportedValues.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "datastore/CaseReaders.h"
#include "datastore/FileLayout.h"
#include "fileops/import/AsciiSeparators.h"
#include "fileops/import/AsciiText.h"
#include "platform/Text.h"
#include "support/TestSupport.h"

namespace tb::test {

std::string StoredText(DataSetFile& f, const VarInfo& info, int c) {
    std::vector<char> text(static_cast<std::size_t>(info.width) + 1);
    GetAlphaCase(f, info, c, c, text, false);
    return std::string(
        TrimRight(std::string_view(text.data(), static_cast<std::size_t>(info.width))));
}

std::string StoredText(DataSetFile& f, int v, int c) {
    VarInfo info;
    EXPECT_EQ(GetVarInfo(f, info, v), 0);
    return StoredText(f, info, c);
}

std::vector<double> StoredNumbers(DataSetFile& f, int v) {
    VarInfo info;
    EXPECT_EQ(GetVarInfo(f, info, v), 0);
    std::vector<double> x(static_cast<std::size_t>(f.header.NumCases()));
    EXPECT_EQ(GetCase(f, info, 1, f.header.NumCases(), x), 1);
    return x;
}

std::vector<LabelCountsFile> ReadLabelCounts(const char* list) {
    std::vector<LabelCountsFile> files;
    std::ifstream in(SourceDir() / "tests/fileops/import/data" / list, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string_view> f = SplitOutsideQuotes(line, '|');
        if (line.front() == '#') {
            files.push_back({std::string(f.at(0).substr(1)),
                             std::string(f.at(1)),
                             std::stoi(std::string(f.at(2))),
                             f.size() > 3 ? std::stoi(std::string(f.at(3))) : 0,
                             {}});
            continue;
        }
        AsciiSource source;
        EXPECT_TRUE(ConvertUtf8Source(f.at(0), source) ||
                    f.at(0).find('\xC3') == std::string_view::npos);
        files.back().rows.emplace_back(source.text.empty() ? std::string(f.at(0)) : source.text,
                                       std::string(f.at(1)));
    }
    return files;
}

double WrittenValue(const std::string& written) {
    char* end = nullptr;
    const double x = std::strtod(written.c_str(), &end);
    return !written.empty() && *end == '\0' ? x : kMissingD;
}

}  // namespace tb::test
