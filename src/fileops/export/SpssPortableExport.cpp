#include "fileops/export/SpssPortableExport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

#include "datastore/CaseOrder.h"
#include "datastore/CategoryLabels.h"
#include "datastore/NameCache.h"
#include "datastore/VarTexts.h"
#include "fileops/export/PortableNumbers.h"
#include "platform/CNumber.h"
#include "platform/PermissionsNote.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

constexpr int kLineWidth = 80;
constexpr int kBufferedLines = 20;
constexpr int kVersion3Slots = 101;

std::string TitleBlock() {
    static const unsigned char ebcdic[] = {0xC1, 0xE2, 0xC3, 0xC9, 0xC9, 0x40, 0xE2,
                                           0xD7, 0xE2, 0xE2, 0x40, 0xD7, 0xD6, 0xD9,
                                           0xE3, 0x40, 0xC6, 0xC9, 0xD3, 0xC5};
    std::string t(reinterpret_cast<const char*>(ebcdic), sizeof ebcdic);
    t.append(20, '\x40');
    t += "ASCII SPSS PORT FILE                    ";
    t += "00000-0000-0000-0000--------------------";
    t += "!3#))0303300/240&),%" + std::string(20, '0');
    t += "0200002'220'&)3000#0" + std::string(20, '0');
    return t;
}

// The format's own character table: at each of its 256 places the character that stands for
// it in this file (Windows-1252), "0" where the character set has none.
std::string CharacterTable() {
    std::string t(256, '0');
    const auto put = [&t](std::size_t at, std::string_view chars) {
        for (char c : chars) t[at++] = c;
    };
    put(64, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    put(100, "abcdefghijklmnopqrstuvwxyz .<(+|&[]!$*);^-/\xA6,%_>?`:\xA3@'=\"");
    put(158, "\xB1");           // plus or minus
    put(160, "\xB0\x86~\x96");  // degree, dagger, tilde, en dash
    put(168, "\xB9\xB2\xB3");   // superscript 1 2 3
    put(180, "\x97");           // em dash
    put(184, "{}\\\xA2\xB7");   // braces, backslash, cent, centred dot
    return t;
}

// A Windows-1252 character above 127 that the character table has no place for, as the nearest
// character it has: letters without their accents, typographic quotes as plain ones, "?" for the
// rest. Characters the table holds stay.
char PlainCharacter(unsigned char c) {
    static const std::array<bool, 256> held = [] {
        std::array<bool, 256> h{};
        const std::string table = CharacterTable();
        for (std::size_t at = 64; at < table.size(); ++at)
            h[static_cast<unsigned char>(table[at])] = true;
        return h;
    }();
    if (held[c]) return static_cast<char>(c);
    // 0x80-0xBF, then 0xC0-0xFF ("?\?" keeps the pairs of question marks from reading as
    // trigraphs).
    static constexpr std::string_view plain =
        "?\?'?\".?\??\?S<O?Z?"
        "?''\"\".?\??\?s>o?zY"
        " !?\??\??\??\?a\"?-?\?"
        "?\??\?'?\??\??o\"?\??\?"
        "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
    return plain[c - 0x80];
}

// A text value or label as the file holds it: tabs and line breaks as spaces, since a reader
// drops the line ends of the file wherever they stand, and characters outside the format's
// set as their plain forms (each reader would make its own of them).
std::string FileText(std::string_view text, ExportChanges& changes) {
    std::string out = SpacedControls(text, changes);
    bool changed = false;
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 128) continue;
        const char plain = PlainCharacter(c);
        changed = changed || plain != ch;
        ch = plain;
    }
    if (changed) ++changes.plainLetters;
    return out;
}

// A string value padded with blanks (or cut) to its variable's width.
std::string Padded(std::string text, int width) {
    text.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    return text;
}

std::string Int(long long v) {
    return PortableInteger(v);
}

// Digits before the point for the print format: 0 for a missing minimum.
int FormatDigits(const VarInfo& v, float missingCode) {
    if (IsExportMissing(v.minimum, missingCode)) return 0;
    int w = 0;
    bool any = false;
    for (float x : {v.minimum, v.maximum}) {
        if (x == 0.0f) continue;
        // An infinite end (a damaged range) counts as the widest float.
        const int d = std::isfinite(x) ? static_cast<int>(std::trunc(std::log10(std::fabs(
                                             static_cast<double>(x)))))
                                       : 38;
        w = any ? std::max(w, d) : d;
        any = true;
    }
    // Ranges within -1 ... 1 give negative logarithms; a format never has fewer digits than 0.
    return std::max(w, 0);
}

}  // namespace

void PortableLineWriter::WriteChars(std::string_view chars) {
    for (char c : chars) {
        buffer_ += c;
        if (++column_ < kLineWidth) continue;
        buffer_ += "\r\n";
        column_ = 0;
        if (++lines_ == kBufferedLines) {
            out_.Write(buffer_);
            buffer_.clear();
            lines_ = 0;
        }
    }
}

bool PortableLineWriter::Flush() {
    // The format pads the last line with "Z" to the full 80 characters.
    if (column_ > 0) WriteChars(std::string(static_cast<std::size_t>(kLineWidth - column_), 'Z'));
    out_.Write(buffer_);
    buffer_.clear();
    lines_ = 0;
    return out_.Flush();
}

int SpssPortableExport::Export(DataSetFile& f, const fs::path& path) {
    dataSet_ = &f;
    missingCode_ = HeaderMissingCode(f);
    changes_ = {};
    ExportProgress prog(progress);
    prog_ = &prog;
    bool created = false, written = false, failed = false;
    ReplaceOutcome outcome;
    const bool ok = ReplaceFileWith(
        path,
        [&](BinFile& file, FileError* why) {
            created = true;
            ExportOutput out(file);
            PortableLineWriter lines(out);
            lines_ = &lines;
            bool good = WriteHeader() == 1;
            if (!good) ReportMessage(kPortableHeaderMessage);
            prog.Start(kPortableCaption, "Writing Variable Definitions");
            if (good && !(good = WriteVariables() == 1)) ReportMessage(kPortableVariablesMessage);
            if (good && !(good = WriteCases() == 1)) ReportMessage(kPortableCasesMessage);
            failed = !good;
            if (good) {
                lines.WriteChars("Z");
                written = lines.Flush();
            }
            lines_ = nullptr;
            if (!out.Ok() && why) *why = {file.LastError(), file.LastErrorText()};
            return good && written;
        },
        outcome, LinkRule::Refuse, NewFileMode::Shared);
    prog.Finish();
    prog_ = nullptr;
    if (!ok && !failed) ReportMessage(CreateFailureText(kPortableCreateMessage, path, outcome.error));
    SayPermissionsNotKept(path, outcome);
    // The caller's closing message follows; the note on changed texts comes first.
    if (ok && !ExportChangesNote(changes_).empty())
        ReportMessage(ExportChangesNote(changes_), {}, MsgIcon::Warning);
    return ok ? 1 : 0;
}

int SpssPortableExport::WriteHeader() {
    DataSetFile& f = *dataSet_;
    lines_->WriteChars(TitleBlock());
    lines_->WriteChars(CharacterTable());
    lines_->WriteChars("SPSSPORTA");
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    lines_->WriteChars(PortableString(
        CFormat("%04.0f%02.0f%02.0f", t.tm_year + 1900.0, t.tm_mon + 1.0, double(t.tm_mday))));
    lines_->WriteChars(PortableString(
        CFormat("%02.0f%02.0f%02.0f", double(t.tm_hour), double(t.tm_min), double(t.tm_sec))));
    const int n = f.header.NumVars();
    std::vector<std::string> names(static_cast<std::size_t>(std::max(n, 0)));
    for (int v = 1; v <= n; ++v) GetVarName(f, v, names[static_cast<std::size_t>(v - 1)]);
    names_ = PortableNames(names);
    lines_->WriteChars("1" + PortableString("Tabulor Version 4"));
    lines_->WriteChars("4" + Int(n));
    lines_->WriteChars("5" + Int(kPortablePrecision));
    const int w = f.header.WeightVar();
    if (w > 0 && w <= n) lines_->WriteChars("6" + PortableString(names_[w - 1]));
    return 1;
}

void SpssPortableExport::WriteVariableRecord(const VarInfo& v, int index) {
    int stringWidth = 0, type = 5, width = 8, decimals = 0;
    if (v.kind >= 0 && v.kind <= 4) {
        decimals = std::max<int>(v.width, 0);
        width = FormatDigits(v, missingCode_) + decimals + 1 + (decimals > 0 ? 1 : 0) +
                (v.minimum < 0 && !IsExportMissing(v.minimum, missingCode_) ? 1 : 0);
    } else if (v.kind == 7 || v.kind == 8) {
        stringWidth = width = v.width;
        type = 1;
    } else if (v.kind == 9) {
        stringWidth = width = 10;
        type = 1;
    }
    std::string r = "7" + Int(stringWidth) + PortableString(names_[index]);
    for (int k = 0; k < 2; ++k) r += Int(type) + Int(width) + Int(decimals);
    lines_->WriteChars(r);
    std::string label;
    GetVarLabel(*dataSet_, v, label, 511);
    if (label.size() > 510) label.resize(510);
    std::string name;
    GetVarName(*dataSet_, v.number, name);
    if (label != name) {
        if (label.size() > 120) label.resize(120);
        lines_->WriteChars("C" + PortableString(FileText(label, changes_)));
    }
}

void SpssPortableExport::WriteValueLabels(const VarInfo& v, int index) {
    std::vector<std::string> texts;
    std::vector<float> values;
    if (dataSet_->header.Version() < 4) {
        if (v.kind < 0 || v.kind > 2 || v.numCategories > kVersion3Slots) return;
        std::vector<std::string> slots;
        if (GetCategoryLabels(*dataSet_, v, slots, kVersion3Slots, false) < 0) return;
        for (std::size_t k = 1; k < slots.size() && k <= std::size_t(kVersion3Slots); ++k) {
            if (slots[k].empty()) continue;
            values.push_back(v.minimum + static_cast<float>(k) - 1.0f);
            texts.push_back(slots[k].substr(0, 10));
        }
    } else {
        if (v.kind < 0 || v.kind > 3) return;
        GetCategoryLabelTexts(*dataSet_, v, texts, values, 1);
        for (auto& t : texts)
            if (t.size() > 60) t.resize(60);
    }
    const std::size_t count = std::min(texts.size(), values.size());
    if (count == 0) return;
    std::string r = "D1/" + PortableString(names_[index]) + Int(static_cast<long long>(count));
    for (std::size_t k = 0; k < count; ++k) {
        r += v.kind <= 2 ? Int(static_cast<long long>(std::trunc(values[k])))
                         : PortableFloat(values[k], missingCode_);
        r += PortableString(FileText(texts[k], changes_));
    }
    lines_->WriteChars(r);
}

int SpssPortableExport::WriteVariables() {
    DataSetFile& f = *dataSet_;
    const int n = f.header.NumVars();
    list_.assign(static_cast<std::size_t>(std::max(n, 0)), VarInfo{});
    for (int v = 1; v <= n; ++v) {
        if ((v - 1) % 20 == 0 && prog_->Step(0.8 * (v - 1) / n)) return 0;
        if (GetVarInfo(f, list_[v - 1], v) != 0) return 0;
        if (list_[v - 1].Kind() == StorageKind::MultiResponse) ++changes_.multiResponse;
        if (list_[v - 1].Kind() == StorageKind::OpenText) {
            changes_.dropped.emplace_back();
            GetVarName(f, v, changes_.dropped.back());
        }
        WriteVariableRecord(list_[v - 1], v - 1);
    }
    for (int v = 1; v <= n; ++v) {
        if ((v - 1) % 10 == 0 && prog_->Step(0.8 + 0.2 * (v - 1) / n)) return 0;
        WriteValueLabels(list_[v - 1], v - 1);
    }
    return 1;
}

int SpssPortableExport::WriteCases() {
    prog_->Start(kPortableCaption, "Writing Case Data");
    lines_->WriteChars("F");
    ExportCaseBlock block;
    if (!block.Allocate(list_, kExportBlockCases)) {
        ReportMessage(kExportMemoryMessage);
        return 0;
    }
    DataSetFile& f = *dataSet_;
    const std::int32_t n = f.header.NumCases();
    const bool physical = IsInOriginalOrder(f) == 1;
    const int count = static_cast<int>(list_.size());
    for (std::int32_t s = 1; s <= n; s += kExportBlockCases) {
        const std::int32_t last = std::min(s + kExportBlockCases - 1, n);
        if (!block.Read(f, s, last, physical)) return 0;
        for (std::int32_t c = s; c <= last; ++c) {
            if (c % 30 == 0 && prog_->Step(static_cast<double>(c) / n)) return 0;
            const int row = c - s + 1;
            std::string r;
            for (int i = 0; i < count; ++i) {
                const int kind = list_[i].kind;
                if (kind >= 0 && kind <= 2) {
                    const float x = block.Float(i, row);
                    r += IsExportMissing(x, missingCode_)
                             ? std::string(kPortableMissing)
                             : Int(static_cast<long long>(std::trunc(x)));
                } else if (kind == 3) {
                    r += PortableFloat(block.Float(i, row), missingCode_);
                } else if (kind == 4) {
                    r += PortableDouble(block.Double(i, row), missingCode_);
                } else if (kind == 7 || kind == 8) {
                    r += PortableString(
                        Padded(FileText(block.Text(i, row), changes_), list_[i].width));
                } else if (kind == 9) {
                    r += PortableString(Padded("dropped", 10));
                } else {
                    r += kPortableMissing;
                }
            }
            lines_->WriteChars(r);
        }
    }
    return 1;
}

}  // namespace tb
