#include "survey/CombineResponses.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>
#include <system_error>

#include "datastore/Bytes.h"
#include "datastore/CaseLoc.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/CategoryLabels.h"
#include "datastore/FileRebuild.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/NameCache.h"
#include "datastore/StoreIo.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "platform/FailureCause.h"
#include "platform/ReplaceFile.h"
#include "shell/SaveReport.h"
#include "platform/Reporter.h"
#include "platform/TempFiles.h"
#include "platform/Text.h"
#include "recode/RecodeExecutor.h"
#include "recode/StoredRecodeRun.h"
#include "survey/SurveySettings.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

constexpr int kMultiResponse = static_cast<int>(StorageKind::MultiResponse);
constexpr std::int16_t kSurveyFileVersion = 104;
constexpr std::size_t kMaxIdentifier = 120;
constexpr std::size_t kMaxOpenText = 2000;

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string UpperCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Upper(c);
    return out;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Upper(s[i]) != Upper(prefix[i])) return false;
    return true;
}

std::string Printf(const char* format, auto... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

// A field that is a number as a whole (blanks around it allowed), else nullopt.
std::optional<double> StrictNumber(std::string_view field) {
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    if (field.empty() || field.front() == '+') return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The fields of a decoded record, one at a time.
class FieldReader {
public:
    explicit FieldReader(std::string_view record) : r_(record) {}
    // Next field: false when the record is exhausted or malformed (Malformed() then true).
    bool Next(std::string& text, bool& quoted) {
        if (done_) return false;
        quoted = false;
        if (p_ < r_.size() && r_[p_] == '"') {
            const std::size_t q = r_.find('"', p_ + 1);
            if (q == std::string_view::npos) return Fail();
            text.assign(r_.substr(p_ + 1, q - p_ - 1));
            quoted = true;
            p_ = q + 1;
            if (p_ == r_.size()) {
                done_ = true;
            } else if (r_[p_] == ',') {
                ++p_;
            } else {
                return Fail();
            }
            return true;
        }
        const std::size_t q = r_.find(',', p_);
        if (q == std::string_view::npos) {
            text.assign(r_.substr(p_));
            p_ = r_.size();
            done_ = true;
        } else {
            text.assign(r_.substr(p_, q - p_));
            p_ = q + 1;
        }
        return true;
    }

    // The last field was a quoted text without a closing quote or with more after it.
    bool Malformed() const { return bad_; }

private:
    bool Fail() {
        done_ = true;
        bad_ = true;
        return false;
    }
    std::string_view r_;
    std::size_t p_ = 0;
    bool done_ = false;
    bool bad_ = false;
};

// An answer as the skipped-file line quotes it: long ones cut.
std::string AnswerShown(std::string_view text, bool quoted) {
    constexpr std::size_t kShown = 24;
    std::string out(text.substr(0, kShown));
    if (text.size() > kShown) out += "...";
    return quoted ? "\"" + out + "\"" : out;
}

std::string NumberShown(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

std::int64_t FileTimeOf(const fs::path& file) {
    std::error_code ec;
    const auto t = fs::last_write_time(file, ec);
    if (ec) return 0;
    const auto sys = std::chrono::file_clock::to_sys(t);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sys.time_since_epoch()).count();
}

// The folder itself when it exists, else the one in its parent whose name differs only in
// case (so "TEMP" finds "Temp").
fs::path FindFolderNoCase(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return folder;
    const fs::path parent = folder.parent_path();
    const std::string want = UpperCopy(folder.filename().string());
    if (parent.empty() || want.empty()) return folder;
    const fs::path base = FindFolderNoCase(parent);
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        if (UpperCopy(it->path().filename().string()) == want && it->is_directory(ec))
            return it->path();
    }
    return folder;
}

// The skipped files of each reason, the reasons in the order first met.
struct ReasonGroup {
    std::string why;
    bool duplicate = false;
    std::vector<std::string> files;
};
std::vector<ReasonGroup> GroupByReason(const std::vector<RejectedResponse>& rejected) {
    std::vector<ReasonGroup> groups;
    for (const RejectedResponse& r : rejected) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const ReasonGroup& g) {
            return g.why == r.why && g.duplicate == r.duplicate;
        });
        if (it == groups.end()) it = groups.insert(groups.end(), {r.why, r.duplicate, {}});
        it->files.push_back(r.file);
    }
    return groups;
}

bool IsSurveyDataFile(const fs::path& file) {
    BinFile f;
    if (!f.Open(file, BinFile::Mode::Read)) return false;
    std::uint8_t v[2];
    if (!f.ReadAt(304, v, 2)) return false;
    return static_cast<std::int16_t>(v[0] | (v[1] << 8)) == kSurveyFileVersion;
}

}  // namespace

namespace {

// Letters one by one, ASCII ones in capitals: a '?' stands for one letter, whatever the bytes
// it takes. A byte that is no UTF-8 stays itself (as a lone surrogate), unlike any other.
std::u32string Letters(std::string_view utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(utf8, i, cp);
        if (len == 1 && cp == 0xFFFD) cp = 0xDC00 + static_cast<unsigned char>(utf8[i]);
        if (cp >= U'a' && cp <= U'z') cp = cp - U'a' + U'A';
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace

bool CombineNameMatches(std::string_view patternText, std::string_view nameText) {
    if (patternText == "*.*") return true;
    const std::u32string pattern = Letters(patternText), name = Letters(nameText);
    std::size_t p = 0, n = 0, starP = std::u32string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u32string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

CombinePatternProposal CombineProposePattern(const SurveySettingsBlock& block,
                                             const fs::path& surveyFolder,
                                             const std::string& programFolder) {
    CombinePatternProposal out;
    const std::string folder = NormalizeSurveyFolder(surveyFolder.string());
    // The record's texts name files: the file system spells them in UTF-8.
    const std::string code =
        block.surveyCodeGiven != 0 ? PathFromText(block.surveyCode).string() : std::string();
    const char sep = fs::path::preferred_separator;
    const char* const kPressChoose =
        "\r\nYou must press [Choose] to select the folder where responses are stored.";
    if (block.pretestMode != 0) {
        out.note =
            "Pretest Mode: responses were saved to the temporary directory.  Use Survey/Test "
            "Options to set the final save directory.";
        out.pattern = folder + kSurveyTempFolder + sep + code + "*.tbo";
        out.filled = true;
    } else if (block.responseDestination == 0) {
        if (block.networkGiven != 0 && !block.networkDirectory.empty()) {
            std::string net = PathFromText(block.networkDirectory).string();
            while (!net.empty() && (net.back() == '/' || net.back() == '\\')) net.pop_back();
            out.pattern = (block.networkUnderProgram != 0 ? programFolder : std::string()) + net +
                          sep + code + "*.tbo";
        } else {
            // No folder to propose: the user is told now rather than by an empty name at Next.
            out.note = kPressChoose;
        }
        out.filled = true;
    } else if (block.responseDestination == 3) {
        out.note =
            "\r\nYou have not set Survey/Test Options yet, so you probably have no responses to "
            "combine.";
    } else {
        out.note = kPressChoose;
    }
    return out;
}

std::string CombinePatternForChosenFile(const std::string& chosen) {
    const std::size_t cut = chosen.find_last_of("/\\:");
    const std::string folder = cut == std::string::npos ? std::string() : chosen.substr(0, cut + 1);
    const std::size_t dot = chosen.find_last_of('.');
    const bool tbo = dot != std::string::npos && (cut == std::string::npos || dot > cut) &&
                     UpperCopy(chosen.substr(dot + 1)) == "TBO";
    return folder + (tbo ? "*.tbo" : "*.*");
}

fs::path CombineDialogFolder(const std::vector<fs::path>& candidates) {
    for (const fs::path& c : candidates) {
        std::error_code ec;
        if (!c.empty() && fs::is_directory(c, ec)) return c;
    }
    return {};
}

CombineEngine::CombineEngine(DataSetFile& survey, int entryType)
    : survey_(survey), entryType_(entryType) {}

CombineEngine::~CombineEngine() { DiscardCombined(); }

void CombineEngine::DiscardCombined() {
    combined.file.Close();
    if (!tempPath_.empty()) {
        std::error_code ec;
        fs::remove(tempPath_, ec);
        tempPath_.clear();
    }
    combined.Init();
    existingStamp_ = {};
    infos_.clear();
    order_.clear();
    ids_.clear();
    times_.clear();
}

bool CombineEngine::LoadQuestions() {
    questions_.clear();
    const int n = survey_.header.NumVars();
    for (int v = 1; v <= n; ++v) {
        Question q;
        q.number = v;
        if (GetVarRecord(survey_, q.info, q.record, v) != 0) return false;
        GetVarName(survey_, v, q.name);
        q.empty = IsEmptyVariable(q.info);
        if (q.info.kind == kMultiResponse) {
            q.categories = q.info.numCategories;
            if (q.info.width > 0) q.categories = std::min<std::int32_t>(q.categories, q.info.width);
            q.categories = std::max<std::int32_t>(q.categories, 0);
        }
        questions_.push_back(std::move(q));
    }
    return true;
}

std::int32_t CombineEngine::CombineExpectedVariables() {
    if (!LoadQuestions()) return 0;
    std::int32_t count = 0;
    for (const Question& q : questions_) {
        if (q.empty) continue;
        count += q.info.kind == kMultiResponse ? q.categories + 1 : 1;
    }
    firstScore_ = count + 1;
    if (entryType_ == 1) count += 4;
    expected_ = count;
    return count;
}

int CombineEngine::AddQuestionVariables(const Question& q, std::int32_t& next) {
    std::string description;
    GetVarLabel(survey_, q.info, description, static_cast<int>(kMaxOpenText) + 1);
    std::vector<float> values;
    std::vector<std::string> shorts, longs;
    GetMergedCategoryLabels(survey_, q.info, shorts, longs, values);
    if (q.info.kind != kMultiResponse) {
        VarRecord rec = q.record;
        rec.number = next;
        rec.recodeKind = 0;
        rec.labelsTouched = 0;
        rec.bytes64 = {};
        rec.hasLabels = values.empty() ? 0 : 1;
        if (PutVariable(combined, rec, q.name, description, static_cast<int>(values.size()),
                        values, shorts, longs) != 1)
            return 0;
        if (rec.hasShortPhrases != 0 || rec.hasPhrases != 0)
            CopyVarPhrases(survey_, q.number, combined, rec);
        ++next;
        return 1;
    }
    // The stem must not begin any name of the survey file, so the new names cannot collide.
    std::string stem = q.name + "D";
    const std::vector<std::string> names = [&] {
        std::vector<std::string> all;
        for (const Question& other : questions_) all.push_back(other.name);
        return all;
    }();
    const auto taken = [&](const std::string& s) {
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& name) { return StartsWithNoCase(name, s); });
    };
    for (char c = 'B'; taken(stem) && c <= 'Z' + 1; ++c) stem.back() = c <= 'Z' ? c : '@';
    for (std::int32_t c = 1; c <= q.categories; ++c) {
        const double v = static_cast<double>(q.info.minimum) + c - 1;
        std::string label;
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (std::fabs(values[k] - v) < 0.01) {
                label = k < longs.size() && !longs[k].empty() ? longs[k]
                        : k < shorts.size()                   ? shorts[k]
                                                              : std::string();
                break;
            }
        }
        std::string text = q.name + ", response category = ";
        text += label.empty() ? Printf("%.0f, of question: ", v)
                              : Printf("%.0f) ", v) + label + ", of question: ";
        text += description;
        VarRecord rec;
        rec.number = next;
        rec.kind = static_cast<std::int32_t>(StorageKind::Code4);
        rec.width = 0;
        rec.minimum = 0, rec.maximum = 1, rec.foundMin = 0, rec.foundMax = 1;
        rec.rangeCheck = 1;
        rec.numCategories = 2;
        rec.hasLabels = 1;
        const std::vector<float> yesNo = {0, 1};
        const std::vector<std::string> yesNoText = {"No", "Yes"};
        if (PutVariable(combined, rec, stem + Printf("%2d", c), text, 2, yesNo, yesNoText, {}) != 1)
            return 0;
        ++next;
    }
    VarRecord sum;
    sum.number = next;
    // Codes of 4 bits hold 0 ... 14 chosen categories; more need 8 bits.
    sum.kind = static_cast<std::int32_t>(q.categories <= 14 ? StorageKind::Code4 : StorageKind::Code8);
    sum.width = 0;
    sum.minimum = 0, sum.maximum = static_cast<float>(q.categories);
    sum.foundMin = 0, sum.foundMax = static_cast<float>(q.categories);
    sum.rangeCheck = 1;
    sum.numCategories = static_cast<float>(q.categories + 1);
    if (PutVariable(combined, sum, q.name + "SUM", q.name + ", count of responses", 0, {}, {}, {}) !=
        1)
        return 0;
    ++next;
    return 1;
}

int CombineEngine::AddScoreVariables(std::int32_t& next) {
    struct Score {
        const char* name;
        const char* description;
        int decimals;
        float maximum, altMaximum, categories;
    };
    static constexpr Score kScores[] = {
        {"# Correct", "Number of Correct answers", 0, kMissing, 0, 0},
        {"# Wrong", "Number of Incorrect answers", 0, kMissing, 0, 0},
        {"# Skipped", "Number of questions not answered at all", 0, kMissing, 0, 0},
        {"% Correct", "Percentage of questions answered correctly", 1, 100, 100, 100},
    };
    for (const Score& s : kScores) {
        VarRecord rec;
        rec.number = next;
        rec.kind = static_cast<std::int32_t>(StorageKind::Float32);
        rec.width = s.decimals;
        rec.minimum = 0, rec.maximum = s.maximum;
        rec.foundMin = 0, rec.foundMax = s.altMaximum;
        rec.numCategories = s.categories;
        rec.rangeCheck = -1;
        if (PutVariable(combined, rec, s.name, s.description, 0, {}, {}, {}) != 1) return 0;
        ++next;
    }
    return 1;
}

bool CombineEngine::ReadCombinedInfos() {
    const int n = combined.header.NumVars();
    infos_.assign(static_cast<std::size_t>(n), VarInfo{});
    for (int v = 1; v <= n; ++v)
        if (GetVarInfo(combined, infos_[static_cast<std::size_t>(v - 1)], v) != 0) return false;
    return true;
}

int CombineEngine::CombineCreateFile() {
    DiscardCombined();
    const std::int32_t expected = CombineExpectedVariables();
    DataSetHeader& h = combined.header;
    h.SetNumCases(0);
    h.SetCaseCapacity(20);
    h.SetNumVars(0);
    h.SetVarCapacity(static_cast<std::int16_t>(std::min(expected + 20, 32767)));
    if (combined.CreateWorkFile(4096) != 0) {
        ReportMessage(combinemsg::kCannotCreate);
        return 0;
    }
    tempPath_ = combined.workFileName;
    if (combined.LayOutNewFile() != 0) {
        ReportMessage(combinemsg::kEmptyLayout);
        return 0;
    }
    combined.header.SetAllowedTasks(kNewFileTaskMask);
    std::int32_t next = 1;
    std::int32_t caseName = 0;
    for (const Question& q : questions_) {
        if (q.empty) continue;
        if (q.number == survey_.header.CaseNameVar() && q.info.kind != kMultiResponse)
            caseName = next;
        if (!AddQuestionVariables(q, next)) {
            ReportMessage(combinemsg::kCannotCreate);
            return 0;
        }
    }
    if (entryType_ == 1 && !AddScoreVariables(next)) {
        ReportMessage(combinemsg::kCannotCreate);
        return 0;
    }
    combined.header.SetCaseNameVar(static_cast<std::int16_t>(caseName));
    if (combined.WriteHeader() != 0 || combined.LoadNameCache() != 0) {
        ReportMessage(combinemsg::kCannotCreate);
        return 0;
    }
    return 1;
}

int CombineEngine::CombineOpenExisting() {
    DiscardCombined();
    const std::int32_t expected = CombineExpectedVariables();
    // Stamped before the copy: a save made from now on is asked about when the combined file
    // is saved over it.
    existingStamp_ = StampOf(existingFile);
    TempFile temp = MakeTempFile("tb4");
    bool copied = !temp.path.empty();
    BinFile source;
    if (copied && !source.Open(existingFile, BinFile::Mode::Read)) copied = false;
    if (copied) {
        std::vector<char> buf(1 << 16);
        for (std::int64_t off = 0;;) {
            const std::int64_t n = source.ReadSomeAt(off, buf.data(), buf.size());
            if (n < 0) {
                copied = false;
                break;
            }
            if (n == 0) break;
            if (!temp.file.WriteAt(off, buf.data(), static_cast<std::size_t>(n))) {
                copied = false;
                break;
            }
            off += n;
        }
        copied = copied && temp.file.Sync();
    }
    if (!temp.path.empty()) tempPath_ = temp.path;
    if (!copied) {
        ReportMessage(std::string(combinemsg::kNoTempCopy) + PathShown(PrivateTempDir()));
        DiscardCombined();
        return 0;
    }
    std::error_code ec;
    const auto perms = fs::status(existingFile, ec).permissions();
    if (!ec && (perms & fs::perms::owner_write) == fs::perms::none)
        ReportMessage(combinemsg::kReadOnlyNote, {}, MsgIcon::Information);
    combined.file = std::move(temp.file);
    combined.workFileName = tempPath_;
    combined.workingCopy = 1;
    if (combined.ReadHeader() != 0 || combined.header.Version() < 4) {
        ReportMessage(combinemsg::kNotDataSet);
        DiscardCombined();
        return 0;
    }
    if (combined.header.NumVars() < expected) {
        ReportMessage(combinemsg::kFewerVariables, combinemsg::kFewerVariablesCaption);
        DiscardCombined();
        return 0;
    }
    if (combined.LoadNameCache() != 0) {
        ReportMessage(combinemsg::kNotDataSet);
        DiscardCombined();
        return 0;
    }
    return 1;
}

bool CombineEngine::ReadKey() {
    keyValues_.assign(questions_.size(), kMissingD);
    keyTexts_.assign(questions_.size(), std::string());
    if (entryType_ != 1 || survey_.header.NumCases() < 1) return true;
    std::vector<float> order;
    if (!ReadCaseOrder(survey_, 1, 1, order) || order.empty()) return false;
    const std::int32_t slot = SlotFromEntry(order[0], survey_.header.CaseCapacity());
    if (slot == 0) return false;
    for (std::size_t i = 0; i < questions_.size(); ++i) {
        const Question& q = questions_[i];
        if (q.empty) continue;
        if (q.info.IsNumeric())
            GetCaseValue(survey_, q.info, slot, keyValues_[i]);
        else if (q.info.kind >= kMultiResponse && q.info.kind <= 8)
            GetCaseText(survey_, q.info, slot, keyTexts_[i]);
    }
    return true;
}

bool CombineEngine::Grow() {
    const std::int32_t capacity = combined.header.CaseCapacity();
    if (ResizeDataFile(combined, kMinExtraCases, 64, 1) != 1) {
        ReportMessage(combinemsg::kCannotGrow);
        return false;
    }
    tempPath_ = combined.workFileName;
    try {
        const std::int32_t now = combined.header.CaseCapacity();
        ids_.resize(static_cast<std::size_t>(now));
        times_.resize(static_cast<std::size_t>(now), 0);
        if (!ReadCaseOrder(combined, 1, now, order_)) return false;
    } catch (const std::bad_alloc&) {
        ReportMessage(combinemsg::kGrowMemory);
        return false;
    }
    return combined.header.CaseCapacity() > capacity;
}

void CombineEngine::Reject(const fs::path& file, std::string why, bool duplicate) {
    // Shown on the summary and in messages, which hold Windows-1252 text.
    rejected.push_back({PathShown(file.filename()), std::move(why), duplicate});
}

// Each new case names its slot in the inverse table, whatever an earlier writer left there
// (a slot past the cases may be marked free without being counted). The free slots come
// right after the cases in the case order, so the first new cases took them: the free count
// drops by as many.
bool CombineEngine::SettleNewCases() {
    const std::int32_t n = combined.header.NumCases();
    if (n <= startingCaseCount || combined.header.Version() < 4) return true;
    const std::int32_t capacity = combined.header.CaseCapacity();
    std::vector<float> inverse;
    if (!ReadOrderEntries(combined, 0, 1, capacity, inverse)) return false;
    for (std::int32_t k = startingCaseCount + 1; k <= n; ++k) {
        const std::int32_t p = SlotFromEntry(order_[static_cast<std::size_t>(k - 1)], capacity);
        if (p == 0) return false;
        inverse[static_cast<std::size_t>(p - 1)] = static_cast<float>(k);
    }
    ValueColumn col;
    if (!LocateOrderTable(combined, 0, col) || col.capacity < capacity) return false;
    std::vector<std::uint8_t> raw(4 * inverse.size());
    for (std::size_t k = 0; k < inverse.size(); ++k) le::PutF32(&raw[4 * k], inverse[k]);
    if (!StoreWrite(combined, col.SlotOffset(1), raw.data(), raw.size())) return false;
    const std::int32_t freeBefore = std::max<std::int32_t>(combined.header.FreeSlots(), 0);
    combined.header.SetFreeSlots(std::max<std::int32_t>(freeBefore - (n - startingCaseCount), 0));
    return true;
}

int CombineEngine::CombineFindResponses() {
    startingCaseCount = combined.header.NumCases();
    storedCount = duplicateCount = replacedCount = runReplacedCount = stopFlag = 0;
    rejected.clear();
    unworked.clear();
    replacedSlots_.clear();
    written_.clear();
    if (questions_.empty() && expected_ == 0) CombineExpectedVariables();
    const std::int32_t capacity = combined.header.CaseCapacity();
    try {
        if (!ReadCaseOrder(combined, 1, capacity, order_) || !ReadCombinedInfos() || !ReadKey())
            stopFlag = 1;
        ids_.assign(static_cast<std::size_t>(capacity), std::string());
        times_.assign(static_cast<std::size_t>(capacity), 0);
        if (duplicateMode != 0 && stopFlag == 0) {
            if (infos_.empty()) {
                stopFlag = 1;
            } else {
                for (std::int32_t k = 1; k <= startingCaseCount; ++k) {
                    std::string id;
                    const std::int32_t slot =
                        SlotFromEntry(order_[static_cast<std::size_t>(k - 1)], capacity);
                    if (slot == 0 || GetCaseText(combined, infos_[0], slot, id) != 1) {
                        stopFlag = 1;
                        break;
                    }
                    ids_[static_cast<std::size_t>(k - 1)] = TrimRight(id);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        ReportMessage(combinemsg::kMemory);
        return 0;
    }
    scoreRecords_.clear();
    if (entryType_ == 1 && stopFlag == 0) {
        for (std::int32_t s = 0; s < 4; ++s) {
            VarInfo info;
            VarRecord rec;
            if (GetVarRecord(combined, info, rec, firstScore_ + s) != 0) {
                stopFlag = 1;
                break;
            }
            scoreRecords_.push_back(rec);
        }
    }
    if (stopFlag != 0) {
        ReportMessage(combinemsg::kReadFailed);
        return 0;
    }

    const std::size_t cut = namePattern.find_last_of("/\\");
    if (cut == std::string::npos) {
        ReportMessage(combinemsg::kBadPattern);
        return 0;
    }
    std::string folderText = namePattern.substr(0, cut + 1);
    for (char& c : folderText)
        if (c == '\\') c = '/';
    while (folderText.size() > 1 && folderText.back() == '/') folderText.pop_back();
    const fs::path folder = FindFolderNoCase(fs::path(folderText).lexically_normal());
    const std::string pattern = namePattern.substr(cut + 1);
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (it->is_regular_file(e2) && CombineNameMatches(pattern, it->path().filename().string()))
            files.push_back(fs::absolute(it->path()));
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        ReportMessage(combinemsg::kNoMatch);
        return 0;
    }
    for (const fs::path& file : files) {
        storedCount += CombineAddResponses(file, FileTimeOf(file));
        if (stopFlag != 0) break;
    }
    if (!SettleNewCases()) {
        ReportMessage(combinemsg::kReadFailed);
        stopFlag = 1;
    }
    if (!WidenFoundRanges()) {
        ReportMessage(combinemsg::kWriteFailed);
        stopFlag = 1;
    }
    if (entryType_ == 1 && storedCount > 0 && scoreRecords_.size() == 4) {
        for (std::int32_t s = 0; s < 3; ++s) {
            VarRecord& rec = scoreRecords_[static_cast<std::size_t>(s)];
            rec.numCategories = rec.foundMax - rec.foundMin + 1;
            std::uint8_t bytes[VarRecord::kBytes];
            rec.Encode(bytes);
            PutFixedRecord(combined, kDescriptorArea, bytes, firstScore_ + s);
        }
    }
    if (storedCount > 0 && stopFlag == 0 && !WorkOutRecodes()) {
        ReportMessage(combinemsg::kWriteFailed);
        stopFlag = 1;
    }
    if (storedCount == 0) {
        // Each file's reason, as the FINISHED page would list them: that page is never
        // reached on this path.
        std::string text = createNew != 0 ? combinemsg::kNoValid : combinemsg::kNoNew;
        const std::vector<std::string> lines = SkippedLines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += (i == 0 ? "\r\n\r\n" : "\r\n") + lines[i];
        ReportMessage(text);
        return 0;
    }
    return 1;
}

// A real-number question usually has no range of its own; the analyses then take the range of
// the values found, which must cover the answers just written (as data entry keeps it).
bool CombineEngine::WidenFoundRanges() {
    for (const auto& [number, range] : written_) {
        VarInfo info;
        VarRecord rec;
        if (GetVarRecord(combined, info, rec, number) != 0) return false;
        const float lo = IsMissing(rec.foundMin) ? range.first : std::min(rec.foundMin, range.first);
        const float hi = IsMissing(rec.foundMax) ? range.second : std::max(rec.foundMax, range.second);
        if (lo == rec.foundMin && hi == rec.foundMax) continue;
        rec.foundMin = lo;
        rec.foundMax = hi;
        std::uint8_t bytes[VarRecord::kBytes];
        rec.Encode(bytes);
        if (PutFixedRecord(combined, kDescriptorArea, bytes, number) != 1) return false;
    }
    written_.clear();
    return true;
}

int CombineEngine::CombineAddResponses(const fs::path& file, std::int64_t fileTime) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    BinFile in;
    if (ec || !in.Open(file, BinFile::Mode::Read)) {
        Reject(file, "cannot be read");
        return 0;
    }
    if (static_cast<std::int64_t>(size) < kMinResponseFileBytes) {
        Reject(file, "shorter than 10 bytes");
        return 0;
    }
    if (static_cast<std::int64_t>(size) > kMaxResponseFileBytes) {
        Reject(file, "longer than 64000 bytes");
        return 0;
    }
    std::string raw(static_cast<std::size_t>(size), '\0');
    if (!in.ReadAt(0, raw.data(), raw.size())) {
        Reject(file, "cannot be read");
        return 0;
    }
    const std::size_t start = raw.find(kResponseStartMarker);
    const std::size_t end =
        start == std::string::npos ? start : raw.find(kResponseEndMarker, start + 8);
    if (start == std::string::npos) {
        Reject(file, "not a response file (no start or end mark)");
        return 0;
    }
    if (end == std::string::npos) {
        // A response begun and never ended: the copy or the mail was cut off.
        Reject(file, "cut short (no end mark)");
        return 0;
    }
    raw.resize(end);
    const std::size_t open = raw.find('(', start);
    const std::size_t close = open == std::string::npos ? open : raw.find(')', open);
    if (close == std::string::npos) {
        Reject(file, "not a response file (no variable count)");
        return 0;
    }
    const auto count = StrictNumber(std::string_view(raw).substr(open + 1, close - open - 1));
    if (!count) {
        Reject(file, "not a response file (no variable count)");
        return 0;
    }
    if (*count != survey_.header.NumVars()) {
        // Questions added to (or taken from) the survey/test file since it was answered.
        const double n = *count;
        const std::string made = n == std::floor(n) && std::fabs(n) < 1e9
                                     ? std::to_string(static_cast<long long>(n))
                                     : std::string("another number of");
        Reject(file, "made for a file with " + made + " variables, not the " +
                         std::to_string(survey_.header.NumVars()) + " of this survey/test file");
        return 0;
    }
    std::vector<char> decoded(kDecodedBufferSize);
    if (DecodeEncodedResponse(FilterEncodedText(std::string_view(raw).substr(close + 1)),
                              decoded.data(), decoded.size()) != 1) {
        Reject(file, "damaged (the response does not decode)");
        return 0;
    }
    const std::string_view record(decoded.data());

    const std::int32_t caseCount = combined.header.NumCases();
    std::int32_t k = caseCount + 1;
    std::string id;
    if (duplicateMode != 0) {
        const std::size_t q1 = record.find('"');
        const std::size_t q2 = q1 == std::string_view::npos ? q1 : record.find('"', q1 + 1);
        if (q2 != std::string_view::npos) id = record.substr(q1 + 1, q2 - q1 - 1);
        const std::size_t width = infos_.empty() ? kMaxIdentifier
                                                 : static_cast<std::size_t>(std::max<int>(infos_[0].width, 0));
        id = TrimRight(id.substr(0, std::min(kMaxIdentifier, width)));
        for (std::int32_t j = 1; j <= caseCount; ++j) {
            if (ids_[static_cast<std::size_t>(j - 1)] != id) continue;
            ++duplicateCount;
            const std::int64_t old = times_[static_cast<std::size_t>(j - 1)];
            if ((duplicateMode == 1 && fileTime < old) || (duplicateMode == 2 && fileTime > old)) {
                k = j;
                break;
            }
            // Said by the rule that kept the other one: the discarded file may be the one
            // read later yet written earlier. A respondent combined by an earlier run is kept
            // by the first rule whatever the times.
            Reject(file,
                   duplicateMode == 1 && j <= startingCaseCount
                       ? "already in the combined file (the first response is kept)"
                   : duplicateMode == 1 ? "duplicate, the response written first is kept"
                                        : "duplicate, the response written last is kept",
                   true);
            return 0;
        }
    }
    if (k > caseCount && k >= combined.header.CaseCapacity() && !Grow()) {
        stopFlag = 1;
        return 0;
    }
    const std::int32_t slot =
        SlotFromEntry(order_[static_cast<std::size_t>(k - 1)], combined.header.CaseCapacity());
    if (slot == 0) {
        ReportMessage(combinemsg::kReadFailed);
        stopFlag = 1;
        return 0;
    }
    if (ParseResponseRecord(slot, record) != 1) {
        if (stopFlag == 0)
            Reject(file, misfit.empty() ? std::string("the answers do not fit the questions")
                                        : "the answers do not fit the questions (" + misfit + ")");
        return 0;
    }
    if (k > caseCount) {
        combined.header.SetNumCases(k);
    } else if (k <= startingCaseCount) {
        ++replacedCount;
        if (std::find(replacedSlots_.begin(), replacedSlots_.end(), slot) == replacedSlots_.end())
            replacedSlots_.push_back(slot);
    } else {
        ++runReplacedCount;
    }
    ids_[static_cast<std::size_t>(k - 1)] = id;
    times_[static_cast<std::size_t>(k - 1)] = fileTime;
    return 1;
}

int CombineEngine::ParseResponseRecord(std::int32_t position, std::string_view record) {
    misfit.clear();
    if (questions_.empty()) CombineExpectedVariables();
    if (infos_.empty() && !ReadCombinedInfos()) return 0;
    if (keyValues_.size() != questions_.size() && !ReadKey()) return 0;
    std::vector<PendingWrite> writes;
    FieldReader fields(record);
    std::string text;
    bool quoted = false;
    std::int32_t f = 1;
    int correct = 0, wrong = 0, graded = 0;
    // Says which question and which answer the record fails at; the record is refused.
    const auto refuse = [&](const std::string& where, const std::string& what) {
        misfit = where + ": " + what;
        return 0;
    };
    // The next field of question `where`, or false with the reason said.
    const auto next = [&](const std::string& where) {
        if (fields.Next(text, quoted)) return true;
        if (fields.Malformed())
            refuse(where, "a text in double quotes is not closed, or has more after it");
        else
            misfit = "the answers end before " + where;
        return false;
    };
    const auto notNumber = [&](const std::string& where) {
        return refuse(where, AnswerShown(text, quoted) + " is not a number");
    };
    for (std::size_t i = 0; i < questions_.size(); ++i) {
        const Question& q = questions_[i];
        if (q.empty) continue;
        const int kind = q.info.kind;
        if (kind == 2 || kind == 5 || kind > 9 || kind < 0) {
            ++f;
            continue;
        }
        if (q.info.IsNumeric()) {
            if (!next(q.name)) return 0;
            if (quoted) return notNumber(q.name);
            double value = kMissingD;
            if (!text.empty()) {
                const auto v = StrictNumber(text);
                if (!v) return notNumber(q.name);
                value = *v;
                if (kind <= 1 && (value < q.info.minimum - 0.001 || value > q.info.maximum + 0.001))
                    return refuse(q.name, AnswerShown(text, false) + " is not within " +
                                              NumberShown(q.info.minimum) + " to " +
                                              NumberShown(q.info.maximum));
            }
            writes.push_back({f++, false, value, {}});
            const double key = keyValues_[i];
            if (entryType_ == 1 && !IsMissing(key)) {
                ++graded;
                const double tolerance = 5.0 / std::pow(10.0, q.info.width + 1);
                if (!IsMissing(value)) (std::fabs(value - key) < tolerance ? correct : wrong)++;
            }
        } else if (kind == kMultiResponse) {
            double sum = 0;
            const std::string& key = keyTexts_[i];
            for (std::int32_t c = 0; c < q.categories; ++c) {
                const std::string where = q.name + " category " + std::to_string(c + 1);
                if (!next(where)) return 0;
                if (quoted) return notNumber(where);
                double value = kMissingD;
                if (!text.empty()) {
                    const auto v = StrictNumber(text);
                    if (!v || (*v != 0 && *v != 1))
                        return refuse(where, AnswerShown(text, false) + " is not 0 or 1");
                    value = *v;
                    sum += value;
                }
                writes.push_back({f++, false, value, {}});
                const char k = static_cast<std::size_t>(c) < key.size() ? key[static_cast<std::size_t>(c)] : '*';
                if (entryType_ == 1 && k != '*') {
                    ++graded;
                    if (!IsMissing(value))
                        (static_cast<char>('0' + static_cast<int>(value)) == k ? correct : wrong)++;
                }
            }
            const std::string where = q.name + " count";
            if (!next(where)) return 0;
            if (quoted) return notNumber(where);
            double count = 0;
            if (!text.empty()) {
                const auto v = StrictNumber(text);
                if (!v) return notNumber(where);
                count = *v;
            }
            if (std::fabs(count - sum) >= 0.001)
                return refuse(q.name, "the count " + AnswerShown(text.empty() ? "0" : text, false) +
                                          " is not the " + NumberShown(sum) +
                                          " categories chosen");
            writes.push_back({f++, false, count, {}});
        } else {
            if (!next(q.name)) return 0;
            if (!text.empty() && !quoted)
                return refuse(q.name, AnswerShown(text, false) + " is not in double quotes");
            if (kind == 9) {
                if (text.size() > kMaxOpenText) text.resize(kMaxOpenText);
                writes.push_back({f++, true, 0, text});
                continue;
            }
            const std::size_t width = static_cast<std::size_t>(std::max<int>(q.info.width, 0));
            std::string answer = text.substr(0, width);
            answer.resize(width, ' ');
            writes.push_back({f++, true, 0, answer});
            const std::string& key = keyTexts_[i];
            if (entryType_ == 1 && !key.empty() && key[0] != ' ') {
                ++graded;
                if (!answer.empty() && answer[0] != ' ') {
                    const bool same =
                        kind == 8 ? UpperCopy(answer) == UpperCopy(key) : TrimRight(answer) == TrimRight(key);
                    (same ? correct : wrong)++;
                }
            }
        }
    }
    if (entryType_ == 1) {
        const double values[4] = {static_cast<double>(correct), static_cast<double>(wrong),
                                  static_cast<double>(graded - correct - wrong),
                                  graded > 0 ? 100.0 * correct / graded : 0.0};
        for (int s = 0; s < 4; ++s) {
            writes.push_back({firstScore_ + s, false, values[s], {}});
            if (s < 3 && static_cast<std::size_t>(s) < scoreRecords_.size()) {
                VarRecord& rec = scoreRecords_[static_cast<std::size_t>(s)];
                if (values[s] > rec.foundMax) rec.foundMax = static_cast<float>(values[s]);
            }
        }
    }
    // Every field checked: now the case is written.
    for (const PendingWrite& w : writes) {
        if (w.var < 1 || static_cast<std::size_t>(w.var) > infos_.size()) return 0;
        const VarInfo& info = infos_[static_cast<std::size_t>(w.var - 1)];
        const int ok = w.text ? PutCaseText(combined, info, position, w.str)
                              : PutCaseValue(combined, info, position, w.value);
        if (ok != 1) {
            ReportMessage(combinemsg::kWriteFailed);
            stopFlag = 1;
            return 0;
        }
        if (!w.text && !IsMissing(w.value) && (info.kind == 3 || info.kind == 4) &&
            w.var < firstScore_) {
            const float v = static_cast<float>(w.value);
            auto [it, fresh] = written_.try_emplace(w.var, v, v);
            if (!fresh) {
                it->second.first = std::min(it->second.first, v);
                it->second.second = std::max(it->second.second, v);
            }
        }
    }
    return 1;
}

int CombineEngine::Run() {
    const int opened = createNew != 0 ? CombineCreateFile() : CombineOpenExisting();
    int stored = 0;
    if (opened == 1) stored = CombineFindResponses();
    if (combined.file.IsOpen()) combined.WriteHeader();
    return opened == 1 && stored == 1 ? 1 : 0;
}

std::string CombineEngine::CountsText() const {
    const std::int32_t cases = combined.header.NumCases();
    std::string s = Printf("Number of Cases:  %d\r\nNumber of Variables:  %d", cases,
                           static_cast<int>(combined.header.NumVars()));
    // The cases this run added (a response that replaced another made no case), and every
    // replacement, whether of a case from before or of a response read earlier in the run.
    const std::int32_t added = cases - startingCaseCount;
    if (added != cases) s += Printf("\r\n(%d New Cases)", added);
    const std::int32_t replaced = replacedCount + runReplacedCount;
    if (duplicateCount > 0) {
        if (replaced == 0)
            s += Printf("\r\n(%d Duplicates discarded)", duplicateCount);
        else
            s += Printf("\r\n(%d Duplicates replaced cases, %d were discarded)", replaced,
                        duplicateCount - replaced);
    }
    return s;
}

std::vector<std::string> CombineEngine::SkippedLines() const {
    std::vector<RejectedResponse> lost, kept;
    for (const RejectedResponse& r : rejected) (r.duplicate ? kept : lost).push_back(r);
    std::vector<std::string> lines = SkippedFilesLines(lost);
    const std::vector<std::string> vars =
        UnworkedLines(unworked, combined.header.NumCases() - startingCaseCount, ReplacedSlots());
    lines.insert(lines.end(), vars.begin(), vars.end());
    const std::vector<std::string> dups = SkippedFilesLines(kept);
    lines.insert(lines.end(), dups.begin(), dups.end());
    return lines;
}

std::string CombineEngine::SummaryText() const {
    std::string s = CountsText();
    for (const std::string& line : SkippedLines()) s += "\r\n" + line;
    return s;
}

std::vector<std::string> SkippedFilesLines(const std::vector<RejectedResponse>& rejected) {
    std::vector<ReasonGroup> groups = GroupByReason(rejected);
    // Those that lose a respondent come first, whatever the order the files were met in.
    std::stable_partition(groups.begin(), groups.end(),
                          [](const ReasonGroup& g) { return !g.duplicate; });
    std::vector<std::string> lines;
    for (const ReasonGroup& g : groups) {
        if (!g.duplicate) {
            lines.push_back("Skipped " + AndList(g.files) + ": " + g.why + ".");
            continue;
        }
        const std::size_t n = g.files.size();
        lines.push_back("Skipped " + std::to_string(n) + (n == 1 ? " file: " : " files: ") + g.why +
                        ":");
        for (const std::string& file : g.files) lines.push_back("    " + file);
    }
    return lines;
}

std::vector<std::string> UnworkedLines(const std::vector<UnworkedVariable>& unworked,
                                       std::int32_t newCases, std::int32_t replacedCases) {
    if (unworked.empty() || (newCases <= 0 && replacedCases <= 0)) return {};
    std::string cases;
    if (newCases > 0)
        cases = Printf(newCases == 1 ? "the %d new case (left empty)" : "the %d new cases (left empty)",
                       newCases);
    if (replacedCases > 0) {
        if (!cases.empty()) cases += " and ";
        cases += Printf(replacedCases == 1 ? "the %d replaced case (kept as it was)"
                                           : "the %d replaced cases (kept as they were)",
                        replacedCases);
    }
    std::vector<std::string> lines;
    for (const bool recoded : {true, false}) {
        std::string names;
        std::size_t count = 0;
        for (const UnworkedVariable& u : unworked) {
            if (u.recoded != recoded) continue;
            names += (count++ > 0 ? ", " : "") + u.name;
        }
        if (count == 0) continue;
        lines.push_back("Not worked out for " + cases +
                        (recoded ? ", the recode could not be run: "
                                 : ", no recode to work it out from: ") +
                        names + ".");
    }
    return lines;
}

bool CombineEngine::WorkOutRecodes() {
    const std::int32_t cases = combined.header.NumCases();
    const std::int32_t capacity = combined.header.CaseCapacity();
    std::vector<std::int32_t> fresh;
    for (std::int32_t k = startingCaseCount + 1; k <= cases; ++k) {
        const std::int32_t p = SlotFromEntry(order_[static_cast<std::size_t>(k - 1)], capacity);
        if (p > 0) fresh.push_back(p);
    }
    if (fresh.empty() && replacedSlots_.empty()) return true;
    std::vector<std::int32_t> slots = fresh;
    slots.insert(slots.end(), replacedSlots_.begin(), replacedSlots_.end());
    RecodeExecutor runner;
    // A recode's trouble met in each new case (values past seven digits) is told once.
    OneMessageScope once;
    // The questions and scores were written from the responses; the variables made after them
    // (a band, a recode, typed marks) are what is left. In ascending order, as a recode comes
    // after its sources.
    for (std::int32_t v = std::max(expected_, 0) + 1; v <= combined.header.NumVars(); ++v) {
        VarInfo info;
        VarRecord rec;
        if (GetVarRecord(combined, info, rec, v) != 0) return false;
        if (info.kind == 2 || info.kind == 5) continue;  // no values
        // A new case starts empty, as data entry starts one (a slot left by a deleted case may
        // still hold its values), where no recode gives it a value: a recode's run writes every
        // case it works out.
        const auto leaveEmpty = [&] {
            for (const std::int32_t p : fresh) {
                const int put = info.kind <= 4 ? PutCaseValue(combined, info, p, kMissingD)
                                               : PutCaseText(combined, info, p, "");
                if (put != 1) return false;
            }
            return true;
        };
        std::string name;
        GetVarName(combined, v, name);
        if (rec.recodeKind == kRecodeNone) {
            if (!leaveEmpty()) return false;
            unworked.push_back({TrimRight(name), false});
            continue;
        }
        StoredRecode l;
        bool ran = RecodeKindRuns(rec.recodeKind) && LoadStoredRecode(combined, v, rec, l);
        if (ran && RecodeNeedsAllCases(rec.recodeKind)) {
            ran = RunStoredRecode(combined, l, 0, runner) == 1;
        } else if (ran) {
            // The new cases follow the old ones: one run works them all out. A replaced case
            // is worked out alone, and so is each case of a file that had none.
            ran = startingCaseCount > 0 ? RunStoredRecodeFor(combined, l, startingCaseCount + 1,
                                                             cases, replacedSlots_, runner) == 1
                                        : RunStoredRecodeFor(combined, l, 1, 0, slots, runner) == 1;
        }
        if (!ran) {
            if (!leaveEmpty()) return false;
            unworked.push_back({TrimRight(name), true});
        }
    }
    return true;
}

// Whether `target` names the file the run added to: the same path, or another name of the file
// as it was read.
bool CombineEngine::IsExistingFile(const fs::path& target, const FileStamp& now) const {
    if (existingFile.empty()) return false;
    std::error_code ec, ec2;
    const fs::path a = fs::weakly_canonical(target, ec),
                   b = fs::weakly_canonical(existingFile, ec2);
    if (!ec && !ec2 && a == b) return true;
    return StillTheStampedFile(existingFile, existingStamp_, now);
}

int CombineEngine::SaveCombined(const fs::path& target) {
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(target, ec);
    std::error_code ec2;
    const fs::path b = fs::weakly_canonical(survey_.sourcePath, ec2);
    if ((!ec && !ec2 && a == b) || (fs::exists(target, ec) && fs::equivalent(target, survey_.sourcePath, ec2) && !ec2)) {
        ReportMessage(combinemsg::kSurveyFile, combinemsg::kSurveyFileCaption);
        return 0;
    }
    // A link planted at the chosen name is refused, never written through.
    if (const Refusal r = CheckReplaceable(target, LinkRule::Refuse); r != Refusal::None) {
        ReportMessage(RefusedTargetText(target, r));
        return 0;
    }
    if (fs::exists(target, ec) && IsSurveyDataFile(target) &&
        !CurrentReporter().AskYesNo(combinemsg::kReplaceSurvey, "Survey/Test File"))
        return 0;
    // The file the responses were added to, saved by someone else meanwhile: their cases are
    // not in the combined file.
    if (createNew == 0 && existingStamp_.present) {
        const FileStamp now = StampOf(target);
        if (now != existingStamp_ && IsExistingFile(target, now) &&
            CurrentReporter().ShowWithDefault(
                combinemsg::ChangedSinceReadText(PathText(target.filename())),
                combinemsg::kChangedCaption, MsgIcon::Warning, MsgButtons::YesNo,
                MsgAnswer::No) != MsgAnswer::Yes)
            return 0;
    }
    ReplaceOutcome outcome;
    if (!combined.file.IsOpen() || combined.WriteHeader() != 0 ||
        !ReplaceFileFrom(target, combined.file, outcome, LinkRule::Refuse)) {
        // The cause: the replace's, or the combined file's own when its header failed.
        const FileError why =
            outcome.error.code != 0 || !combined.file.IsOpen()
                ? outcome.error
                : FileError{combined.file.LastError(), combined.file.LastErrorText()};
        ReportMessage(outcome.refused != Refusal::None
                          ? RefusedTargetText(target, outcome.refused)
                          : std::string(combinemsg::kSaveFailed) + CauseLine(why.code, why.text));
        return 0;
    }
    SayPermissionsNotKept(target, outcome);
    ReportMessage(combinemsg::kSaved, {}, MsgIcon::Information);
    return 1;
}

}  // namespace tb
