// The ASCII text export: comma-separated (".csv") or fixed-field (".dat" with a ".col" file
// naming each variable's columns). The comma-separated file is UTF-8; the fixed-field pair keeps
// the stored Windows-1252 bytes, one per character, so that its columns hold for readers that
// count bytes and for those that count characters. A column file whose data file's path
// Windows-1252 cannot spell is UTF-8 instead, the path in the bytes it has on disk. One object
// per export; it reads the open data set and never changes it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"
#include "fileops/export/ExportFrame.h"
#include "platform/Progress.h"

namespace tb {

inline constexpr const char* kAsciiCaption = "Export ASCII Text File";
inline constexpr const char* kAsciiCreateMessage = "Unable to create ASCII Text file.";
inline constexpr const char* kAsciiColumnMessage =
    "Unable to create column information (.col) file.";
// The data file and its column file put in half-way (SetPendingText).
inline constexpr const char* kAsciiPendingLead = "The export could not be finished: ";
inline constexpr const char* kAsciiPendingClose =
    ": the column file then describes the new data file.";
inline constexpr const char* kAsciiCsvSavedMessage =
    "ASCII Text comma-separated values saved.\r\nIf you want to also create a file with variable "
    "names and label information, go to the Codebook task then choose print, send to disk file.";
// Added to the fixed-field closing message when a letter beyond ASCII was written.
inline constexpr const char* kAsciiCharacterSetNote =
    "Both files are in the Windows-1252 character set, one byte per character, so the column "
    "numbers count bytes and characters alike.";
// Added instead when the data file's path holds a letter Windows-1252 lacks: the column file
// names the data file as it is on disk.
inline constexpr const char* kAsciiColumnUtf8Note =
    "The column file is in UTF-8 and names the data file's path byte for byte as it stands on "
    "disk, since the path holds letters the Windows-1252 character set lacks. The data file is "
    "in Windows-1252, one byte per character, so the column numbers count bytes and characters "
    "alike.";

class AsciiExport {
public:
    AsciiExport() = default;

    ProgressSink* progress = nullptr;  // set by the caller; may stay null

    // Writes every case of `f` to `path`; commaSeparated 1 for ".csv", 0 for ".dat". Returns
    // 1, or 0 after a failure or a cancel, when neither new file is left behind and the files
    // it would replace are as they were (a data file and its column file are replaced
    // together), or when the pair was put in half-way and the message says which file waits.
    int Export(DataSetFile& f, const std::filesystem::path& path, int commaSeparated);
    // The column file written with the last fixed-field export.
    const std::filesystem::path& ColumnFilePath() const { return columnPath_; }

private:
    int BuildVariableList();
    // The column file's text; 0 when cancelled.
    int BuildColumnText();
    // The first of the column file's names that may be written (stem.col, stemb.col, ...);
    // empty when none of them may.
    std::filesystem::path ChooseColumnPath() const;
    int WriteCases(ExportOutput& out);
    void PutNumber(double value, int i, bool doublePrecision);
    void PutTextValue(const char* text, int i);
    void PutCase(const ExportCaseBlock& block, int row);
    std::string ColumnFileText(bool& cancelled);

    DataSetFile* dataSet_ = nullptr;
    ExportProgress* prog_ = nullptr;
    std::filesystem::path dataPath_;
    std::filesystem::path columnPath_;
    std::string columnText_;
    std::vector<VarInfo> list_;
    ExportChanges changes_;
    std::string line_;      // a case's line, in stored (Windows-1252) bytes
    std::string utf8Line_;  // the line as written; its buffer serves every case
    std::vector<int> starts_;
    std::vector<int> widths_;
    int lineLength_ = 0;
    std::int32_t case_ = 0;  // the logical case being written
    float missingCode_ = 0;  // the header's missing code
    NumberChars number_;     // the text of the value being written
    bool comma_ = false;
    bool quiet_ = false;  // the export was cancelled, or its failure said already
    bool beyondAscii_ = false;  // the fixed-field pair holds a byte above 127
    bool columnUtf8_ = false;   // the column file is UTF-8 (its path has no Windows-1252 form)
};

}  // namespace tb
