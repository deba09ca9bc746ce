#include "survey/QuestionBank.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/CategoryLabels.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/RtfText.h"
#include "datastore/StructureCheck.h"
#include "datastore/VarAreaRead.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "platform/CNumber.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "settings/Folders.h"
#include "shell/SaveReport.h"
#include "survey/QuestionBankTake.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

// An add writes the bank and its pictures, which may lie in subfolders at any depth, as one
// set: a stop part-way can leave its record or an old picture's copy in any of them. Every
// folder of the bank folder is swept, so that nothing of a stopped add is left anywhere; links
// are not followed, as pictures never lie outside the folder. With `say`, the records kept are
// told.
void SweepBankFolders(const fs::path& folder, bool say) {
    std::vector<fs::path> folders = {folder};
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code sec;
        if (it->is_directory(sec) && !it->is_symlink(sec)) folders.push_back(it->path());
    }
    if (say) {
        SweepSaveLeftoversReporting(folders);
        return;
    }
    for (const fs::path& f : folders) SweepSaveLeftovers(f);
}

bool PlainChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// A graphic name part: not empty, not "." or "..", no control character or separator.
bool PlainPart(std::string_view part) {
    if (part.empty() || part == "." || part == "..") return false;
    for (unsigned char c : part)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

// `inner` (made absolute, links followed as far as it exists) lies inside `folder`.
bool Inside(const fs::path& folder, const fs::path& inner) {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(folder), ec);
    if (ec) return false;
    const fs::path full = fs::weakly_canonical(fs::absolute(inner), ec);
    if (ec) return false;
    const fs::path rel = full.lexically_relative(base);
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

bool ReadWhole(const fs::path& p, std::vector<std::uint8_t>& bytes) {
    BinFile in;
    if (!in.Open(p, BinFile::Mode::Read)) return false;
    const std::int64_t n = in.Size();
    if (n < 0 || n > (std::int64_t{1} << 30)) return false;
    bytes.resize(static_cast<std::size_t>(n));
    return n == 0 || in.ReadAt(0, bytes.data(), bytes.size());
}

// A file written whole under the name `temp` takes the name `target`, unless a file has that
// name already (the link fails rather than replace it); `temp` goes either way. The link's
// error, none when it took the name.
std::error_code LinkWrittenFile(const std::string& temp, const fs::path& target) {
    std::error_code ec, removed;
    fs::create_hard_link(temp, target, ec);
    fs::remove(temp, removed);
    return ec;
}

// A new file named from `pattern` (its XXXXXX filled in), open for writing, with the user's
// usual bits (0666 less the umask) as every file the user makes: mkstemp makes it private, and
// a survey's pictures are shown by the respondents' program, perhaps under another account.
// -1 on failure.
int MakeSharedFile(std::string& pattern) {
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) (void)::fchmod(fd, 0666 & ~CurrentUmask());
    return fd;
}

// The physical slot of case 1, or 0 when the file has no case or its table is not sound.
std::int32_t CaseOneSlot(DataSetFile& f) {
    if (f.header.NumCases() < 1) return 0;
    if (!DataSetHeader::IsCurrentVersion(f.header.Version())) return 1;
    std::vector<float> order;
    if (!ReadCaseOrder(f, 1, 1, order) || order.size() != 1) return 0;
    return SlotFromEntry(order[0], f.header.CaseCapacity());
}

bool IsText(const VarInfo& info) {
    return info.kind >= 6 && info.kind <= 9;
}

}  // namespace

std::string BankDamagedText(std::string_view name, std::string_view problem) {
    std::string text = kBankNotAvailableMessage;
    text += "\r\n\r\nThe question bank ";
    text += AsciiUpper(name);
    text += " is damaged: ";
    text += problem;
    text += '.';
    return text;
}

fs::path BankFolder() {
    return UserFolder() / kBankFolderName;
}

bool IsPlainBankName(std::string_view name) {
    if (name.empty() || name.size() > static_cast<std::size_t>(kBankNameLength)) return false;
    return std::all_of(name.begin(), name.end(), PlainChar);
}

std::vector<BankEntry> ListBanks(const fs::path& folder) {
    std::vector<BankEntry> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        if (!it->is_regular_file(sec) || it->is_symlink(sec)) continue;
        const fs::path& p = it->path();
        const std::string stem = p.stem().string();
        if (!EqualsIgnoreCase(p.extension().string(), kBankExtension) || !IsPlainBankName(stem))
            continue;
        out.push_back({AsciiUpper(stem), p});
    }
    std::sort(out.begin(), out.end(),
              [](const BankEntry& a, const BankEntry& b) { return a.name < b.name; });
    return out;
}

std::optional<fs::path> FindBank(const fs::path& folder, std::string_view name) {
    if (!IsPlainBankName(name)) return std::nullopt;
    for (const BankEntry& e : ListBanks(folder))
        if (EqualsIgnoreCase(e.name, name)) return e.path;
    return std::nullopt;
}

std::optional<std::string> ReadBankDescription(const fs::path& file) {
    // An add stopped half-way is finished first, so the bank read is the one the user has.
    SweepBankFolders(file.parent_path(), false);
    DataSetFile f;
    f.Init();
    if (!f.file.Open(file, BinFile::Mode::Read) || f.file.Size() < kHeaderSize ||
        f.ReadHeader() != 0 || !DataSetHeader::IsCurrentVersion(f.header.Version()))
        return std::nullopt;
    return std::string(TrimRight(f.header.Description()));
}

std::optional<std::string> CleanGraphicName(std::string_view name) {
    std::string s(name);
    std::replace(s.begin(), s.end(), '\\', '/');
    if (s.empty() || s.front() == '/') return std::nullopt;
    // Any depth of subfolders, each part plain; where it leads is checked against the folder.
    const std::string_view clean(s);
    for (std::size_t at = 0;;) {
        const auto slash = clean.find('/', at);
        if (!PlainPart(clean.substr(at, slash == std::string_view::npos ? slash : slash - at)))
            return std::nullopt;
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return s;
}

std::optional<fs::path> GraphicPathIn(const fs::path& folder, std::string_view name) {
    const auto clean = CleanGraphicName(name);
    if (!clean || folder.empty()) return std::nullopt;
    const fs::path p = folder / PathFromText(*clean);
    if (!Inside(folder, p)) return std::nullopt;
    return p;
}

namespace {

// What a copy checks before it writes: the source named inside its folder and read whole, the
// target inside its folder (its subfolders made first when `makeFolders`), and not taken
// unless `overwrite`. Copied when the copy may go ahead, with `target` and `bytes` set.
GraphicCopy PrepareGraphic(const fs::path& fromFolder, std::string_view fromName,
                           const fs::path& toFolder, std::string_view toName, bool overwrite,
                           bool makeFolders, fs::path& target, std::vector<std::uint8_t>& bytes) {
    const auto from = GraphicPathIn(fromFolder, fromName);
    const auto clean = CleanGraphicName(toName);
    if (!from || !clean) return GraphicCopy::Refused;
    if (!ReadWhole(*from, bytes)) return GraphicCopy::SourceMissing;

    std::error_code ec;
    target = toFolder / PathFromText(*clean);
    // The subfolders are made only once they are known to stay inside the folder.
    if (!Inside(toFolder, target.parent_path() / "x")) return GraphicCopy::Refused;
    if (makeFolders) fs::create_directories(target.parent_path(), ec);
    if (ec || !Inside(toFolder, target)) return GraphicCopy::Refused;
    const bool exists = fs::exists(fs::symlink_status(target, ec));
    return exists && !overwrite ? GraphicCopy::Exists : GraphicCopy::Copied;
}

}  // namespace

GraphicCopy StageGraphic(const fs::path& fromFolder, std::string_view fromName,
                         const fs::path& toFolder, std::string_view toName, bool overwrite,
                         StagedGraphic& out) {
    return PrepareGraphic(fromFolder, fromName, toFolder, toName, overwrite, false, out.target,
                          out.bytes);
}

GraphicCopy CopyGraphic(const fs::path& fromFolder, std::string_view fromName,
                        const fs::path& toFolder, std::string_view toName, bool overwrite) {
    fs::path target;
    std::vector<std::uint8_t> bytes;
    const GraphicCopy ready =
        PrepareGraphic(fromFolder, fromName, toFolder, toName, overwrite, true, target, bytes);
    if (ready != GraphicCopy::Copied) return ready;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) {
        ReplaceOutcome outcome;
        return ReplaceFile(target, bytes, outcome, LinkRule::Refuse) ? GraphicCopy::Copied
                                                                     : GraphicCopy::Failed;
    }
    // A new file: written beside the target, then linked to its name, which fails rather than
    // replace a file that appeared meanwhile.
    std::string pattern = (target.parent_path() / ".tabulor-graphic-XXXXXX").string();
    const int fd = MakeSharedFile(pattern);
    if (fd < 0) return GraphicCopy::Failed;
    BinFile out = BinFile::Adopt(fd, pattern);
    const bool written =
        (bytes.empty() || out.WriteAt(0, bytes.data(), bytes.size())) && out.Sync();
    out.Close();
    if (!written) {
        fs::remove(pattern, ec);
        return GraphicCopy::Failed;
    }
    const std::error_code linked = LinkWrittenFile(pattern, target);
    if (!linked) return GraphicCopy::Copied;
    return linked == std::errc::file_exists ? GraphicCopy::Exists : GraphicCopy::Failed;
}

std::optional<std::string> TransferGraphic(const fs::path& fromFolder, const fs::path& toFolder,
                                           const std::string& name, const std::string& question,
                                           const AskGraphicName& ask, const PlaceGraphic& place) {
    const std::string shown(TrimRight(question));
    // A source that leaves its folder is said by the name as read.
    const auto clean = CleanGraphicName(name);
    if (!clean || !GraphicPathIn(fromFolder, *clean)) {
        CurrentReporter().Message(CFormat(kGraphicRefusedMessage, shown.c_str(), name.c_str()));
        return std::nullopt;
    }
    std::string target = *clean;
    bool overwrite = false;
    for (;;) {
        const GraphicCopy done = place
                                     ? place(*clean, target, overwrite)
                                     : CopyGraphic(fromFolder, *clean, toFolder, target, overwrite);
        switch (done) {
            case GraphicCopy::Copied:
                return target;
            case GraphicCopy::SourceMissing:
                CurrentReporter().Message(
                    CFormat(kGraphicMissingMessage, shown.c_str(), clean->c_str()));
                return std::nullopt;
            case GraphicCopy::Refused:
                if (target == *clean) {
                    // The same name leaves the folder it goes to.
                    CurrentReporter().Message(
                        CFormat(kGraphicRefusedMessage, shown.c_str(), clean->c_str()));
                    return std::nullopt;
                }
                CurrentReporter().Message(kGraphicNameRuleMessage);
                break;
            case GraphicCopy::Exists:
            case GraphicCopy::Failed:
                break;
        }
        const auto choice = ask ? ask(target) : std::nullopt;
        if (!choice) return std::nullopt;
        if (choice->replace) {
            overwrite = true;
        } else {
            overwrite = false;
            const auto typed = CleanGraphicName(choice->name);
            if (!typed) {
                CurrentReporter().Message(kGraphicNameRuleMessage);
                continue;
            }
            target = *typed;
        }
    }
}

int CopyCaseOneValue(DataSetFile& from, int fromVar, DataSetFile& to, int toVar) {
    VarInfo a, b;
    if (GetVarInfo(from, a, fromVar) != 0 || GetVarInfo(to, b, toVar) != 0) return -1;
    if (IsText(a) != IsText(b)) return 0;
    const std::int32_t p = CaseOneSlot(from), q = CaseOneSlot(to);
    if (p == 0 || q == 0) return 0;
    if (IsText(a)) {
        std::string text;
        if (GetCaseText(from, a, p, text) != 1) return -1;
        return PutCaseText(to, b, q, text) == 1 ? 1 : -1;
    }
    if (IsEmptyVariable(a) || a.kind == 5 || b.kind == 5) return 0;
    double value = 0;
    GetCaseValue(from, a, p, value);  // a slot without a value reads as missing
    return PutCaseValue(to, b, q, value) == 1 ? 1 : -1;
}

int CopyLongLabels(DataSetFile& from, int fromVar, DataSetFile& to, const VarRecord& record,
                   bool replace) {
    VarInfo info;
    if (GetVarInfo(from, info, fromVar) != 0) return -1;
    std::vector<std::string> texts;
    std::vector<float> values;
    if (GetLongCategoryLabels(from, info, texts, values) == 0) return 0;
    std::vector<std::string> keptTexts;
    std::vector<float> keptValues;
    for (std::size_t i = 0; i < texts.size() && i < values.size(); ++i) {
        if (TrimRight(texts[i]).empty()) continue;
        keptTexts.push_back(texts[i]);
        keptValues.push_back(values[i]);
    }
    if (keptTexts.empty()) return 0;
    return PutLongCategoryLabels(to, record, replace, keptValues, keptTexts) == 1 ? 1 : -1;
}

GraphicReference SplitGraphicReference(std::string_view d) {
    GraphicReference r;
    SplitPrefixedText(d, r.graphic, r.text);
    return r;
}

std::string JoinGraphicReference(const std::string& graphic, const std::string& text) {
    if (graphic.empty()) return text;
    return "\\{" + std::to_string(graphic.size()) + "}" + graphic + text;
}

int CarryCaseOneFromBank(QuestionBank& bank, int q, DataSetFile& open, int t) {
    if (!bank.IsOpen() || bank.File().header.Version() == 4) return 0;
    return CopyCaseOneValue(bank.File(), q, open, t);
}

int FinishQuestionAdded(DataSetFile& open, int var, const fs::path* surveyFolder,
                        QuestionBank& bank, int q, const AskGraphicName& ask, bool* graphicLeft) {
    DataSetFile& f = bank.File();
    std::string stored;
    if (GetVarDescriptionN(open, var, stored, kDescriptionReadMax) != 0) stored.clear();
    GraphicReference ref = SplitGraphicReference(stored);
    std::string description = ref.text;
    if (surveyFolder && !ref.graphic.empty()) {
        std::string name;
        GetVarName(open, var, name);
        // While the bank changes, the graphic goes in with the change (a replaced one is
        // replaced only when the whole add succeeds).
        PlaceGraphic stage;
        if (bank.Changing())
            stage = [&](std::string_view from, std::string_view to, bool overwrite) {
                StagedGraphic g;
                const GraphicCopy r =
                    StageGraphic(*surveyFolder, from, bank.Folder(), to, overwrite, g);
                if (r == GraphicCopy::Copied) bank.StageGraphicWithChange(std::move(g));
                return r;
            };
        // A graphic that cannot be copied leaves the question without one.
        if (auto used =
                TransferGraphic(*surveyFolder, bank.Folder(), ref.graphic, name, ask, stage))
            description = JoinGraphicReference(*used, ref.text);
        else if (graphicLeft)
            *graphicLeft = true;
    }
    std::vector<std::uint8_t> bytes(description.begin(), description.end());
    bytes.push_back(0);
    bool ok = PutVarEntry(f, kDescriptionArea, q, bytes, true) == 1;
    if (ok && open.header.LabelSetting() <= 11) {
        VarInfo info;
        VarRecord record;
        ok = GetVarRecord(f, info, record, q) == 0 &&
             CopyLongLabels(open, var, f, record, true) >= 0;
    }
    if (ok && surveyFolder) ok = CopyCaseOneValue(open, var, f, q) >= 0;
    return f.WriteHeader() == 0 && ok ? 1 : 0;
}

QuestionBank::QuestionBank(fs::path folder) : folder_(std::move(folder)) {
    file_.Init();
}

void QuestionBank::Close() {
    file_.Init();
    DropWorkCopy();
    open_ = false;
}

int QuestionBank::Open(std::string_view name) {
    Close();
    // An add stopped between the bank and its graphics is finished before the bank is read,
    // so its question never stands with the graphic it replaced.
    SweepBankFolders(folder_, true);
    const auto path = FindBank(folder_, name);
    bool ok = path && file_.file.Open(*path, BinFile::Mode::ReadWrite) &&
              file_.file.Size() >= kHeaderSize && file_.ReadHeader() == 0 &&
              DataSetHeader::IsCurrentVersion(file_.header.Version());
    // Every count, position and width of the bank is checked against its file before it is
    // used; a bank that fails is named as damaged.
    std::string damage;
    if (ok) {
        damage = StructureProblem(file_);
        if (damage.empty()) {
            const std::vector<std::string> broken = CheckInvariants(file_);
            if (!broken.empty()) damage = broken.front();
        }
    }
    ok = ok && damage.empty() && file_.LoadNameCache() == 0;
    if (!ok) {
        Close();
        CurrentReporter().Message(damage.empty() ? std::string(kBankNotAvailableMessage)
                                                 : BankDamagedText(name, damage));
        return 0;
    }
    file_.sourcePath = *path;
    file_.displayName = AsciiUpper(name);
    file_.open = 1;
    name_ = std::string(name);
    open_ = true;
    return 1;
}

int QuestionBank::Create(std::string_view name, std::string_view description) {
    if (name.empty()) {
        CurrentReporter().Message(kBankNeedsNameMessage);
        return 0;
    }
    if (!IsPlainBankName(name)) {
        CurrentReporter().Message(kBankNameRuleMessage);
        return 0;
    }
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (FindBank(folder_, name)) {
        CurrentReporter().Message(kBankExistsMessage);
        return 0;
    }
    Close();
    const fs::path target = folder_ / (AsciiLower(name) + kBankExtension);
    std::string pattern = (folder_ / ".tabulor-bank-XXXXXX").string();
    const int fd = MakeSharedFile(pattern);
    if (fd < 0) {
        CurrentReporter().Message(kBankExistsMessage);
        return 0;
    }
    // The bank is laid out beside its name and linked to it only when whole, so a failure or a
    // crash never leaves a half-made bank under the name.
    DataSetFile made;
    made.Init();
    made.file = BinFile::Adopt(fd, pattern);
    DataSetHeader& h = made.header;
    // The layout is made for the capacity the header keeps, so the two agree.
    h.SetCaseCapacity(kBankCaseCapacity);
    bool ok = made.LayOutNewFile() == 0;
    if (ok) {
        h.SetLabelSetting(kBankLabelSetting);
        h.SetDescription(description.substr(0, kBankDescriptionLength));
        h.StampTime();
        h.SetEventAttached(0);
        h.SetVersion(kBankNewVersion);
        h.SetNumCases(1);
        h.SetCaseCapacity(kBankCaseCapacity);
        ok = made.WriteHeader() == 0 && made.file.Sync();
    }
    made.file.Close();
    if (!ok) {
        fs::remove(pattern, ec);
        CurrentReporter().Message(kBankDiskMessage);
        return 0;
    }
    if (LinkWrittenFile(pattern, target)) {
        CurrentReporter().Message(kBankExistsMessage);
        return 0;
    }
    return Open(AsciiLower(name));
}

int QuestionBank::HasRoom() {
    if (!open_) {
        CurrentReporter().Message(kBankNotAvailableMessage);
        return 0;
    }
    // The store grows a bank's areas as questions are appended; only the variable count,
    // an i16, bounds it.
    if (file_.header.NumVars() < kMostBankQuestions) return 1;
    CurrentReporter().Message(CFormat(kBankFullMessage, static_cast<int>(file_.header.NumVars())));
    return 0;
}

int QuestionBank::TakeDonorVersion(std::int16_t version) {
    if (!open_) return -1;
    file_.header.SetVersion(version);
    return file_.WriteHeader();
}

std::string ApplyBankChoice(QuestionBank& bank, const std::string& previous, const BankChoice& c) {
    bank.Close();
    int done = 0;
    if (c.accepted && c.choice == 0)
        done = bank.Create(c.name, c.description);
    else if (c.accepted)
        done = bank.Open(c.highlighted);
    // A cancelled dialog, or a bank that failed, leaves the previous bank held.
    if (!done && !previous.empty()) bank.Open(previous);
    return bank.IsOpen() ? AsciiUpper(bank.Name()) : std::string();
}

}  // namespace tb
