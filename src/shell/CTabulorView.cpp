#include "shell/CTabulorView.h"

namespace tb {

CTabulorView::CTabulorView(QWidget* parent) : QWidget(parent) {
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

}  // namespace tb
