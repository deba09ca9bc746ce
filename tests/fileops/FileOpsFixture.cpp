#include "FileOpsFixture.h"

#include <gtest/gtest.h>

#include "datastore/CaseWriters.h"
#include "datastore/DataSetFile.h"
#include "datastore/Invariants.h"
#include "datastore/VarInfo.h"
#include "datastore/VarWriter.h"
#include "platform/ReplaceFile.h"

namespace fs = std::filesystem;

namespace tb::test {

VarRecord Coded(float min, float max, StorageKind kind, int flags) {
    VarRecord r;
    r.kind = static_cast<int>(kind);
    r.minimum = r.foundMin = min;
    r.maximum = r.foundMax = max;
    r.rangeCheck = flags;
    r.numCategories = IsMissing(min) || IsMissing(max) ? 0 : max - min + 1;
    return r;
}

VarRecord Text(StorageKind kind, int width, int dateFormat) {
    VarRecord r;
    r.kind = static_cast<int>(kind);
    r.width = width;
    r.numCategories = static_cast<float>(dateFormat);
    return r;
}

void MakeFile(const fs::path& path, int cases, std::vector<Var> vars) {
    DataSetFile f;
    f.Init();
    f.header.SetCaseCapacity(std::max(cases, 3));
    f.header.SetVarCapacity(10);
    ASSERT_EQ(f.CreateWorkFile(), 0);
    ASSERT_EQ(f.LayOutNewFile(), 0);
    for (std::size_t i = 0; i < vars.size(); ++i) {
        Var& v = vars[i];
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
        if (!vars[i].values.empty()) {
            ASSERT_EQ(PutCaseFloats(f, info, vars[i].values, 1, cases), 0);
        } else if (!vars[i].texts.empty()) {
            std::string packed;
            // Each text in a field of the width and its terminator.
            for (const auto& t : vars[i].texts) {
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
    const fs::path work = f.workFileName;
    f.Init();
    fs::remove(work);
}

}  // namespace tb::test
