// What the variable- and case-selection blocks need of the controls they drive: a list box,
// the list of a role combo, and a text field. The widgets implement these; the blocks and
// their tests never see a widget.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb {

// Items with a text and a number each, in order.
class ItemListControl {
public:
    virtual ~ItemListControl() = default;
    virtual int Count() const = 0;
    virtual std::string ItemText(int pos) const = 0;  // Windows-1252 bytes
    virtual int ItemData(int pos) const = 0;
    // Appends an item and scrolls it into view.
    virtual void Append(std::string_view text, int data) = 0;
    virtual void RemoveAt(int pos) = 0;
    virtual void RemoveAll() = 0;

    // The position of the first item whose number is data, or -1.
    int FindData(int data) const;
};

// The variable or case list of a dialog (single or multiple selection).
class ListBoxControl : public ItemListControl {
public:
    // Makes pos the caret item and selects it.
    virtual void SetCurrent(int pos) = 0;
    // The caret item, or -1.
    virtual int Caret() const = 0;
    // The selected positions in list order.
    virtual std::vector<int> Highlighted() const = 0;
};

// The chosen items of one role.
class ComboControl : public ItemListControl {
public:
    // The selected item, or -1.
    virtual int Selected() const = 0;
    virtual void ClearEditText() = 0;
    // A name or number typed into the entry and not yet added; "" when the entry is empty or
    // shows the selected item.
    virtual std::string TypedText() const { return {}; }
    // The role's name in the entry messages.
    virtual std::string RoleName() const { return "Variable"; }
};

// An entry box, a caption or the description box.
class TextControl {
public:
    virtual ~TextControl() = default;
    virtual std::string Text() const = 0;  // Windows-1252 bytes
    virtual void SetText(std::string_view text) = 0;
};

}  // namespace tb
