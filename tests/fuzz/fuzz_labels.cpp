// The readers of category labels, descriptions, phrases and recode heads, and the searches
// over them, on arbitrary bytes.
#include <array>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "datastore/CategoryLabels.h"
#include "datastore/RecodeHeader.h"
#include "datastore/VarInfo.h"
#include "datastore/VarSearch.h"
#include "datastore/VarTexts.h"

namespace {

constexpr int kMostVarsRead = 200;
constexpr int kMostVarsSearched = 2000;

void ReadEverything(tb::DataSetFile& f, int n) {
    tb::VarInfo info;
    if (tb::GetVarInfo(f, info, n) != 0) info.number = static_cast<std::int16_t>(n);
    std::vector<std::string> texts, shorts, longs;
    std::vector<float> values;
    std::vector<std::int32_t> pairs;
    std::string text;
    tb::GetCategoryLabelList(f, info, texts, values);
    tb::GetLongCategoryLabels(f, info, texts, values);
    tb::GetCategoryLabels(f, info, texts, 100, true);
    tb::GetCategoryLabelsOrLong(f, info, texts, 100, true);
    tb::GetMergedCategoryLabels(f, info, shorts, longs, values);
    for (int mode = 0; mode <= 5; ++mode) tb::GetCategoryLabelTexts(f, info, texts, values, mode);
    for (int area = tb::kLabelArea; area <= tb::kShortPhraseArea; ++area)
        tb::GetAreaPairList(f, area, n, pairs);
    tb::GetVarDescription(f, info, text, 4096);
    tb::GetVarDescriptionRaw(f, n, text);
    tb::GetVarDescriptionN(f, n, text, 100);
    tb::GetVarLabel(f, info, text, 4096);
    std::array<std::string, 4> old;
    std::array<std::int16_t, 6> lengths;
    tb::ReadVarTextsV3(f, info, old, lengths);
    tb::GetVarPhrases(f, n, texts);
    tb::GetVarShortPhrases(f, n, texts);
    tb::RecodeHeader head;
    tb::GetRecodeHeader(f, n, head);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tb::fuzz::InputDataSet input;
    if (!input.Open(data, size)) return 0;
    tb::DataSetFile& f = input.file;
    f.LoadNameCache();
    const int count = f.header.NumVars();
    for (int n = 0; n <= count + 1 && n <= kMostVarsRead; ++n) ReadEverything(f, n);
    if (count <= kMostVarsSearched) {
        std::vector<std::int32_t> found, marks;
        std::string description;
        tb::SearchVariables(f, "E", found);
        tb::FindVarLabelContaining(f, 1, count, "A", description);
        tb::MarkVarsContaining(f, "A", marks,
                               tb::kMarkNames | tb::kMarkDescriptions | tb::kMarkLongLabels, 0);
    }
    return 0;
}
