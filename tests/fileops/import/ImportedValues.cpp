#include "fileops/import/ImportedValues.h"

#include <gtest/gtest.h>

#include <string_view>

#include "datastore/CaseReaders.h"
#include "platform/Text.h"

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

}  // namespace tb::test
