/*
 * Builds data set files on disk for tests, from descriptors and values in memory or from a
 * comma-separated file, and splits tab-separated tables into rows. Both builders fill a
 * DataSetFile's work file, write its header, check the invariants, copy the result to the wanted
 * path and then remove the work file. A failed ASSERT returns only from the builder, so the
 * calling test runs on and the work file is not removed.
 */
#include "FileOpsFixture.h"

#include <gtest/gtest.h>

#include "datastore/CaseWriters.h"
#include "datastore/DataSetFile.h"
#include "datastore/Invariants.h"
#include "datastore/VarInfo.h"
#include "datastore/VarWriter.h"
#include "fileops/import/AsciiSheet.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"
#include "support/TestSupport.h"

#include <fstream>

namespace fs = std::filesystem;

namespace tb::test {

// The range is inclusive, so 1 to 5 gives 5 - 1 + 1 = 5 categories. The found range starts equal
// to the declared one, whatever values are stored later.
VarRecord Coded(float min, float max, StorageKind kind, int flags) {
    VarRecord r;
    r.kind = static_cast<int>(kind);
    r.minimum = r.foundMin = min;
    r.maximum = r.foundMax = max;
    r.rangeCheck = flags;
    r.numCategories = IsMissing(min) || IsMissing(max) ? 0 : max - min + 1;
    return r;
}

// For these kinds numCategories carries the date format, not a count.
VarRecord Text(StorageKind kind, int width, int dateFormat) {
    VarRecord r;
    r.kind = static_cast<int>(kind);
    r.width = width;
    r.numCategories = static_cast<float>(dateFormat);
    return r;
}

// Variables go in first, then the case count, then the values. The vector is taken by value
// because the loop writes each variable's number into its record.
void MakeFile(const fs::path& path, int cases, std::vector<Var> vars) {
    DataSetFile f;
    f.Init();
    f.header.SetCaseCapacity(std::max(cases, 3));
    f.header.SetVarCapacity(10);
    ASSERT_EQ(f.CreateWorkFile(), 0);
    ASSERT_EQ(f.LayOutNewFile(), 0);
    for (std::size_t i = 0; i < vars.size(); ++i) {
        Var& v = vars[i];
        // Variable numbers start at 1; the second loop uses the same i + 1 to find each variable
        // again.
        v.record.number = static_cast<int>(i) + 1;
        const std::vector<std::string> longs(v.labels.size());
        ASSERT_EQ(PutVariable(f, v.record, v.name, v.description, static_cast<int>(v.labels.size()),
                              v.labelValues, v.labels, longs),
                  1);
    }
    f.header.SetNumCases(cases);
    for (std::size_t i = 0; i < vars.size(); ++i) {
        VarInfo info;
        ASSERT_EQ(GetVarInfo(f, info, static_cast<int>(i) + 1), 0);
        // Numeric values win if both lists are filled, and with neither list no cases are written
        // here. A filled list should have one entry per case, as cases 1 to `cases` are written.
        if (!vars[i].values.empty()) {
            ASSERT_EQ(PutCaseFloats(f, info, vars[i].values, 1, cases), 0);
        } else if (!vars[i].texts.empty()) {
            std::string packed;
            // Each text in a field of the width and its terminator.
            for (const auto& t : vars[i].texts) {
                // With width 3, "abcd" becomes "abc" and one NUL, and "a" becomes "a" and three
                // NULs: 4 bytes either way, so the fields line up.
                std::string field = t.substr(0, static_cast<std::size_t>(info.width));
                field.resize(static_cast<std::size_t>(info.width) + 1, '\0');
                packed += field;
            }
            ASSERT_EQ(PutAlphaCases(f, info, packed, {}, 1, cases), 0);
        }
    }
    ASSERT_EQ(f.WriteHeader(), 0);
    ASSERT_TRUE(CheckInvariants(f).empty());
    ASSERT_TRUE(ReplaceFileFrom(path, f.file));
    // Copied so that the removal does not depend on what the object holds after Init.
    const fs::path work = f.workFileName;
    f.Init();
    fs::remove(work);
}

void ImportCsv(const fs::path& csv, const fs::path& path, int caseNames) {
    std::ifstream in(csv, std::ios::binary);
    std::string first;
    ASSERT_TRUE(std::getline(in, first)) << csv;
    // Binary mode keeps the carriage return of a CRLF line, which would otherwise end up in the
    // last name.
    if (!first.empty() && first.back() == '\r') first.pop_back();
    std::vector<std::string> names;
    // Splits at every comma, quoted or not; "a,b," gives three names, the last one empty.
    for (std::size_t at = 0;;) {
        const auto comma = first.find(',', at);
        names.push_back(first.substr(at, comma == std::string::npos ? comma : comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    AsciiSheet sheet;
    sheet.sourcePath = csv;
    ASSERT_EQ(sheet.ExamineSource(), 1);
    ASSERT_EQ(sheet.TakeRows("1", "0", true), 0);
    sheet.PrepareCommaCounts();
    ASSERT_EQ(sheet.variables, static_cast<int>(names.size()));
    ASSERT_EQ(sheet.TakeCommaCounts(std::to_string(names.size()), "0", ""), 0);
    DataSetFile made;
    made.Init();
    ASSERT_EQ(sheet.RunAsciiImport(made), 1);
    ASSERT_EQ(made.header.NumVars(), static_cast<int>(names.size()));
    // The names as a user types them over V1, V2, ... in the names area.
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Names are cut or padded with blanks to exactly kNameLength, since name i starts at i *
        // kNameLength within the area.
        std::string slot = names[i].substr(0, kNameLength);
        slot.resize(kNameLength, ' ');
        ASSERT_TRUE(made.file.WriteAt(made.header.NamesStart() +
                                          static_cast<std::int64_t>(kNameLength) *
                                              static_cast<std::int64_t>(i),
                                      slot.data(), slot.size()));
    }
    made.header.SetCaseNameVar(static_cast<std::int16_t>(caseNames));
    ASSERT_EQ(made.WriteHeader(), 0);
    ASSERT_TRUE(CheckInvariants(made).empty());
    ASSERT_TRUE(ReplaceFileFrom(path, made.file));
    const fs::path work = made.workFileName;
    made.Init();
    fs::remove(work);
}

// EXPECT is used because ASSERT cannot return from a function with a result; an unreadable file
// records a failure and gives no rows. An empty line gives a row of one empty field.
std::vector<std::vector<std::string>> ReferenceRows(const fs::path& relative) {
    std::ifstream in(SourceDir() / relative);
    EXPECT_TRUE(in) << relative;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        for (std::size_t at = 0;;) {
            const auto tab = line.find('\t', at);
            fields.push_back(line.substr(at, tab == std::string::npos ? tab : tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        rows.push_back(std::move(fields));
    }
    return rows;
}

}  // namespace tb::test
