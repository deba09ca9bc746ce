/*
 * Sends messages and questions to the reporter in g_current, or to one that prints to stderr when
 * that is null. The shortcuts all end in Show or ShowWithDefault. Scopes save the pointer they
 * find and put it back, so they must end in the reverse order of their making. Only the address of
 * an installed reporter is kept, so it must outlive its use here.
 */
#include "platform/Reporter.h"

#include <cstdio>

#include "platform/Text.h"

namespace tb {

namespace {

class StderrReporter final : public Reporter {
public:
    MsgAnswer Show(std::string_view text, std::string_view caption, MsgIcon,
                   MsgButtons buttons) override {
        const std::string c = MessageTextToUtf8(caption), t = MessageTextToUtf8(text);
        std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
        switch (buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel: return MsgAnswer::Ok;
        default: return MsgAnswer::Yes;
        }
    }
    MsgAnswer ShowWithDefault(std::string_view text, std::string_view caption, MsgIcon icon,
                              MsgButtons buttons, MsgAnswer byDefault) override {
        // Called only to print; its answer is dropped for the named one.
        Show(text, caption, icon, buttons);
        return byDefault;
    }
};

StderrReporter g_stderr;
Reporter* g_current = nullptr;

}  // namespace

void Reporter::Message(std::string_view text, std::string_view caption, MsgIcon icon) {
    Show(text, caption, icon, MsgButtons::Ok);
}

bool Reporter::AskYesNo(std::string_view text, std::string_view caption, MsgAnswer byDefault) {
    // Show's own default is already Yes, so only another default has to be named.
    const MsgAnswer a =
        byDefault == MsgAnswer::Yes
            ? Show(text, caption, MsgIcon::Question, MsgButtons::YesNo)
            : ShowWithDefault(text, caption, MsgIcon::Question, MsgButtons::YesNo, byDefault);
    return a == MsgAnswer::Yes;
}

MsgAnswer Reporter::AskYesNoCancel(std::string_view text, std::string_view caption) {
    return Show(text, caption, MsgIcon::Question, MsgButtons::YesNoCancel);
}

bool Reporter::AskOkCancel(std::string_view text, std::string_view caption) {
    return Show(text, caption, MsgIcon::Question, MsgButtons::OkCancel) == MsgAnswer::Ok;
}

Reporter& CurrentReporter() { return g_current ? *g_current : g_stderr; }

void SetReporter(Reporter* reporter) { g_current = reporter; }

// Saves g_current itself, not CurrentReporter(), so that a null comes back as null.
ScopedReporter::ScopedReporter(Reporter& r) : previous_(g_current) { g_current = &r; }
ScopedReporter::~ScopedReporter() { g_current = previous_; }

// Were the scope installed first, next_ would be this object and Show would call itself without
// end.
OneMessageScope::OneMessageScope() : next_(CurrentReporter()), scope_(*this) {}

MsgAnswer OneMessageScope::Show(std::string_view text, std::string_view caption, MsgIcon icon,
                                MsgButtons buttons) {
    if (buttons == MsgButtons::Ok) {
        // Only the text is compared: the same text under another caption or icon is dropped too.
        for (const std::string& s : shown_)
            if (s == text) return MsgAnswer::Ok;
        shown_.emplace_back(text);
    }
    return next_.Show(text, caption, icon, buttons);
}

MsgAnswer OneMessageScope::ShowWithDefault(std::string_view text, std::string_view caption,
                                           MsgIcon icon, MsgButtons buttons, MsgAnswer byDefault) {
    // Without this override the base version would go to Show and lose `byDefault`.
    return next_.ShowWithDefault(text, caption, icon, buttons, byDefault);
}

void ReportMessage(std::string_view text, std::string_view caption, MsgIcon icon) {
    CurrentReporter().Message(text, caption, icon);
}

}  // namespace tb
