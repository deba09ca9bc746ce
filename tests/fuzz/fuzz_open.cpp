// The document's open of arbitrary bytes: the header check, the names, the structural check,
// the working copy, the case-order check and its repair, then the blanking of a response
// master. A file that opens for editing must pass the structural check.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "datastore/StructureCheck.h"
#include "platform/TempFiles.h"
#include "shell/CTabulorDoc.h"
#include "shell/RemoteEntryCopy.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    tb::ScopedReporter scope(tb::fuzz::Silent());
    const fs::path dir = tb::PrivateTempDir();
    if (dir.empty()) return 0;
    const fs::path path = dir / ("fuzz-open-" + std::to_string(::getpid()) + ".tb4");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        tb::CTabulorDoc doc;  // deletes its working copy when it goes
        if (doc.OpenDocumentFile(path) && doc.dataSet.workingCopy) {
            if (const std::string why = tb::StructureProblem(doc.dataSet); !why.empty()) {
                std::fprintf(stderr, "opened for editing with a damaged structure: %s\n",
                             why.c_str());
                std::abort();
            }
            tb::BlankRemoteEntryCopy(doc.dataSet.file);
        }
    }
    std::error_code ec;
    fs::remove(path, ec);
    return 0;
}
