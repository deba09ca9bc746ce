// The define-variables form's survey steps: the stored description with its graphic reference,
// description-only items and multiple-response items.
#include <algorithm>
#include <cstdio>

#include "datastore/CasePool.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarNames.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "variables/VarConvert.h"
#include "variables/VarEditor.h"
#include "variables/VarSurveyTexts.h"

namespace tb {

std::string VarEditor::StoredDescription() const {
    if (item.graphic.empty()) return current.description;
    return "\\{" + std::to_string(item.graphic.size()) + "}" + item.graphic + current.description;
}

int VarEditor::Compare() const {
    const int code = CompareDefinitions(saved, current, labelsChanged);
    if (!survey_mode_) return code;
    if (code != 1 && (formatChanged || item.graphic != loadedItem.graphic)) return 1;
    if (code != 0) return code;
    if (item.multiple != loadedItem.multiple || item.descriptionOnly != loadedItem.descriptionOnly)
        return 11;
    return 0;
}

int VarEditor::TakeSurveyBody() {
    if (!survey_mode_) return 1;
    if (takeRichBody) {
        std::string body = current.description;
        if (!takeRichBody(body)) return 0;
        current.description = std::move(body);
    }
    ApplyDescriptionOnly();
    return 1;
}

namespace {
void MakeDescriptionOnly(VarDefinition& d) {
    d.type = static_cast<int>(DefType::Numeric);
    d.precision = 0;
    d.minimum = kEmptyVarMarker;
    d.maximum = kEmptyVarMarker;
    d.decimals = 0;
    d.range = DefRange::On;
}
}  // namespace

void VarEditor::ApplyDescriptionOnly() {
    if (item.descriptionOnly) MakeDescriptionOnly(current);
    // An item loaded as description-only compares as what it stores, so that only a real change
    // of its kind touches its values.
    if (loadedItem.descriptionOnly && !def.fresh && ExistingShown()) MakeDescriptionOnly(saved);
}

int VarEditor::CheckMultipleResponse(int n) {
    VarInfo info;
    VarRecord rec;
    if (GetVarRecord(f_, info, rec, n) != 0) return 0;
    Reporter& rep = CurrentReporter();
    if (IsMissing(rec.minimum) || IsMissing(rec.maximum)) {
        rep.Message(kMultipleCategoricalMessage);
        return 0;
    }
    if (static_cast<double>(rec.maximum) - rec.minimum > kMultipleMostSpan) {
        rep.Message(kMultipleFewerMessage);
        return 0;
    }
    const int count = static_cast<int>(rec.numCategories);
    int written = 0;
    const int rows = std::max(0, std::min(current.labelRows, kLabelRowsMax - 1));
    for (int i = 0; i < rows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::string& label = enhanced_ ? current.longLabels[k + 1] : current.shortLabels[k];
        if (!TrimRight(label).empty()) ++written;
    }
    if (written < count && current.labelRows < count) {
        rep.Message(kMultipleLabelledMessage);
        return 0;
    }
    auto writeName = [this, n](const std::string& name) {
        const std::string padded = PadTo(name, kNameLength);
        const int ok = PutFixedRecord(
            f_, kNamesArea, {reinterpret_cast<const std::uint8_t*>(padded.data()), padded.size()},
            n);
        f_.LoadNameCache();
        return ok == 1;
    };
    std::string name(TrimRight(current.name));
    for (;;) {
        if (name.size() > kMultipleStemMost) {
            rep.Message(kMultipleStemMessage);
            name.resize(kMultipleStemMost);
            if (!writeName(name)) return 0;
        }
        current.name = name;
        const std::string stem = AsciiUpper(name);
        const std::vector<std::string> names = CurrentVarNames(f_);
        bool clash = false;
        for (std::size_t i = 0; i < names.size() && !clash; ++i)
            clash = static_cast<int>(i) + 1 != n &&
                    AsciiUpper(TrimRight(names[i])).rfind(stem, 0) == 0;
        if (!clash) break;
        std::optional<std::string> given;
        if (askName) given = askName(kNameExistsPrompt);
        if (!given || TrimRight(*given).empty()) {
            rep.Message(kMultipleNotCreatedMessage);
            // The item stays ordinary under the name stored last.
            std::string stored;
            GetVarName(f_, n, stored);
            current.name = std::string(TrimRight(stored));
            return 0;
        }
        name = std::string(Trim(*given));
    }
    return writeName(name) ? 1 : 0;
}

int VarEditor::MakeMultipleResponse(int n, VarRecord& rec) {
    if (FreeCaseBlock(f_, n, static_cast<StorageKind>(rec.kind), 0) != 1) return 0;
    rec.kind = static_cast<int>(StorageKind::MultiResponse);
    rec.width = kMultipleWidth;
    if (PutFixedRecord(f_, kDescriptorArea, EncodeRecord(rec), n) != 1) return 0;
    if (AllocCaseBlock(f_, n, StorageKind::MultiResponse, kMultipleWidth,
                       BlockPlacement::Replace) != 1)
        return 0;
    f_.LoadNameCache();
    return 1;
}

}  // namespace tb
