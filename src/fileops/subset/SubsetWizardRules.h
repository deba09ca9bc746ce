// The subset wizard's texts: the open file's line, the summary, and the messages its pages and
// the map name dialog show.
#pragma once

#include <filesystem>
#include <string>

namespace tb {

namespace subsetwiz {
inline constexpr const char* kCaption = "Subset File";
inline constexpr const char* kTb3Start =
    "Current file is in TB3 format.  You should probably [cancel] then use Save As to save the "
    "current file in TB4 format.\r\n";
inline constexpr const char* kNoMemory = "Not enough available memory";
inline constexpr const char* kNoSubset = "You must select at least one subset variable.";
inline constexpr const char* kNoSubsetCaption = "No Subset";
inline constexpr const char* kNoCases =
    "Note: Subset file will have 0 cases if you continue using the current subset(s).";
inline constexpr const char* kNoCasesCaption = "No Cases";
inline constexpr const char* kTb3Warning =
    "Warning: The current file is in TB3 format.  If you do not open and save the file in TB4 "
    "format before subsetting, you will lose any enhanced category labels (long labels), any "
    "recode information, and also any Vova-Zozorazo information.";
inline constexpr const char* kTooMany = "Can't add any more variables.";
inline constexpr const char* kChooseOne =
    "You must choose at least one variable, or click on the 'Include ALL' button";
inline constexpr const char* kNoVariablesCaption = "No Variables";
inline constexpr const char* kZeroVariables =
    "There would be 0 variables in the subset file using the current subset variables and the "
    "settings for which variables to drop.";
inline constexpr const char* kMapNote =
    "Once the file and map are created you will be asked to choose a file name.  The name will "
    "be used for both the Tabulor data set (.TB4) and the map file (.MTB).  If you copy the data "
    "set to a new location be sure to copy the .MTB file too.";
inline constexpr const char* kRecodeText =
    "Subset can copy the recode information for Collapse and all recodes.  If you copy the "
    "recode information, the recode information may be edited at any time.   If you do not copy "
    "information, only the current case data will be copied.";
inline constexpr const char* kTb3Recodes =
    "( Recode information can only be copied from TB4 files -- the source file is an TB3 file. )";
inline constexpr const char* kMapNameCaption = "Subset Map File Name";
inline constexpr const char* kMapNameHelp =
    "Type up to  5  characters for the map name.  For example, type \"Europ\" for the name  "
    "MapEurop.mtb.";
inline constexpr const char* kMapNameAdvice =
    "Be sure to use a different map name for each subset, so that you don't erase another "
    "subset's map.  For example if you are creating Europe47 and Europe98 subsets, name the maps "
    "Eur47 and Eur98.";
}  // namespace subsetwiz

// Step 1's line about the open file: "NAME,  N Cases,  V Variables", the name of `file` as
// shown text (PathShown).
std::string SubsetFileLine(const std::filesystem::path& file, int cases, int variables);
// Step 4's summary of the subset, with "Creating Map File" when a map is to be made.
std::string SubsetSummary(int cases, int variables, bool map);

}  // namespace tb
