// One QApplication for the widget tests of this program.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

// Registers a gtest environment that creates the one QApplication before the first test runs and
// deletes it after the last.
class QtApp : public ::testing::Environment {
public:
    void SetUp() override {
        // Static because QApplication keeps using argc and argv for its whole life.
        static int argc = 1;
        static char name[] = "shell_ui_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new QtApp);

}  // namespace
