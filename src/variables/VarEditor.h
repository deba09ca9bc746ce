// The define-variables form without its widgets: the saved and the current definition of the
// variable shown with its stored record, the current and the new-variable number, and every
// step that loads, compares, writes and moves between variables. Messages and questions go
// through the Reporter; the form only moves controls to and from `current`.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/VarSpec.h"
#include "platform/TypedText.h"
#include "variables/VarDefinition.h"

namespace tb {

class SurveySettings;

inline constexpr char kDefiningCaption[] = "Defining Variables";
inline constexpr char kNameTakenFormat[] = "Variable %d already has this name.";
inline constexpr char kNameBeforeNextMessage[] =
    "A variable must be named before continuing to the next variable.";
inline constexpr char kBadNumberMessage[] = "Inappropriate variable number.";
inline constexpr char kExistingNameMessage[] = "There is an existing variable with this name.";
inline constexpr char kCaseNameVarMessage[] =
    "This is the case name variable and cannot be changed.  Use File Settings task to change "
    "the case name variable.";
inline constexpr char kWeightVarMessage[] =
    "This is the weighting variable and cannot be changed.  Use File Settings task to change "
    "the weighting variable.";
inline constexpr char kTypeEraseMessage[] =
    "Changing the variable type will erase any existing data.";
inline constexpr char kDateEraseMessage[] =
    "Changing the date format will erase any existing data.";
inline constexpr char kAnalyzerQuestion[] =
    "After this edit, this variable can no longer be used in the analyzer task.  Continue?";
// The header lists at most 13 demographic variables of the analyzer.
inline constexpr char kAnalyzerListFullMessage[] =
    "Already have identified 14 independent variable for vovazozorazo.";
inline constexpr int kAnalyzerListedMost = 13;
inline constexpr char kAnalyzerTextsFailedMessage[] =
    "The Vova-Zozorazo texts of this variable could not be written.";
inline constexpr char kNoMemoryMessage[] = "Not enough memory";
// Values that a narrower range turns into missing (ValuesOutsideText picks the form).
inline constexpr char kValuesOutsideFormat[] =
    "%d stored values lie outside the new range and will become missing.";
inline constexpr char kValueOutsideMessage[] =
    "1 stored value lies outside the new range and will become missing.";
std::string ValuesOutsideText(int count);
// Values with decimals that whole-number codes cannot hold, told apart from those outside the
// range (ValuesMissingText picks the form).
inline constexpr char kValuesFractionalFormat[] =
    "%d stored values have decimals, which whole-number codes cannot hold, and will become "
    "missing.";
inline constexpr char kValueFractionalMessage[] =
    "1 stored value has decimals, which whole-number codes cannot hold, and will become missing.";
inline constexpr char kValuesOutsideAndFractionalFormat[] =
    "%d stored values lie outside the new range and %d have decimals, which whole-number codes "
    "cannot hold: all %d will become missing.";
std::string ValuesMissingText(int outside, int fractional);
// Texts longer than a narrower field, with the count and the first of them (TextsCutText).
inline constexpr char kTextCutHead[] = "1 stored text is longer";
inline constexpr char kTextsCutHeadFormat[] = "%d stored texts are longer";
struct ValueChange;
std::string TextsCutText(const ValueChange& change, int width);
// A close-time commit that was refused.
inline constexpr char kLeaveRefusedQuestion[] =
    "The changes to this variable could not be saved.  Discard them and leave?";

inline constexpr char kWizardNotHereMessage[] =
    "This kind of recode has no wizard to reopen.  Use Remove recode to make this variable an "
    "ordinary one.";
inline constexpr char kPrecisionCopyMessage[] =
    "Data values for precision variables cannot be copied.";
inline constexpr char kTooMuchCopyMessage[] =
    "Too much data to be copied--only variable information will be available.";
inline constexpr char kPasteReplaceQuestion[] = "Current variable including data will be replaced.";
inline constexpr char kPasteDataQuestion[] =
    "Do you want data copied? (Answering 'no' will place missing data in all cases.)";

// The form's own clipboard: a copied definition and, when held, the values of every case slot.
struct VarClipboard {
    bool full = false;
    int source = 0;
    VarDefinition definition;
    VarSpec def;
    int dataState = 0;  // 0 definition only, 1 values held, 2 values to be written
    std::vector<float> numbers;      // numeric kinds: slots 1 ... count
    std::vector<std::string> texts;  // text kinds: slots 1 ... count
};

class VarEditor {
public:
    // The must-name prompt: a name, or nothing when the user gave up.
    using AskName = std::function<std::optional<std::string>(const std::string& prompt)>;

    // Sets up on the data set: the new-variable number, and a blank new variable or the last
    // one when the count has reached capacity - 1.
    explicit VarEditor(DataSetFile& f);

    DataSetFile& File() { return f_; }
    int Unset() const { return unset_; }
    bool Enhanced() const { return enhanced_; }
    int CurrentNumber() const { return current_number_; }
    int NewNumber() const { return new_number_; }
    // Highest number the spin can reach: capacity - 1.
    int MostNumber() const { return f_.header.VarCapacity() - 1; }
    bool AtNewVariable() const { return current_number_ >= new_number_ && !ExistingShown(); }
    bool ExistingShown() const {
        return !insert_pending_ && current_number_ <= f_.header.NumVars();
    }
    bool InsertPending() const { return insert_pending_; }
    // The variable whose own name a name asked for may be (the one being redefined), or 0.
    int NameMayStayWith() const { return ExistingShown() ? current_number_ : 0; }

    VarDefinition saved;
    VarDefinition current;
    VarSpec def;  // the record loaded, completed before a write
    bool labelsChanged = false;
    // What the bound boxes show (CheckBounds reads the decimals typed).
    std::string minText, maxText;
    AskName askName;
    // The survey's settings whose skips and filters follow inserted and deleted variables.
    SurveySettings* survey = nullptr;
    VarClipboard clipboard;

    // --- Survey mode (version 104) -------------------------------------------------------------
    struct SurveyItem {
        bool multiple = false;         // "Multiple response"
        bool descriptionOnly = false;  // "Show description only"
        std::string graphic;           // relative to the survey folder, empty for none
        bool operator==(const SurveyItem&) const = default;
    };
    bool SurveyMode() const { return survey_mode_; }
    SurveyItem item, loadedItem;
    bool formatChanged = false;  // B, I, U or a size used
    // The rich-text editor's stored body into `body`; false (after its message) when too long.
    std::function<bool(std::string& body)> takeRichBody;
    // The description as stored: the graphic reference, then the rich body.
    std::string StoredDescription() const;
    // After variable n was written with "Multiple response" checked: 1 when it may become a
    // multiple-response item (its name may have been cut or replaced), 0 after the message.
    int CheckMultipleResponse(int n);

    // --- Loading -----------------------------------------------------------------------------
    void ClearForNewVariable();
    // Variable n of the data set into saved, current and def. 0, or -1 when it cannot be read.
    int LoadVariable(int n);
    // The bound box texts of the current definition.
    void ShowBoundsText();

    // --- Edits -------------------------------------------------------------------------------
    // A bound typed into its box (minimum when `which` is 0). Returns the text the box shows.
    std::string OnBoundChange(int which, std::string_view typed);
    std::string OnDecimalsChange(std::string_view typed);
    // Range checking clicked; returns the state the box shows.
    bool OnRangeCheck(bool checked);
    std::string OnNameChange(std::string_view typed);
    // The name box's text as typed, before the name rules. False when it holds letters the
    // code page lacks: the box keeps them as typed for the user to mend, a letter not named
    // before is named, and the name stays what it was; nothing is written until they are
    // gone. True: the rules go on with typed.bytes (OnNameChange).
    bool OnNameTyped(const TypedText& typed);
    // The letters the name box holds that the code page lacks; empty when it holds none.
    const std::vector<char32_t>& NameLacking() const { return name_lacking_; }
    // True when the name box holds nothing the code page lacks; otherwise false after the
    // message naming those letters. Every step that leaves the shown variable asks first.
    bool CheckNameStorable() const;
    // A type button: false (refused) for a recoded variable.
    bool ChooseType(DefType t);
    void SetType(int t);
    // CompareDefinitions, and in survey mode: 1 also for a changed graphic or format, 11 for
    // a changed multiple-response or description-only box.
    int Compare() const;
    bool Changed() const { return Compare() != 0; }

    // --- Writing -----------------------------------------------------------------------------
    // 1 go on; 0 the user refused (the form reset).
    int CheckAnalyzerEdit(int code);
    int CommitNewVariable();
    // 1 written and the current number moved on by one; 0 refused, nothing written.
    int CommitRedefinition();
    // -1 nothing to write, 0 no label written, 1 labels written (into record's flag too).
    int PutLabelsFromGrid(int n, VarRecord& record, bool insert);
    // 1, or 0 when the user gave the prompt up.
    int RequireFreeName(std::string& name);
    void RenameInRecodes(const std::string& oldName, const std::string& newName);
    void RefreshDependents();

    // --- Insert, delete, copy, paste --------------------------------------------------------
    // Insert: 1 an insertion is pending at the current number and the form shows a blank
    // variable; 0 refused (at the capacity bound, or the shown variable could not be left).
    int OnInsert();
    // Cancels a pending insertion, or asks and deletes the shown variable. 1 done, 0 not.
    int OnDelete();
    bool CanCopy() const { return ExistingShown() && !Changed(); }
    int OnCopy();
    // 1 pasted (written), 0 refused or cancelled (nothing written).
    int OnPaste();
    // "Remove recode": the shown recoded variable becomes an ordinary one that keeps its
    // values; the description being typed stays. 1, 0 when it is not recoded or a write failed.
    int RemoveRecodeOfCurrent();
    // Before Edit Recode removes or reopens the shown variable's recode: the labels typed in
    // the grid are written with the descriptor's has-labels flag, so neither path loses them.
    // 1 written, 0 nothing to write, -1 a write failed.
    int WriteLabelsOfCurrent();
    // After the wizard reopened the shown variable's recode: the variable as now stored.
    void ReloadAfterRecodeEdit();

    // --- Moving ------------------------------------------------------------------------------
    // 1 moved (or nothing to do), 0 stayed.
    int OnContinue();
    int MoveTo(int requested);
    // Go To with the typed number.
    int OnGoTo(std::string_view typed);
    void OnReset();
    // Before the form goes (another panel, closing the file, leaving the program): commits a
    // changed definition. False keeps the user on the form; a refusal asks whether to discard.
    bool Leave();

private:
    // Leaves the current variable by writing it when it changed. 1 written or nothing to
    // write, 0 refused.
    int CommitIfChanged();
    int NameOwner(const std::string& name, int except) const;
    // Survey steps of both commits.
    int TakeSurveyBody();
    void ApplyDescriptionOnly();
    // Frees n's block and makes it a multiple-response item with a fresh block.
    int MakeMultipleResponse(int n, VarRecord& rec);
    // The analyzer's texts the definition carries (marker 2) written for new variable o, whose
    // descriptor `rec` then names them. False when a write failed.
    bool WriteAnalyzerTexts(int o, const VarRecord& carried, VarRecord& rec);
    bool survey_mode_ = false;
    void WriteHeader();

    DataSetFile& f_;
    int unset_ = 0;
    bool enhanced_ = false;
    std::vector<char32_t> name_lacking_;
    int current_number_ = 1;
    int new_number_ = 1;
    bool drop_analyzer_ = false;
    bool insert_pending_ = false;
    bool pasting_ = false;
    // Writes the clipboard's values (dataState 2) or missing values into variable n.
    bool WriteClipboardValues(int n);
};

}  // namespace tb
