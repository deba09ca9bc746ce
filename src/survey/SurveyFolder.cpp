/*
 * Decides which folder a survey's files are looked for in, and works out what would be lost from
 * sight if another were recorded. `SurveyFolderOf` picks between the recorded folder and the data
 * set's own through `ChooseSurveyFolder` and tells the user when the two disagree.
 * `SurveyFolderQuestionFor` gathers the pictures that questions name, compares both folders on
 * disk and words a question if anything would stay behind. Folder names come from the settings in
 * Windows-1252 and are converted before they touch the file system. Files are only read here,
 * never copied or moved.
 */
#include "survey/SurveyFolder.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/NameCache.h"
#include "datastore/RtfText.h"
#include "datastore/VarTexts.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "shell/CTabulorDoc.h"
#include "survey/QuestionBank.h"
#include "survey/SurveyOptions.h"
#include "survey/SurveySettings.h"

namespace fs = std::filesystem;

namespace tb {

// Tries the recorded folder first, then the data set's own, and otherwise hands the record back.
// For example, with the recorded folder gone and the data set at `/home/a/s.tb4`, the result is
// `/home/a/` with `moved` set.
SurveyFolderChoice ChooseSurveyFolder(std::string_view recorded, const fs::path& dataSetPath) {
    SurveyFolderChoice out;
    // The record keeps the folder in Windows-1252; the folder is named as the file system names it.
    out.folder = NormalizeSurveyFolder(PathFromText(recorded).string());
    // An empty record stays empty: the data set's folder replaces a folder that is gone, not one
    // that was never recorded.
    if (out.folder.empty()) return out;
    std::error_code ec;
    const fs::path own = dataSetPath.parent_path();
    if (fs::is_directory(fs::path(out.folder), ec)) {
        // The same folder by another name (a link, a mount) is the data set's own.
        if (!own.empty() && fs::is_directory(own, ec) &&
            !fs::equivalent(fs::path(out.folder), own, ec) && !ec)
            out.elsewhere = NormalizeSurveyFolder(own.string());
        return out;
    }
    // A bare file name such as `s.tb4` has an empty parent path, so there is nothing to fall back
    // on; the recorded folder is returned though it does not exist, with `moved` false.
    if (own.empty() || !fs::is_directory(own, ec)) return out;
    out.folder = NormalizeSurveyFolder(own.string());
    out.moved = true;
    return out;
}

// `recorded` is still in the record's Windows-1252 and needs `PathFromText`; `used` is already a
// file system name, and converting it again would garble accented letters.
std::string SurveyFolderMovedText(std::string_view recorded, std::string_view used) {
    return "The survey folder recorded for this file, " + PathText(PathFromText(recorded)) +
           ", no longer exists: the file may have been moved or copied from another "
           "computer.\r\n\r\nThe file's own folder, " + PathText(fs::path(used)) +
           ", is used as the survey folder instead: pictures, password files and responses "
           "are looked for there.";
}

// Here both names are file system names, so `recorded` must be the converted folder from
// `ChooseSurveyFolder`, not the raw text of the settings as in `SurveyFolderMovedText`.
std::string SurveyFolderElsewhereText(std::string_view recorded, std::string_view own) {
    return "The survey folder recorded for this file, " + PathText(fs::path(recorded)) +
           ", is not the folder of the file opened, " + PathText(fs::path(own)) +
           ": the file may have been copied or moved away from it.\r\n\r\nThe recorded folder "
           "is still used as the survey folder: pictures, password files and responses are "
           "looked for and put there.  File Settings, closed with OK, records the file's own "
           "folder instead; before it does, it names the survey's files that would stay behind "
           "in the recorded folder and asks (nothing is copied).";
}

fs::path OtherSurveyIn(const fs::path& folder, const fs::path& dataSet) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const fs::path& p = entry.path();
        std::error_code ec2;
        // The tests by name come first, so that only likely files are opened. The data set itself
        // is recognised by `equivalent`, which also catches it under a linked name; with an empty
        // `dataSet` no file is left out on that ground.
        if (!EqualsIgnoreCase(p.extension().string(), ".tb4") ||
            EqualsIgnoreCase(p.filename().string(), kPasswordFile) || !entry.is_regular_file(ec2) ||
            (!dataSet.empty() && fs::equivalent(p, dataSet, ec2)))
            continue;
        DataSetFile f;
        if (f.file.Open(p, BinFile::Mode::Read) && f.ReadHeader() == 0 && f.header.Version() > 100)
            found.push_back(p);
    }
    if (found.empty()) return {};
    // Directory order is unspecified, so the smallest path is taken to give the same answer each
    // time.
    return *std::min_element(found.begin(), found.end());
}

// Groups questions by picture. If Q1 names `a\b.png` and Q3 names `a/b.png`, the result is one
// entry, `a/b.png`, with the questions Q1 and Q3.
std::vector<QuestionPicture> QuestionPictures(DataSetFile& data) {
    std::vector<QuestionPicture> out;
    for (std::int32_t v = 1; v <= data.header.NumVars(); ++v) {
        std::string stored, graphic, text, name;
        if (GetVarDescriptionN(data, v, stored, kDescriptionReadMax) != 0) continue;
        SplitPrefixedText(stored, graphic, text);
        if (graphic.empty()) continue;
        // Named as the questions' pictures are looked for: '\' reads as '/'.
        const std::optional<std::string> clean = CleanGraphicName(graphic);
        // A name that `CleanGraphicName` gives no result for is kept as stored rather than
        // dropped, so the list still shows that the question names a picture.
        const std::string picture = clean ? *clean : graphic;
        GetVarName(data, v, name);
        name = std::string(TrimRight(name));
        auto same = std::find_if(out.begin(), out.end(),
                                 [&](const QuestionPicture& p) { return p.name == picture; });
        // `insert` may move the vector's storage and returns a valid iterator to the new entry;
        // after a plain `push_back`, `same` could dangle on the next line.
        if (same == out.end()) same = out.insert(out.end(), QuestionPicture{picture, {}});
        same->questions.push_back(name);
    }
    return out;
}

namespace {

// The entries of `folder` whose names `match`, sorted; none when it cannot be read.
std::vector<fs::path> EntriesWhere(const fs::path& folder,
                                   const std::function<bool(const fs::directory_entry&)>& match) {
    std::vector<fs::path> out;
    std::error_code ec;
    // Stepped by hand because a range-for would use `++`, which throws on an error. An error
    // midway ends the loop and keeps the entries found so far.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (match(*it)) out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

// The error is dropped on purpose: an entry whose type cannot be read counts as no file. Links are
// followed, so a link to a regular file counts as one.
bool IsFile(const fs::directory_entry& e) {
    std::error_code ec;
    return e.is_regular_file(ec);
}

bool IsPasswordFile(const fs::directory_entry& e) {
    const std::string name = e.path().filename().string();
    return IsFile(e) &&
           (EqualsIgnoreCase(name, kPasswordFile) || EqualsIgnoreCase(name, kPasswordNotes));
}

// The pretest folders of a survey folder (one made before with another case is found too).
std::vector<fs::path> TempFolders(const fs::path& folder) {
    // On a case-sensitive file system several folders can differ in case alone; all of them are
    // returned.
    return EntriesWhere(folder, [](const fs::directory_entry& e) {
        std::error_code ec;
        return e.is_directory(ec) &&
               EqualsIgnoreCase(e.path().filename().string(), kSurveyTempFolder);
    });
}

// Looks directly inside each pretest folder, not in folders below it. The result is sorted within
// each pretest folder.
std::vector<fs::path> ResponsesIn(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const fs::path& temp : TempFolders(folder))
        for (const fs::path& p : EntriesWhere(temp, [](const fs::directory_entry& e) {
                 return IsFile(e) && EqualsIgnoreCase(e.path().extension().string(), ".tbo");
             }))
            out.push_back(p);
    return out;
}

// Compares the last part of the path only, so a response counts as present whichever spelling of
// the pretest folder holds it. Contents are not compared.
bool HasNameIgnoringCase(const std::vector<fs::path>& files, const fs::path& name) {
    return std::any_of(files.begin(), files.end(), [&](const fs::path& p) {
        return EqualsIgnoreCase(p.filename().string(), name.filename().string());
    });
}

// "a, b, c, d, e and 7 more": the first few names of a group, and how many follow.
std::string NameList(const std::vector<std::string>& names) {
    constexpr std::size_t kNamed = 5;
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) {
        // The test uses the full count, not `kNamed`. Three names give "a, b and c"; with six, the
        // fifth is joined by a comma, leaving " and " for the closing "and 1 more".
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    if (names.size() > kNamed) out += " and " + std::to_string(names.size() - kNamed) + " more";
    return out;
}

}  // namespace

// A file counts as left behind when it is in `from` and `to` has nothing of that name; a file of
// the same name in `to` counts as present even if it differs.
SurveyFilesLeft SurveyFilesLeftBehind(const std::vector<QuestionPicture>& pictures,
                                      const fs::path& from, const fs::path& to) {
    SurveyFilesLeft left;
    std::error_code ec;
    if (from.empty() || !fs::is_directory(from, ec)) return left;
    // If the comparison fails, for instance because `to` does not exist, the folders are treated
    // as different and the files are still listed.
    if (fs::equivalent(from, to, ec) && !ec) return left;
    for (const QuestionPicture& p : pictures) {
        const auto there = GraphicPathIn(from, p.name);
        // A picture already missing from `from` cannot be left behind, so it is not reported. The
        // same goes for a name that yields no path there.
        if (!there || !fs::is_regular_file(*there, ec)) continue;
        const auto here = GraphicPathIn(to, p.name);
        if (!here || !fs::exists(*here, ec)) left.pictures.push_back(p);
    }
    const std::vector<fs::path> ownPasswords = EntriesWhere(to, IsPasswordFile);
    for (const fs::path& p : EntriesWhere(from, IsPasswordFile))
        if (!HasNameIgnoringCase(ownPasswords, p)) left.passwords.push_back(p.filename().string());
    const std::vector<fs::path> ownResponses = ResponsesIn(to);
    // The pretest folder's name is kept in front of the file name, so the message shows where the
    // response lies.
    for (const fs::path& p : ResponsesIn(from))
        if (!HasNameIgnoringCase(ownResponses, p))
            left.responses.push_back((p.parent_path().filename() / p.filename()).string());
    return left;
}

// Expects at least one group in `left` to be filled: the opening text announces a list, and empty
// groups are omitted. `SurveyFolderQuestionFor` checks `Empty()` first.
std::string SurveyFolderChangeQuestion(const fs::path& from, const fs::path& to,
                                       const SurveyFilesLeft& left) {
    std::string out = "The survey folder recorded for this file is " + PathText(from) +
                      ". File Settings would record the file's own folder, " + PathText(to) +
                      ", in its place.\r\n\r\nThese files of the survey are in the recorded "
                      "folder and not in the file's own. Nothing is copied: they stay behind, "
                      "and the survey will not find them.\r\n";
    if (!left.pictures.empty()) {
        std::vector<std::string> names;
        for (const QuestionPicture& p : left.pictures) {
            std::string questions;
            for (const std::string& q : p.questions)
                questions += (questions.empty() ? "" : ", ") + q;
            // Picture names are stored text and go through `PathFromText`, unlike the names taken
            // from disk further down. An entry reads like "map.png (Q1, Q4)".
            names.push_back(PathShown(PathFromText(p.name)) + " (" + questions + ")");
        }
        out += "    Pictures of questions: " + NameList(names) + "\r\n";
    }
    auto shown = [](const std::vector<std::string>& files) {
        std::vector<std::string> names;
        for (const std::string& f : files) names.push_back(PathShown(fs::path(f)));
        return NameList(names);
    };
    if (!left.passwords.empty())
        out += "    Password list: " + shown(left.passwords) +
               " (Survey Settings would make a new, empty one)\r\n";
    if (!left.responses.empty()) out += "    Responses: " + shown(left.responses) + "\r\n";
    return out + "\r\nRecord " + PathText(to) +
           " as the survey folder anyway? No keeps the recorded folder.";
}

// Call this before the new folder is recorded: `from` is read from the settings, and once they
// hold `folder` both sides would be the same and nothing would be asked.
std::string SurveyFolderQuestionFor(CTabulorDoc& doc, std::string_view folder) {
    if (!doc.surveySettings) return {};
    // Both folders as the record keeps them, in Windows-1252.
    const fs::path from = PathFromText(NormalizeSurveyFolder(doc.surveySettings->SurveyFolder()));
    const fs::path to = PathFromText(NormalizeSurveyFolder(folder));
    if (from.empty() || to.empty()) return {};
    const SurveyFilesLeft left = SurveyFilesLeftBehind(QuestionPictures(doc.dataSet), from, to);
    return left.Empty() ? std::string() : SurveyFolderChangeQuestion(from, to, left);
}

// Works the choice out again at each call and leaves the record unchanged, so a recorded folder
// that comes back is used again.
std::string SurveyFolderOf(CTabulorDoc& doc) {
    if (!doc.surveySettings) return {};
    // A file not saved yet has no folder of its own: its working copy is private.
    fs::path dataSetPath = doc.dataSet.sourcePath;
    // With neither path usable, `dataSetPath` stays empty; `ChooseSurveyFolder` then keeps the
    // record and sets neither flag, so no message appears.
    if (dataSetPath.empty() && !doc.dataSet.needsNewName) dataSetPath = doc.filePath;
    const std::string recorded = doc.surveySettings->SurveyFolder();
    const SurveyFolderChoice choice = ChooseSurveyFolder(recorded, dataSetPath);
    if (choice.moved || !choice.elsewhere.empty()) {
        // The settings object is made anew at every opening: it remembers the telling.
        auto* settings = dynamic_cast<SurveySettings*>(doc.surveySettings.get());
        // Settings of another type have nowhere to keep the flag, so with them the message comes
        // at every call.
        if (!settings || !settings->folderMoveTold) {
            // Set before the message is shown, so that a call made while it is still open does not
            // report a second time.
            if (settings) settings->folderMoveTold = true;
            // The moved text gets the raw record, the other text the converted folder, as each
            // function expects.
            ReportMessage(choice.moved ? SurveyFolderMovedText(recorded, choice.folder)
                                       : SurveyFolderElsewhereText(choice.folder, choice.elsewhere),
                          kSurveyFolderMovedCaption, MsgIcon::Information);
        }
    }
    return choice.folder;
}

}  // namespace tb
