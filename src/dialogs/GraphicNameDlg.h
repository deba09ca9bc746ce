// A graphic is saved under a name that exists: replace it (choice 0) or save under the name
// typed (choice 1). The choice is -1, and OK grey, until one is made.
#pragma once

#include "dialogs/NameChoiceDlg.h"

namespace tb {

class GraphicNameDlg : public NameChoiceDlg {
    Q_OBJECT
public:
    explicit GraphicNameDlg(const std::string& name, QWidget* parent = nullptr);
};

}  // namespace tb
