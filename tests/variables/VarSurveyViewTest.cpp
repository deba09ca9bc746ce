// The define-variables form on a survey master offscreen: the survey controls in place of the
// plain ones, a typed rich description stored as its body, a graphic attached from a subfolder
// and one from outside refused, and "Show description only".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "datastore/NameCache.h"
#include "platform/Text.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/VarAreaRead.h"
#include "shell/DocumentFixture.h"
#include "support/SurveyMaster.h"
#include "survey/RichDescEdit.h"
#include "survey/SurveyGraphic.h"
#include "survey/SurveySettings.h"
#include "variables/NewVarTask.h"
#include "variables/NewVarView.h"
#include "variables/VarEditor.h"
#include "NewVarFormFixture.h"

namespace fs = std::filesystem;

namespace tb::test {

namespace {

class VarSurveyViewTest : public NewVarFormTest {
protected:
    VarSurveyViewTest() : master(MakeSurveyMaster(dir.Path())) {
        doc.SetSurveySettingsFactory(SurveySettingsMaker());
    }
    void SetUp() override {
        OpenForm(master.tb4);
    }
    void TearDown() override {
        NewVarView::pickGraphicHook = nullptr;
        NewVarFormTest::TearDown();
    }
    std::string Stored(int n) {
        AreaRecord rec;
        if (ReadAreaRecord(doc.dataSet, kDescriptionArea, n, rec) != 1) return {};
        std::string t(rec.bytes.begin(), rec.bytes.end());
        return t.substr(0, t.find('\0'));
    }

    SurveyMasterFiles master;
};

}  // namespace

TEST_F(VarSurveyViewTest, SurveyControlsStandInForThePlainOnes) {
    for (int id : {1455, 1277, 1449, 1280, 1452, 1456, 1441, 1442, 1443})
        EXPECT_TRUE(view->Control(id)->isVisible()) << id;
    for (int id : {1117, 1279, 1302, 1222, 1191})
        EXPECT_FALSE(view->Control(id)->isVisible()) << id;
    EXPECT_EQ(qobject_cast<QComboBox*>(view->Control(1452))->currentText(), "Medium");
    EXPECT_EQ(qobject_cast<QLabel*>(view->Control(1442))->text(), "Graphic: NONE");
}

TEST_F(VarSurveyViewTest, TypedDescriptionIsStoredAsItsRichBody) {
    auto* name = qobject_cast<QLineEdit*>(view->Control(1050));
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "AGREE");
    RichDescEdit* rich = view->RichEditor();
    rich->setFocus();
    QTest::keyClicks(rich, "I ");
    QTest::keyClick(rich, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(rich, "agree");
    QTest::keyClick(rich, Qt::Key_Tab);
    EXPECT_TRUE(rich->hasFocus());
    view->OnContinue();
    const std::string body = Stored(9);
    EXPECT_EQ(body.rfind("\\deflang1033", 0), 0u) << body;
    EXPECT_NE(body.find("\\b"), std::string::npos);
    EXPECT_NE(body.find("\\tab"), std::string::npos);
    EXPECT_EQ(RunsText(ReadRichText(WrapStoredText(body))), "I agree\t");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(VarSurveyViewTest, GraphicFromASubfolderIsKeptAndOneFromOutsideRefused) {
    fs::create_directories(dir / "pics");
    // A folder beside the survey folder, outside it.
    const fs::path other = dir.Path().string() + "-out";
    struct Gone {
        fs::path p;
        ~Gone() { fs::remove_all(p); }
    } gone{other};
    fs::create_directories(other / "x");
    std::ofstream(dir / "pics" / "flag.bmp") << "bmp";
    std::ofstream(other / "x" / "out.bmp") << "bmp";
    fs::create_directory_symlink(other / "x", dir / "linked");
    ASSERT_EQ(view->Editor()->MoveTo(2), 1);
    view->OnReset();
    QString chosen = QString::fromStdString((other / "x" / "out.bmp").string());
    NewVarView::pickGraphicHook = [&](const QString&) { return chosen; };
    view->OnAttachGraphic();
    // The refusal names the folder meant.
    const std::string refusal = GraphicOutsideText(NormalizeSurveyFolder(dir.Path().string()));
    EXPECT_NE(refusal.find("\"" + dir.Path().string() + "/\""), std::string::npos) << refusal;
    EXPECT_EQ(reporter.Last(), refusal);
    EXPECT_EQ(qobject_cast<QLabel*>(view->Control(1442))->text(), "Graphic: NONE");
    // Through a link in the survey folder, and through "..", it is refused too.
    for (const fs::path& p : {dir / "linked" / "out.bmp", dir / ".." / other.filename() / "x" / "out.bmp"}) {
        reporter.Clear();
        chosen = QString::fromStdString(p.string());
        view->OnAttachGraphic();
        EXPECT_EQ(reporter.Last(), refusal) << p;
    }
    EXPECT_TRUE(view->Editor()->item.graphic.empty());
    chosen = QString::fromStdString((dir / "pics" / "flag.bmp").string());
    view->OnAttachGraphic();
    EXPECT_EQ(qobject_cast<QLabel*>(view->Control(1442))->text(), "Graphic: pics/flag.bmp");
    view->OnContinue();
    EXPECT_EQ(Stored(2).rfind("\\{13}pics/flag.bmp", 0), 0u) << Stored(2);
    // Shown again, then detached.
    ASSERT_EQ(view->Editor()->MoveTo(2), 1);
    view->OnReset();
    EXPECT_EQ(qobject_cast<QLabel*>(view->Control(1442))->text(), "Graphic: pics/flag.bmp");
    view->OnAttachGraphic();
    EXPECT_EQ(qobject_cast<QLabel*>(view->Control(1442))->text(), "Graphic: NONE");
    EXPECT_EQ(view->Editor()->Compare(), 1);
}

TEST_F(VarSurveyViewTest, DescriptionOnlySwitchesTheTypeGroupsOff) {
    auto* only = qobject_cast<QCheckBox*>(view->Control(1441));
    auto* multiple = qobject_cast<QCheckBox*>(view->Control(1456));
    EXPECT_TRUE(multiple->isEnabled());
    only->click();
    EXPECT_FALSE(multiple->isEnabled());
    EXPECT_FALSE(view->Control(1139)->isEnabled());  // minimum
    only->click();
    EXPECT_TRUE(multiple->isEnabled());
    EXPECT_TRUE(view->Control(1139)->isEnabled());
}

}  // namespace tb::test

namespace tb::test {

TEST_F(VarSurveyViewTest, MultipleResponseThroughTheForm) {
    auto type = [&](int id, const char* text) {
        auto* box = qobject_cast<QLineEdit*>(view->Control(id));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    type(1050, "FAVCOLOURS");
    type(1139, "1");
    type(1138, "2");
    VarDefinition& d = view->Editor()->current;
    d.shortLabels[0] = "Red";
    d.shortLabels[1] = "Blue";
    view->Editor()->labelsChanged = true;
    qobject_cast<QCheckBox*>(view->Control(1456))->click();
    QTest::mouseClick(qobject_cast<QPushButton*>(view->Control(1012)), Qt::LeftButton);
    std::string name;
    GetVarName(doc.dataSet, 9, name);
    EXPECT_EQ(name.substr(0, 7), "FAVCOLO");
    EXPECT_EQ(TrimRight(name), "FAVCOLO");
    ASSERT_EQ(view->Editor()->MoveTo(9), 1);
    EXPECT_TRUE(view->Editor()->item.multiple);
}

}  // namespace tb::test

namespace tb::test {

// A stored body longer than the typing limit is shown whole and not written back.
TEST_F(VarSurveyViewTest, ALongStoredDescriptionIsShownWholeAndNotRewritten) {
    std::string text;
    for (int i = 0; i < 180; ++i) text += "Question text " + std::to_string(i % 10) + " ";
    ASSERT_GT(text.size(), 2500u);  // past the typing limit of 2000
    const std::string body = "\\deflang1033\\pard\\plain\\f0\\fs17 " + text + "\\par ";
    ASSERT_LE(body.size() + std::string(kRtfHeader).size() + 1, kRichTextMost);
    std::vector<std::uint8_t> bytes(body.begin(), body.end());
    bytes.push_back(0);
    ASSERT_EQ(PutVarEntry(doc.dataSet, kDescriptionArea, 3, bytes, true), 1);
    ASSERT_EQ(view->Editor()->MoveTo(3), 1);
    view->OnReset();
    EXPECT_EQ(view->RichEditor()->toPlainText().size(), static_cast<int>(text.size()));
    // The editor loses the focus: the body it gives back is the stored one.
    view->RichEditor()->setFocus();
    qobject_cast<QLineEdit*>(view->Control(1050))->setFocus();
    EXPECT_EQ(view->Editor()->current.description, body);
    EXPECT_EQ(view->Editor()->Compare(), 0);
    EXPECT_EQ(Stored(3), body);
}

}  // namespace tb::test
