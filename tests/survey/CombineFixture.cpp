/*
 * Builds a small survey file with known variables, writes response files to combine with it, and
 * reads cases back as text that tests compare exactly. MakeSurvey fills a work file and puts it at
 * the path asked for; OpenDataSet then opens such a file for reading, and CaseValues goes through
 * its case order. Record and WriteResponse make the input, and SetAge orders the files in time.
 * Variable numbers follow the order in which MakeSurvey adds them, and tests index the values by
 * these numbers.
 */
#include "CombineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarWriter.h"
#include "platform/ReplaceFile.h"
#include "survey/CombineCodec.h"

namespace fs = std::filesystem;

namespace tb::combinetest {

fs::path MakeSurvey(const fs::path& path, const SurveyOptions& o) {
    DataSetFile f;
    f.Init();
    f.header.SetCaseCapacity(10);
    f.header.SetVarCapacity(20);
    EXPECT_EQ(f.CreateWorkFile(), 0);
    EXPECT_EQ(f.LayOutNewFile(), 0);
    // Numbers each variable one past the current count, so the order of the calls below fixes the
    // numbers. The record returned carries that number and serves to write the key case.
    auto add = [&](VarSpec def) {
        def.record.number = f.header.NumVars() + 1;
        EXPECT_EQ(PutVariable(f, def), 1) << def.name;
        return def.record;
    };
    VarSpec id;
    id.name = "ID";
    id.description = "Respondent";
    id.record.kind = static_cast<int>(StorageKind::FixedText);
    id.record.width = 8;
    const VarRecord rId = add(id);
    VarSpec score;
    score.name = "SCORE";
    score.description = "How good";
    score.record.kind = static_cast<int>(StorageKind::Code8);
    score.record.minimum = 1, score.record.maximum = 5, score.record.numCategories = 5;
    score.AddLabel(1, "Poor");
    score.AddLabel(5, "Great");
    const VarRecord rScore = add(score);
    VarSpec color;
    color.name = "COLOR";
    color.description = "Colours you like";
    color.record.kind = static_cast<int>(StorageKind::MultiResponse);
    color.record.width = 3;
    color.record.minimum = 1, color.record.maximum = 3, color.record.numCategories = 3;
    color.AddLabel(1, "Red");
    color.AddLabel(2, "Green", "Green leaves");
    const VarRecord rColor = add(color);
    VarSpec height;
    height.name = "HEIGHT";
    height.description = "Height";
    height.record.kind = static_cast<int>(StorageKind::Float32);
    // For a real variable the width is its number of decimals.
    height.record.width = 1;
    const VarRecord rHeight = add(height);
    // Takes number 5, which makes WORD 6 and NOTE 7. A response has no field for it.
    VarSpec empty;
    empty.name = "EMPTYV";
    InitEmptyVarRecord(empty.record);
    add(empty);
    VarSpec word;
    word.name = "WORD";
    word.record.kind = static_cast<int>(StorageKind::FixedText);
    word.record.width = 6;
    const VarRecord rWord = add(word);
    VarSpec note;
    note.name = "NOTE";
    note.record.kind = static_cast<int>(StorageKind::OpenText);
    add(note);
    if (o.colorDx) {
        VarSpec dx;
        dx.name = "COLORDX";
        dx.record.kind = static_cast<int>(StorageKind::Float32);
        add(dx);
    }
    if (o.entryType == 1) {
        VarInfo info;
        VarInfoFromRecord(rId, info);
        EXPECT_EQ(PutCaseText(f, info, 1, ""), 1);  // blank: the identifier is not graded
        EXPECT_EQ(PutCaseValue(f, rScore, 1, 3), 1);
        VarInfoFromRecord(rColor, info);
        // One character for each of the three categories, matching the width of 3.
        EXPECT_EQ(PutCaseText(f, info, 1, "1*1"), 1);
        EXPECT_EQ(PutCaseValue(f, rHeight, 1, 2.5), 1);
        VarInfoFromRecord(rWord, info);
        EXPECT_EQ(PutCaseText(f, info, 1, "APPLE"), 1);
        f.header.SetNumCases(1);
    }
    f.header.SetCaseNameVar(static_cast<std::int16_t>(o.caseNameVar));
    f.header.SetVersion(104);
    // The counts and options set above are in memory until this call, so it must come before the
    // file is put at its path.
    EXPECT_EQ(f.WriteHeader(), 0);
    EXPECT_TRUE(ReplaceFileFrom(path, f.file));
    const fs::path work = f.workFileName;
    f.file.Close();
    fs::remove(work);
    return path;
}

// A failed ASSERT leaves only this function. The caller goes on with a half-opened f unless it
// wraps the call in ASSERT_NO_FATAL_FAILURE.
void OpenDataSet(const fs::path& path, DataSetFile& f) {
    f.Init();
    ASSERT_TRUE(f.file.Open(path, BinFile::Mode::Read));
    ASSERT_EQ(f.ReadHeader(), 0);
    ASSERT_EQ(f.LoadNameCache(), 0);
    f.sourcePath = path;
}

// k counts from 1 in case order, not in storage: the order entry gives the slot, and the slot
// gives the values. With B deleted from A, B, C, k = 2 reads C. Variable v is at index v - 1 of
// the result.
std::vector<std::string> CaseValues(DataSetFile& f, int k) {
    std::vector<float> order;
    EXPECT_TRUE(ReadCaseOrder(f, k, k, order));
    const std::int32_t slot = SlotFromEntry(order.at(0), f.header.CaseCapacity());
    std::vector<std::string> out;
    for (int v = 1; v <= f.header.NumVars(); ++v) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(f, info, v), 0);
        if (info.IsNumeric()) {
            double x = 0;
            GetCaseValue(f, info, slot, x);
            char buf[64];
            // The largest 32-bit float needs 39 digits, a point and 6 decimals, 47 characters with
            // a sign, so it fits.
            std::snprintf(buf, sizeof buf, "%.6f", x);
            out.push_back(IsMissing(x) ? "." : buf);
        } else {
            std::string t;
            GetCaseText(f, info, slot, t);
            while (!t.empty() && t.back() == ' ') t.pop_back();
            out.push_back(t);
        }
    }
    return out;
}

// Only the identifier is quoted here; word and note bring their own quotes. The color argument
// spans four fields, one per category and then, in the records used, the number chosen: "1,0,1,2"
// has the first and third, two in all.
std::string Record(const std::string& id, const std::string& score, const std::string& color,
                   const std::string& height, const std::string& word, const std::string& note) {
    return "\"" + id + "\"," + score + "," + color + "," + height + "," + word + "," + note;
}

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void WriteResponse(const fs::path& path, const std::string& record, int vars) {
    WriteFile(path, MakeResponseFileText(vars, record));
}

// Call it after writing the file, since a write renews the time. The base is taken anew on each
// call, so files need gaps longer than the time between calls, such as 10 and 20 seconds.
void SetAge(const fs::path& path, int secondsAfterBase) {
    const auto base = std::chrono::file_clock::now() - std::chrono::hours(1);
    fs::last_write_time(path, base + std::chrono::seconds(secondsAfterBase));
}

}  // namespace tb::combinetest
