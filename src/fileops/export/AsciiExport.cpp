#include "fileops/export/AsciiExport.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "datastore/CaseOrder.h"
#include "datastore/NameCache.h"
#include "platform/CNumber.h"
#include "platform/PermissionsNote.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/SetOutcomeText.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

constexpr int kColumnFileAttempts = 5;
// The widest numeric fields: floats and doubles. A comma-separated number has no field; it
// takes at least these, room for its exponent form with every digit its variable keeps.
constexpr int kFloatFieldCap = 13;
constexpr int kDoubleFieldCap = 22;

bool IsTextKind(int kind) {
    return kind == static_cast<int>(StorageKind::DateText) ||
           kind == static_cast<int>(StorageKind::FixedText);
}

bool HasByteBeyondAscii(std::string_view bytes) {
    unsigned char high = 0;
    for (const char c : bytes) high |= static_cast<unsigned char>(c);
    return (high & 0x80) != 0;
}

// A column file may be (re)written where nothing stands, or over a writable regular file.
bool ColumnFileUsable(const fs::path& p) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec || st.type() == fs::file_type::not_found) return true;
    return st.type() == fs::file_type::regular &&
           (st.permissions() & fs::perms::owner_write) != fs::perms::none;
}

}  // namespace

int AsciiExport::Export(DataSetFile& f, const fs::path& path, int commaSeparated) {
    dataSet_ = &f;
    dataPath_ = path;
    comma_ = commaSeparated != 0;
    columnPath_.clear();
    columnText_.clear();
    quiet_ = false;
    beyondAscii_ = false;
    columnUtf8_ = false;
    changes_ = {};
    changes_.fields = !comma_;
    ExportProgress prog(progress);
    prog_ = &prog;
    bool ok = false;
    std::size_t failed = 0;
    bool pending = false;
    ReplaceOutcome dataOutcome;
    const FileWriter writeData = [&](BinFile& file, FileError* why) {
        prog.Start(kAsciiCaption, "Building Variable List");
        if (!BuildVariableList() || (!comma_ && !BuildColumnText())) {
            quiet_ = true;
            return false;
        }
        ExportOutput out(file);
        if (WriteCases(out) && out.Flush()) return true;
        if (out.Ok())
            quiet_ = true;  // cancelled, or the case reader said why
        else if (why)
            *why = {file.LastError(), file.LastErrorText()};
        return false;
    };
    std::vector<SetMember> pair;
    if (comma_) {
        ok = ReplaceFileWith(path, writeData, dataOutcome, LinkRule::Refuse, NewFileMode::Shared);
    } else {
        // The data file and its column file are replaced together: an older pair stays whole
        // unless the new pair is whole.
        columnPath_ = ChooseColumnPath();
        if (columnPath_.empty()) {
            prog_ = nullptr;
            ReportMessage(kAsciiColumnMessage);
            return 0;
        }
        pair.resize(2);
        pair[0].target = path;
        pair[0].mode = NewFileMode::Shared;
        pair[0].write = writeData;
        pair[1].target = columnPath_;
        pair[1].mode = NewFileMode::Shared;
        pair[1].write = [this](BinFile& file, FileError* why) {
            if (file.WriteAt(0, columnText_.data(), columnText_.size())) return true;
            if (why) *why = {file.LastError(), file.LastErrorText()};
            return false;
        };
        const SetResult result = ReplaceFilesTogether(pair, &failed);
        ok = result == SetResult::New;
        pending = result == SetResult::Pending;
    }
    prog.Finish();
    prog_ = nullptr;
    if (ok) {
        if (comma_) {
            SayPermissionsNotKept(path, dataOutcome);
            ReportMessage(WithChangesNote(kAsciiCsvSavedMessage, changes_), {},
                          MsgIcon::Information);
        } else {
            for (const SetMember& m : pair) SayPermissionsNotKept(m.target, m.outcome);
            std::string saved = CFormat(
                "ASCII Text fixed-field data file saved.\r\nFixed-field column numbers saved to "
                "file '%s'.",
                PathShown(columnPath_).c_str());
            if (columnUtf8_ || beyondAscii_) {
                saved += "\r\n";
                saved += columnUtf8_ ? kAsciiColumnUtf8Note : kAsciiCharacterSetNote;
            }
            ReportMessage(WithChangesNote(saved, changes_), {}, MsgIcon::Information);
        }
        return 1;
    }
    if (quiet_) return 0;
    // The new pair is in part in place; the sweep of the folder finishes it, never the old pair.
    if (pending)
        ReportMessage(SetPendingText(pair, pair[failed].outcome.error, kAsciiPendingLead,
                                     kAsciiPendingClose));
    else if (comma_)
        ReportMessage(CreateFailureText(kAsciiCreateMessage, path, dataOutcome.error));
    else if (failed == 1)
        ReportMessage(CreateFailureText(kAsciiColumnMessage, columnPath_, pair[1].outcome.error));
    else
        ReportMessage(CreateFailureText(kAsciiCreateMessage, path, pair[0].outcome.error));
    return 0;
}

int AsciiExport::BuildVariableList() {
    DataSetFile& f = *dataSet_;
    const int n = f.header.NumVars();
    list_.clear();
    widths_.clear();
    starts_.clear();
    lineLength_ = 0;
    const float mark = RangeMissingMark(f);
    for (int i = 1; i <= n; ++i) {
        if (i % 100 == 1 && prog_->Step(static_cast<double>(i) / n)) return 0;
        VarInfo v;
        if (GetVarInfo(f, v, i) != 0) return 0;
        if (v.kind == static_cast<int>(StorageKind::OpenText)) {
            changes_.leftOut.emplace_back();
            GetVarName(f, i, changes_.leftOut.back());
            continue;
        }
        if (v.kind == static_cast<int>(StorageKind::MultiResponse)) ++changes_.multiResponse;
        int width = v.width;
        if (v.kind >= 0 && v.kind <= 6) {
            const int cap = v.kind <= 3 ? kFloatFieldCap : v.kind == 4 ? kDoubleFieldCap : 0;
            width = ExportFieldWidth(v, v.width, mark, cap);
        }
        width = std::max(width, 0);
        list_.push_back(v);
        starts_.push_back(lineLength_);
        widths_.push_back(width);
        lineLength_ += width;
    }
    return 1;
}

std::string AsciiExport::ColumnFileText(bool& cancelled) {
    // Written in Windows-1252, as the data file: the names as stored, the path converted. A
    // path Windows-1252 cannot spell would name no file: the column file is then UTF-8.
    const std::optional<std::string> pathCp1252 = ExactTextFromPath(dataPath_);
    columnUtf8_ = !pathCp1252;
    std::string text = CFormat(
        "Column information for ASCII Text fixed-field file: %s\r\n(Alpha "
        "variable columns preceded with 'A'.)\r\n",
        pathCp1252.value_or(dataPath_.string()).c_str());
    const int count = static_cast<int>(list_.size());
    for (int i = 0; i < count; ++i) {
        if (i % 50 == 0 && prog_->Step(static_cast<double>(i) / count)) {
            cancelled = true;
            return {};
        }
        std::string name;
        GetVarName(*dataSet_, list_[i].number, name);
        if (columnUtf8_) name = Cp1252ToUtf8(name);
        const char* alpha = IsTextKind(list_[i].kind) ? "A " : "";
        const int first = starts_[i] + 1, last = starts_[i] + widths_[i];
        text += widths_[i] < 2
                    ? CFormat("%d) %s: %s%d\r\n", i + 1, name.c_str(), alpha, first)
                    : CFormat("%d) %s: %s%d-%d\r\n", i + 1, name.c_str(), alpha, first, last);
    }
    return text;
}

int AsciiExport::BuildColumnText() {
    prog_->Start(kAsciiCaption, "Writing Column information");
    bool cancelled = false;
    columnText_ = ColumnFileText(cancelled);
    beyondAscii_ = beyondAscii_ || HasByteBeyondAscii(columnText_);
    return cancelled ? 0 : 1;
}

fs::path AsciiExport::ChooseColumnPath() const {
    fs::path stem = dataPath_;
    stem.replace_extension();
    for (int attempt = 0; attempt < kColumnFileAttempts; ++attempt) {
        fs::path candidate = stem;
        candidate += ".col";
        if (ColumnFileUsable(candidate) &&
            CheckReplaceable(candidate, LinkRule::Refuse) == Refusal::None)
            return candidate;
        stem += "b";
    }
    return {};
}

void AsciiExport::PutNumber(double value, int i, bool doublePrecision) {
    if (IsExportMissing(value, missingCode_)) {
        if (comma_) line_ += ' ';
        return;
    }
    if (comma_ && doublePrecision) {
        // No field to fit: the double as it reads back.
        FormatCsvDouble(number_, value, list_[i].width, std::max(widths_[i], kDoubleFieldCap));
    } else {
        // A float's text at its decimals is what it holds; in the comma-separated file it has
        // at least the room of the widest float field.
        const int field = comma_ ? std::max(widths_[i], kFloatFieldCap) : widths_[i];
        FormatExportNumber(number_, value, list_[i].width, field, doublePrecision);
    }
    if (number_.fewerDigits) CountFewerDigits(changes_, *dataSet_, list_[i], i, case_);
    // A value wider than its field in every form (outside the recorded range) is left missing
    // and counted by variable: a field of stars reads as 0 or stops other programs.
    if (number_.size == 0) {
        CountTooWide(changes_, *dataSet_, list_[i], i, case_);
        if (comma_) line_ += ' ';
        return;
    }
    if (comma_) {
        line_.append(number_.text, static_cast<std::size_t>(number_.size));
        return;
    }
    const std::size_t end = static_cast<std::size_t>(starts_[i] + widths_[i]);
    std::memcpy(line_.data() + end - static_cast<std::size_t>(number_.size), number_.text,
                static_cast<std::size_t>(number_.size));
}

void AsciiExport::PutTextValue(const char* text, int i) {
    if (comma_) {
        // Quoted with inner quotes doubled, so commas, quotes and line breaks read back.
        line_ += '"';
        for (const char* c = text; *c; ++c) {
            if (*c == '"') line_ += '"';
            line_ += *c;
        }
        line_ += '"';
        return;
    }
    const std::string spaced = SpacedControls(text, changes_);
    const std::string_view t(spaced);
    const std::size_t width = static_cast<std::size_t>(widths_[i]);
    line_.replace(static_cast<std::size_t>(starts_[i]), std::min(t.size(), width),
                  t.substr(0, width));
}

void AsciiExport::PutCase(const ExportCaseBlock& block, int row) {
    if (comma_)
        line_.clear();
    else
        line_.assign(static_cast<std::size_t>(lineLength_), ' ');
    const int count = static_cast<int>(list_.size());
    for (int i = 0; i < count; ++i) {
        const int kind = list_[i].kind;
        if (kind >= 0 && kind <= 3)
            PutNumber(block.Float(i, row), i, false);
        else if (kind == static_cast<int>(StorageKind::Float64))
            PutNumber(block.Double(i, row), i, true);
        else if (IsTextKind(kind))
            PutTextValue(block.Text(i, row), i);
        if (comma_ && i + 1 < count) line_ += ',';
    }
    line_ += "\r\n";
}

int AsciiExport::WriteCases(ExportOutput& out) {
    prog_->Start(kAsciiCaption, "Writing Case Data");
    ExportCaseBlock block;
    if (!block.Allocate(list_, kExportBlockCases)) {
        ReportMessage(kExportMemoryMessage);
        return 0;
    }
    DataSetFile& f = *dataSet_;
    const std::int32_t n = f.header.NumCases();
    const bool physical = IsInOriginalOrder(f) == 1;
    missingCode_ = HeaderMissingCode(f);
    for (std::int32_t s = 1; s <= n; s += kExportBlockCases) {
        const std::int32_t last = std::min(s + kExportBlockCases - 1, n);
        if (!block.Read(f, s, last, physical)) return 0;
        for (std::int32_t c = s; c <= last; ++c) {
            if (c % 30 == 0 && prog_->Step(static_cast<double>(c) / n)) return 0;
            case_ = c;
            PutCase(block, c - s + 1);
            if (comma_) {
                // Comma-separated fields are not counted: the file is UTF-8, as text files
                // are here.
                // A line of ASCII is the same in both.
                if (!HasByteBeyondAscii(line_)) {
                    out.Write(line_);
                } else {
                    utf8Line_.clear();
                    AppendCp1252AsUtf8(utf8Line_, line_);
                    out.Write(utf8Line_);
                }
            } else {
                // Fixed fields stay in the stored bytes, one per character, so that a reader
                // counting bytes and one counting characters find the same columns.
                beyondAscii_ = beyondAscii_ || HasByteBeyondAscii(line_);
                out.Write(line_);
            }
            if (!out.Ok()) return 0;
        }
    }
    return 1;
}

}  // namespace tb
