#include "shell/MainMenus.h"

#include <algorithm>
#include <vector>

#include "shell/DialogKeys.h"

namespace tb {

namespace {

constexpr const char* kFile = "&File";
constexpr const char* kEdit = "&Edit";
constexpr const char* kView = "&View";
constexpr const char* kSettings = "&Settings";
constexpr const char* kData = "&Data";
constexpr const char* kBasic = "&Basic";
constexpr const char* kAdvanced = "&Advanced";
constexpr const char* kHelp = "&Help";
constexpr const char* kMeans = "Tests of Mea&ns";

constexpr MenuEntry kMenu128[] = {
    {kFile, nullptr, "&New\tCtrl+N", 57600},
    {kFile, nullptr, "New File &Wizard...", 32881},
    {kFile, nullptr, "&Open...\tCtrl+O", 57601},
    {kFile, nullptr, "&Import Text Data...", 32880},
    {kFile, nullptr, nullptr, 0},
    {kFile, nullptr, "&Print...\tCtrl+P", 57607},
    // The views print-preview; nothing else reaches them.
    {kFile, nullptr, "Print Pre&view", 57609},
    {kFile, nullptr, "P&rint Setup...", 57606},
    {kFile, nullptr, nullptr, 0},
    {kFile, nullptr, "Recent File", 57616, true},
    {kFile, nullptr, nullptr, 0},
    {kFile, nullptr, "E&xit", 57665},
    {kEdit, nullptr, "&Undo\tCtrl+Z", 57643},
    {kEdit, nullptr, "&Redo", 57644},
    {kEdit, nullptr, nullptr, 0},
    {kEdit, nullptr, "Cu&t\tCtrl+X", 57635},
    {kEdit, nullptr, "&Copy\tCtrl+C", 57634},
    {kEdit, nullptr, "&Paste\tCtrl+V", 57637},
    {kEdit, nullptr, nullptr, 0},
    {kEdit, nullptr, "&Edit Case Name", 32843},
    {kView, nullptr, "Status &Bar", 59393},
    {kView, nullptr, nullptr, 0},
    {kView, nullptr, "&Exhibra Mode", 32849},
    {kSettings, nullptr, "&File Settings", 32821},
    {kSettings, nullptr, "File &Notes", 32853},
    {kSettings, nullptr, nullptr, 0},
    {kSettings, nullptr, "Survey/&Test File Options", 32869},
    {kSettings, nullptr, nullptr, 0},
    {kSettings, nullptr, "&Variable List          F3", 32771},
    {kSettings, nullptr, "&Case Name List", 32823},
    {kSettings, nullptr, nullptr, 0},
    {kSettings, nullptr, "&Program Settings", 32852},
    {kSettings, nullptr, "&Statistical Defaults", 32858},
    {kData, nullptr, "&Define && Edit Variables", 32794},
    {kData, nullptr, "&Recode Variables", 32833},
    {kData, nullptr, "Collapse &Variable", 32805},
    {kData, nullptr, nullptr, 0},
    {kData, nullptr, "&Enter Data", 32801},
    {kData, nullptr, "&List Data", 32802},
    {kData, nullptr, "C&odebook", 32834},
    {kData, nullptr, nullptr, 0},
    {kData, nullptr, "&Copy Var. && Merge Files", 32862},
    {kData, nullptr, "&Subset File", 32861},
    {kBasic, nullptr, "&Univariate", 32797},
    {kBasic, nullptr, "&Cross-tabulation", 32798},
    {kBasic, nullptr, nullptr, 0},
    {kBasic, nullptr, "&Mapping", 32800},
    {kBasic, nullptr, "&Scatterplot", 32807},
    {kBasic, nullptr, nullptr, 0},
    {kBasic, nullptr, "C&orrelation", 32808},
    {kBasic, nullptr, "&Regression", 32809},
    {kBasic, nullptr, nullptr, 0},
    {kBasic, kMeans, "t  &Test", 32819},
    {kBasic, kMeans, "One-Way A&NOVA", 32799},
    {kBasic, nullptr, nullptr, 0},
    {kBasic, nullptr, "&Vova-Zozorazo", 32811},
    {kBasic, nullptr, "&Historical Trends", 32818},
    {kAdvanced, nullptr, "&Logistic Regression", 32828},
    {kAdvanced, nullptr, "&Curve Fitting", 32796},
    {kAdvanced, nullptr, "&MANOVA", 32829},
    {kAdvanced, nullptr, "&Factor Analysis", 32827},
    {kAdvanced, nullptr, "&Time Series Analysis", 32863},
    {kAdvanced, nullptr, "Co&variance Analysis", 32868},
    {kHelp, nullptr, "&Help Topics", 57667},
    {kHelp, nullptr, nullptr, 0},
    {kHelp, nullptr, "&About Tabulor...", 57664},
};

constexpr MenuEntry kMenu166[] = {
    {kFile, nullptr, "&Open...\tCtrl+O", 57601},
    {kFile, nullptr, nullptr, 0},
    {kFile, nullptr, "Recent File", 57616, true},
    {kFile, nullptr, nullptr, 0},
    {kFile, nullptr, "E&xit", 57665},
    {kSettings, nullptr, "&File Settings", 32821},
    {kSettings, nullptr, "File &Notes", 32853},
    {kSettings, nullptr, "&Variable List          F3", 32771},
    {kHelp, nullptr, "&Help Topics", 57667},
    {kHelp, nullptr, nullptr, 0},
    {kHelp, nullptr, "&About Exhibra...", 57664},
};

constexpr Accelerator kAccelerators[] = {
    {"Ctrl+N", 57600},   {"Ctrl+O", 57601},    {"Ctrl+P", 57607},
    {"Ctrl+S", 57603},   {"Ctrl+Z", 57643},    {"Alt+Backspace", 57643},
    {"Ctrl+X", 57635},   {"Shift+Del", 57635}, {"Ctrl+C", 57634},
    {"Ctrl+Ins", 57634}, {"Ctrl+V", 57637},    {"Shift+Ins", 57637},
    {"F1", 57670},       {"F3", 32771},        {"F6", 57680},
    {"Shift+F6", 57681},
};

}  // namespace

std::span<const MenuEntry> MainMenu(int menuId) {
    if (menuId == kFullMenu) return kMenu128;
    if (menuId == kExhibraMenu) return kMenu166;
    return {};
}

std::span<const Accelerator> FrameAccelerators() {
    return kAccelerators;
}

const char* CommandStatusText(int id) {
    switch (id) {
        case 32805: return "Collapse (combine) or remove categories in a variable";
        default: return nullptr;
    }
}

int StepPane(int count, int current, bool forward) {
    return StepTabOrder(std::vector<bool>(static_cast<std::size_t>(std::max(count, 0)), true),
                        current, forward);
}

}  // namespace tb
