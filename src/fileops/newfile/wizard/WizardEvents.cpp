#include "fileops/newfile/wizard/WizardEvents.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "analyses/trends/EventFile.h"
#include "datastore/DataSetFile.h"
#include "datastore/Dates.h"
#include "fileops/newfile/NewFileRules.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

fs::path UserEventFile(const std::string& name) {
    return UserEventFolder() / PathFromText(name + std::string(kEventExtension));
}

// Created exclusively, then removed: the name can be made in the user's folder.
bool Creatable(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::FILE* f = std::fopen(path.string().c_str(), "wbx");
    if (!f) return false;
    std::fclose(f);
    fs::remove(path, ec);
    return true;
}

}  // namespace

std::vector<EventFileEntry> ListWizardEventFiles() {
    std::vector<EventFileEntry> out;
    for (int format : {kDateMonthDayYear, kDateYear, kDateYearQuarter, kDateYearMonth, kDateNumber}) {
        std::vector<EventFileEntry> some = ListEventFiles(format);
        out.insert(out.end(), some.begin(), some.end());
    }
    std::sort(out.begin(), out.end(),
              [](const EventFileEntry& a, const EventFileEntry& b) { return a.name < b.name; });
    return out;
}

std::optional<bool> CheckEventFileUnits(const fs::path& path, int dateFormat) {
    DataSetFile events;
    const std::string problem = OpenEventFile(path, BinFile::Mode::Read, events);
    if (!problem.empty()) {
        ReportMessage(EventFileRefusedText(path, problem));
        return std::nullopt;
    }
    const int format = EventDateFormat(events);
    const bool empty = events.header.NumCases() == 0;
    events.file.Close();
    if (format != dateFormat) {
        ReportMessage(wizardmsg::kOtherUnits);
        return std::nullopt;
    }
    return empty;
}

std::optional<std::string> CheckEventCopyName(std::string name) {
    if (name.size() > kEventCopyNameLength) name.resize(kEventCopyNameLength);
    if (name.empty()) {
        ReportMessage(wizardmsg::kNoCopyName);
        return std::nullopt;
    }
    if (name.find_first_of(kIllegalFileNameChars) != std::string::npos) {
        if (!CurrentReporter().AskOkCancel(newfilemsg::kIllegalName)) return std::nullopt;
        name = LegalNamePrefix(name);
        if (name.empty()) {
            ReportMessage(wizardmsg::kNoCopyName);
            return std::nullopt;
        }
    }
    if (!EventNameUsable(name) || FindEventFile(name) || !Creatable(UserEventFile(name))) {
        ReportMessage(wizardmsg::kCopyTaken);
        return std::nullopt;
    }
    return name;
}

bool WizardEventCopy::Make(const fs::path& from, const std::string& name) {
    Remove();
    const fs::path to = UserEventFile(name);
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    ec.clear();
    if (!fs::copy_file(from, to, fs::copy_options::none, ec) || ec) {
        ReportMessage(wizardmsg::kCopyFailed);
        return false;
    }
    made_ = to;
    return true;
}

void WizardEventCopy::Remove() {
    if (made_.empty()) return;
    std::error_code ec;
    fs::remove(made_, ec);
    made_.clear();
}

std::string EventSummary(const std::string& name, bool noEvents) {
    if (name.empty()) return wizardmsg::kNoEventFile;
    std::string s = wizardmsg::kEventAttached + name;
    if (noEvents) s += wizardmsg::kNoEvents;
    return s + wizardmsg::kEditLater;
}

}  // namespace tb
