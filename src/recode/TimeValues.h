// Values of the time-series recodes for logical cases 1 ... N (index 0 = case 1): trends,
// seasonal months and quarters from dated case names, lags and differences of one source.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "recode/RecodeInfo.h"

namespace tb {

// `source` holds the source's values by logical case (empty for trends and seasons),
// `caseNames` the case names by logical case (seasons only) and `dateFormat` the date format
// of the case-name variable (1 MM/DD/YYYY, 2 MM/DD/YY, 4 YYYY:Q, 5 YYYY:MM; any other gives
// missing seasons). Missing is kMissingD.
std::vector<double> TimeValues(const TimeRecodeInfo& t, std::size_t cases,
                               std::span<const double> source,
                               std::span<const std::string> caseNames, int dateFormat);

}  // namespace tb
