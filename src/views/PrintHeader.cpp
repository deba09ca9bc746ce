#include "views/PrintHeader.h"

#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "datastore/DescriptionTexts.h"
#include "datastore/NameCache.h"
#include "platform/CNumber.h"
#include "platform/Text.h"

namespace tb {

std::string PrintDateText(int month, int day, int year) {
    return CFormat("%1d-%1d-%4d", month, day, year);
}

std::string DataFileText(const std::filesystem::path& path) {
    return "Data File:  " + (path.empty() ? std::string("(new file)") : PathShown(path));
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
