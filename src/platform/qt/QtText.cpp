/*
 * Converts between stored Windows-1252 bytes and QString, and checks typed text before it is
 * stored. Typed text is composed first, so that a letter with a separate accent mark can match a
 * single code page character. StorableText then refuses the whole text, while WithoutUnstorable
 * drops the offending characters.
 */
#include "platform/qt/QtText.h"

#include <QWidget>
#include <algorithm>

#include "platform/Text.h"

namespace tb {

QString FromCp1252(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    // The unsigned type keeps bytes from 0x80 up from turning negative before the lookup.
    for (unsigned char b : bytes) out.append(QChar(static_cast<char16_t>(Cp1252ToUnicode(b))));
    return out;
}

std::string ToCp1252(const QString& text, char replacement) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // Works by UTF-16 unit, so a character stored as a surrogate pair yields two replacements.
    for (QChar c : text) {
        int b = UnicodeToCp1252(c.unicode());
        out.push_back(b < 0 ? replacement : static_cast<char>(b));
    }
    return out;
}

QString FromMessageText(std::string_view message) {
    if (message.find('\x81') == std::string_view::npos) return FromCp1252(message);
    return QString::fromStdString(MessageTextToUtf8(message));
}

QString Composed(const QString& text) {
    return QString::fromStdString(ComposedUtf8(text.toStdString()));
}

TypedText TypedLetters(const QString& text) {
    return TypedFromUtf8(ComposedUtf8(text.toStdString()));
}

std::optional<std::string> StorableText(const QString& text, QWidget* box) {
    TypedText typed = TypedLetters(text);
    if (typed.Storable()) return std::move(typed.bytes);
    CheckStorable(typed);
    if (box) box->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

namespace {
// The text composed, less the characters the code page lacks (added to `lacking`).
QString Kept(const QString& text, std::vector<char32_t>& lacking) {
    // UTF-32 makes a surrogate pair one character, so it is listed once and whole.
    const std::u32string all = Composed(text).toStdU32String();
    std::u32string kept;
    for (char32_t c : all) {
        if (UnicodeToCp1252(c) >= 0) {
            kept.push_back(c);
        } else if (std::find(lacking.begin(), lacking.end(), c) == lacking.end()) {
            lacking.push_back(c);
        }
    }
    return QString::fromStdU32String(kept);
}
}  // namespace

QString WithoutUnstorable(const QString& text, std::vector<char32_t>& lacking, int* cursor) {
    lacking.clear();
    if (TypedLetters(text).Storable()) return text;
    std::vector<char32_t> before;
    // The new position is the length of what is kept before the cursor: in "aЖb" with the cursor
    // at 2, "aЖ" shrinks to "a" and the cursor becomes 1.
    if (cursor) *cursor = static_cast<int>(Kept(text.left(*cursor), before).size());
    return Kept(text, lacking);
}

}  // namespace tb
