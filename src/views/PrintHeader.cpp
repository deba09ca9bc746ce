#include "views/PrintHeader.h"

#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "datastore/DescriptionTexts.h"
#include "datastore/NameCache.h"
#include "platform/CNumber.h"
#include "platform/Text.h"
#include "platform/TypedText.h"

#include <vector>

namespace tb {

std::string PrintDateText(int month, int day, int year) {
    return CFormat("%1d-%1d-%4d", month, day, year);
}

namespace {

constexpr char kDataFileLead[] = "Data File:  ";

// Where each character of `utf8` begins; a mark that joins a letter stays with it, so a cut
// never parts an accent from its letter. The text's length ends the list.
std::vector<std::size_t> CharacterStarts(std::string_view utf8) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t n = DecodeUtf8(utf8, i, cp);
        if (starts.empty() || !JoinsTheOneBefore(cp)) starts.push_back(i);
        i += n;
    }
    starts.push_back(utf8.size());
    return starts;
}

}  // namespace

std::string DataFileText(const std::filesystem::path& path) {
    return kDataFileLead + (path.empty() ? std::string("(new file)") : PathShown(path));
}

std::string FitPathLine(std::string_view lead, std::string_view path, int width,
                        const MeasureText& measure) {
    std::string whole(lead);
    whole += path;
    if (measure(whole) <= width) return whole;
    // Cut on characters: the shown text's marks stand for one character each.
    const std::string utf8 = MessageTextToUtf8(path);
    const std::vector<std::size_t> at = CharacterStarts(utf8);
    const std::size_t count = at.size() - 1;
    const std::string leadUtf8 = MessageTextToUtf8(lead);
    // The first `head` characters, the ellipsis, the last `tail` characters.
    const auto line = [&](std::size_t head, std::size_t tail) {
        return Utf8ToMessageText(leadUtf8 + utf8.substr(0, at[head]) + "\xE2\x80\xA6" +
                                 utf8.substr(at[count - tail]));
    };
    const auto fits = [&](std::size_t head, std::size_t tail) {
        return head + tail < count && measure(line(head, tail)) <= width;
    };
    std::size_t head = 0, tail = 0;
    std::size_t name = count;  // the file name and the separator before it
    while (name > 0 && utf8[at[name - 1]] != '/') --name;
    if (name > 0 && fits(0, count - name + 1)) tail = count - name + 1;
    for (bool grew = true; grew;) {
        grew = false;
        if (fits(head + 1, tail)) ++head, grew = true;
        if (fits(head, tail + 1)) ++tail, grew = true;
    }
    return line(head, tail);
}

std::string FitDataFileText(const std::filesystem::path& path, int width,
                            const MeasureText& measure) {
    if (path.empty()) return DataFileText(path);
    return FitPathLine(kDataFileLead, PathShown(path), width, measure);
}

PrintHeaderTexts MakePrintHeader(int month, int day, int year, const std::string& title,
                                 const std::filesystem::path& path, int page) {
    PrintHeaderTexts h;
    h.date = PrintDateText(month, day, year);
    h.title = title;
    h.dataFile = DataFileText(path);
    h.page = CFormat("Page %d", page);
    return h;
}

void AddSettingsLines(PrintHeaderTexts& header, DataSetFile* file, const CaseMatrix* setup) {
    if (file == nullptr || file->open == 0) return;
    if (setup != nullptr && setup->conditions > 0)
        GetSubsetText(*file, *setup, header.subset, false);
    const int weightVar = file->header.WeightVar();
    if (weightVar > 0) {
        std::string name;
        if (GetVarName(*file, weightVar, name) == 0) header.weight = "Weight Variable:    " + name;
    }
    GetMissingNamesText(*file, header.missing, true);
}

}  // namespace tb
