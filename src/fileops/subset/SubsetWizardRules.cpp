/*
 * Formats the case and variable counts into the wizard's text lines, with the file name in front
 * or an optional map line after.
 */
#include "fileops/subset/SubsetWizardRules.h"

#include "platform/CNumber.h"
#include "platform/Text.h"

namespace tb {

std::string SubsetFileLine(const std::filesystem::path& file, int cases, int variables) {
    return PathShown(file.filename()) + CFormat(",  %d Cases,  %d Variables", cases, variables);
}

std::string SubsetSummary(int cases, int variables, bool map) {
    return CFormat("%d  Cases\r\n%d  Variables", cases, variables) +
           (map ? "\r\nCreating Map File" : "");
}

}  // namespace tb
