// Messages and questions from engine code. The engine never opens a window: it asks the
// installed Reporter, which the UI implements with message boxes and tests with a script.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class Reporter {
public:
    virtual ~Reporter() = default;
    // Shows text with caption; returns the button the user chose.
    virtual MsgAnswer Show(std::string_view text, std::string_view caption, MsgIcon icon,
                           MsgButtons buttons) = 0;
    // The same with the button that Return presses named (Show's default is Ok, or Yes).
    // A reporter that cannot name it shows the question as Show does.
    virtual MsgAnswer ShowWithDefault(std::string_view text, std::string_view caption,
                                      MsgIcon icon, MsgButtons buttons, MsgAnswer byDefault) {
        (void)byDefault;
        return Show(text, caption, icon, buttons);
    }

    // Shortcuts.
    void Message(std::string_view text, std::string_view caption = {},
                 MsgIcon icon = MsgIcon::Warning);
    // Yes or No; `byDefault` is the answer Return gives.
    bool AskYesNo(std::string_view text, std::string_view caption = {},
                  MsgAnswer byDefault = MsgAnswer::Yes);
    MsgAnswer AskYesNoCancel(std::string_view text, std::string_view caption = {});
    bool AskOkCancel(std::string_view text, std::string_view caption = {});
};

// The process-wide reporter. Until one is installed, messages go to stderr and questions get
// their default answer (Ok, Yes, Yes, or the one named).
Reporter& CurrentReporter();
void SetReporter(Reporter* reporter);  // nullptr restores the stderr one

// Installs a reporter for the lifetime of the scope and restores the previous one after.
class ScopedReporter {
public:
    explicit ScopedReporter(Reporter& r);
    ~ScopedReporter();
    ScopedReporter(const ScopedReporter&) = delete;
    ScopedReporter& operator=(const ScopedReporter&) = delete;

private:
    Reporter* previous_;
};

// While it lives, a message (an OK box) whose text was already shown in the scope is not
// shown again: an operation that meets the same damage in many variables or blocks tells the
// user once. Questions always go through.
class OneMessageScope final : public Reporter {
public:
    OneMessageScope();
    MsgAnswer Show(std::string_view text, std::string_view caption, MsgIcon icon,
                   MsgButtons buttons) override;
    MsgAnswer ShowWithDefault(std::string_view text, std::string_view caption, MsgIcon icon,
                              MsgButtons buttons, MsgAnswer byDefault) override;

private:
    Reporter& next_;
    std::vector<std::string> shown_;
    ScopedReporter scope_;  // installed last, after next_ was taken
};

// Short form for engine code: shows a message through the current reporter.
void ReportMessage(std::string_view text, std::string_view caption = {},
                   MsgIcon icon = MsgIcon::Warning);

}  // namespace tb
