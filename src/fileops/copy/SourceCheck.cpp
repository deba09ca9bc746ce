#include "fileops/copy/SourceCheck.h"

#include <new>

#include "datastore/StoreIo.h"
#include "datastore/StructureCheck.h"
#include "fileops/tb3/Tb3Steps.h"
#include "platform/Text.h"
#include "shell/HeaderCheck.h"

namespace tb {

namespace {

std::string CheckOpened(DataSetFile& f, bool names) {
    const std::int64_t size = f.file.Size();
    if (size < 0) return f.file.LastErrorText();
    if (size == 0) return "the file is empty";
    if (size > kMaxFilePos) return "the file is too large";
    if (size < kHeaderSize || f.ReadHeader() != 0) return "the file is too short";
    const int version = f.header.Version();
    std::string problem;
    if (DataSetHeader::IsCurrentVersion(version)) {
        problem = HeaderProblem(f.header, size);
        if (problem.empty()) problem = StructureProblem(f);
    } else {
        problem = OldLayoutProblem(f);
    }
    if (!problem.empty()) return "the file is damaged (" + problem + ")";
    if (names && f.LoadNameCache() != 0) return "the variable names cannot be read";
    return {};
}

}  // namespace

std::string OpenSourceDataSet(const std::filesystem::path& path, DataSetFile& f, bool names) {
    f.Init();
    if (!f.file.Open(path, BinFile::Mode::Read)) {
        std::string why = f.file.LastErrorText();
        f.Init();
        return why;
    }
    std::string problem;
    try {
        problem = CheckOpened(f, names);
    } catch (const std::bad_alloc&) {
        problem = "its tables are too large to read";
    }
    if (!problem.empty()) {
        f.file.Close();
        f.Init();
        return problem;
    }
    f.open = 1;
    f.sourcePath = path;
    return {};
}

std::string SourceRefusedText(const std::filesystem::path& path, const std::string& problem) {
    return "Could not open the file '" + PathShown(path) + "': " + problem + ".";
}

}  // namespace tb
