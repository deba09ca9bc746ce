#include "fileops/subset/SubsetWizardRules.h"

#include "platform/CNumber.h"

namespace tb {

std::string SubsetFileLine(const std::string& name, int cases, int variables) {
    return name + CFormat(",  %d Cases,  %d Variables", cases, variables);
}

std::string SubsetSummary(int cases, int variables, bool map) {
    return CFormat("%d  Cases\r\n%d  Variables", cases, variables) +
           (map ? "\r\nCreating Map File" : "");
}

}  // namespace tb
