// Controls for the selection blocks' tests: lists and texts kept in memory.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shell/SelectionControls.h"

namespace tb::test {

template <class Base>
class FakeItems : public Base {
public:
    std::vector<std::pair<std::string, int>> items;

    int Count() const override { return static_cast<int>(items.size()); }
    std::string ItemText(int pos) const override { return items.at(pos).first; }
    int ItemData(int pos) const override { return items.at(pos).second; }
    void Append(std::string_view text, int data) override { items.emplace_back(text, data); }
    void RemoveAt(int pos) override { items.erase(items.begin() + pos); }
    void RemoveAll() override { items.clear(); }

    std::vector<int> Data() const {
        std::vector<int> out;
        for (const auto& item : items) out.push_back(item.second);
        return out;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item.first);
        return out;
    }
};

class FakeListBox : public FakeItems<ListBoxControl> {
public:
    int caret = -1;
    std::vector<int> highlighted;

    void SetCurrent(int pos) override {
        caret = pos;
        highlighted = {pos};
    }
    int Caret() const override { return caret; }
    std::vector<int> Highlighted() const override { return highlighted; }
};

class FakeCombo : public FakeItems<ComboControl> {
public:
    int selected = -1;
    std::string editText;

    int Selected() const override { return selected; }
    void ClearEditText() override { editText.clear(); }
    std::string TypedText() const override { return editText; }
    void RemoveAt(int pos) override {
        FakeItems<ComboControl>::RemoveAt(pos);
        selected = -1;
    }
};

class FakeText : public TextControl {
public:
    std::string text;
    explicit FakeText(std::string t = {}) : text(std::move(t)) {}
    std::string Text() const override { return text; }
    void SetText(std::string_view t) override { text = std::string(t); }
};

}  // namespace tb::test
