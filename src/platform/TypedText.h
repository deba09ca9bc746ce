// Text a user typed or pasted, on its way to be stored as Windows-1252 bytes. A character the
// code page lacks is never stored changed: whatever takes the text refuses it whole, names those
// characters (UnstorableLettersMessage) and leaves the typed text for the user to mend.
#pragma once

#include <cstdint>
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

// Marks in a row after a letter that composing keeps: more than any letter carries (Unicode's
// stream-safe limit). The code page holds no mark of its own, so a text that had more could
// never be stored as it was; and composing an endless run costs time that grows with the
// square of its length.
inline constexpr int kMostMarksInARow = 30;

// The marks composing left out: their count, and where the first few runs lost theirs (the
// byte offset in the text composed of each run's first mark dropped).
struct DroppedMarks {
    std::int64_t count = 0;
    std::vector<std::size_t> at;
};

// Text composed before it is stored (Unicode NFC, through the system's ICU): an accent written
// as a character of its own after its letter ("e" + U+0308) becomes the one letter it makes
// ("\u00eb"), which the code page may hold. Characters the code page holds in a compatibility
// form ("m\u00b2", "\u00bd", "\u2122") stay as written. In a run of more than
// kMostMarksInARow characters that join the one before them (accents written apart, other
// marks), those after the limit are dropped and counted in `dropped`. Typed and imported texts
// go through this one composition. Malformed bytes pass unchanged.
std::string ComposedUtf8(std::string_view utf8, DroppedMarks* dropped = nullptr);
// True when ComposedUtf8 would change nothing (a quick check, no copy).
bool IsComposedUtf8(std::string_view utf8);
// True for a character that joins the one before it (an accent written apart, another mark).
bool JoinsTheOneBefore(char32_t cp);

// The message naming the characters: up to five of them, else four and how many more.
std::string UnstorableLettersMessage(const std::vector<char32_t>& lacking);

// True when `typed` can be stored as it is; otherwise the user is told which characters cannot.
bool CheckStorable(const TypedText& typed);

}  // namespace tb
