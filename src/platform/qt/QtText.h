// Stored Windows-1252 texts to and from QString, at every crossing into the UI.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tb {

QString FromCp1252(std::string_view bytes);
std::string ToCp1252(const QString& text, char replacement = '?');

}  // namespace tb
