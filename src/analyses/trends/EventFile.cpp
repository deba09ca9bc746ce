#include "analyses/trends/EventFile.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "settings/Folders.h"
#include "datastore/DataSetFile.h"
#include "datastore/StructureCheck.h"
#include "datastore/Dates.h"
#include "datastore/VarInfo.h"
#include "datastore/VarWriter.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "shell/CompanionFiles.h"
#include "shell/HeaderCheck.h"

namespace tb {

namespace fs = std::filesystem;

fs::path UserEventFolder() {
    return UserFolder() / "Event";
}

fs::path ProgramEventFolder() {
    return ProgramFolder().empty() ? fs::path() : ProgramFolder() / "Event";
}

bool EventNameUsable(std::string_view name) {
    if (name.empty() || name.size() > kMaxEventNameLength || name.front() == '.') return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32;
    });
}

namespace {

// `name` is the stored name (Windows-1252), as the header keeps it.
fs::path FileIn(const fs::path& folder, std::string_view name) {
    return folder / PathFromText(std::string(name) + std::string(kEventExtension));
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

bool OpenEvents(const fs::path& path, BinFile::Mode mode, DataSetFile& events,
                std::string* why = nullptr) {
    const std::string problem = OpenEventFile(path, mode, events);
    if (why) *why = problem;
    return problem.empty();
}

// Adds the folder's ".evt" files not yet in `seen`.
void Scan(const fs::path& folder, bool shipped, std::map<std::string, EventFileEntry>& seen,
          int& found) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != kEventExtension || !IsFile(p)) continue;
        ++found;
        // Listed by the name the header will keep; a name it cannot spell would attach none.
        const std::optional<std::string> name = ExactTextFromPath(p.stem());
        if (name && !seen.count(*name)) seen[*name] = {*name, p, shipped};
    }
}

}  // namespace

std::string OpenEventFile(const fs::path& path, BinFile::Mode mode, DataSetFile& events) {
    events.Init();
    if (!events.file.Open(path, mode)) return events.file.LastErrorText();
    // Its counts are checked against its size, as any data set's, before a row is read.
    std::string problem;
    const std::int64_t size = events.file.Size();
    if (size < kHeaderSize || events.ReadHeader() != 0)
        problem = "the file is too short";
    else if (!DataSetHeader::IsCurrentVersion(events.header.Version()))
        problem = "not a data set of this version";
    else if (problem = HeaderProblem(events.header, size); problem.empty())
        problem = StructureProblem(events);
    if (!problem.empty()) {
        events.file.Close();
        events.Init();
        return problem;
    }
    events.sourcePath = path;
    return {};
}

std::string EventFileRefusedText(const fs::path& path, const std::string& problem) {
    return "Unable to open event file " + PathText(path) + ": " + problem + ".";
}

std::optional<fs::path> FindEventFile(std::string_view name) {
    if (!EventNameUsable(name)) return std::nullopt;
    for (const fs::path& folder : {UserEventFolder(), ProgramEventFolder()})
        if (!folder.empty() && IsFile(FileIn(folder, name))) return FileIn(folder, name);
    return std::nullopt;
}

std::optional<fs::path> AttachedEventFile(const DataSetFile& dataSet) {
    if (dataSet.header.EventAttached() != 1) return std::nullopt;
    return FindEventFile(dataSet.header.EventName());
}

int EventDateFormat(DataSetFile& events) {
    VarInfo start;
    if (GetVarInfo(events, start, 1) != 0 || start.Kind() != StorageKind::DateText) return 0;
    return start.numCategories;
}

std::vector<EventFileEntry> ListEventFiles(int dateFormat, int* found) {
    std::map<std::string, EventFileEntry> seen;
    int count = 0;
    Scan(UserEventFolder(), false, seen, count);
    Scan(ProgramEventFolder(), true, seen, count);
    if (found) *found = count;
    std::vector<EventFileEntry> out;
    for (auto& [name, entry] : seen) {
        // A longer name would not fit the header, and would attach another file.
        if (!EventNameUsable(name)) continue;
        DataSetFile events;
        if (!OpenEvents(entry.path, BinFile::Mode::Read, events)) continue;
        if (EventDateFormat(events) == dateFormat) out.push_back(entry);
    }
    return out;
}

std::optional<std::string> ReadEventFileDescription(const fs::path& path) {
    DataSetFile events;
    if (!OpenEvents(path, BinFile::Mode::Read, events)) return std::nullopt;
    return std::string(TrimRight(events.header.Description()));
}

bool AttachEventFile(DataSetFile& dataSet, std::string_view name) {
    if (!EventNameUsable(name)) return false;
    dataSet.header.SetEventAttached(1);
    dataSet.header.SetEventName(name);
    return true;
}

void DetachEventFile(DataSetFile& dataSet) {
    dataSet.header.SetEventAttached(0);
    dataSet.header.SetEventName("");
}

bool OpenEventFileForEdit(std::string_view name, DataSetFile& events) {
    if (!EventNameUsable(name)) return false;
    const fs::path mine = FileIn(UserEventFolder(), name);
    if (!IsFile(mine)) {
        const fs::path shipped = FileIn(ProgramEventFolder(), name);
        std::error_code ec;
        if (!IsFile(shipped)) return false;
        fs::create_directories(UserEventFolder(), ec);
        if (!fs::copy_file(shipped, mine, ec)) return false;
        fs::permissions(mine, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                        ec);
    }
    std::string why;
    if (OpenEvents(mine, BinFile::Mode::ReadWrite, events, &why)) return true;
    ReportMessage(EventFileRefusedText(mine, why));
    return false;
}

bool LayOutEventFile(DataSetFile& events, int dateFormat, int capacity,
                     std::string_view description) {
    const int dateWidth = DateTextLength(dateFormat);
    if (dateWidth == 0) return false;
    events.Init();
    events.header.SetCaseCapacity(std::max(capacity, 3));
    events.header.SetVarCapacity(static_cast<std::int16_t>(kDefaultVarCapacity));
    if (events.CreateWorkFile() != 0 || events.LayOutNewFile() != 0) return false;
    events.header.SetDescription(description);
    struct Column {
        const char* name;
        const char* description;
        StorageKind kind;
        int width;
    };
    const Column columns[] = {
        {"START", "Starting date", StorageKind::DateText, dateWidth},
        {"END", "Ending date", StorageKind::DateText, dateWidth},
        {"EVENT", "Event description", StorageKind::FixedText, kEventDescriptionWidth}};
    int n = 0;
    for (const Column& c : columns) {
        VarRecord r;
        r.number = ++n;
        r.kind = static_cast<std::int32_t>(c.kind);
        r.width = c.width;
        if (c.kind == StorageKind::DateText) r.numCategories = static_cast<float>(dateFormat);
        if (PutVariable(events, r, c.name, c.description, 0, {}, {}, {}) != 1) return false;
    }
    return events.WriteHeader() == 0;
}

}  // namespace tb
