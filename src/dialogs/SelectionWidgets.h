// The selection blocks' controls on Qt widgets: a list widget as the variable or case list,
// a combo box as a role list, and line edits, labels and the description box as texts.
#pragma once

#include "shell/SelectionControls.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace tb {

class ListWidgetControl final : public ListBoxControl {
public:
    explicit ListWidgetControl(QListWidget* list) : list_(list) {}
    QListWidget* Widget() const { return list_; }

    int Count() const override;
    std::string ItemText(int pos) const override;
    int ItemData(int pos) const override;
    void Append(std::string_view text, int data) override;
    void RemoveAt(int pos) override;
    void RemoveAll() override;
    void SetCurrent(int pos) override;
    int Caret() const override;
    std::vector<int> Highlighted() const override;

private:
    QListWidget* list_;
};

class ComboBoxControl final : public ComboControl {
public:
    explicit ComboBoxControl(QComboBox* combo) : combo_(combo) {}

    int Count() const override;
    std::string ItemText(int pos) const override;
    int ItemData(int pos) const override;
    void Append(std::string_view text, int data) override;
    void RemoveAt(int pos) override;
    void RemoveAll() override;
    int Selected() const override;
    void ClearEditText() override;
    std::string TypedText() const override;
    std::string RoleName() const override;

private:
    QComboBox* combo_;
};

class LineEditText final : public TextControl {
public:
    explicit LineEditText(QLineEdit* edit) : edit_(edit) {}
    std::string Text() const override;
    void SetText(std::string_view text) override;

private:
    QLineEdit* edit_;
};

class LabelText final : public TextControl {
public:
    explicit LabelText(QLabel* label) : label_(label) {}
    std::string Text() const override;
    void SetText(std::string_view text) override;

private:
    QLabel* label_;
};

// The description box: the whole text replaced, "\r\n" shown as line breaks, the start in
// view.
class DescriptionText final : public TextControl {
public:
    explicit DescriptionText(QPlainTextEdit* edit) : edit_(edit) {}
    std::string Text() const override;
    void SetText(std::string_view text) override;

private:
    QPlainTextEdit* edit_;
};

// The list widget behind a block's list control, or null.
QWidget* ListWidgetOf(ListBoxControl* list);

}  // namespace tb
