// A copy of a bundled sample data set (written by the build) in a scratch folder, opened for
// writing as the working copy is, with a VarEditor over it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "platform/RecordingReporter.h"
#include "support/TestSupport.h"
#include "variables/VarEditor.h"

namespace tb::test {

// Opens `path` for editing as the form does (a working copy) and makes its editor.
void OpenForEditing(const std::string& path, DataSetFile& f, std::unique_ptr<VarEditor>& editor);

class SampleCopyTest : public ::testing::Test {
protected:
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    ScratchDir dir;
    DataSetFile f;
    std::unique_ptr<VarEditor> editor;

    // Copies NAME.tb4 and opens the copy; makes the editor.
    void Open(const std::string& sample);
    // Closes and opens the copy again (as a save and reopen see it); makes a new editor.
    void Reopen();
    std::vector<std::uint8_t> FileBytes();
    int Var(const std::string& name);
    // Loads variable n into the editor as the spin does.
    void Show(int n);
    std::vector<float> Numbers(int n);
    std::vector<std::string> Texts(int n);
    std::vector<std::string> Violations();

    std::string path;
};

}  // namespace tb::test
