// Text a user typed or pasted, on its way to be stored as Windows-1252 bytes. A character the
// code page lacks is never stored changed: whatever takes the text refuses it whole, names those
// characters (UnstorableLettersMessage) and leaves the typed text for the user to mend.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb {

struct TypedText {
    std::string bytes;              // Windows-1252; a character the code page lacks as '?'
    std::vector<char32_t> lacking;  // those characters, each once, in the order typed
    bool Storable() const { return lacking.empty(); }
};

TypedText TypedFromUtf8(std::string_view utf8);

// Text composed before it is stored (Unicode NFC, through the system's ICU): an accent written
// as a character of its own after its letter ("e" + U+0308) becomes the one letter it makes
// ("\u00eb"), which the code page may hold. Typed and imported texts go through this one
// composition. Malformed bytes pass unchanged.
std::string ComposedUtf8(std::string_view utf8);
// True when ComposedUtf8 would change nothing (a quick check, no copy).
bool IsComposedUtf8(std::string_view utf8);

// The message naming the characters: up to five of them, else four and how many more.
std::string UnstorableLettersMessage(const std::vector<char32_t>& lacking);

// True when `typed` can be stored as it is; otherwise the user is told which characters cannot.
bool CheckStorable(const TypedText& typed);

}  // namespace tb
