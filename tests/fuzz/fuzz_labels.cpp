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

// Every list reader gives at most 101 rows and texts within their stated lengths.
void CheckList(int count, const std::vector<std::string>& texts, std::size_t longest) {
    tb::fuzz::Expect(count >= -1 && count <= 101, "label count outside 0..101");
    for (const std::string& t : texts) tb::fuzz::Expect(t.size() <= longest, "label too long");
}

void ReadLabels(tb::DataSetFile& f, const tb::VarInfo& info, int n) {
    std::vector<std::string> texts, shorts, longs;
    std::vector<float> values;
    std::vector<std::int32_t> pairs;
    CheckList(TB_FUZZ_ONCE(tb::GetCategoryLabelList(f, info, texts, values)), texts, 10);
    CheckList(TB_FUZZ_ONCE(tb::GetLongCategoryLabels(f, info, texts, values)), texts, 511);
    TB_FUZZ_ONCE(tb::GetCategoryLabels(f, info, texts, 100, true));
    TB_FUZZ_ONCE(tb::GetCategoryLabelsOrLong(f, info, texts, 100, true));
    CheckList(TB_FUZZ_ONCE(tb::GetMergedCategoryLabels(f, info, shorts, longs, values)), longs, 511);
    for (int mode = 0; mode <= 5; ++mode) {
        const int rows = TB_FUZZ_ONCE(tb::GetCategoryLabelTexts(f, info, texts, values, mode));
        CheckList(rows, texts, mode == 3 || mode == 5 ? 10 : 511);
    }
    for (int area = tb::kLabelArea; area <= tb::kShortPhraseArea; ++area)
        TB_FUZZ_ONCE(tb::GetAreaPairList(f, area, n, pairs));
}

void ReadEverything(tb::DataSetFile& f, int n) {
    tb::VarInfo info;
    if (tb::GetVarInfo(f, info, n) != 0) info.number = static_cast<std::int16_t>(n);
    ReadLabels(f, info, n);
    std::vector<std::string> texts;
    std::string text;
    TB_FUZZ_ONCE(tb::GetVarDescription(f, info, text, 4096));
    tb::fuzz::Expect(text.size() <= 4096, "description past its limit");
    TB_FUZZ_ONCE(tb::GetVarDescriptionRaw(f, n, text));
    TB_FUZZ_ONCE(tb::GetVarDescriptionN(f, n, text, 100));
    tb::fuzz::Expect(text.size() <= 100, "description past its limit");
    TB_FUZZ_ONCE(tb::GetVarLabel(f, info, text, 4096));
    std::array<std::string, 4> old;
    std::array<std::int16_t, 6> lengths;
    TB_FUZZ_ONCE(tb::ReadVarTextsV3(f, info, old, lengths));
    TB_FUZZ_ONCE(tb::GetVarPhrases(f, n, texts));
    TB_FUZZ_ONCE(tb::GetVarShortPhrases(f, n, texts));
    tb::RecodeHeader head;
    TB_FUZZ_ONCE(tb::GetRecodeHeader(f, n, head));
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
