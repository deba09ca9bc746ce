// Stored description texts: the optional "\{N}" prefix (an attached graphic's file name of N
// characters), rich-text bodies turned into plain text, and the marked parts of old texts.
#pragma once

#include <string>
#include <string_view>

namespace tb {

// For a text that begins "\{" digits "}": `first` = the number of characters the digits give,
// taken after the closing brace (fewer when the text ends sooner), `rest` = what follows them.
// Any other text gives an empty `first` and the whole text as `rest`.
void SplitPrefixedText(std::string_view text, std::string& first, std::string& rest);

// Removes every part from a character 16 to the character 17 that closes it, both included (to
// the end of the text when none follows), and then every character whose code is 0 ... 5 or
// 128 ... 255.
void StripMarkedText(std::string& text);

// Turns a stored rich-text body into plain text, in place: a leading "\{N}" prefix goes with
// the characters it counts; every control word (a backslash, letters, an optional signed
// number) is dropped together with the one space that ends it, "\line" and "\par" reading as a
// line break ("\r\n") where more text follows on the same line; "\\" gives a backslash, "\{"
// and "\}" a brace, "\'hh" the byte hh, "\~" a space and "\_" a hyphen; other control symbols
// are dropped. Braces and all other characters stay.
void RtfToPlainText(std::string& text);

}  // namespace tb
