// Readers of the exported formats, written from the formats' public descriptions, so the
// tests check what another program would read rather than what the writers meant to write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tb::test {

// Compound file: the bytes of the named stream of the root storage; empty with *why set when
// the file does not follow the format.
std::vector<std::uint8_t> ReadCompoundStream(const std::vector<std::uint8_t>& file,
                                             std::string_view name, std::string* why);

struct BiffRec {
    std::uint16_t type = 0;
    std::uint32_t pos = 0;  // of the record's type field in the stream
    std::vector<std::uint8_t> data;
};
std::vector<BiffRec> BiffRecords(const std::vector<std::uint8_t>& stream);
// An RK value as a number.
double RkValue(std::uint32_t rk);

struct DbfField {
    std::string name;
    char type = 0;
    int length = 0;
    int decimals = 0;
};
struct DbfFile {
    int version = 0;
    int year = 0, month = 0, day = 0;
    std::uint32_t records = 0;
    int headerLength = 0;
    int recordLength = 0;
    int languageDriver = 0;  // byte 29: the code page of the texts
    std::vector<DbfField> fields;
    std::vector<std::string> rows;  // each record without its deletion flag
    std::vector<char> deletionFlags;
    bool endMarker = false;
    std::string problem;  // empty when the file reads as dBase III
    // Field k of row r.
    std::string Field(std::size_t r, std::size_t k) const;
};
DbfFile ReadDbf(const std::vector<std::uint8_t>& file);

// Portable file.
struct PorValue {
    bool isString = false;
    std::optional<double> number;  // empty: missing
    std::string text;
};
struct PorVar {
    std::string name;
    int stringWidth = 0;
    int print[3] = {0, 0, 0};
    int write[3] = {0, 0, 0};
    std::optional<std::string> label;
    std::vector<std::pair<PorValue, std::string>> valueLabels;
};
struct PorFile {
    std::string problem;  // empty when the file reads
    std::string date, time, product;
    int varCount = 0;
    int precision = 0;  // the precision record's digits
    std::string weight;
    std::vector<PorVar> vars;
    std::vector<std::vector<PorValue>> cases;
    std::vector<std::string> lines;  // physical lines as written
};
PorFile ReadPortable(const std::string& file);
// One base-30 number of the portable format read from `text` at `pos`; empty for missing.
std::optional<double> ParsePortableNumber(std::string_view text, std::size_t& pos, bool& ok);

// The first `program` on PATH for which `check` (a shell test of it, e.g. "-c 'import xlrd'")
// succeeds: the outside readers are looked for where the first one found may lack a module.
std::optional<std::string> FindProgram(const std::string& program, const std::string& check);

}  // namespace tb::test
