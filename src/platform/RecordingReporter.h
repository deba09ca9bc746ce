// A Reporter for tests: keeps every message and answers questions from a script.
#pragma once

#include "platform/Reporter.h"

#include <deque>
#include <string>
#include <vector>

namespace tb {

class RecordingReporter final : public Reporter {
public:
    struct Entry {
        std::string text;
        std::string caption;
        MsgIcon icon;
        MsgButtons buttons;
        MsgAnswer answer;
        MsgAnswer byDefault;  // the button Return presses
    };

    MsgAnswer Show(std::string_view text, std::string_view caption, MsgIcon icon,
                   MsgButtons buttons) override;
    MsgAnswer ShowWithDefault(std::string_view text, std::string_view caption, MsgIcon icon,
                              MsgButtons buttons, MsgAnswer byDefault) override;

    // Answers to give, in order; once the script runs out a question gets its default
    // answer (the one named, else Ok for Ok/OkCancel, Yes otherwise).
    void Script(std::initializer_list<MsgAnswer> answers);

    const std::vector<Entry>& Entries() const { return entries_; }
    std::vector<std::string> Texts() const;
    // The text of the last message, or "" when there was none.
    std::string Last() const;
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
    std::deque<MsgAnswer> script_;
};

}  // namespace tb
