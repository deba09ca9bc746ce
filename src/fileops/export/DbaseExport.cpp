#include "fileops/export/DbaseExport.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "datastore/CaseOrder.h"
#include "datastore/NameCache.h"
#include "platform/PermissionsNote.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

constexpr int kMaxDbaseVars = 1000;
constexpr int kManyDbaseVars = 255;
constexpr int kLongRecord = 4000;
constexpr int kMaxFieldLength = 255;  // the descriptor holds the length in one byte
constexpr int kMaxDbaseDecimals = 9;
constexpr std::uint8_t kWindowsAnsiDriver = 0x57;

void PutLe16(std::uint8_t* p, int v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void PutLe32(std::uint8_t* p, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>((u >> (8 * k)) & 0xFF);
}

std::array<std::uint8_t, 32> FileHeader(std::int32_t records, int fields, int recordLength) {
    std::array<std::uint8_t, 32> h{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    h[0] = 3;
    h[1] = static_cast<std::uint8_t>(local.tm_year);
    h[2] = static_cast<std::uint8_t>(local.tm_mon + 1);
    h[3] = static_cast<std::uint8_t>(local.tm_mday);
    PutLe32(&h[4], records);
    PutLe16(&h[8], 32 * fields + 33);
    PutLe16(&h[10], recordLength);
    // The language driver: the texts and names are Windows ANSI (code page 1252) bytes; a
    // reader left to guess takes them for an old DOS code page.
    h[29] = kWindowsAnsiDriver;
    return h;
}

}  // namespace

void DbaseFieldDescriptor::Clear() {
    std::fill(bytes.begin() + 12, bytes.begin() + 16, std::uint8_t{0});
    std::fill(bytes.begin() + 18, bytes.end(), std::uint8_t{0});
}

int DbaseExport::Export(DataSetFile& f, const fs::path& path) {
    dataSet_ = &f;
    writeFailed_ = false;
    changes_ = {};
    const int n = f.header.NumVars();
    if (n > kMaxDbaseVars) {
        ReportMessage(kDbaseTooManyMessage);
        return 0;
    }
    if (n > kManyDbaseVars && !CurrentReporter().AskOkCancel(kDbaseManyWarning)) return 0;
    ExportProgress prog(progress);
    prog_ = &prog;
    bool created = false, written = false;
    ReplaceOutcome outcome;
    const bool ok = ReplaceFileWith(
        path,
        [&](BinFile& file, FileError* why) {
            created = true;
            prog.Start(kDbaseCaption, "Building Variable List");
            ExportOutput out(file);
            if (WriteHeader(out) && WriteRecords(out)) written = out.Flush();
            writeFailed_ = !out.Ok();
            if (writeFailed_ && why) *why = {file.LastError(), file.LastErrorText()};
            return written;
        },
        outcome, LinkRule::Refuse, NewFileMode::Shared);
    prog.Finish();
    prog_ = nullptr;
    if (ok) {
        SayPermissionsNotKept(path, outcome);
        ReportMessage(WithChangesNote(kDbaseSavedMessage, changes_), {}, MsgIcon::Information);
        return 1;
    }
    if (!created || written || writeFailed_)
        ReportMessage(CreateFailureText(kDbaseCreateMessage, path, outcome.error));
    return 0;
}

void DbaseExport::FillDescriptor(const VarInfo& v, DbaseFieldDescriptor& d, int& length) {
    char type = 'C';
    int decimals = 0;
    const float mark = RangeMissingMark(*dataSet_);
    if (v.kind >= 0 && v.kind <= 4) {
        decimals = std::min<int>(v.width, kMaxDbaseDecimals);
        type = v.kind == 4 ? 'F' : 'N';
        length = ExportFieldWidth(v, decimals, mark, v.kind == 4 ? 20 : 13);
        // A capped field keeps the whole digits of the range and gives up decimals; its
        // descriptor says how many it has room for, and every value is written with them.
        while (decimals > 0 && ExportWholeWidth(v, decimals, mark) + 1 + decimals > length)
            --decimals;
    } else if (v.kind == 5 || v.kind == 6) {
        decimals = v.width;
        type = 'F';
        length = ExportWidth(v, decimals, mark, 0);
    } else if (v.kind == 7 && v.numCategories == 1) {
        type = 'D';
        length = 8;
    } else {
        length = v.width;
    }
    length = std::clamp(length, 0, kMaxFieldLength);
    std::string name;
    GetVarName(*dataSet_, v.number, name);
    d.bytes.fill(0);
    std::memcpy(d.bytes.data(), name.data(), std::min<std::size_t>(name.size(), 10));
    d.bytes[11] = static_cast<std::uint8_t>(type);
    d.Clear();
    d.bytes[16] = static_cast<std::uint8_t>(length);
    d.bytes[17] = static_cast<std::uint8_t>(std::clamp(decimals, 0, 255));
}

int DbaseExport::WriteHeader(ExportOutput& out) {
    DataSetFile& f = *dataSet_;
    const int n = f.header.NumVars();
    list_.clear();
    ownDecimals_.clear();
    fieldDecimals_.clear();
    types_.clear();
    starts_.clear();
    widths_.clear();
    recordLength_ = 1;
    std::string descriptors;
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
        ownDecimals_.push_back(v.width);
        if (v.kind >= 0 && v.kind <= 4)
            v.width = std::min<std::int16_t>(v.width, kMaxDbaseDecimals);
        DbaseFieldDescriptor d;
        int length = 0;
        FillDescriptor(v, d, length);
        fieldDecimals_.push_back(d.bytes[17]);
        list_.push_back(v);
        types_.push_back(static_cast<char>(d.bytes[11]));
        starts_.push_back(recordLength_);
        widths_.push_back(length);
        recordLength_ += length;
        descriptors.append(reinterpret_cast<const char*>(d.bytes.data()), d.bytes.size());
    }
    const auto header =
        FileHeader(f.header.NumCases(), static_cast<int>(list_.size()), recordLength_);
    out.Write(header);
    out.Write(descriptors);
    out.Write(std::string_view("\x0D", 1));
    if (recordLength_ > kLongRecord && !CurrentReporter().AskOkCancel(kDbaseRecordWarning))
        return 0;
    return 1;
}

void DbaseExport::PutFloatValue(double value, int i, bool doublePrecision) {
    if (IsExportMissing(value, missingCode_)) return;
    FormatFieldNumber(number_, value, fieldDecimals_[i], ownDecimals_[i], widths_[i],
                      doublePrecision);
    // A value wider than its field (outside the recorded range, or beyond the widest field)
    // is left blank (missing) and counted by variable: a field of stars reads as 0 or stops
    // other programs.
    if (number_.size == 0) {
        CountTooWide(changes_, *dataSet_, list_[i], i, case_);
        return;
    }
    if (number_.fewerDigits) CountFewerDigits(changes_, *dataSet_, list_[i], i, case_);
    const std::size_t end = static_cast<std::size_t>(starts_[i] + widths_[i]);
    std::memcpy(record_.data() + end - static_cast<std::size_t>(number_.size), number_.text,
                static_cast<std::size_t>(number_.size));
}

void DbaseExport::PutTextValue(const char* text, int i) {
    const std::string_view t(text);
    const std::size_t width = static_cast<std::size_t>(widths_[i]);
    record_.replace(static_cast<std::size_t>(starts_[i]), std::min(t.size(), width),
                    t.substr(0, width));
}

void DbaseExport::PutDateValue(const char* text, int i) {
    const std::string_view t(text);
    const int format = list_[i].numCategories;
    if (format != 1 && format != 2) return PutTextValue(text, i);
    if (t.empty() || t[0] == ' ') return;
    std::string ymd;
    if (format == 1 && t.size() >= 10)
        ymd =
            std::string(t.substr(6, 4)) + std::string(t.substr(0, 2)) + std::string(t.substr(3, 2));
    else if (format == 2 && t.size() >= 8)
        ymd = "19" + std::string(t.substr(6, 2)) + std::string(t.substr(0, 2)) +
              std::string(t.substr(3, 2));
    else
        ymd = std::string(t);
    PutTextValue(ymd.c_str(), i);
}

int DbaseExport::WriteRecords(ExportOutput& out) {
    prog_->Start(kDbaseCaption, "Writing Case Data");
    ExportCaseBlock block;
    if (!block.Allocate(list_, kExportBlockCases)) {
        ReportMessage(kExportMemoryMessage);
        return 0;
    }
    DataSetFile& f = *dataSet_;
    const std::int32_t n = f.header.NumCases();
    const bool physical = IsInOriginalOrder(f) == 1;
    const int count = static_cast<int>(list_.size());
    missingCode_ = HeaderMissingCode(f);
    for (std::int32_t s = 1; s <= n; s += kExportBlockCases) {
        const std::int32_t last = std::min(s + kExportBlockCases - 1, n);
        if (!block.Read(f, s, last, physical)) return 0;
        for (std::int32_t c = s; c <= last; ++c) {
            if (c % 30 == 0 && prog_->Step(static_cast<double>(c) / n)) return 0;
            const int row = c - s + 1;
            case_ = c;
            record_.assign(static_cast<std::size_t>(recordLength_), ' ');
            for (int i = 0; i < count; ++i) {
                const int kind = list_[i].kind;
                if (kind >= 0 && kind <= 3)
                    PutFloatValue(block.Float(i, row), i, false);
                else if (kind == 4)
                    PutFloatValue(block.Double(i, row), i, true);
                else if (kind == 7)
                    PutDateValue(block.Text(i, row), i);
                else if (kind == 8)
                    PutTextValue(block.Text(i, row), i);
            }
            out.Write(record_);
            if (!out.Ok()) {
                writeFailed_ = true;
                return 0;
            }
        }
    }
    out.Write(std::string_view("\x1A", 1));
    return 1;
}

}  // namespace tb
