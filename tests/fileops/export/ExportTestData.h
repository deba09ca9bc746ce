// Small data sets for the export tests, laid out by the store's own writers in the private
// temporary folder, and the files the exports write read back as text or bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "datastore/DataSetFile.h"
#include "platform/Progress.h"

namespace tb::test {

struct TestVar {
    std::string name;
    StorageKind kind = StorageKind::Float32;
    int width = 0;  // decimals of the numeric kinds, characters of the text kinds
    float minimum = kMissing;
    float maximum = kMissing;
    int dateFormat = 0;
    std::string description;
    std::vector<std::pair<float, std::string>> labels;  // short labels
    // One entry per case: a number or a text; "" leaves a number missing.
    std::vector<std::string> values;
};

// A new data set in `f` with the variables and `cases` cases (physical order = logical).
void MakeExportData(DataSetFile& f, const std::vector<TestVar>& vars, int cases);

// A numeric variable with its range and values.
TestVar Numeric(std::string name, StorageKind kind, int decimals, float minimum, float maximum,
                std::vector<std::string> values);
// A text or date variable.
TestVar Text(std::string name, StorageKind kind, int width, std::vector<std::string> values,
             int dateFormat = 0);

std::string FileText(const std::filesystem::path& path);
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path);
// The lines of a text, split at CR LF (the last one without a line end included).
std::vector<std::string> CrLfLines(const std::string& text);
// The fields of a line between each `sep` (quotation marks not read).
std::vector<std::string> SplitAt(const std::string& line, char sep);

std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at);
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at);
double F64At(const std::vector<std::uint8_t>& b, std::size_t at);

}  // namespace tb::test

namespace tb::test {

// The variables every writer meets: coded, float, negative range, fixed text, open text,
// MM/DD/YYYY dates, double, no values, one column, and a float too wide for its field; four
// cases with missing values and blank texts.
std::vector<TestVar> MixedVars();

// A progress sink that asks to cancel at its n-th step (n = 0: never) and records the
// captions, texts and phases.
class RecordingProgress : public ProgressSink {
public:
    explicit RecordingProgress(int cancelAt = 0) : cancelAt_(cancelAt) {}
    void Start(long, std::string_view caption) override { captions.emplace_back(caption); }
    int Step(long) override { return ++steps == cancelAt_ ? 1 : 0; }
    bool Cancelled() const override { return cancelAt_ > 0 && steps >= cancelAt_; }
    void Finish() override { ++finishes; }
    void ShowText(std::string_view text) override { texts.emplace_back(text); }
    void StartPhase(long, std::string_view text) override { phases.emplace_back(text); }

    std::vector<std::string> captions, texts, phases;
    int steps = 0;
    int finishes = 0;

private:
    int cancelAt_;
};

}  // namespace tb::test

namespace tb::test {
void WriteText(const std::filesystem::path& path, const std::string& text);
}  // namespace tb::test

namespace tb::test {
// Makes logical case j the one in physical slot N + 1 - j (both case-order tables).
void ReverseCaseOrder(DataSetFile& f);
}  // namespace tb::test
