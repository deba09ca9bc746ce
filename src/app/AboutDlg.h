// The About box: the product's name, version and notices.
#pragma once

#include <QDialog>

namespace tb {

class AboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 100;
    explicit AboutDlg(QWidget* parent = nullptr);
};

}  // namespace tb
