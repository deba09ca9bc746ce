/*
 * Answers messages from a queue of scripted answers and records each with the answer given. Show
 * picks a default from the buttons and leaves the rest to ShowWithDefault.
 */
#include "platform/RecordingReporter.h"

namespace tb {

MsgAnswer RecordingReporter::Show(std::string_view text, std::string_view caption, MsgIcon icon,
                                  MsgButtons buttons) {
    const bool ok = buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel;
    return ShowWithDefault(text, caption, icon, buttons, ok ? MsgAnswer::Ok : MsgAnswer::Yes);
}

MsgAnswer RecordingReporter::ShowWithDefault(std::string_view text, std::string_view caption,
                                             MsgIcon icon, MsgButtons buttons,
                                             MsgAnswer byDefault) {
    MsgAnswer answer = byDefault;
    // A message with only an Ok button takes nothing from the script, so a notice between two
    // questions does not shift the answers.
    if (!script_.empty() && buttons != MsgButtons::Ok) {
        answer = script_.front();
        script_.pop_front();
    }
    entries_.push_back({std::string(text), std::string(caption), icon, buttons, answer, byDefault});
    return answer;
}

void RecordingReporter::Script(std::initializer_list<MsgAnswer> answers) {
    // Added at the end, so answers from an earlier call that are still unused come first.
    script_.insert(script_.end(), answers.begin(), answers.end());
}

std::vector<std::string> RecordingReporter::Texts() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.text);
    return out;
}

std::string RecordingReporter::Last() const {
    return entries_.empty() ? std::string() : entries_.back().text;
}

}  // namespace tb
