// Build tool: writes a map file from its outline text, checking that its units are the cases
// of the data set it belongs to, in case order.
//   make_map OUTLINE.txt DATA.csv NAMEVAR OUT.mtb
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "MapOutline.h"
#include "SampleData.h"
#include "platform/ReplaceFile.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_map OUTLINE.txt DATA.csv NAMEVAR OUT.mtb\n");
        return 2;
    }
    std::string error;
    std::vector<std::uint8_t> text, csv;
    std::vector<std::vector<std::string>> rows;
    tb::sample::MapOutline outline;
    const auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "make_map: %s: %s\n", argv[4], why.c_str());
        return 1;
    };
    if (!tb::ReadWholeFile(argv[1], 16 << 20, text, &error) ||
        !tb::ReadWholeFile(argv[2], 16 << 20, csv, &error))
        return fail(error);
    if (!tb::sample::ParseMapOutline({reinterpret_cast<const char*>(text.data()), text.size()},
                                     outline, &error) ||
        !tb::sample::ParseCsv({reinterpret_cast<const char*>(csv.data()), csv.size()}, rows,
                              &error))
        return fail(error);
    std::size_t column = 0;
    while (!rows.empty() && column < rows[0].size() && rows[0][column] != argv[3]) ++column;
    if (rows.empty() || column == rows[0].size()) return fail("no column " + std::string(argv[3]));
    if (rows.size() - 1 != outline.names.size()) return fail("units and cases differ in number");
    for (std::size_t k = 1; k < rows.size(); ++k)
        if (rows[k][column] != outline.names[k - 1])
            return fail("unit " + std::to_string(k) + " is " + outline.names[k - 1] + ", case " +
                        std::to_string(k) + " " + rows[k][column]);
    outline.geometry.kind = 1;
    outline.geometry.radius = 8;
    const auto image = tb::EncodeMapFile(outline.geometry, outline.geometry.UnitCount());
    tb::MapGeometry check;
    if (tb::ParseMapFile(image, outline.geometry.UnitCount(), check) != tb::MapParseStatus::Ok)
        return fail("the map written does not read back");
    if (!tb::ReplaceFile(argv[4], image, &error)) return fail(error);
    // Shipped with the program: readable by everyone.
    std::error_code ignored;
    namespace fs = std::filesystem;
    fs::permissions(argv[4],
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::others_read,
                    ignored);
    return 0;
}
