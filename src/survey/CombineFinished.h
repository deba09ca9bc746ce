// How the Combine Respondents wizard's last page fits its list of skipped files on the
// screen: the rows the list shows (the window itself is fitted as every window is).
#pragma once

namespace tb {

// Rows the list shows at least, when it has that many lines, and at most when the screen
// leaves room for more (the rest scrolls).
inline constexpr int kSkippedBoxMinRows = 4;
inline constexpr int kSkippedBoxMaxRows = 16;

// Rows of the list: as many as it has `lines`, but no more than the rows the screen leaves
// room for (`roomRows`) held between kSkippedBoxMinRows and kSkippedBoxMaxRows; 0 for none.
int SkippedBoxRows(int lines, int roomRows);

}  // namespace tb
