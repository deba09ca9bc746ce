/*
 * Connects a document to a scratch folder and a scripted user interface, so tests can open and
 * save without windows. The fake settings record their calls in a log owned by the fixture.
 */
#include "DocumentFixture.h"

#include "platform/BinFile.h"

namespace fs = std::filesystem;

namespace tb::test {

bool FakeSurveySettings::Load(const fs::path& ss4) {
    log_.calls.push_back("load " + ss4.filename().string());
    file = ss4;
    return fs::exists(ss4);
}

bool FakeSurveySettings::UseFile(const fs::path& ss4) {
    // Only three characters are logged: "Poll.ss4" gives "use Pol".
    log_.calls.push_back("use " + ss4.filename().string().substr(0, 3));
    file = ss4;
    return fs::exists(ss4);
}

bool FakeSurveySettings::WriteSurveyCode(std::string_view code) {
    log_.calls.push_back("code " + std::string(code));
    BinFile f;
    // Overwrites the start of the file in place; the bytes after the code stay as they were.
    return f.Open(file, BinFile::Mode::ReadWrite) && f.WriteAt(0, code.data(), code.size());
}

DocumentTest::DocumentTest() {
    doc.SetUi(&ui);
    ui.title = &doc.title;
    doc.dataFolder = dir.Path();
}

void DocumentTest::Open(const fs::path& path) {
    ASSERT_TRUE(doc.OpenDocumentFile(path)) << reporter.Last();
    ASSERT_TRUE(reporter.Empty()) << reporter.Last();
}

void DocumentTest::OpenSample(const std::string& name) {
    if (doc.dataSet.open) doc.CloseDataSet();
    reporter.Clear();
    data = dir / name;
    // copy_file fails when its target exists, so an earlier copy has to go first.
    fs::remove(data);
    fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/samples" / name, data);
    Open(data);
    reporter.Clear();
}

void DocumentTest::AllowSurveyFiles() {
    doc.SetSurveySettingsFactory(
        [this] { return std::make_unique<FakeSurveySettings>(surveyLog); });
}

}  // namespace tb::test
