// The settings of a survey/test file and their ".ss4" file: what the respondents' program needs
// besides the questions (entry type, welcome message, passwords, where responses go) and the
// skips and filters that steer a respondent through the questions.
//
// While a data set is open the settings live in a working file (a private copy of the ".ss4"
// file); every change that must persist is followed by Write. The file is little-endian:
//   0     5132  the settings block (14 words, five fixed texts, the reserved word at 4816,
//               312 bytes of the writer's state at 4820, written as zeros, ignored on reading)
//   5132  4     the reserved word (the copy that is read back)
//   5136  4     skip count S, then S skip records of 20 bytes
//   ...   4     filter count F, then F filter records of 420 bytes
// The file ends after the last filter record: 5144 + 20 S + 420 F bytes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/FileLayout.h"
#include "platform/BinFile.h"
#include "shell/SurveySettingsStore.h"

namespace tb {

struct DataSetFile;

// One skip: after question `source` is answered as the kind says, the respondent goes on at
// question `destination` (greater than source).
struct SkipRecord {
    std::int32_t kind = 0;  // 0 all responses, 1 no response, 2 one category, 3 a range
    std::int32_t source = 0;
    std::int32_t destination = 0;
    float low = kMissing;   // kind 2: the category; kind 3: the low end; else missing
    float high = kMissing;  // kind 3: the high end; else missing

    static constexpr int kBytes = 20;
    bool operator==(const SkipRecord&) const = default;
};

// One filter: when the answer to `source` matches, the questions `omitted[0 .. count - 1]`
// (all greater than source) are left out.
struct FilterRecord {
    static constexpr int kMaxOmitted = 100;
    static constexpr int kBytes = 420;

    std::int32_t kind = 2;  // 2 one category, 3 a range
    std::int32_t source = 0;
    float low = kMissing;                             // kind 2: the category; kind 3: the low end
    float high = kMissing;                            // kind 3: the high end
    std::int32_t count = 0;                           // 0 .. 100
    std::array<std::int32_t, kMaxOmitted> omitted{};  // the words past count are kept as read

    bool operator==(const FilterRecord&) const = default;
};

// The saved settings. Texts are single-byte strings in the store's code page, at most one
// byte shorter than their field; the two folders end in this system's separator.
struct SurveySettingsBlock {
    static constexpr int kEmailField = 128, kCodeField = 16, kFolderField = 260,
                         kWelcomeField = 4096;

    std::int32_t entryType = 0;         // 0 Survey, 1 Test, 2 Study
    std::int32_t passwordChecking = 0;  // 0 none, 1 a valid password, 2 each password once
    std::int32_t welcomeCustomised = 0;
    std::int32_t passwordsReusable = 0;
    std::int32_t unansweredAllowed = 1;
    std::int32_t partialKept = 1;
    std::int32_t responseDestination = 0;  // 0 network folder, 1 e-mail, 2 diskette, 3 none
    std::int32_t pretestMode = 0;
    std::int32_t networkUnderProgram = 0;
    std::int32_t emailGiven = 0;
    std::int32_t networkGiven = 0;
    std::int32_t surveyCodeGiven = 0;
    std::int32_t reserved1 = 0;  // offset 48
    std::int32_t reserved2 = 0;  // offset 52
    std::string email;
    std::string surveyCode;
    std::string networkDirectory;
    std::string surveyFolder;
    std::string welcome;  // rich text

    bool operator==(const SurveySettingsBlock&) const = default;
};

// Everything the ".ss4" file holds.
struct SurveySettingsData {
    SurveySettingsBlock block;
    std::int32_t reservedWord = 0;
    std::vector<SkipRecord> skips;  // the skips of one variable keep their relative order
    std::vector<FilterRecord> filters;

    bool operator==(const SurveySettingsData&) const = default;
};

// Byte offsets of the file.
namespace ss4 {
inline constexpr std::int64_t kEmail = 56, kCode = 184, kNetwork = 200, kFolder = 460,
                              kWelcome = 720, kBlockWord = 4816, kWriterState = 4820,
                              kBlockBytes = 5132, kReservedWord = 5132, kSkipCount = 5136,
                              kSkips = 5140, kEmptySize = 5144;
// Size of a file with s skips and f filters.
inline constexpr std::int64_t FileSize(std::int64_t s, std::int64_t f) {
    return kEmptySize + SkipRecord::kBytes * s + FilterRecord::kBytes * f;
}
}  // namespace ss4

// Reads `n` bytes at `offset` of a file of known size; false on a short read.
using Ss4Reader = std::function<bool(std::int64_t offset, void* buf, std::size_t n)>;

// Decodes a settings file of `size` bytes. False with the damage in `why` (and `out`
// unchanged) when a count does not fit the file, a filter's number of omitted questions is
// outside 0..100, a text has no NUL in its field, or a read fell short. Counts are checked
// against the size before anything is allocated.
bool DecodeSurveySettings(const Ss4Reader& read, std::int64_t size, SurveySettingsData& out,
                          std::string& why);
bool DecodeSurveySettings(std::span<const std::uint8_t> bytes, SurveySettingsData& out,
                          std::string& why);
// The whole file image; false when a text is too long for its field (why says which).
bool EncodeSurveySettings(const SurveySettingsData& data, std::vector<std::uint8_t>& out,
                          std::string& why);

// A folder as held in the settings: "\" and "/" both read as separators, this system's
// separator at the end (an empty folder stays empty).
std::string NormalizeSurveyFolder(std::string_view folder);

// The survey folder's subfolder for pretest responses, as it is made. Folders made before
// with another case ("temp") are found too: the readers look for it ignoring case.
inline constexpr char kSurveyTempFolder[] = "Temp";

class SurveySettings final : public SurveySettingsStore, public SurveySettingsData {
public:
    SurveySettings() = default;
    ~SurveySettings() override = default;  // the working file is closed with its handle
    SurveySettings(const SurveySettings&) = delete;
    SurveySettings& operator=(const SurveySettings&) = delete;

    // Forgets the skips and filters (a copy of the settings block edited by a dialog).
    void ClearPointers();
    // The defaults of new settings; the entry type, pretest mode, the network-folder flag, the
    // texts and the second reserved block word keep their values.
    void Reset();
    // Reset, the entry type, a new working file in the private temporary folder, the settings
    // written into it. 1, or 0 after a message.
    int CreateWorkingFile(int entryType);
    // Loads the ".ss4" file beside the data set (found whatever the case of its extension) and
    // keeps it open as the working file: read-only when `readOnly`. 1, or 0 with the reason
    // in LastError() and the object as it was.
    int Read(const std::filesystem::path& dataSetPath, bool readOnly);
    // The same with the settings file itself.
    int ReadFile(const std::filesystem::path& ss4, bool readOnly);
    // Writes the whole object into the working file from offset 0 and cuts the file after the
    // last record. 1, or 0 when there is no working file, a text is too long or a write
    // failed (the reason in LastError()).
    int Write();

    // The variable's records in stored order.
    std::vector<SkipRecord> GetVariableSkips(std::int32_t var) const;
    std::vector<FilterRecord> GetVariableFilters(std::int32_t var) const;
    // Replaces the variable's records by `records` (appended after the others). 1, or 0 after
    // the memory message with every record as it was.
    int SurveySetVariableSkips(std::int32_t var, std::span<const SkipRecord> records);
    int SurveySetVariableFilters(std::int32_t var, std::span<const FilterRecord> records);
    // After variable v was deleted: its records go, greater numbers drop by one, an omitted
    // question equal to v leaves its filter's list.
    void SurveySkipsDeleteVariable(std::int32_t v);
    // After n variables were inserted at `first`: every number >= first rises by n.
    void SurveySkipsInsertVariables(std::int32_t first, std::int32_t n);
    // Removes every skip and filter whose source is v.
    void SurveySkipsClearVariable(std::int32_t v);

    // "Skip/Filter instructions:" and one line per skip, a heading and lines of five omitted
    // questions per filter, each ending in CR LF. *none (when given) is 1 when the variable
    // has neither skips nor filters.
    std::string FormatSkipInstructions(DataSetFile& data, std::int32_t var,
                                       int* none = nullptr) const;

    const std::string& LastError() const { return lastError_; }
    const std::filesystem::path& WorkingFilePath() const { return workPath_; }
    bool HasWorkingFile() const { return work_.IsOpen(); }

    // The user was told which survey folder is used, when it is not the recorded one beside
    // the data set (once per opening).
    bool folderMoveTold = false;

    // The document's side.
    bool Load(const std::filesystem::path& ss4) override;
    bool UseFile(const std::filesystem::path& ss4) override;
    void CloseFile() override;
    int EntryType() const override { return block.entryType; }
    std::string SurveyFolder() const override { return block.surveyFolder; }
    bool SetSurveyFolder(std::string_view folder) override;
    bool WriteSurveyCode(std::string_view code) override;
    bool WriteAll() override { return Write() == 1; }

    // The memory message of a failed growth of the skips or filters.
    static constexpr const char* kMemoryMessage =
        "Memory problem:  not enough memory to hold skips.\r\nExit Tabulorand restart Windows.";

private:
    BinFile work_;
    std::filesystem::path workPath_;
    std::string lastError_;
    bool lastReadDamaged_ = false;  // the last read failed on the file's contents
};

// Makes the document's settings objects.
SurveySettingsFactory SurveySettingsMaker();

// Test hook: while set, every growth of the skips or filters fails as if memory ran out.
void SurveySettingsInjectGrowthFailure(bool fail);

}  // namespace tb
