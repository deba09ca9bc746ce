#include "shell/ProgressClock.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>

namespace tb {

namespace {

std::string TwoDigits(long long n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", n);
    return buf;
}

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int BarPosition(double fraction) {
    double pos = std::trunc(fraction * 100.0);
    if (std::isnan(pos)) return 0;
    if (pos > INT_MAX) return INT_MAX;
    if (pos < INT_MIN) return INT_MIN;
    return int(pos);
}

}  // namespace

std::string FormatElapsed(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    if (seconds > 1e15) seconds = 1e15;
    long long s = static_cast<long long>(seconds);
    std::string text;
    if (s >= 3600) {
        text = std::to_string(s / 3600) + ":";
        s %= 3600;
    }
    if (s < 60) {
        text += "0:";
    } else {
        text += TwoDigits(s / 60) + ":";
        s %= 60;
    }
    return text + TwoDigits(s);
}

ProgressClock::ProgressClock(Clock clock)
    : clock_(clock ? std::move(clock) : Clock(SteadySeconds)) {}

void ProgressClock::Start() {
    startTime_ = lastTime_ = Now();
    elapsed_ = 0;
    phaseElapsed_ = 0;
    phaseFraction_ = 0;
}

ProgressReading ProgressClock::Step(double fraction) {
    lastTime_ = Now();
    if (fraction == 0) {
        startTime_ = lastTime_;
        phaseFraction_ = 0;
    }
    elapsed_ = lastTime_ - startTime_;

    ProgressReading r;
    r.barPosition = BarPosition(fraction);
    if (!(fraction > 0)) {
        r.elapsed = r.remaining = " ";
        return r;
    }
    double c = fraction < 1 ? fraction : 1;
    r.elapsed = FormatElapsed(elapsed_);
    double p = phaseFraction_;
    if (p > 0) {
        // No progress since the phase began (or a phase at the end): nothing to go on.
        if (c <= p) {
            r.remaining = " ";
            return r;
        }
        double e = elapsed_ - phaseElapsed_;
        r.remaining = FormatElapsed(e / ((c - p) / (1 - p)) - e);
    } else {
        r.remaining = FormatElapsed(elapsed_ / c - elapsed_);
    }
    return r;
}

void ProgressClock::SetEstimateBase(double fraction) {
    lastTime_ = Now();
    phaseElapsed_ = lastTime_ - startTime_;
    phaseFraction_ = fraction;
}

void ProgressClock::Finish() {
    lastTime_ = Now();
    elapsed_ = lastTime_ - startTime_;
}

}  // namespace tb
