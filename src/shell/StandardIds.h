// The ids every dialog gives its OK and Cancel buttons.
#pragma once

namespace tb {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

}  // namespace tb
