// Stored Windows-1252 texts to and from QString, at every crossing into the UI.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TypedText.h"

class QWidget;

namespace tb {

QString FromCp1252(std::string_view bytes);
// For texts the program made itself or read from a stored text: a character the code page
// lacks becomes `replacement`. Text a user typed goes through StorableText instead.
std::string ToCp1252(const QString& text, char replacement = '?');
// A message text (Windows-1252 with marks, see MessageMark) as shown. Drawn texts are read
// the same way, so a path drawn (PathShown) shows every letter the file system gives it.
QString FromMessageText(std::string_view message);

// Text composed as typed and imported texts are (ComposedUtf8): an accent typed as a mark of
// its own joins its letter.
QString Composed(const QString& text);

// Typed text, checked on its way to be stored: composed first (an accent typed as a mark of
// its own joins its letter), then its bytes and the characters the code page lacks.
TypedText TypedLetters(const QString& text);
// The bytes of typed text when they hold every character as typed. Otherwise nullopt: the user
// is told which characters cannot be stored, and `box`, when given, takes the focus with the
// text left as typed for the user to mend.
std::optional<std::string> StorableText(const QString& text, QWidget* box = nullptr);
// For a box that applies its rules as the user types: the characters the code page lacks are
// refused there, and the rest kept. Fills `lacking` with them (empty when there are none, and
// the text is then given back as it is); `cursor`, when given, follows the text it stood after.
QString WithoutUnstorable(const QString& text, std::vector<char32_t>& lacking,
                          int* cursor = nullptr);

}  // namespace tb
