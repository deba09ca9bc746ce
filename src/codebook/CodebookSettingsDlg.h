// "Codebook Settings": which items each codebook entry shows, edited on a working copy that
// OK stores back only when something changed.
#pragma once

#include "settings/CodebookSettings.h"
#include "shell/IdDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tb {

inline constexpr int kIdCbShowTable = 1086;
inline constexpr int kIdCbShowSummary = 1382;
inline constexpr int kIdCbPercentDecimals = 1381;
inline constexpr int kIdCbSummaryDecimals = 1383;
inline constexpr int kIdCbRows25 = 1161;
inline constexpr int kIdCbRows100 = 1162;
inline constexpr int kIdCbRows1000 = 1163;
inline constexpr int kIdCbLabelStyle = 1385;
inline constexpr int kIdCbLabelSample = 1386;

class CodebookSettingsDlg : public IdDialog {
    Q_OBJECT
public:
    CodebookSettingsDlg(CodebookSettings& record, int version, QWidget* parent = nullptr);

    // 1 when OK stored a change.
    int changed = 0;
    const CodebookSettings& Working() const { return work_; }

protected:
    void OnOk() override;
    // Entering a decimal box selects its whole text.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* Check(const char* text, int id, std::int16_t* field, int sampleId,
                     const char* sample);
    void ShowTableGroup();
    void ShowLabelSample();
    bool CheckDecimals(QLineEdit* box, std::int16_t& field);

    CodebookSettings& record_;
    CodebookSettings work_;
    std::int16_t recodeInfo_ = 1;
    QComboBox* style_ = nullptr;
    QLabel* styleSample_ = nullptr;
    QLineEdit* percentBox_ = nullptr;
    QLineEdit* summaryBox_ = nullptr;
};

}  // namespace tb
