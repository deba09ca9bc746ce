/*
 * Works out which chosen files the merge wizard accepts and what it tells the user, without
 * showing anything itself. MergeBrowseCandidates splits newly chosen paths into those to add and
 * flags for the messages. MergeLossText turns the union built by a MergeSheet into sentences: for
 * a variable, which files disagree or lack it, what becomes of their cases and which setting or
 * edit would keep it, with MergeDefinitionDifference wording each disagreement. The functions keep
 * no state between calls and leave their arguments unchanged, but MergeLossText needs a sheet
 * whose union has been built.
 */
#include "fileops/merge/MergeWizardRules.h"

#include <algorithm>
#include <cctype>

#include "datastore/Dates.h"
#include "platform/CNumber.h"
#include "platform/Text.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// The parameter type matters: std::tolower is undefined for negative values other than EOF, which
// a plain char can hold for bytes above 127. The result serves as a key for comparing; the path
// itself keeps its case.
std::string Lower(const fs::path& p) {
    std::string s = p.string();
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The storage kinds as a user reads them.
const char* KindWord(int kind) {
    switch (kind) {
        case 0:
            return "4-bit codes";
        case 1:
            return "8-bit codes";
        case 2:
            return "16-bit whole numbers";
        case 3:
            return "numbers";
        case 4:
            return "precision numbers";
        case 6:
            return "multiple response";
        case 7:
            return "dates";
        case 8:
            return "text";
        case 9:
            return "open-ended text";
        default:
            return "unknown type";
    }
}

// A date format by the name users read: the range text's "5-digit number" for the last.
std::string DateWord(int format) {
    if (format == kDateNumber) return "5-digit number";
    const std::string_view name = DateFormatName(format);
    return name.empty() ? CFormat("%d", format) : std::string(name);
}

// Kinds 0 to 4 are the codes and numbers, whose decimals and ranges can be compared. Kind 4 counts
// here, yet MergeDefinitionDifference does not treat it as interchangeable with 0 to 3.
bool Numeric(int kind) {
    return kind >= 0 && kind <= 4;
}

// A bound holding the missing value is worded as "open", so a range with just a minimum of 1 reads
// "1-open".
std::string Bound(float v) {
    return IsMissing(v) ? std::string("open") : FormatShortest(v);
}

std::string RangeOf(const VarRecord& r) {
    const std::string lo = Bound(r.minimum), hi = Bound(r.maximum);
    // A minus sign next to the hyphen would be hard to read, so 1 and 5 give "1-5" while -3 and 5
    // give "-3 to 5".
    return lo + (lo[0] == '-' || hi[0] == '-' ? " to " : "-") + hi;
}

// Names of files, at most a few, and how many more.
constexpr std::size_t kFilesNamed = 5;

// A file by its name, or by its path where another file of the merge has the same name.
std::string FileName(const MergeSheet& sheet, int file) {
    const fs::path& path = sheet.files[static_cast<std::size_t>(file)];
    // The count includes the file itself, so it takes more than 1 to mean that another file shares
    // the name, as when two folders each hold a survey.tb4.
    const auto same = std::count_if(sheet.files.begin(), sheet.files.end(), [&](const fs::path& p) {
        return p.filename() == path.filename();
    });
    return PathShown(same > 1 ? path : path.filename());
}

std::string Join(const std::vector<std::string>& parts, const char* between) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += between;
        out += p;
    }
    return out;
}

// Seven files give five names followed by " and 2 more".
std::string FileList(const MergeSheet& sheet, const std::vector<int>& files) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < files.size() && i < kFilesNamed; ++i)
        names.push_back(FileName(sheet, files[i]));
    std::string out = Join(names, ", ");
    if (files.size() > kFilesNamed)
        out += CFormat(" and %d more", static_cast<int>(files.size() - kFilesNamed));
    return out;
}

// Zero reads as "whole numbers" so that the phrase fits after "to" in ChangeWords.
std::string Decimals(int d) {
    return d == 0 ? std::string("whole numbers")
                  : CFormat(d == 1 ? "%d decimal" : "%d decimals", d);
}

std::string Values(std::int32_t n, const std::string& file) {
    return CFormat(n == 1 ? "%d value of " : "%d values of ", static_cast<int>(n)) + file;
}

// What storing files' values in the merged variable does to them, as clauses of one sentence
// whose subject is singular (`one`: "rounds") or plural ("round").
std::string ChangeWords(const MergeSheet& sheet, const std::vector<const MergeChange*>& changes,
                        bool one) {
    // The limit counts files, not clauses, and one file can give two clauses because some of its
    // values are rounded and others emptied. With `one` true, 3 rounded to 1 decimal and 2 emptied
    // give "rounds 3 values of a.tb4 to 1 decimal" and "makes 2 values of a.tb4 Missing Data", the
    // latter with its reason in brackets.
    const std::string s = one ? "s" : "";
    std::vector<std::string> clauses;
    for (std::size_t i = 0; i < changes.size() && i < kFilesNamed; ++i) {
        const MergeChange& c = *changes[i];
        const std::string file = FileName(sheet, c.file);
        if (c.rounded > 0 && c.shownOnly)
            clauses.push_back("show" + s + " " + Values(c.rounded, file) + " rounded to " +
                              Decimals(c.decimals));
        else if (c.rounded > 0)
            clauses.push_back("round" + s + " " + Values(c.rounded, file) + " to " +
                              Decimals(c.decimals));
        if (c.emptied > 0)
            clauses.push_back("make" + s + " " + Values(c.emptied, file) +
                              " Missing Data (beyond what its type holds)");
    }
    if (changes.size() > kFilesNamed)
        clauses.push_back(CFormat("change%s values of %d more files", s.c_str(),
                                  static_cast<int>(changes.size() - kFilesNamed)));
    return AndList(clauses);
}

}  // namespace

// A type difference is named alone; among codes and numbers, decimals and ranges can both be
// listed. Kinds 0 to 3 are comparable with each other, but 4 against another kind is a type
// difference. Fields change meaning with the kind: numCategories holds a date's format, and width
// holds a text's width or a number's decimals. Kinds without a branch, such as multiple response,
// get the general wording at the end.
std::string MergeDefinitionDifference(const VarRecord& a, const VarRecord& b, MergeRanges ranges) {
    std::vector<std::string> parts;
    if (a.kind != b.kind && !(a.kind <= 3 && b.kind <= 3 && Numeric(a.kind) && Numeric(b.kind))) {
        parts.push_back(CFormat("types %s and %s", KindWord(a.kind), KindWord(b.kind)));
    } else if (a.kind == 7) {
        if (a.numCategories != b.numCategories)
            parts.push_back("date formats " + DateWord(static_cast<int>(a.numCategories)) +
                            " and " + DateWord(static_cast<int>(b.numCategories)));
    } else if (a.kind == 8) {
        if (a.width != b.width)
            parts.push_back(CFormat("text widths %d and %d", a.width, b.width));
    } else if (Numeric(a.kind)) {
        if (a.width != b.width) parts.push_back(CFormat("decimals %d and %d", a.width, b.width));
        // The close rule weighs the ranges of codes and numbers whatever their checks.
        const bool closeTried = ranges == MergeRanges::Close;
        const bool differ = a.minimum != b.minimum || a.maximum != b.maximum ||
                            (closeTried && a.numCategories != b.numCategories);
        // With exact ranges, two variables of the same kind get no range clause when the entry's
        // rangeCheck is -1, even if their bounds differ. A different kind or the close rule brings
        // the clause back. With another rangeCheck, 1-5 against 1-9 gives "ranges 1-5 and 1-9".
        if (differ && (a.rangeCheck != -1 || a.kind != b.kind || closeTried))
            parts.push_back("ranges " + RangeOf(a) + " and " + RangeOf(b) +
                            (closeTried ? ", too far apart for \"close\" ranges" : ""));
        // Pairs of different kinds reach this point only within 0 to 3, the first test having
        // taken the others. Storage is named when decimals and ranges explain nothing: kinds 0 and
        // 3 give "stored as 4-bit codes and numbers".
        if (parts.empty() && a.kind != b.kind)
            parts.push_back(CFormat("stored as %s and %s", KindWord(a.kind), KindWord(b.kind)));
    }
    if (parts.empty()) return "their definitions differ";
    return Join(parts, "; ");
}

// Reads the entries, maps, mismatches, changes and case counts of a built union. The result has up
// to two blocks, variables left out or emptied and variables whose values change, and `most` caps
// each block separately. It is empty when there is nothing to tell, which the last wizard page
// uses to hide its list.
std::string MergeLossText(const MergeSheet& sheet, std::size_t most) {
    const int fileCount = static_cast<int>(sheet.files.size());
    const int needed = sheet.keep == MergeKeep::AllFiles     ? fileCount
                       : sheet.keep == MergeKeep::AtLeastTwo ? 2
                                                             : 1;
    const std::string asked = sheet.keep != MergeKeep::AllFiles ? CFormat("at least %d files", needed)
                              : fileCount == 2                  ? std::string("both files")
                                                                : CFormat("all %d files", fileCount);
    // Per entry: the files whose variable of its name merged into it, and those left out.
    std::vector<std::vector<int>> merged(sheet.entries.size());
    // Variables are numbered from 1, so slot 0 of each map is passed over; -1 marks a variable
    // that merged into no entry.
    for (std::size_t d = 0; d < sheet.maps.size(); ++d)
        for (std::size_t e = 1; e < sheet.maps[d].size(); ++e) {
            const std::int32_t j = sheet.maps[d][e];
            if (j >= 0 && static_cast<std::size_t>(j) < merged.size())
                merged[static_cast<std::size_t>(j)].push_back(static_cast<int>(d));
        }
    std::vector<std::vector<const MergeMismatch*>> lost(sheet.entries.size());
    for (const MergeMismatch& m : sheet.mismatches)
        if (m.entry >= 0 && static_cast<std::size_t>(m.entry) < lost.size())
            lost[static_cast<std::size_t>(m.entry)].push_back(&m);
    std::vector<std::string> lines;
    for (std::size_t j = 0; j < sheet.entries.size(); ++j) {
        const UnionEntry& entry = sheet.entries[j];
        const bool leftOut = entry.number == 0;
        const auto& mm = lost[j];
        // An entry is reported when it was dropped, or when it was kept but some file's variable
        // of that name did not fit it.
        if (!leftOut && mm.empty()) continue;
        std::vector<std::string> why;
        // Close ranges are advised only if they would settle every mismatch of this entry, so one
        // pair that still fails the close rule turns the advice off. Exact ranges must also be in
        // force, since otherwise the close rule has already been tried.
        bool closeHelps = !mm.empty() && sheet.ranges == MergeRanges::Exact;
        std::vector<int> lostFiles;
        std::vector<const MergeChange*> ifClose;
        // The loop covers all the mismatches though it words just five, because closeHelps,
        // lostFiles and ifClose must take account of each.
        for (std::size_t i = 0; i < mm.size(); ++i) {
            const MergeMismatch& m = *mm[i];
            lostFiles.push_back(m.file);
            if (MatchDescriptors(m.against, m.incoming, MergeRanges::Close) == MergeMatch::None)
                closeHelps = false;
            if (m.ifClose.rounded > 0 || m.ifClose.emptied > 0) ifClose.push_back(&m.ifClose);
            if (i < kFilesNamed)
                why.push_back(FileName(sheet, entry.firstFile) + " and " +
                              FileName(sheet, m.file) + " define it differently (" +
                              MergeDefinitionDifference(m.against, m.incoming, sheet.ranges) +
                              ")");
        }
        if (mm.size() > kFilesNamed)
            why.push_back(CFormat("%d more files define it differently",
                                  static_cast<int>(mm.size() - kFilesNamed)));
        // Close ranges keep the values of every file, but not always as they are.
        const std::string close =
            closeHelps ? " or accept \"close\" ranges in Step 2" +
                             (ifClose.empty() ? std::string()
                                              : ", which " + ChangeWords(sheet, ifClose, true))
                       : std::string();
        std::string line = "* " + entry.name;
        if (leftOut) {
            // A file is absent when it neither merged nor mismatched. A mismatched file does have
            // a variable of this name, and listing it as lacking one would contradict the reason
            // already given for it.
            std::vector<int> absent;
            for (int d = 0; d < fileCount; ++d) {
                const auto& in = merged[j];
                if (std::find(in.begin(), in.end(), d) == in.end() &&
                    std::find(lostFiles.begin(), lostFiles.end(), d) == lostFiles.end())
                    absent.push_back(d);
            }
            if (!absent.empty()) why.push_back("it is not in " + FileList(sheet, absent));
            line += " is left out: " + Join(why, "; ") +
                    CFormat(", so it is in %d of %d files", entry.files, fileCount) +
                    (mm.empty() ? "" : " as one variable") + ", and the setting asks for " +
                    asked + ".";
            // Alike definitions keep it when they bring enough files; else a setting must too.
            const int alike = entry.files + static_cast<int>(mm.size());
            const std::string setting = alike >= 2 ? "'AT LEAST TWO'" : "'ONE FILE'";
            const std::string definitions =
                "make its definitions alike (Define & Edit Variables)" + close;
            // With three files, all required, one merged and two mismatched, alike is 1 + 2 = 3,
            // so matching definitions are enough. With one merged, one mismatched and one absent
            // it is 2, short of 3, so the advice must name a looser setting as well.
            if (!mm.empty() && alike >= needed)
                line += "  To keep it, " + definitions + ".";
            else if (!mm.empty())
                line += "  To keep it, choose " + setting + " in Step 2, and " + definitions + ".";
            else if (entry.files >= 2)
                line += "  To keep it, choose 'AT LEAST TWO' in Step 2.";
            else
                line += "  To keep it, choose 'ONE FILE' in Step 2.";
        } else {
            // The variable is kept here, so the loss falls on the cases of the mismatched files
            // alone. A file without an entry in fileCases is shown with 0 cases.
            std::vector<std::string> cases;
            for (std::size_t i = 0; i < lostFiles.size() && i < kFilesNamed; ++i) {
                const int d = lostFiles[i];
                const std::int32_t n = static_cast<std::size_t>(d) < sheet.fileCases.size()
                                           ? sheet.fileCases[static_cast<std::size_t>(d)]
                                           : 0;
                cases.push_back((n == 1 ? std::string("the 1 case of ") : CFormat("the %d cases of ", n)) +
                                FileName(sheet, d));
            }
            std::string whose = Join(cases, ", ");
            if (lostFiles.size() > kFilesNamed)
                whose += CFormat(" and of %d more files", static_cast<int>(lostFiles.size() - kFilesNamed));
            // Dates, text and open-ended text, kinds 7 to 9, are said to be blank; lower kinds are
            // said to be Missing Data.
            const bool text = entry.record.kind >= 7;
            line += ": " + whose + (text ? " will be blank" : " will be Missing Data") +
                    ", because " + Join(why, "; ") +
                    ".  To keep their values, make its definitions alike (Define & Edit "
                    "Variables)" +
                    close + ".";
        }
        lines.push_back(line);
    }
    // The variables whose values "close" ranges change, each with the files and how.
    std::vector<std::string> changed;
    // Changes concern files that did merge, through the close rule, so they get a list of their
    // own. One variable can stand in both lists, when one file's values are rounded and another
    // file's are left out.
    for (std::size_t j = 0; j < sheet.entries.size(); ++j) {
        std::vector<const MergeChange*> of;
        for (const MergeChange& c : sheet.changes)
            if (c.entry == static_cast<int>(j)) of.push_back(&c);
        if (of.empty()) continue;
        const UnionEntry& entry = sheet.entries[j];
        changed.push_back("* " + entry.name + ": \"close\" ranges " +
                          ChangeWords(sheet, of, false) +
                          ", for the merged variable takes its definition from " +
                          FileName(sheet, entry.firstFile) +
                          ".  To keep every value as it is, make its definitions alike (Define & "
                          "Edit Variables).");
    }
    // The list is taken by value because it is cut here. The heading is made before the cut and
    // counts the whole list: five variables with a limit of three show 5, three lines and "... and
    // 2 more."
    const auto block = [&](const char* head, std::vector<std::string> list) {
        if (list.empty()) return std::string();
        std::string out = CFormat(head, static_cast<int>(list.size())) + "\r\n";
        if (list.size() <= most) return out + Join(list, "\r\n");
        const auto more = static_cast<int>(list.size() - most);
        list.resize(most);
        return out + Join(list, "\r\n") + CFormat("\r\n... and %d more.", more);
    };
    const std::string lostText = block("Variables left out or emptied:  %d", std::move(lines));
    const std::string changedText =
        block("Variables whose values \"close\" ranges change:  %d", std::move(changed));
    // The blank line belongs between two blocks; if either is empty, joining them gives the other
    // alone, or nothing.
    if (lostText.empty() || changedText.empty()) return lostText + changedText;
    return lostText + "\r\n\r\n" + changedText;
}

// Reorders the chosen paths, cuts them to the room left and then drops repeats. A path cut off by
// the limit is not examined further, so it sets neither the duplicate flag nor the old-format
// flag.
MergeBrowse MergeBrowseCandidates(const std::vector<fs::path>& listed,
                                  const std::vector<fs::path>& chosen, int limit) {
    MergeBrowse out;
    const int c = static_cast<int>(listed.size());
    const int n = static_cast<int>(chosen.size());
    std::vector<fs::path> candidates = chosen;
    // The first and last paths change places and the middle stays: A, B, C, D becomes D, B, C, A.
    // The order has effects beyond the list, since a merged variable takes its definition from the
    // first file that has it, and the cut below removes paths from the end.
    if (n >= 2) std::swap(candidates.front(), candidates.back());
    if (c + n > limit) {
        out.tooMany = true;
        // The clamp to 0 covers a list already past the limit, where limit - c is negative. With
        // 198 listed, a limit of 200 and 3 chosen, two candidates remain.
        candidates.resize(static_cast<std::size_t>(std::clamp(limit - c, 0, n)));
    }
    std::vector<std::string> seen;
    for (const auto& p : listed) seen.push_back(Lower(p));
    for (const auto& p : candidates) {
        const std::string key = Lower(p);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            out.duplicates = true;
            continue;
        }
        // Accepted paths join the keys already seen, so a path repeated within one choice is
        // caught as well as one already listed.
        seen.push_back(key);
        // The key is in lower case, so an ending of TB3 counts too. The length test comes first
        // because size() - 3 would wrap round on a shorter key and compare would throw.
        if (key.size() >= 3 && key.compare(key.size() - 3, 3, "tb3") == 0) out.oldFormat = true;
        out.added.push_back(p);
    }
    return out;
}

// Cuts at either slash on every platform, whereas path::filename() keeps a backslash as part of
// the name where only / separates folders. "C:\data\a.tb4" gives "a.tb4", and a path ending in a
// slash gives an empty name.
std::string ListedFileName(const fs::path& path) {
    const std::string s = path.string();
    const auto cut = s.find_last_of("/\\");
    return cut == std::string::npos ? s : s.substr(cut + 1);
}

// The cast matches %lld, since std::int64_t is a plain long on some platforms.
std::string MergeSummaryText(std::int64_t cases, int variables, int files) {
    return CFormat("Number of Cases:  %lld\r\nNumber of Variables:  %d\r\n \r\nMerging %d Files.",
                   static_cast<long long>(cases), variables, files);
}

// Without a weight the text is empty, which leaves the label on the last page blank.
std::string MergeWeightText(bool weighted, const std::string& weightName) {
    if (!weighted) return {};
    return CFormat("At least one file used a Weight variable (%s).  ", weightName.c_str()) +
           "If all files included the variable you can use it in the merged file (go to File "
           "Settings).  If some files did NOT include the weight, their cases have Missing Data for it.";
}

// Takes the wizard's own numbers and not the enum values: keep is 1 to 3, ranges 1 or 2. The first
// match wins, so 'AT LEAST TWO' with exact ranges suggests 'ONE FILE' and does not mention close
// ranges. The last sentence is for 'ONE FILE' with close ranges, where no setting is left to
// loosen.
std::string MergeNoVariablesText(int keep, int ranges) {
    if (keep == 1) return mergewiz::kNoVariables;
    std::string out = "Merged file would have 0 variables.  ";
    if (keep == 2)
        return out + "If you are requiring variables to be present in 'AT LEAST TWO' files you "
                     "might change to 'ONE FILE' instead.";
    if (ranges == 1)
        return out + "Variables whose ranges differ between the files are dropped; you might "
                     "accept \"close\" ranges instead.";
    return out + "The files have no variables that can be merged.";
}

}  // namespace tb
