// Rounding a computed value to a variable's decimals before it is stored.
#pragma once

namespace tb {

// The value printed with `decimals` decimals ("%1.*lf", C locale) and read back: the value
// rounded to that many decimals. Decimals below 0 count as 0, above 30 as 30. A value that is
// not finite comes back unchanged.
double RoundToDecimals(double value, int decimals);

}  // namespace tb
