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

// The message naming the characters: up to five of them, else four and how many more.
std::string UnstorableLettersMessage(const std::vector<char32_t>& lacking);

// True when `typed` can be stored as it is; otherwise the user is told which characters cannot.
bool CheckStorable(const TypedText& typed);

}  // namespace tb
