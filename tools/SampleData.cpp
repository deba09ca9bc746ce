#include "SampleData.h"

#include <fstream>
#include <iterator>
#include <map>

#include "datastore/Dates.h"
#include "datastore/FileLayout.h"
#include "platform/CNumber.h"
#include "platform/Text.h"

namespace tb::sample {

namespace fs = std::filesystem;

namespace {

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

bool ReadText(const fs::path& path, std::string& text, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot read " + path.string());
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Date types by the name of their format: date-mdy, date-yearly, date-quarterly,
// date-monthly, date-number.
bool ParseDateType(std::string_view type, SampleVar& v) {
    static constexpr std::pair<std::string_view, int> kDates[] = {
        {"date-mdy", kDateMonthDayYear}, {"date-yearly", kDateYear},
        {"date-quarterly", kDateYearQuarter}, {"date-monthly", kDateYearMonth},
        {"date-number", kDateNumber}};
    for (const auto& [name, format] : kDates)
        if (type == name) {
            v.dateFormat = format;
            v.width = DateTextLength(format);
            return true;
        }
    return false;
}

bool ParseType(std::string_view type, SampleVar& v) {
    if (type == "numeric") return true;
    if (type.substr(0, 5) == "date-") return ParseDateType(type, v);
    if (type.substr(0, 5) != "alpha") return false;
    const auto width = ParseInteger(type.substr(5));
    if (!width || *width < 1 || *width > 255) return false;
    v.width = static_cast<int>(*width);
    return true;
}

// "value=label;value=label"
bool ParseLabels(std::string_view text, SampleVar& v, std::string* error) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(';'), text.size());
        const std::string_view pair = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t eq = pair.find('=');
        const auto value = eq == std::string_view::npos ? std::nullopt : ParseDouble(pair.substr(0, eq));
        if (!value) return Fail(error, v.name + ": bad label \"" + std::string(pair) + "\"");
        std::string label = Utf8ToCp1252(pair.substr(eq + 1));
        if (label.empty() || label.size() > kMaxLabelLength)
            return Fail(error, v.name + ": label \"" + label + "\" is empty or over 10 characters");
        v.labels.emplace_back(static_cast<float>(*value), std::move(label));
    }
    return true;
}

bool ParseDictionary(const std::vector<std::vector<std::string>>& rows, SampleData& out,
                     std::string* error) {
    const std::vector<std::string> columns = {"name", "type", "decimals", "description", "labels"};
    if (rows.empty() || rows[0] != columns)
        return Fail(error, "the dictionary must have the columns name,type,decimals,description,labels");
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        if (row.size() != columns.size()) return Fail(error, "dictionary line " + std::to_string(r + 1));
        SampleVar v;
        v.name = row[0];
        if (v.name.empty() || v.name.size() > kNameLength || out.VarNumber(v.name) != 0)
            return Fail(error, "variable name \"" + v.name + "\" is empty, too long or repeated");
        if (!ParseType(row[1], v)) return Fail(error, v.name + ": unknown type " + row[1]);
        if (!v.IsText() && !row[2].empty()) {
            const auto decimals = ParseInteger(row[2]);
            if (!decimals || *decimals < 0 || *decimals > 9)
                return Fail(error, v.name + ": bad decimals " + row[2]);
            v.decimals = static_cast<int>(*decimals);
        }
        v.description = Utf8ToCp1252(row[3]);
        if (!ParseLabels(row[4], v, error)) return false;
        if (v.IsText() && !v.labels.empty()) return Fail(error, v.name + ": a text variable has no labels");
        out.vars.push_back(std::move(v));
    }
    return true;
}

bool TakeCases(std::vector<std::vector<std::string>>& rows, SampleData& out, std::string* error) {
    if (rows.empty()) return Fail(error, "the data file has no header line");
    std::map<std::string, std::size_t> column;
    for (std::size_t c = 0; c < rows[0].size(); ++c) column[rows[0][c]] = c;
    std::vector<std::size_t> from;
    for (const SampleVar& v : out.vars) {
        const auto it = column.find(v.name);
        if (it == column.end()) return Fail(error, "the data file has no column " + v.name);
        from.push_back(it->second);
    }
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (rows[r].size() != rows[0].size())
            return Fail(error, "data line " + std::to_string(r + 1) + " has " +
                                   std::to_string(rows[r].size()) + " fields");
        std::vector<std::string> cells;
        for (std::size_t k = 0; k < from.size(); ++k) {
            const SampleVar& v = out.vars[k];
            std::string cell = rows[r][from[k]];
            float value = 0;
            if (v.IsDate() && !cell.empty()) {
                if (CheckDateText(cell, v.dateFormat, -9999, 9999, -9999) != kDateValid)
                    return Fail(error, v.name + ": \"" + cell + "\" on data line " +
                                           std::to_string(r + 1) + " is not a date");
            } else if (v.IsText()) {
                cell = Utf8ToCp1252(cell);
                if (static_cast<int>(cell.size()) > v.width)
                    return Fail(error, v.name + ": \"" + cell + "\" is wider than " +
                                           std::to_string(v.width) + " characters");
            } else if (!ParseSampleNumber(cell, value)) {
                return Fail(error, v.name + ": \"" + cell + "\" on data line " +
                                       std::to_string(r + 1) + " is not a number");
            }
            cells.push_back(std::move(cell));
        }
        out.cells.push_back(std::move(cells));
    }
    return true;
}

}  // namespace

int SampleData::VarNumber(std::string_view name) const {
    for (std::size_t i = 0; i < vars.size(); ++i)
        if (vars[i].name == name) return static_cast<int>(i + 1);
    return 0;
}

bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows,
              std::string* error) {
    rows.clear();
    std::vector<std::string> row;
    std::string field;
    bool quoted = false, any = false;
    auto endLine = [&] {
        if (any || !field.empty() || !row.empty()) {
            row.push_back(std::move(field));
            rows.push_back(std::move(row));
        }
        row.clear();
        field.clear();
        any = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
            else quoted = false;
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
            any = true;
        } else if (c == '\n') {
            endLine();
        } else if (c != '\r') {
            field += c;
        }
    }
    if (quoted) return Fail(error, "a quoted field is not closed");
    endLine();
    return true;
}

bool ParseSampleNumber(std::string_view cell, float& value) {
    cell = Trim(cell);
    if (cell.empty() || cell == "NA") {
        value = kMissing;
        return true;
    }
    const auto d = ParseDouble(cell);
    if (!d) return false;
    value = static_cast<float>(*d);
    return true;
}

bool ParseDictionaryText(std::string_view text, SampleData& out, std::string* error) {
    std::vector<std::vector<std::string>> rows;
    return ParseCsv(text, rows, error) && ParseDictionary(rows, out, error);
}

bool LoadSampleData(const fs::path& csv, const fs::path& dictionary, SampleData& out,
                    std::string* error) {
    out = {};
    std::string text;
    std::vector<std::vector<std::string>> rows;
    if (!ReadText(dictionary, text, error) || !ParseCsv(text, rows, error) ||
        !ParseDictionary(rows, out, error))
        return false;
    if (out.vars.empty()) return Fail(error, "the dictionary lists no variables");
    return ReadText(csv, text, error) && ParseCsv(text, rows, error) && TakeCases(rows, out, error);
}

}  // namespace tb::sample
