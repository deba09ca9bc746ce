/*
 * Turns a graphic file chosen for a survey into the name kept for it, and makes the texts shown
 * about it. The chosen path is resolved, found to be a regular file under the survey folder, then
 * tested for storable letters; the caller's name is written only after the last test has passed.
 */
#include "survey/SurveyGraphic.h"

#include <system_error>

#include "platform/Reporter.h"
#include "platform/Text.h"
#include "platform/TypedText.h"

namespace tb {

namespace fs = std::filesystem;

bool GraphicNameInFolder(const fs::path& chosen, std::string_view surveyFolder, std::string& name,
                         Reporter& reporter) {
    std::error_code ec, ec2;
    const fs::path folder = surveyFolder.empty() ? fs::path()
                                                 : fs::canonical(fs::path(surveyFolder), ec);
    const fs::path file = fs::canonical(chosen, ec2);
    bool inside = !surveyFolder.empty() && !ec && !ec2 && fs::is_regular_file(file, ec2);
    fs::path rel;
    if (inside) {
        // With the folder /s/a, the file /s/a/pic/x.bmp gives pic/x.bmp and passes, while
        // /s/b/x.bmp gives ../b/x.bmp and is refused for its first part.
        rel = file.lexically_relative(folder);
        inside = !rel.empty() && *rel.begin() != ".." && rel != ".";
    }
    if (!inside) {
        reporter.Message(GraphicOutsideText(surveyFolder));
        return false;
    }
    // The name is stored in Windows-1252: a letter it lacks is refused by name.
    const TypedText stored = TypedFromUtf8(rel.string());
    if (!stored.Storable()) {
        reporter.Message(UnstorableLettersMessage(stored.lacking));
        return false;
    }
    name = stored.bytes;
    return true;
}

std::string GraphicOutsideText(std::string_view surveyFolder) {
    std::string text = kGraphicOutsideMessage;
    if (!surveyFolder.empty())
        text += "\r\n\r\nThe project folder of this survey is " + PathText(fs::path(surveyFolder)) +
                ".";
    return text;
}

std::string GraphicCaption(std::string_view name) {
    if (name.empty()) return "Graphic: NONE";
    // Stored names hold one byte per character, so cutting at byte 40 cannot split a letter: a
    // name of 41 shows 40 and the dots.
    if (name.size() > 40) return "Graphic: " + std::string(name.substr(0, 40)) + "...";
    return "Graphic: " + std::string(name);
}

}  // namespace tb
