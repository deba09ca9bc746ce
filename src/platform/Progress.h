// Progress of long operations and the wait cursor, as the engine sees them.
#pragma once

#include <string_view>

namespace tb {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // Begins an operation of `total` steps.
    virtual void Start(long total, std::string_view caption) = 0;
    // Reports that `done` steps are complete; returns 1 when the user asked to cancel.
    virtual int Step(long done) = 0;
    virtual bool Cancelled() const = 0;
    virtual void Finish() = 0;
    // Shows what the operation is doing now; sinks without a text ignore it.
    virtual void ShowText(std::string_view /*text*/) {}
    // A new phase under the operation's caption: `total` steps from here on, `text` shown.
    // Sinks without phases take it as a new start named by the text.
    virtual void StartPhase(long total, std::string_view text) { Start(total, text); }
};

// Progress that goes nowhere and is never cancelled.
class NullProgress final : public ProgressSink {
public:
    void Start(long, std::string_view) override {}
    int Step(long) override { return 0; }
    bool Cancelled() const override { return false; }
    void Finish() override {}
};

NullProgress& NoProgress();

// What the UI does while the engine is busy (a wait cursor); installed once by the UI.
class BusyIndicator {
public:
    virtual ~BusyIndicator() = default;
    virtual void Begin() = 0;
    virtual void End() = 0;
};

void SetBusyIndicator(BusyIndicator* indicator);

// Shows the wait cursor while it lives.
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

}  // namespace tb
