// The event file of a new time file: the checks of the chosen file and of the copy's name, the
// copy this wizard makes (and removes again when the file is discarded), and the summary.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analyses/trends/EventFile.h"

namespace tb {

namespace wizardmsg {
inline constexpr const char* kOtherUnits =
    "Event file and data file use different time units.  Select a new event file or change the "
    "units in the data file.";
inline constexpr const char* kNoCopyName =
    "No name has been provided for the copy of the event file.";
inline constexpr const char* kCopyTaken = "Unable to create new file--file may already exist.";
inline constexpr const char* kCopyFailed = "Problem creating event file";
inline constexpr const char* kEventAttached = "This file has the following event file attached: ";
inline constexpr const char* kNoEvents = "  This file currently contains NO events.";
inline constexpr const char* kEditLater =
    "  Later you may select the edit event file option from the File Settings Task.";
inline constexpr const char* kNoEventFile = "This file has NO attached event file";
}  // namespace wizardmsg

inline constexpr std::size_t kEventCopyNameLength = 8;

// Every event file the time page offers, whatever its units (the page refuses other units
// on Next, naming why): the user's first, a name there hiding the program's, sorted by name.
std::vector<EventFileEntry> ListWizardEventFiles();

// Opens the chosen event file: nullopt (after a message) when it cannot be read or its dates
// use another format than `dateFormat`; else whether it holds no events.
std::optional<bool> CheckEventFileUnits(const std::filesystem::path& path, int dateFormat);

// The typed copy name, checked: empty, an illegal character (OK cuts the name before it),
// a name taken in either Event folder or one that cannot be created. nullopt after a message.
std::optional<std::string> CheckEventCopyName(std::string name);

// The copy of an event file in the user's Event folder that this wizard made.
class WizardEventCopy {
public:
    // Copies `from` to the user's Event folder as `name`, never over an existing file; false
    // after "Problem creating event file".
    bool Make(const std::filesystem::path& from, const std::string& name);
    // Removes the copy made, if any.
    void Remove();
    const std::filesystem::path& Made() const { return made_; }

private:
    std::filesystem::path made_;
};

// The finish page's event line. `name` is empty when no event file is attached.
std::string EventSummary(const std::string& name, bool noEvents);

}  // namespace tb
