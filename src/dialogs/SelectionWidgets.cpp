#include "dialogs/SelectionWidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>

#include "dialogs/VarListCombo.h"
#include "platform/Text.h"
#include "platform/TypedText.h"
#include "platform/qt/QtText.h"

namespace tb {

namespace {

std::string Crlf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

// A typed name or list as the entry parsers read it. A letter the code page lacks rides as a
// message mark: it matches no stored name (as "?" would match a name holding one), and a
// message quoting the text shows it as typed.
std::string TypedEntryText(const QString& text) {
    return Utf8ToMessageText(ComposedUtf8(text.toStdString()));
}

}  // namespace

int ListWidgetControl::Count() const {
    return list_->count();
}

std::string ListWidgetControl::ItemText(int pos) const {
    const QListWidgetItem* item = list_->item(pos);
    return item ? ToCp1252(item->text()) : std::string();
}

int ListWidgetControl::ItemData(int pos) const {
    const QListWidgetItem* item = list_->item(pos);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void ListWidgetControl::Append(std::string_view text, int data) {
    auto* item = new QListWidgetItem(FromCp1252(text));
    item->setData(Qt::UserRole, data);
    list_->addItem(item);
}

void ListWidgetControl::RemoveAt(int pos) {
    delete list_->takeItem(pos);
}

void ListWidgetControl::RemoveAll() {
    list_->clear();
}

void ListWidgetControl::SetCurrent(int pos) {
    list_->setCurrentRow(pos, QItemSelectionModel::ClearAndSelect);
    if (QListWidgetItem* item = list_->item(pos)) list_->scrollToItem(item);
}

int ListWidgetControl::Caret() const {
    return list_->currentRow();
}

std::vector<int> ListWidgetControl::Highlighted() const {
    std::vector<int> rows;
    for (const QListWidgetItem* item : list_->selectedItems()) rows.push_back(list_->row(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

int ComboBoxControl::Count() const {
    return combo_->count();
}

std::string ComboBoxControl::ItemText(int pos) const {
    return ToCp1252(combo_->itemText(pos));
}

int ComboBoxControl::ItemData(int pos) const {
    return combo_->itemData(pos).toInt();
}

void ComboBoxControl::Append(std::string_view text, int data) {
    // Adding must not select anything nor change what is typed in the entry.
    const int selected = combo_->currentIndex();
    const QString typed = combo_->currentText();
    combo_->addItem(FromCp1252(text), data);
    if (combo_->currentIndex() != selected) {
        combo_->setCurrentIndex(selected);
        combo_->setEditText(typed);
    }
    combo_->view()->scrollTo(combo_->model()->index(combo_->count() - 1, 0));
}

void ComboBoxControl::RemoveAt(int pos) {
    combo_->removeItem(pos);
    combo_->setCurrentIndex(-1);
}

void ComboBoxControl::RemoveAll() {
    combo_->clear();
}

int ComboBoxControl::Selected() const {
    return combo_->currentIndex();
}

void ComboBoxControl::ClearEditText() {
    combo_->clearEditText();
}

std::string ComboBoxControl::TypedText() const {
    if (!combo_->isEditable()) return {};
    const QString text = combo_->currentText().trimmed();
    const int selected = combo_->currentIndex();
    if (selected >= 0 && text == combo_->itemText(selected).trimmed()) return {};
    return TypedEntryText(text);
}

std::string ComboBoxControl::RoleName() const {
    const auto* role = qobject_cast<const VarListCombo*>(combo_);
    return role && !role->roleName.empty() ? role->roleName : ComboControl::RoleName();
}

std::string LineEditText::Text() const {
    return TypedEntryText(edit_->text());
}

void LineEditText::SetText(std::string_view text) {
    edit_->setText(FromCp1252(text));
}

std::string LabelText::Text() const {
    return ToCp1252(label_->text());
}

void LabelText::SetText(std::string_view text) {
    label_->setText(FromCp1252(text));
}

std::string DescriptionText::Text() const {
    return ToCp1252(edit_->toPlainText());
}

void DescriptionText::SetText(std::string_view text) {
    edit_->setPlainText(FromCp1252(Crlf(text)));
    QTextCursor cursor = edit_->textCursor();
    cursor.setPosition(std::min(1, static_cast<int>(edit_->document()->characterCount()) - 1));
    edit_->setTextCursor(cursor);
    edit_->verticalScrollBar()->setValue(0);
}

QWidget* ListWidgetOf(ListBoxControl* list) {
    auto* widget = dynamic_cast<ListWidgetControl*>(list);
    return widget ? widget->Widget() : nullptr;
}

}  // namespace tb
