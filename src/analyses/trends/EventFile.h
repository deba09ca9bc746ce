// Event files: a data set with the extension ".evt" whose variables are the start date, the
// end date (both date texts in one date format) and the description of each event. A data
// set names its event file in its header; the files live in the user's Event folder, and the
// program's Event folder holds the ones shipped with it (read-only: an edit works on a copy
// in the user's folder, which then comes first).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BinFile.h"

namespace tb {

struct DataSetFile;

inline constexpr std::string_view kEventExtension = ".evt";
// The header keeps the name in 16 bytes with its NUL.
inline constexpr std::size_t kMaxEventNameLength = 15;
inline constexpr int kEventDescriptionWidth = 50;

inline constexpr std::string_view kNoEventFiles = "There are no existing event files";
inline constexpr std::string_view kEventFileProblem = "Problem with file.";
inline constexpr std::string_view kEventFileNotAvailable = "Event file not available.";

// Opens an event file and reads its header; its counts are checked against the file's size
// and its structure as a data set's are. Empty when it opened, else what is wrong (the file
// then closed).
std::string OpenEventFile(const std::filesystem::path& path, BinFile::Mode mode,
                          DataSetFile& events);
// The message refusing an event file, naming it and the damage.
std::string EventFileRefusedText(const std::filesystem::path& path, const std::string& problem);

// The user's and the program's Event folders.
std::filesystem::path UserEventFolder();
std::filesystem::path ProgramEventFolder();

// A name the header can hold and that names a file inside the folder: 1 to 15 characters,
// no path separators, no leading dot, no control characters.
bool EventNameUsable(std::string_view name);

// The file of event file `name`: the user's, else the program's; nullopt when neither exists
// or the name is not usable.
std::optional<std::filesystem::path> FindEventFile(std::string_view name);

// The event file the data set names in its header (only when one is attached).
std::optional<std::filesystem::path> AttachedEventFile(const DataSetFile& dataSet);

struct EventFileEntry {
    std::string name;  // without folder and extension, as stored text (Windows-1252)
    std::filesystem::path path;
    bool shipped = false;  // from the program's folder
};

// Every ".evt" file of both folders (the user's first; a name there hides the program's),
// sorted by name. `found` is the number of ".evt" files seen at all; only files that open,
// whose start dates use `dateFormat` and whose names the header can hold are listed.
std::vector<EventFileEntry> ListEventFiles(int dateFormat, int* found = nullptr);

// The event file's description (header, 80 characters, trailing blanks cut), or nullopt when
// it cannot be read.
std::optional<std::string> ReadEventFileDescription(const std::filesystem::path& path);

// The date format of an open event file's start dates (variable 1), or 0 when it is not a
// date variable.
int EventDateFormat(DataSetFile& events);

// Attaches event file `name` to the data set's header (not written); false, changing
// nothing, when the name is not usable.
bool AttachEventFile(DataSetFile& dataSet, std::string_view name);
void DetachEventFile(DataSetFile& dataSet);

// Opens event file `name` for editing: the user's copy, made from the program's file first
// when only that exists. Reads the header. False when it cannot be opened (after a message
// naming the damage of a file that opened but failed its checks).
bool OpenEventFileForEdit(std::string_view name, DataSetFile& events);

// Lays out a new, empty event file in a working file with room for `capacity` events: start
// and end dates of `dateFormat` named START and END, the description EVENT of 50 characters,
// and the file's description. The caller stores events and replaces a file with it. False
// when it could not be laid out.
bool LayOutEventFile(DataSetFile& events, int dateFormat, int capacity,
                     std::string_view description);

}  // namespace tb
