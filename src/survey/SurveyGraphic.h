// The picture of a survey question: a file inside the survey folder, kept by its name relative
// to that folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tb {

class Reporter;

inline constexpr char kGraphicOutsideMessage[] = "Must select file from Vantrel Project folder.";
// The refusal, naming the folder a picture must be chosen from (when there is one).
std::string GraphicOutsideText(std::string_view surveyFolder);
inline constexpr char kGraphicFilter[] = "Graphics files (.emf, .bmp) (*.emf *.bmp)";

// The chosen file's name relative to the survey folder, as stored text (Windows-1252; a name
// with letters it lacks is refused, naming them). Both paths are made canonical first (links,
// "." and ".." resolved), so a path that only reads as inside the folder is refused. True with
// `name` set; false after the message with `name` unchanged.
bool GraphicNameInFolder(const std::filesystem::path& chosen, std::string_view surveyFolder,
                         std::string& name, Reporter& reporter);

// "Graphic: NONE", or "Graphic: " and the name (over 40 characters: its first 40 and "...").
std::string GraphicCaption(std::string_view name);

}  // namespace tb
