// A store test whose file holds variables put together as the variable writer does: a name,
// a descriptor, a case block, the per-variable area entries and a description.
#pragma once

#include <string>
#include <vector>

#include "StoreFixture.h"
#include "datastore/VarInfo.h"
#include "platform/RecordingReporter.h"

namespace tb::test {

// A descriptor of a coded variable with the range min ... max.
VarRecord CodedRecord(float min, float max);

// Puts phrases for variable n straight into the areas, as the summary editor stores them
// (creating the areas when needed); texts are cut to the record size.
void PutPhrases(DataSetFile& f, int n, int listArea, int textArea, int bytes,
                const std::vector<std::string>& texts);

// With TABULOR_WRITE_SEEDS=<folder> in the environment, copies the working file there as
// `name`: how the fuzz seeds of the label readers are made.
void SaveSeedIfAsked(DataSetFile& f, const std::string& name);

class VarsTest : public StoreTest {
protected:
    RecordingReporter reporter;
    ScopedReporter scope{reporter};

    // Inserts a variable at n (default: after the last one): later variables move up, and the
    // keys of their long-label and phrase texts follow. Returns n.
    int AddVar(const std::string& name, VarRecord rec = CodedRecord(1, 5),
               const std::string& description = "", int n = 0);
    VarInfo Info(int n);
    VarRecord Record(int n);
    // Writes the record's short and long labels as a fresh variable's (not replacing).
    void PutLabels(int n, const std::vector<float>& values, const std::vector<std::string>& labels,
                   bool replace = true);
    void PutLongLabels(int n, const std::vector<float>& values,
                       const std::vector<std::string>& texts, bool replace = true);
    // Overwrites the i32 at offset.
    void PokeI32(std::int64_t offset, std::int32_t value);
    // The file offset of the record behind entry n of an area.
    std::int64_t RecordPos(int areaId, int n);
};

}  // namespace tb::test
