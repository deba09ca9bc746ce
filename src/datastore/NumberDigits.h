// How many digits a value takes at a variable's decimals, and whether its storage kind holds
// them. One rule for every place that asks: typing and pasting a number, the lock of an entry
// column, the kind an import gives a column. A sign and a decimal point are no digits.
#pragma once

namespace tb {

// A 32-bit float gives back every value of this many digits exactly as it was printed at the
// decimals a float variable takes (any from 0 to 9; at 10, 13 and some beyond not all); a
// double this many.
inline constexpr int kFloatDigits = 7;
inline constexpr int kDoubleDigits = 15;

// The digits of `value` printed with `decimals` decimals (C locale, "%.*f"), leading zeros,
// sign and point not counted; at least 1 (0.00 takes one). A value that is not finite takes
// more digits than any kind holds.
int DigitsAtDecimals(double value, int decimals);

// The digits a numeric storage kind holds: 7 for a float (3), 15 for a double (4); codes
// (0 to 2) and the other kinds 0, as they hold no typed decimals.
int DigitsHeld(int kind);

// True when `value` at `decimals` needs more digits than a variable of `kind` holds (never
// for a kind that holds none), or, for a float, when the float nearest its print does not
// print the same.
bool NeedsMoreDigits(double value, int decimals, int kind);

}  // namespace tb
