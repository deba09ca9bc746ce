/*
 * Blanks the first stored value of each variable in place, in an already open data set. The header
 * is checked before anything else; then each descriptor gives the kind and width, the case
 * location table gives the position, and the blank bytes go there. Variables are handled one after
 * another, so an error return can come after earlier ones have been blanked.
 */
#include "shell/RemoteEntryCopy.h"

#include <vector>

#include "datastore/FileLayout.h"
#include "shell/HeaderCheck.h"

namespace tb {

namespace {

// The bytes that blank the first value of a variable of this kind; empty for none.
std::vector<std::uint8_t> BlankValue(const VarRecord& r) {
    const int kind = static_cast<std::int16_t>(r.kind);
    // Taken as signed, so a stored 0xFFFF is -1 and yields no blank below instead of 65535 spaces.
    const int width = static_cast<std::int16_t>(r.width);
    std::vector<std::uint8_t> v;
    switch (static_cast<StorageKind>(kind)) {
        case StorageKind::Code4:
        case StorageKind::Code8:
            v.assign(1, 0);
            break;
        case StorageKind::Float32:
            v.resize(4);
            le::PutU32(v.data(), kMissingF32Bits);
            break;
        case StorageKind::Float64:
            v.resize(8);
            le::PutU64(v.data(), kMissingF64Bits);
            break;
        case StorageKind::MultiResponse:
        case StorageKind::DateText:
        case StorageKind::FixedText:
            if (width > 0) v.assign(static_cast<std::size_t>(width), ' ');
            break;
        case StorageKind::OpenText:
            v.resize(4);
            le::PutI32(v.data(), kDefaultNoValueCode);
            break;
        default:
            break;
    }
    return v;
}

}  // namespace

int BlankRemoteEntryCopy(BinFile& file) {
    DataSetHeader h;
    const std::int64_t size = file.Size();
    if (size < kHeaderSize || !file.ReadAt(0, h.bytes.data(), h.bytes.size())) return -1;
    if (!DataSetHeader::IsCurrentVersion(h.Version()) || !HeaderProblem(h, size).empty()) return -1;
    const std::int64_t usedEnd = h.UsedEnd();
    for (std::int32_t n = 1; n <= h.NumVars(); ++n) {
        std::uint8_t raw[VarRecord::kBytes];
        const std::int64_t at = h.DescriptorsStart() + std::int64_t{VarRecord::kBytes} * (n - 1);
        if (!file.ReadAt(at, raw, sizeof raw)) return -1;
        const std::vector<std::uint8_t> blank = BlankValue(VarRecord::Decode(raw));
        if (blank.empty()) continue;
        std::uint8_t entry[4];
        // The entry of variable 1 starts at CaseLocBase + 3, that of variable 2 at CaseLocBase +
        // 7.
        if (!file.ReadAt(std::int64_t{h.CaseLocBase()} + 4 * n - 1, entry, 4)) return -1;
        const std::int64_t first = std::int64_t{le::I32(entry)} + 1;
        // The whole blank must fit in the used pool: with usedEnd 1000, an 8-byte real may start
        // at 992 but not at 993.
        if (first < h.PoolStart() || first + static_cast<std::int64_t>(blank.size()) > usedEnd)
            return -1;
        if (!file.WriteAt(first, blank.data(), blank.size())) return -2;
    }
    return 0;
}

int BlankRemoteEntryCopy(const std::filesystem::path& path) {
    BinFile file;
    if (!file.Open(path, BinFile::Mode::ReadWrite)) return -1;
    return BlankRemoteEntryCopy(file);
}

}  // namespace tb
