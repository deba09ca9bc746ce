// Data sets written through the variable writer, and ways to compare a variable or a whole
// data set before and after a change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CaseValueFixture.h"
#include "VarsFixture.h"
#include "datastore/VarSpec.h"

namespace tb::test {

// A VarSpec of the given kind: codes 1 ... 9 for kinds 0 and 1, width for the text kinds.
VarSpec MakeSpec(const std::string& name, StorageKind kind, int width = 0);

// What Cells gives for a slot without a value.
std::string MissingCell(StorageKind kind, int width);

// Everything the file holds for one variable, as stored: name, descriptor, the bytes of its
// values, its records in areas 10 to 15 and the texts they point at.
struct VarImage {
    std::vector<std::uint8_t> name, descriptor, values;
    std::vector<std::string> records;  // "area:key:bytes" for areas 10 ... 15
    std::vector<std::string> texts;    // long labels, phrases, short phrases
    bool operator==(const VarImage&) const = default;
};

// Limits the size of every file this process writes (as a full disk does) while it lives:
// a write past `bytes` fails with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::int64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t oldSoft_ = 0, oldHard_ = 0;
    void (*oldHandler_)(int) = nullptr;
};

class WriterTest : public VarsTest {
protected:
    // PutVariable of the VarSpec; expects it to succeed and returns the variable's number.
    int Put(VarSpec def);
    VarImage Image(int n);
    // The value in every slot 1 ... C: numbers as their bits, texts as stored.
    std::vector<std::string> Cells(int n);
    // The values of logical cases 1 ... number of cases.
    std::vector<std::string> Logical(int n);
    // Writes a recognisable value into slot p of variable n (a number or a text of its kind).
    void Fill(int n, int p, int seed);
    void ApplyOrder(const CaseOrderShape& s);
    std::vector<float> Table(int which);
    void ExpectSound();
    // The names of the files in the private temporary folder.
    std::vector<std::string> FolderFiles();
};

}  // namespace tb::test
