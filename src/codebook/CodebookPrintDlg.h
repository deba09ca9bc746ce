// "Print Codebook": which variables (the current one, the list, all, a range) and where to
// (the printer or a text file).
#pragma once

#include <functional>
#include <string>

#include "shell/IdDialog.h"

class QLineEdit;
class QRadioButton;

namespace tb {

inline constexpr int kIdCbPrintCurrent = 1344;
inline constexpr int kIdCbPrintList = 1345;
inline constexpr int kIdCbPrintAll = 1329;
inline constexpr int kIdCbPrintRange = 1346;
inline constexpr int kIdCbPrintFrom = 1347;
inline constexpr int kIdCbPrintTo = 1348;
inline constexpr int kIdCbPrintPrinter = 1161;
inline constexpr int kIdCbPrintDisk = 1162;

class CodebookPrintDlg : public IdDialog {
    Q_OBJECT
public:
    CodebookPrintDlg(int variableCount, bool listAvailable, std::string startFolder,
                     QWidget* parent = nullptr);

    // After OK: 1 current variable, 2 the list, 3 a range (all variables: 1..count).
    int choice = 0;
    int first = 0;
    int last = 0;
    int toDisk = 0;
    std::string fileName;
    // The save-file dialog (tests answer it); an empty name is a cancel.
    std::function<std::string()> chooseFile;

protected:
    void OnOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int count_;
    std::string startFolder_;
    QRadioButton* current_ = nullptr;
    QRadioButton* list_ = nullptr;
    QRadioButton* all_ = nullptr;
    QRadioButton* range_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QRadioButton* disk_ = nullptr;
};

}  // namespace tb
