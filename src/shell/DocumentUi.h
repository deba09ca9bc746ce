// What the document asks of the user interface beyond messages and questions (those go
// through the Reporter): the Save As dialog, the File Settings information after an open, and
// the news that its path changed (caption, recent-file list).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tb {

class ProgressSink;

struct SaveAsRequest {
    std::string title;                                         // the dialog's caption
    std::string defaultExtension;                              // without the point
    std::vector<std::pair<std::string, std::string>> filters;  // text, pattern ("*.tb4")
    std::filesystem::path folder;                              // where the dialog starts
    std::string proposedName;                                  // empty: none
};

class DocumentUi {
public:
    virtual ~DocumentUi() = default;
    // The path chosen in the Save As dialog (which asks before replacing a file); empty when
    // the user cancelled.
    virtual std::filesystem::path ChooseSaveAsPath(const SaveAsRequest& request) = 0;
    // The document's path or title changed; addToRecent when the path joins the recent-file
    // list.
    virtual void DocumentPathChanged(const std::filesystem::path& path, bool addToRecent) = 0;
    // A data set has opened: show its File Settings information (template 368 lists the
    // missing-data category names, 369 does not).
    virtual void ShowFileSettings(int templateId) = 0;
    // The main frame's progress dialog for long file operations; none by default.
    virtual ProgressSink* OperationProgress() { return nullptr; }
};

}  // namespace tb
