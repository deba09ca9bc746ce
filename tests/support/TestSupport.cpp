#include "support/TestSupport.h"

#include "platform/TempFiles.h"

#include <clocale>
#include <cstdlib>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tb::test {

ScratchDir::ScratchDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() /
            ("tabulor-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(path_);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace);
    SetPrivateTempDirForTesting(path_ / "tmp");
}

ScratchDir::~ScratchDir() {
    SetPrivateTempDirForTesting({});
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace, ec);
    for (auto& e : fs::recursive_directory_iterator(path_, ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

bool WithCommaLocale(void (*f)()) {
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                "de_DE", "fr_FR"};
    std::string old = std::setlocale(LC_ALL, nullptr);
    for (const char* c : candidates) {
        if (std::setlocale(LC_ALL, c)) {
            f();
            std::setlocale(LC_ALL, old.c_str());
            return true;
        }
    }
    return false;
}

fs::path SourceDir() { return fs::path(TABULOR_SOURCE_DIR); }
fs::path SharedDataDir() { return SourceDir() / "resources" / "samples"; }

}  // namespace tb::test
