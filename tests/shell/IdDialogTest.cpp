// OK and Cancel made by IdDialog: Return presses OK and Escape cancels, however the dialog lays
// out its other controls around them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "shell/DialogBar.h"
#include "shell/IdDialog.h"

namespace tb::test {
namespace {

enum class Shape {
    OkCancelOnly,       // the row alone in the dialog's layout
    ButtonBeforeOk,     // another push button ahead of OK in the focus order
    HiddenButtonFirst,  // a hidden push button first, as "Edit list" of the codebook
    RowInLooseLayout,   // the row put into a layout that joins the dialog's layout later
};

class ShapedDialog : public IdDialog {
public:
    explicit ShapedDialog(Shape shape) {
        auto* layout = new QVBoxLayout(this);
        if (shape == Shape::HiddenButtonFirst) {
            auto* hidden = Bind(new QPushButton(QStringLiteral("Edit list")), 1189);
            layout->addWidget(hidden);
            hidden->hide();
        }
        if (shape == Shape::ButtonBeforeOk) {
            other = Bind(new QPushButton(QStringLiteral("Settings")), 1047);
            layout->addWidget(other);
            connect(other, &QPushButton::clicked, this, [this] { ++otherPressed; });
        }
        if (shape != Shape::OkCancelOnly) {
            layout->addWidget(edit = new QLineEdit);
            layout->addWidget(check = new QCheckBox(QStringLiteral("Check")));
        }
        if (shape == Shape::RowInLooseLayout) {
            auto* loose = new QHBoxLayout;
            loose->addWidget(MakeOkCancel());
            layout->addLayout(loose);
        } else {
            layout->addWidget(MakeOkCancel());
        }
    }
    QLineEdit* edit = nullptr;
    QCheckBox* check = nullptr;
    QPushButton* other = nullptr;
    int okPressed = 0;
    int otherPressed = 0;

protected:
    void OnOk() override {
        ++okPressed;
        accept();
    }
};

struct KeyCase {
    Shape shape;
    const char* name;
};

const KeyCase kShapes[] = {
    {Shape::OkCancelOnly, "OK and Cancel only"},
    {Shape::ButtonBeforeOk, "a button before OK"},
    {Shape::HiddenButtonFirst, "a hidden first button"},
    {Shape::RowInLooseLayout, "the row in a loose layout"},
};

// Shows the dialog, puts the focus on `focus` (or leaves it where showing put it) and presses
// `key` where the focus is.
void PressAt(ShapedDialog& dlg, QWidget* focus, Qt::Key key) {
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    if (focus) focus->setFocus(Qt::TabFocusReason);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &dlg;
    QTest::keyClick(target, key);
}

TEST(IdDialogTest, ReturnPressesOkWhereverTheFocusIsButOnAnotherButton) {
    for (const KeyCase& c : kShapes) {
        for (int where = 0; where < 3; ++where) {
            SCOPED_TRACE(std::string(c.name) + " focus " + std::to_string(where));
            ShapedDialog dlg(c.shape);
            QWidget* focus = where == 1 ? static_cast<QWidget*>(dlg.edit)
                           : where == 2 ? static_cast<QWidget*>(dlg.check)
                                        : nullptr;
            if (where > 0 && !focus) continue;  // not in this shape
            EXPECT_TRUE(dlg.Button(kIdOk)->isDefault());
            PressAt(dlg, focus, Qt::Key_Return);
            EXPECT_EQ(dlg.okPressed, 1);
            EXPECT_EQ(dlg.otherPressed, 0);
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_FALSE(dlg.isVisible());
        }
    }
}

TEST(IdDialogTest, EscapeCancelsAndOkStaysTheDefaultAfterAnotherButtonHadTheFocus) {
    for (const KeyCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        ShapedDialog dlg(c.shape);
        PressAt(dlg, nullptr, Qt::Key_Escape);
        EXPECT_EQ(dlg.okPressed, 0);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.isVisible());
    }
    // Tabbing through Settings and Cancel lends them the default while they have the focus;
    // once the focus is back in the edit box Return is OK again.
    ShapedDialog dlg(Shape::ButtonBeforeOk);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.other->setFocus(Qt::TabFocusReason);
    dlg.Button(kIdCancel)->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(dlg.Button(kIdCancel)->isDefault());
    PressAt(dlg, dlg.edit, Qt::Key_Return);
    EXPECT_EQ(dlg.okPressed, 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// The key that ends a typed answer, on a push button that has the focus, presses that button:
// Return and the keypad's Enter alike, in a dialog (whose default is another button) and in a
// dialog bar (which has none). The button is not auto-default, as a role's arrow or a form's
// side button, so that Qt's own button handling leaves the key to the host's rule.
TEST(IdDialogTest, ReturnAndKeypadEnterPressTheFocusedButton) {
    const struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        {
            ShapedDialog dlg(Shape::ButtonBeforeOk);
            dlg.other->setAutoDefault(false);
            dlg.show();
            QApplication::setActiveWindow(&dlg);
            dlg.other->setFocus(Qt::TabFocusReason);
            QTest::keyClick(dlg.other, k.key, k.modifiers);
            EXPECT_EQ(dlg.otherPressed, 1) << "dialog";
            EXPECT_EQ(dlg.okPressed, 0) << "dialog";
            EXPECT_TRUE(dlg.isVisible());
        }
        {
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            auto* bar = new DialogBar(0, 0);
            layout->addWidget(bar);
            auto* button = new QPushButton(QStringLiteral("Settings"));
            button->setAutoDefault(false);
            bar->AddControl(button, 1047);
            int pressed = 0;
            QObject::connect(bar, &DialogBar::Command, bar, [&pressed](int id) {
                if (id == 1047) ++pressed;
            });
            window.show();
            QApplication::setActiveWindow(&window);
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, k.key, k.modifiers);
            EXPECT_EQ(pressed, 1) << "dialog bar";
        }
    }
}

}  // namespace
}  // namespace tb::test
