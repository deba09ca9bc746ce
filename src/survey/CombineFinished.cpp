#include "survey/CombineFinished.h"

#include <algorithm>

namespace tb {

int SkippedBoxRows(int lines, int roomRows) {
    if (lines <= 0) return 0;
    const int most = std::clamp(roomRows, kSkippedBoxMinRows, kSkippedBoxMaxRows);
    return std::min(lines, most);
}

}  // namespace tb
