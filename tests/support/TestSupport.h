// Helpers shared by the tests.
#pragma once

#include "platform/RecordingReporter.h"

#include <filesystem>
#include <string>

namespace tb::test {

// A fresh folder for one test, removed afterwards. It also serves as the private temporary
// folder while it lives.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Runs f with LC_ALL set to a locale whose decimal separator is a comma (de_DE or fr_FR, as
// available); returns false when no such locale exists on the machine.
bool WithCommaLocale(void (*f)());

// Makes `folder` a place where no file can be created or removed (no write permission and,
// for the superuser whom permissions do not bind, the immutable flag), or undoes that.
// Returns false when it cannot take effect here.
bool SetFolderReadOnly(const std::filesystem::path& folder, bool readOnly);

// A parameterised test's name made from a case's name: its letters and digits only.
std::string AlnumName(const char* name);

// The project's source folder.
std::filesystem::path SourceDir();
std::filesystem::path SharedDataDir();

}  // namespace tb::test
