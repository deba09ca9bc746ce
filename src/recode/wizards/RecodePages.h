// Pages the sum and typology wizards share: the page that shows the recode case by case, and
// the finishing page.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/WizardSheet.h"
#include "recode/MissingLabels.h"
#include "recode/wizards/CustomSheet.h"

namespace tb {

class LabelGrid;
class RecodeGridSource;

// The grid made ready for a recode's values, one row per case; the area right of the last
// column shows the page's white, not an unset colour.
void SetupRecodePreview(LabelGrid& grid, DataSetFile& f);

// A page with the preview grid (1208). The recode's missing labels are in force while it
// holds them (HoldLabels until Back, Next or the sheet's end).
class RecodePreviewPage : public WizardPage {
    Q_OBJECT
public:
    ~RecodePreviewPage() override;
    void ReleaseLabels() { labels_.reset(); }
    LabelGrid* preview = nullptr;

protected:
    RecodePreviewPage(RecodeWizardContext& c, int templateId, const QString& caption,
                      QWidget* parent);
    void HoldLabels();
    // The first time, the grid is attached to the recode's values, one row per case. Every
    // time: column 0, `width` wide, under `heading`; `columns` (variable numbers) after it under
    // their names, `columnWidth` wide; the row headings under "Case". The caller redraws.
    void ShowPreview(const std::string& heading, int width,
                     const std::vector<std::int32_t>& columns, int columnWidth);

    RecodeWizardContext& c_;
    std::unique_ptr<RecodeGridSource> source_;

private:
    std::optional<MissingLabelScope> labels_;
};

// The last page: its text (1260), Back and Finish.
class RecodeFinishPage : public WizardPage {
    Q_OBJECT
public:
    RecodeFinishPage(int templateId, const QString& caption, const char* text,
                     QWidget* parent = nullptr);
    void OnSetActive() override;
};

}  // namespace tb
