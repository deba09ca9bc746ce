// The result records the plot helper reads. The analyses that fill them come later; the
// records are defined here, field for field, so they can.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tb {

inline constexpr int kTimelineEvents = 400;

// Historical trends (and, without events, the time-series views): time axis and events.
struct TimelineData {
    std::vector<std::string> seriesNames;  // entry i names series i + 1 (10 characters)
    float firstYear = 0;                   // year of step 1 when the unit is years
    std::int32_t timeUnit = 3;             // 1 ... 6; 3 = years
    std::vector<std::string> stepLabels;   // label of step k at [k]
    std::int32_t hasEvents = 0;
    std::int32_t useOrderList = 0;
    std::array<std::int32_t, kTimelineEvents> orderList{};  // event numbers by start
    std::int32_t eventCount = 0;
    std::int32_t currentEvent = -1;  // -1 or beyond the count: none
    std::array<std::int16_t, kTimelineEvents> startStep{};
    std::array<std::int16_t, kTimelineEvents> endStep{};
    std::string message;  // "No events for %s", formatted

    // The label of step k, or "" outside the table.
    std::string StepLabel(int k) const {
        return k >= 0 && static_cast<std::size_t>(k) < stepLabels.size()
                   ? stepLabels[static_cast<std::size_t>(k)]
                   : std::string();
    }
};

// Curve fitting: intercept and one coefficient per term.
struct CurveFitModel {
    double intercept = 0;
    std::vector<double> coefficients;
    std::int32_t termCount = 0;  // the setup's listed count - 1
    // 1 linear, 2 square, 3 cube, 4 natural logarithm, 5 square root, 6 inverse.
    std::vector<std::int16_t> termTypes;
};

// Time series: axis labels, forecast, standardising and the series' names.
struct TimeSeriesData {
    std::string firstPeriodLabel;
    std::string lastPeriodLabel;
    std::int32_t standardise = 0;
    std::int32_t forecast = 0;
    std::int32_t firstForecastRow = 0;
    std::int32_t lastForecastRow = 0;
    std::int32_t firstPlottedRow = 1;
    std::vector<std::string> seriesNames;  // 30 characters each
    std::vector<double> means;
    std::vector<double> deviations;
};

// Factor analysis: eigenvalues, loadings (column by column) and the factors on the axes.
struct FactorResults {
    std::int32_t rotation = 2;  // of the factor defaults; 2 = none
    std::vector<double> eigenvalues;
    std::int32_t plotMode = 0;      // 6 = scree plot
    std::vector<double> unrotated;  // variable i on factor f at (f - 1) x variables + i
    std::vector<double> rotated;
    std::int32_t xFactor = 1;
    std::int32_t yFactor = 2;

    static constexpr int kScreeMode = 6;
    static constexpr int kRotationNone = 2;
};

// Analysis of covariance: the control variable's title and level labels (level 1 first).
struct CovarResults {
    std::string controlTitle;
    std::vector<std::string> levelLabels;
};

}  // namespace tb
