// The clock and the time estimates of the progress dialog, apart from its window.
#pragma once

#include <functional>
#include <string>

namespace tb {

// "0:59", "01:01", "1:02:05": whole seconds; minutes get two digits once there are any;
// hours one digit or more. Negative times show as 0:00.
std::string FormatElapsed(double seconds);

// What one step shows.
struct ProgressReading {
    int barPosition = 0;    // fraction x 100 truncated; not clamped (the bar does that)
    std::string elapsed;    // FormatElapsed, or " " while the fraction is 0 or below
    std::string remaining;  // likewise; " " when no estimate can be made
};

class ProgressClock {
public:
    // Seconds from any fixed origin.
    using Clock = std::function<double()>;

    // The default clock is monotonic, so a change of the system time does not upset the
    // estimate.
    explicit ProgressClock(Clock clock = {});

    // Starts the clock; no estimate phase.
    void Start();
    // A fraction of exactly 0 restarts the clock. The remaining time is estimated from the
    // progress since the start, or since SetEstimateBase when a phase is set.
    ProgressReading Step(double fraction);
    // Begins an estimate phase at `fraction` (for a part of the work of another speed).
    void SetEstimateBase(double fraction);
    void Finish();

    double Elapsed() const { return elapsed_; }

private:
    double Now() const { return clock_(); }

    Clock clock_;
    double startTime_ = 0;
    double lastTime_ = 0;
    double elapsed_ = 0;
    double phaseElapsed_ = 0;
    double phaseFraction_ = 0;  // 0: no phase
};

}  // namespace tb
