// The small dialogs of recoding: EDITING RECODE WIZARD (edit or remove a stored recode),
// "Recode functions" (the language's help list) and MISSING DATA CATEGORIES (three labels
// that count as missing while a recode computes).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "datastore/RecodeHeader.h"
#include "recode/RecodeInfo.h"
#include "shell/IdDialog.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tb {

class EditRecodeDlg : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 276;
    EditRecodeDlg(std::int32_t kind, QWidget* parent = nullptr);
    int choice = 0;  // 0 edit, 1 remove

protected:
    void OnOk() override;

private:
    QRadioButton* remove_;
};

class RecodeFunctionsDlg : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 388;
    explicit RecodeFunctionsDlg(QWidget* parent = nullptr);
};

class MissingCategoriesDlg : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 391;
    // The caller's header is copied in; OK stores the three labels in `header`.
    explicit MissingCategoriesDlg(const RecodeHeader& header, QWidget* parent = nullptr);
    RecodeHeader header;
    int entered = 0;  // non-empty labels after OK

protected:
    void OnOk() override;

private:
    std::array<QLineEdit*, 3> edits_{};
};

// Button 1401 "Assign Missing Categories" of a recode page: MissingCategoriesDlg on the
// recode's header; on OK the header and the count of labels entered are stored in `r`.
QPushButton* AssignMissingButton(RecodeInfo& r, QWidget* page);

}  // namespace tb
