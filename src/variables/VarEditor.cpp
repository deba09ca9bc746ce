/*
 * Drives the editing of one variable at a time: two definitions are held, `saved` as stored and
 * `current` as edited, and their comparison decides whether anything has to be written. Loading
 * fills both, the edit handlers change only `current`, and leaving or moving sends a difference
 * through CommitIfChanged to either CommitNewVariable or CommitRedefinition. Each commit checks
 * and asks first, writes the areas and the header afterwards, and copies `current` to `saved` once
 * it succeeds. The pending-insertion flag, the analyzer-drop flag and the clipboard's data state
 * carry decisions from one call to a later one.
 */
#include "variables/VarEditor.h"

#include <algorithm>

#include "datastore/CategoryLabels.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/VarAreaRead.h"
#include "recode/RecodeEngine.h"
#include "datastore/NameCache.h"
#include "datastore/RecordAreaCreate.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/RtfText.h"
#include "datastore/VarInfo.h"
#include "datastore/VarNames.h"
#include "datastore/VarTexts.h"
#include "datastore/VarWriter.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "variables/VarConvert.h"
#include "survey/SurveySettings.h"
#include "variables/VarRenumber.h"
#include "variables/VarSurveyTexts.h"

namespace tb {

namespace {

// A text of blanks only gives npos from the search and becomes empty; otherwise the cut falls just
// behind the last non-blank, so "AGE  " keeps 3 characters.
std::string TrimmedRight(std::string s) {
    const std::size_t end = s.find_last_not_of(' ');
    s.resize(end == std::string::npos ? 0 : end + 1);
    return s;
}

// The description record of variable n whole, up to its NUL; empty for none or for a record
// that belongs to another variable.
// A rich body keeps its blanks: they are part of what the editor stores.
std::string ReadWholeDescription(DataSetFile& f, int n, bool keepBlanks = false) {
    AreaRecord rec;
    // The key is compared as well as the return value, because a record found may carry another
    // variable's number, and its text must not be shown as this one's.
    if (ReadAreaRecord(f, kDescriptionArea, n, rec) != 1 || rec.key != n) return {};
    std::string text(rec.bytes.begin(), rec.bytes.end());
    // Without a NUL, find returns npos, the largest size value, so min leaves the text at its full
    // length.
    text.resize(std::min(text.size(), text.find('\0')));
    return keepBlanks ? text : TrimmedRight(std::move(text));
}

}  // namespace

VarEditor::VarEditor(DataSetFile& f) : f_(f) {
    unset_ = UnsetMarker(f_.header);
    survey_mode_ = f_.header.Version() == kSurveyVersion;
    enhanced_ = f_.header.LabelSetting() > 10;
    saved = ClearedDefinition(unset_);
    current = saved;
    current.labelRows = -1;
    // The number after the last variable stands for the empty form, so a file with 7 variables
    // opens on 8. At the most a file can hold there is no such number, and the last possible
    // variable is loaded instead of a cleared form.
    const int count = f_.header.NumVars();
    new_number_ = std::min(count + 1, MostNumber());
    current_number_ = new_number_;
    if (count < MostNumber()) {
        ClearForNewVariable();
    } else {
        LoadVariable(new_number_);
    }
}

// Resets everything that describes the variable shown, but leaves current_number_ and
// insert_pending_ alone: the caller sets those, and the cleared record takes its number from
// current_number_. Type and label rows are set in `saved` before it is copied to `current`, so
// that an untouched new form starts with both definitions equal.
void VarEditor::ClearForNewVariable() {
    name_lacking_.clear();  // the box shows the name loaded
    saved = ClearedDefinition(unset_);
    def = VarSpec{};
    def.fresh = true;
    VarRecord& r = def.record;
    r.number = current_number_;
    r.kind = static_cast<int>(StorageKind::Float32);
    r.width = unset_;
    r.rangeCheck = static_cast<int>(RecordRange::Off);
    saved.labelRows = 0;
    saved.type = static_cast<int>(DefType::Numeric);
    current = saved;
    labelsChanged = false;
    drop_analyzer_ = false;
    minText.clear();
    maxText.clear();
    item = SurveyItem{};
    loadedItem = SurveyItem{};
    formatChanged = false;
}

// Fills `saved` from the stored descriptor, texts and labels, then copies it to `current`; unsaved
// edits are lost, so callers commit or discard them first. Returns 0, or -1 when the descriptor
// cannot be read.
int VarEditor::LoadVariable(int n) {
    ClearForNewVariable();
    def.fresh = false;
    saved = ClearedDefinition(unset_);
    VarInfo info;
    VarRecord rec;
    if (GetVarRecord(f_, info, rec, n) != 0) return -1;
    def.record = rec;
    std::string name;
    GetVarName(f_, n, name);
    saved.name = TrimmedRight(name);
    // In survey mode trailing blanks stay, since they belong to the rich body; otherwise they are
    // trimmed.
    std::string text = ReadWholeDescription(f_, n, survey_mode_);
    if (survey_mode_) {
        // The whole record: a graphic reference, then the rich body.
        std::string graphic, body;
        SplitPrefixedText(text, graphic, body);
        item.graphic = graphic;
        // Outside survey mode a leading backslash marks the description as RTF, which is turned
        // into plain text in place before it is shown.
        text = body;
    } else if (!text.empty() && text[0] == '\\') {
        RtfToPlainText(text);
    }
    saved.description = text;
    // Only kinds up to 3 and kind 6 keep the range flag that was read; for the others it is forced
    // off here, before the flag is used below to set the form's range.
    if (rec.kind > 3 && rec.kind != 6) info.rangeCheck = -1;
    if (rec.recodeKind >= 1) {
        RecodeEngine engine;
        RecodeInfo r;
        if (engine.GetRecode(f_, r, n, true) == 1) saved.recodeKind = r.Kind();
    }
    // Applies to the Float32 case below: with checking off, whatever bounds the descriptor holds
    // are shown as missing. The coded kinds take their bounds without asking this flag.
    const bool rangeOff = rec.rangeCheck == static_cast<int>(RecordRange::Off);
    switch (static_cast<StorageKind>(rec.kind)) {
        case StorageKind::Float64:
            saved.type = static_cast<int>(DefType::Numeric);
            saved.decimals = rec.width;
            saved.precision = 1;
            break;
        case StorageKind::Float32:
            saved.type = static_cast<int>(DefType::Numeric);
            saved.minimum = rangeOff ? kMissing : rec.minimum;
            saved.maximum = rangeOff ? kMissing : rec.maximum;
            saved.decimals = rec.width;
            break;
        case StorageKind::DateText:
        case StorageKind::NoValues: {
            saved.type = static_cast<int>(DefType::Date);
            const int format = static_cast<int>(rec.numCategories);
            // For date kinds the category count holds the format number. 1 to 5 are taken as they
            // are and any other value is shown as format 6.
            saved.dateFormat = format >= 1 && format <= 5 ? format : 6;
            break;
        }
        case StorageKind::FixedText: {
            saved.type = static_cast<int>(DefType::Alpha);
            // Choice 5 means a length of the user's own. It stays only when the stored width
            // matches none of the four preset widths, and only then is alphaLength filled; for a
            // preset it remains at the unset marker.
            saved.alphaChoice = 5;
            for (int choice = 1; choice <= 4; ++choice)
                if (AlphaChoiceWidth(choice) == rec.width) saved.alphaChoice = choice;
            if (saved.alphaChoice == 5) saved.alphaLength = rec.width;
            break;
        }
        case StorageKind::OpenText:
            saved.type = static_cast<int>(DefType::Alpha);
            saved.alphaChoice = 6;
            saved.alphaLength = 0;
            break;
        default:  // the coded kinds and multiple response
            saved.type = static_cast<int>(DefType::Numeric);
            saved.minimum = rec.minimum;
            saved.maximum = rec.maximum;
            saved.decimals = 0;
            break;
    }
    // Every row first gets a value counted up from the minimum, so a minimum of 3 gives 3, 4, 5
    // and so on. Rows with stored labels are overwritten below with their own values; the rest
    // serve a range that has no labels yet.
    for (int i = 0; i < kLabelRowsMax; ++i)
        saved.values[static_cast<std::size_t>(i)] = saved.minimum + static_cast<float>(i);
    // Here the file's flag meets the form's own enum, whose On is -1 while the stored On is 1.
    // Kinds below 3 count as checked whatever the flag says, and so does kind 6 on the next line.
    saved.range = rec.kind < 3 || info.rangeCheck == 1 ? DefRange::On : DefRange::Off;
    if (rec.kind == 6) saved.range = DefRange::On;

    std::vector<std::string> shorts, longs;
    std::vector<float> values;
    int rows = 0;
    if (enhanced_ || f_.header.Record(kLongLabelTextArea).count > 0) {
        rows = GetMergedCategoryLabels(f_, info, shorts, longs, values);
    } else if (rec.hasLabels) {
        rows = GetCategoryLabelListV4(f_, info, shorts, values);
    }
    // The cap of 100 protects the arrays of 101 entries: long labels sit one place higher than the
    // short ones, so row 99 already uses longLabels[100], the last entry.
    rows = std::min(rows, kLabelRowsMax - 1);
    for (int i = 0; i < rows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        saved.values[k] = values[k];
        saved.shortLabels[k] = k < shorts.size() ? shorts[k] : std::string();
        if (k < longs.size()) saved.longLabels[k + 1] = longs[k];
    }
    saved.labelRows = rows;
    // A small coded range without labels offers its rows to be labelled.
    if (rows == 0 && saved.range == DefRange::On && saved.type == static_cast<int>(DefType::Numeric)) {
        // Bounds 1 and 5 offer 5 rows, while 0 and 10 would make 11 and therefore offer none,
        // because RangeLabelRows gives 0 above 10.
        const int rangeRows = RangeLabelRows(saved);
        if (rangeRows > 0) saved.labelRows = rangeRows;
    }

    // Phrases are stored from index 0 but shown from slot 1, which leaves slot 0 unused and room
    // for 9 of them. An analyzer marker of 1 says that the texts are in the file; OnCopy turns it
    // into 2 for texts still to be written.
    if (rec.hasPhrases) {
        GetVarPhrases(f_, n, def.phrases);
        for (std::size_t i = 0; i < def.phrases.size() && i + 1 < kPhraseSlots; ++i)
            saved.longPhrases[i + 1] = def.phrases[i];
        saved.analyzerMarker = 1;
    }
    if (rec.hasShortPhrases) {
        GetVarShortPhrases(f_, n, def.shortPhrases);
        for (std::size_t i = 0; i < def.shortPhrases.size() && i + 1 < kPhraseSlots; ++i)
            saved.shortPhrases[i + 1] = def.shortPhrases[i];
        saved.analyzerMarker = 1;
    }
    // Such a variable is shown without bounds. In survey mode it is an item of which only the
    // description counts, so it also loses the rows and the range that the code above may have
    // given it.
    if (IsEmptyVariable(info)) {
        saved.minimum = kMissing;
        saved.maximum = kMissing;
        if (survey_mode_) {
            // Only its description matters: no bounds, no label rows.
            item.descriptionOnly = true;
            saved.type = static_cast<int>(DefType::Numeric);
            saved.labelRows = 0;
            saved.range = DefRange::Off;
        }
    }
    if (survey_mode_) {
        item.multiple = rec.kind == static_cast<int>(StorageKind::MultiResponse);
        // loadedItem is the survey counterpart of `saved`: a commit compares the two items to find
        // a changed graphic or item kind. It has to be copied after the last change to `item`.
        loadedItem = item;
    }
    current = saved;
    ShowBoundsText();
    return 0;
}

void VarEditor::ShowBoundsText() {
    // Decimals are held to 0 ... 13 before formatting, whatever the definition contains. With 2
    // decimals a minimum of 1.5 is shown as 1.50, and a missing bound as an empty box.
    const int decimals = std::clamp(current.decimals, 0, 13);
    minText = current.HasMinimum() ? FormatFixed(current.minimum, decimals) : std::string();
    maxText = current.HasMaximum() ? FormatFixed(current.maximum, decimals) : std::string();
}

// --- Edits -----------------------------------------------------------------------------------

std::string VarEditor::OnBoundChange(int which, std::string_view typed) {
    float& bound = which == 0 ? current.minimum : current.maximum;
    std::string& shown = which == 0 ? minText : maxText;
    BoundText b = FilterBoundText(typed, current.decimals);
    if (b.sevenDigits) ReportMessage(kSevenDigitsMessage);
    shown = b.text;
    // Emptying one box leaves checking on while the other bound is still there; it goes off only
    // when both are missing, since a range needs at least one bound.
    if (b.text.empty() || IsMissing(b.value)) {
        bound = kMissing;
        if (!current.HasMinimum() && !current.HasMaximum()) current.range = DefRange::Off;
        return shown;
    }
    // A changed bound turns checking on by itself, so typing a bound is enough and the check box
    // need not be ticked.
    if (b.changed || b.value != bound) {
        bound = b.value;
        def.fresh = false;
        current.range = DefRange::On;
    }
    // The label rows follow the new bounds at once. While a bound is half typed and does not
    // define 1 to 10 rows, the rows are left alone so that their labels survive.
    if (current.range == DefRange::On) FillRangeValues(current);
    return shown;
}

std::string VarEditor::OnDecimalsChange(std::string_view typed) {
    // The precision flag decides the limit, 5 or 13 decimals, so it has to be settled before the
    // decimals are filtered.
    DecimalsText d = FilterDecimals(typed, current.precision != 0);
    if (d.limited) ReportMessage(kDecimalLimitsMessage);
    current.decimals = d.value;
    return d.text;
}

// Returns the state the check box must show. Ticking it without a bound is refused, and clearing
// it also removes the bounds, after a warning, so that bounds do not remain with checking off.
bool VarEditor::OnRangeCheck(bool checked) {
    const bool bound = current.HasMinimum() || current.HasMaximum();
    if (checked) {
        if (bound) {
            current.range = DefRange::On;
            return true;
        }
        ReportMessage(kNeedBoundMessage);
        current.range = DefRange::Off;
        return false;
    }
    if (bound) {
        ReportMessage(kRangeOffWarning);
        current.minimum = kMissing;
        current.maximum = kMissing;
        minText.clear();
        maxText.clear();
    }
    current.range = DefRange::Off;
    return false;
}

bool VarEditor::OnNameTyped(const TypedText& typed) {
    // `named` stays true while every lacking letter was already in the previous list, so the
    // message comes once per new letter and not at each keystroke. If one letter has been reported
    // and a second one is typed, the message appears again and names both.
    bool named = true;
    for (char32_t c : typed.lacking)
        named = named &&
                std::find(name_lacking_.begin(), name_lacking_.end(), c) != name_lacking_.end();
    // The list is replaced, not added to, so deleting the letters from the box empties it.
    // CheckNameStorable tests this list before a variable is left, inserted or pasted over.
    name_lacking_ = typed.lacking;
    if (!named) ReportMessage(UnstorableLettersMessage(name_lacking_));
    return name_lacking_.empty();
}

bool VarEditor::CheckNameStorable() const {
    if (name_lacking_.empty()) return true;
    ReportMessage(UnstorableLettersMessage(name_lacking_));
    return false;
}

std::string VarEditor::OnNameChange(std::string_view typed) {
    NameText t = FilterNameText(typed);
    if (!t.message.empty()) ReportMessage(t.message);
    // The definition takes the name without trailing blanks while the box keeps them; otherwise a
    // blank typed between two words would vanish before the second word began.
    current.name = t.name;
    return t.text;
}

bool VarEditor::ChooseType(DefType t) {
    // The type of a recoded variable is fixed as long as it has its recode; RemoveRecodeOfCurrent
    // has to come first.
    if (current.recodeKind != 0) return false;
    SetType(static_cast<int>(t));
    return true;
}

// Brings the other fields into line with the new type: a default choice for alpha and date, and
// the unset marker in the fields of the types not chosen. Leftovers there would count as
// differences when the definitions are compared.
void VarEditor::SetType(int t) {
    current.type = t;
    if (t == static_cast<int>(DefType::Alpha) && current.alphaChoice == unset_)
        current.alphaChoice = 1;
    if (t == static_cast<int>(DefType::Date) && current.dateFormat == unset_)
        current.dateFormat = 1;
    // Labels and bounds belong to regular numeric variables only, so alpha, date and precision
    // variables lose them. Only a numeric precision variable keeps its number of rows; the other
    // types get 0.
    if (t != static_cast<int>(DefType::Numeric) || current.precision) {
        for (auto& s : current.shortLabels) s.clear();
        for (auto& s : current.longLabels) s.clear();
        current.minimum = kMissing;
        current.maximum = kMissing;
        current.range = DefRange::Off;
        current.labelRows = t == static_cast<int>(DefType::Numeric) ? current.labelRows : 0;
        minText.clear();
        maxText.clear();
    }
    if (t != static_cast<int>(DefType::Alpha)) {
        current.alphaChoice = unset_;
        current.alphaLength = unset_;
    }
    if (t != static_cast<int>(DefType::Date)) current.dateFormat = unset_;
}

// --- Writing ---------------------------------------------------------------------------------

int VarEditor::NameOwner(const std::string& name, int except) const {
    // The comparison is exact, capitals included. Numbers start at 1, so 0 can mean "no owner" in
    // the result and "leave none out" in `except`.
    const std::vector<std::string> names = CurrentVarNames(f_);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (static_cast<int>(i) + 1 != except && names[i] == name) return static_cast<int>(i) + 1;
    return 0;
}

void VarEditor::WriteHeader() {
    // A header that could not be written may disagree with the areas already changed, so the data
    // set is marked as damaged.
    if (f_.WriteHeader() != 0) f_.damaged = 1;
}

// Asks until the name is non-empty, passes the typing rules and belongs to no other variable.
// Returns 1 with the trimmed name, or 0 when the user cancels or no askName is set. "undefined" is
// refused like an empty name: the question is simply asked again.
int VarEditor::RequireFreeName(std::string& name) {
    const int self = ExistingShown() ? current_number_ : 0;
    for (;;) {
        const std::string trimmed = TrimmedRight(name);
        if (!trimmed.empty() && FilterNameText(trimmed).message.empty()) {
            const int owner = NameOwner(trimmed, self);
            if (owner == 0 && trimmed != "undefined") {
                name = trimmed;
                return 1;
            }
            if (owner > 0) ReportMessage(kExistingNameMessage, kDefiningCaption);
        }
        if (!askName) return 0;
        std::optional<std::string> given = askName("You must provide a name for this variable.");
        if (!given) return 0;
        name = *given;
    }
}

// Codes 2 to 5 of the comparison are type, minimum, maximum and precision, the changes that cost a
// variable its analyzer texts. Yes only notes the removal in drop_analyzer_, which
// CommitRedefinition carries out; No throws away all edits of this variable, not just the one in
// question.
int VarEditor::CheckAnalyzerEdit(int code) {
    if (current.analyzerMarker != 1 || code < 2 || code > 5) return 1;
    if (!def.record.hasPhrases && !def.record.hasShortPhrases) return 1;
    if (!CurrentReporter().AskYesNo(kAnalyzerQuestion)) {
        OnReset();
        return 0;
    }
    drop_analyzer_ = true;
    return 1;
}

// Returns 1 when at least one label was written and -1, with nothing written, when there are no
// rows. 0 covers both a failed write and labels that are all blank; only the blank case clears
// record.hasLabels, so callers look at that flag together with the 0.
int VarEditor::PutLabelsFromGrid(int n, VarRecord& record, bool insert) {
    if (current.labelRows <= 0 && !insert) return -1;
    std::vector<float> values;
    std::vector<std::string> shorts, longs;
    // Only kinds below 4 and kind 6 carry labels. For the rest the lists stay empty and are still
    // put, so that no labels are left behind.
    const bool labelled = record.kind < 4 || record.kind == 6;
    for (int i = 0; labelled && i < std::min(current.labelRows, kLabelRowsMax - 1); ++i) {
        const auto k = static_cast<std::size_t>(i);
        values.push_back(current.values[k]);
        shorts.push_back(current.shortLabels[k]);
        longs.push_back(enhanced_ ? current.longLabels[k + 1] : std::string());
    }
    record.number = n;
    if (PutCategoryLabels(f_, record, !insert, values, shorts, LabelRange::Every) != 1) return 0;
    if ((insert || enhanced_) && PutLongCategoryLabels(f_, record, !insert, values, longs) != 1)
        return 0;
    bool any = false;
    for (std::size_t k = 0; k < values.size(); ++k)
        any = any || !TrimRight(shorts[k]).empty() || !longs[k].empty();
    record.hasLabels = any ? 1 : 0;
    return any ? 1 : 0;
}

int VarEditor::CommitNewVariable() {
    // A pending insertion takes the number being shown and pushes later variables up by one;
    // otherwise the variable goes behind the last. With 7 variables an insertion at 3 stores
    // number 3, an addition number 8.
    const int o = insert_pending_ ? current_number_ : f_.header.NumVars() + 1;
    if (!TakeSurveyBody()) return 0;
    VarRecord rec = def.record;
    rec.number = o;
    rec.rangeCheck = static_cast<int>(ToRecordRange(current.range));
    rec.hasLabels = 0;
    if (current.recodeKind != 0) {
        ReportMessage("Inappropriate variable redefinition -- internal error");
        return 0;
    }
    if (!BuildVarRecord(current, saved.precision != 0, unset_, rec)) return 0;
    std::string name = current.name;
    // A typed name that is taken ends the commit with the owner's number, so the user can correct
    // it in the box; only an empty name leads to the question loop.
    if (!name.empty()) {
        if (ValidateVarName(f_, name) < 0) return 0;
        if (const int owner = NameOwner(name, 0); owner > 0) {
            ReportMessage(CFormat(kNameTakenFormat, owner), kDefiningCaption);
            return 0;
        }
    } else if (!RequireFreeName(name)) {
        return 0;
    }
    current.name = name;
    // The text area has to exist before a variable that uses it is inserted; files without
    // open-ended texts may not have one.
    if (rec.kind == static_cast<int>(StorageKind::OpenText) && !LayOutOpenTextArea(f_)) return 0;

    VarSpec w;
    // The descriptor goes in without recode and phrase flags. WriteAnalyzerTexts sets the phrase
    // flags later, once the texts exist, so a failure in between does not leave flags that point
    // at nothing.
    w.record = rec;
    w.record.recodeKind = 0;
    w.record.hasPhrases = 0;
    w.record.hasShortPhrases = 0;
    w.record.bytes64.fill('0');
    w.name = name;
    w.description = survey_mode_ ? StoredDescription() : current.description;
    w.labelRange = LabelRange::Every;
    if (rec.kind < 4 || rec.kind == 6)
        for (int i = 0; i < std::max(0, std::min(current.labelRows, kLabelRowsMax - 1)); ++i) {
            const auto k = static_cast<std::size_t>(i);
            w.AddLabel(current.values[k], current.shortLabels[k],
                       enhanced_ ? current.longLabels[k + 1] : std::string());
        }
    f_.modified = 1;
    if (InsertVariableAt(f_, w, o, survey) != 1) return 0;
    // An insertion shifts the numbers of the variables behind it, so the cached names are reloaded
    // before anything looks a name up by number.
    f_.LoadNameCache();
    insert_pending_ = false;
    if (current.analyzerMarker == 2 && !WriteAnalyzerTexts(o, rec, w.record)) {
        ReportMessage(kAnalyzerTextsFailedMessage);
        f_.damaged = 1;
    }
    // The values can be written only now that the variable exists. State 2 means "paste the data
    // this time"; going back to 1 keeps the data in the clipboard but makes the next paste ask
    // again.
    if (pasting_ && clipboard.dataState == 2) {
        WriteClipboardValues(o);
        clipboard.dataState = 1;
    }
    if (survey_mode_ && item.multiple && CheckMultipleResponse(o) == 1)
        MakeMultipleResponse(o, w.record);
    WriteHeader();
    // From here the stored and the edited state are the same, so the next comparison finds nothing
    // to write.
    def.record = w.record;
    saved = current;
    labelsChanged = false;
    loadedItem = item;
    formatChanged = false;
    new_number_ = std::min(f_.header.NumVars() + 1, MostNumber());
    return 1;
}

bool VarEditor::WriteAnalyzerTexts(int o, const VarRecord& carried, VarRecord& rec) {
    // The descriptor names only the texts written.
    const bool longs = carried.hasPhrases != 0 && !def.phrases.empty();
    const bool shorts = carried.hasShortPhrases != 0 && !def.shortPhrases.empty();
    if (!longs && !shorts) return true;
    if (longs) {
        if (PutVarPhrases(f_, o, def.phrases) != 1) return false;
        rec.hasPhrases = carried.hasPhrases;
    }
    if (shorts) {
        DataSetHeader& h = f_.header;
        // The counter is the next free place in the list, one more than the entries in it. An
        // empty list with counter 0 is treated as 1: the variable goes to place 1 and the counter
        // becomes 2. When the list is full the phrases are still stored, but the variable is not
        // listed.
        std::int32_t counter = h.VzCount();
        if (counter > kAnalyzerListedMost) ReportMessage(kAnalyzerListFullMessage);
        if (PutVarShortPhrases(f_, o, def.shortPhrases) != 1) return false;
        rec.hasShortPhrases = carried.hasShortPhrases;
        if (counter < 1) counter = 1;
        if (counter <= kAnalyzerListedMost) {
            h.SetVzVar(counter, o);
            h.SetVzCount(counter + 1);
        }
    }
    // The descriptor is written last, after the texts, with flags only for those that were stored.
    return PutFixedRecord(f_, kDescriptorArea, EncodeRecord(rec), o) == 1;
}

// Stores the edits of an existing variable. It checks the name, works out which parts changed,
// plans the value conversion with its questions, and only then writes name, description, values,
// labels and descriptor in that order. Returns 0 when refused or failed; `saved` then stays as it
// was.
int VarEditor::CommitRedefinition() {
    const int d = current_number_;
    if (!TakeSurveyBody()) return 0;
    std::string name = current.name;
    if (name.empty()) {
        if (!RequireFreeName(name)) return 0;
        current.name = name;
    } else {
        // The variable's own number is left out of the search, so keeping its name is no clash.
        // The further name check runs only for a name that has changed, and an old stored name
        // does not block other edits.
        if (const int owner = NameOwner(name, d); owner > 0) {
            ReportMessage(CFormat(kNameTakenFormat, owner), kDefiningCaption);
            return 0;
        }
        if (name != saved.name && ValidateVarName(f_, name) < 0) return 0;
    }
    // The case-name and the weight variable cannot be redefined: the definition goes back to the
    // stored one, including a changed name or description.
    if (d == f_.header.CaseNameVar() || d == f_.header.WeightVar()) {
        ReportMessage(d == f_.header.CaseNameVar() ? kCaseNameVarMessage : kWeightVarMessage);
        current = saved;
        labelsChanged = false;
        ShowBoundsText();
        return 0;
    }
    VarInfo oldInfo;
    VarRecord old;
    // The descriptor is read again from the file because it tells how the values are stored now;
    // both the plan and the writing convert from it.
    if (GetVarRecord(f_, oldInfo, old, d) != 0) return 0;

    const bool nameChanged = current.name != saved.name;
    const bool descChanged = current.description != saved.description ||
                             (survey_mode_ && (formatChanged || item.graphic != loadedItem.graphic));
    // A change of the item's kind rebuilds its descriptor and block.
    const bool kindChanged = survey_mode_ && (item.multiple != loadedItem.multiple ||
                                              item.descriptionOnly != loadedItem.descriptionOnly);
    // True when the descriptor, values or labels must be rewritten, and not just the name or
    // description. Two missing bounds count as equal. CompareDefinitions reports only the first
    // difference, so its 6 for labels can be hidden by an earlier one, which is why the other
    // fields are tested one by one.
    const bool valuesConcerned =
        current.type != saved.type || !(current.minimum == saved.minimum || (IsMissing(current.minimum) && IsMissing(saved.minimum))) ||
        !(current.maximum == saved.maximum || (IsMissing(current.maximum) && IsMissing(saved.maximum))) ||
        current.precision != saved.precision || (!current.precision && current.decimals != saved.decimals) ||
        CompareDefinitions(saved, current, labelsChanged) == 6 || labelsChanged ||
        current.alphaChoice != saved.alphaChoice ||
        (current.alphaChoice == 5 && current.alphaLength != saved.alphaLength) ||
        current.dateFormat != saved.dateFormat || current.recodeKind != saved.recodeKind ||
        (current.labelRows != saved.labelRows) || current.range != saved.range || kindChanged;
    // More or fewer decimals on a precision variable change only the width in the descriptor. The
    // values stay as they are, so this path skips the plan and the conversion.
    const bool precisionDecimals =
        !valuesConcerned && current.precision && current.decimals != saved.decimals;

    // Everything is built, checked and confirmed before the first write.
    VarRecord rec = old;
    ValueChange change;
    if (valuesConcerned) {
        // A recoded variable keeps its stored descriptor; it is built anew from the form only when
        // there is no recode.
        if (current.recodeKind == 0) {
            rec.rangeCheck = static_cast<int>(ToRecordRange(current.range));
            if (!BuildVarRecord(current, saved.precision != 0, unset_, rec)) return 0;
            rec.recodeKind = 0;
        }
        // This is the last point at which the user can refuse. The plan may also set bounds in
        // `rec`, so it has to run before the descriptor is encoded.
        if (!PlanValueChange(f_, old, rec, current.type != saved.type,
                             current.type == static_cast<int>(DefType::Date) &&
                                 current.dateFormat != saved.dateFormat,
                             change))
            return 0;
    }

    f_.modified = 1;
    bool ok = true;
    if (nameChanged) {
        // Names are records of fixed length, so a shorter name is filled with blanks to
        // kNameLength and a longer one is cut.
        const std::string padded = PadTo(current.name.substr(0, kNameLength), kNameLength);
        ok = PutFixedRecord(f_, kNamesArea,
                            {reinterpret_cast<const std::uint8_t*>(padded.data()), padded.size()},
                            d) == 1;
    }
    if (ok && descChanged) {
        const std::string stored = survey_mode_ ? StoredDescription() : current.description;
        std::vector<std::uint8_t> bytes(stored.begin(), stored.end());
        // A description is closed by a NUL, at which ReadWholeDescription stops. An empty one gets
        // no NUL, so the entry itself is empty.
        if (!bytes.empty()) bytes.push_back(0);
        ok = PutVarEntry(f_, kDescriptionArea, d, bytes, true) == 1;
    }
    bool dataChanged = false;
    if (ok && valuesConcerned) {
        // The steps up to the descriptor must keep this order: dropping the analyzer texts and
        // putting the labels both change flags in `rec`, and the descriptor written at the end has
        // to contain them.
        if (drop_analyzer_) ok = DropFromAnalyzer(f_, d, rec);
        if (ok) ok = ApplyValueChange(f_, d, old, rec, change);
        dataChanged = change.effect != ValueEffect::None;
        if (ok) {
            const int put = PutLabelsFromGrid(d, rec, false);
            // A 0 with hasLabels still set is a failed write; a 0 with the flag cleared means that
            // all labels were blank, which is allowed.
            if (put == 0 && rec.hasLabels && current.labelRows > 0) ok = false;
            if (put < 0) {
                // No rows: the variable keeps no labels.
                ok = PutCategoryLabels(f_, rec, true, {}, {}) == 1;
                rec.hasLabels = 0;
                if (ok && enhanced_) ok = PutLongCategoryLabels(f_, rec, true, {}, {}) == 1;
            }
        }
        if (ok) ok = PutFixedRecord(f_, kDescriptorArea, EncodeRecord(rec), d) == 1;
    } else if (ok && precisionDecimals) {
        rec.width = current.decimals;
        ok = PutFixedRecord(f_, kDescriptorArea, EncodeRecord(rec), d) == 1;
    }
    if (nameChanged) f_.LoadNameCache();
    if (ok && dataChanged && survey_mode_ && survey != nullptr) {
        // Erased answers take their skips and filters with them.
        survey->SurveySkipsClearVariable(d);
        if (survey->HasWorkingFile() && survey->Write() != 1) ok = false;
    }
    // The conversion to multiple response runs after the values and the descriptor are stored, and
    // only for a variable that is not of that kind yet.
    if (ok && survey_mode_ && item.multiple &&
        rec.kind != static_cast<int>(StorageKind::MultiResponse) && CheckMultipleResponse(d) == 1)
        ok = MakeMultipleResponse(d, rec) == 1;
    // The header is written even after a failed step, because earlier steps may already have
    // changed it, for example by taking the variable out of the analyzer's list.
    WriteHeader();
    if (!ok) return 0;
    drop_analyzer_ = false;
    loadedItem = item;
    formatChanged = false;
    // Recodes that read this variable hold results of the old values, so they are computed again,
    // but only when the values were really touched.
    if (dataChanged) RefreshDependents();
    def.record = rec;
    saved = current;
    labelsChanged = false;
    return 1;
}

void VarEditor::RenameInRecodes(const std::string& oldName, const std::string& newName) {
    // A variable without an earlier name cannot be named in a recode, and an unchanged name needs
    // no replacement.
    if (oldName.empty() || oldName == newName) return;
    RenameInCustomRecodes(f_, current_number_, oldName, newName);
}

void VarEditor::RefreshDependents() { RefreshDependentRecodes(f_, current_number_); }

// --- Insert, delete, copy, paste --------------------------------------------------------------

int VarEditor::OnInsert() {
    if (insert_pending_ || !CheckNameStorable()) return 0;
    // An insertion needs a free number and a file whose layout is not fixed; otherwise it is
    // refused before any edits are committed.
    if (new_number_ >= MostNumber() || f_.header.FixedLayout() != 0) {
        ReportMessage(kInsertAtCapacityMessage, kDefiningCaption);
        return 0;
    }
    if (!ExistingShown()) return 0;
    // Edits of the variable shown are stored first, because the form is then cleared for the new
    // one. Nothing is inserted in the file yet: the flag only tells CommitNewVariable to use this
    // number instead of the end.
    if (!CheckBounds(current, minText, maxText) || !CommitIfChanged()) return 0;
    insert_pending_ = true;
    ClearForNewVariable();
    return 1;
}

int VarEditor::OnDelete() {
    // With an insertion pending there is nothing in the file to delete. The insertion is given up
    // and the variable that holds this number is shown again.
    if (insert_pending_) {
        insert_pending_ = false;
        LoadVariable(current_number_);
        return 1;
    }
    if (!ExistingShown()) return 0;
    const int b = current_number_;
    if (const std::string why = DeleteRefusal(f_, b); !why.empty()) {
        ReportMessage(why);
        return 0;
    }
    if (!CurrentReporter().AskYesNo(DeleteQuestion(f_, b), kDefiningCaption)) return 0;
    // The copied contents remain usable, but their source number would now name a different
    // variable, so it is forgotten.
    if (clipboard.full && clipboard.source == b) clipboard.source = 0;
    const int done = DeleteVariableAt(f_, b, survey);
    new_number_ = std::min(f_.header.NumVars() + 1, MostNumber());
    // The number stays and shows the variable that moved into it. After deleting number 5 of 5,
    // new_number_ is 5 and only 4 variables remain, so the cleared form appears.
    current_number_ = std::min(b, new_number_);
    if (current_number_ > f_.header.NumVars())
        ClearForNewVariable();
    else
        LoadVariable(current_number_);
    return done;
}

int VarEditor::OnCopy() {
    if (!CanCopy()) return 0;
    const int c = current_number_;
    VarClipboard clip;
    clip.full = true;
    clip.source = c;
    // The definition is the one on the form, unsaved edits included, while the descriptor and the
    // values below come from the file.
    clip.definition = current;
    clip.definition.recodeKind = 0;
    // A paste into a new place writes the analyzer's texts again.
    if (clip.definition.analyzerMarker == 1) clip.definition.analyzerMarker = 2;
    clip.def = def;
    VarInfo info;
    VarRecord rec;
    if (GetVarRecord(f_, info, rec, c) != 0) return 0;
    clip.def.record = rec;
    const auto kind = static_cast<StorageKind>(rec.kind);
    const int cases = f_.header.NumCases();
    if (kind == StorageKind::Float64) {
        ReportMessage(kPrecisionCopyMessage);
    } else if (kind == StorageKind::NoValues) {
        // nothing stored to copy
    } else if (rec.kind > 4) {
        // Open-ended texts are measured against 200 bytes per case of capacity less 500, so a
        // capacity of 1000 allows 199500 bytes. An empty text counts as 1. Other text kinds are
        // counted too, but are not held to the limit.
        const long long limit = 200LL * f_.header.CaseCapacity() - 500;
        long long bytes = 0;
        bool ok = true;
        for (int p = 1; p <= cases && ok; ++p) {
            std::string t;
            GetCaseText(f_, info, p, t);
            bytes += kind == StorageKind::OpenText ? std::max<long long>(1, static_cast<long long>(t.size()))
                                                   : rec.width + 1;
            if (kind == StorageKind::OpenText && bytes > limit) ok = false;
            clip.texts.push_back(std::move(t));
        }
        if (ok) {
            clip.dataState = 1;
        } else {
            // Part of the texts would be worse than none: the list is emptied and the data state
            // stays unset, so the definition can be pasted without data.
            clip.texts.clear();
            ReportMessage(kTooMuchCopyMessage);
        }
    } else {
        clip.numbers.assign(static_cast<std::size_t>(cases), kMissing);
        if (cases == 0 || GetCaseFloats(f_, info, 1, cases, clip.numbers, true) == 1)
            clip.dataState = 1;
        else
            clip.numbers.clear();
    }
    // The clipboard is replaced only here, as a whole, so a copy that fails earlier leaves the
    // previous contents in place.
    clipboard = std::move(clip);
    return 1;
}

// Writes every case of variable n, with the copied values when the data state is 2 and with empty
// texts or missing values otherwise. A paste without data therefore also clears what the replaced
// variable held. Cases beyond the end of the copied list are written as empty or missing too.
bool VarEditor::WriteClipboardValues(int n) {
    VarInfo info;
    if (GetVarInfo(f_, info, n) != 0) return false;
    const int cases = f_.header.NumCases();
    const bool copy = clipboard.dataState == 2;
    bool ok = true;
    if (info.kind > 4) {
        if (static_cast<StorageKind>(info.kind) == StorageKind::NoValues) return true;
        for (int p = 1; p <= cases; ++p) {
            const std::string t =
                copy && p <= static_cast<int>(clipboard.texts.size()) ? clipboard.texts[p - 1] : std::string();
            // The write stands before `ok` in the condition, so the remaining cases are still
            // written after one has failed.
            ok = PutCaseText(f_, info, p, t) == 1 && ok;
        }
    } else if (cases > 0) {
        std::vector<float> values(static_cast<std::size_t>(cases), kMissing);
        if (copy)
            for (std::size_t k = 0; k < values.size() && k < clipboard.numbers.size(); ++k)
                values[k] = clipboard.numbers[k];
        ok = PutCaseFloats(f_, info, values, 1, cases) == 0;
    }
    return ok;
}

int VarEditor::OnPaste() {
    if (!clipboard.full || !CheckNameStorable()) return 0;
    const int d = current_number_;
    const bool existing = ExistingShown();
    if (existing && (d == f_.header.CaseNameVar() || d == f_.header.WeightVar())) {
        ReportMessage(d == f_.header.CaseNameVar() ? kCaseNameVarMessage : kWeightVarMessage);
        return 0;
    }
    if (!current.name.empty() && !CurrentReporter().AskOkCancel(kPasteReplaceQuestion))
        return 0;
    std::string name = clipboard.definition.name;
    // Repeats until the name is non-empty, keeps the typing rules and is free. When an existing
    // variable is replaced, its own name counts as free.
    for (;;) {
        const int owner = NameOwner(name, existing ? d : 0);
        if (!name.empty() && owner == 0 && FilterNameText(name).message.empty()) break;
        if (!askName) return 0;
        std::optional<std::string> given = askName(kExistingNameMessage);
        if (!given) return 0;
        name = TrimmedRight(*given);
    }
    // An earlier answer is cancelled first, so that data is pasted only after a Yes to this
    // question.
    clipboard.dataState = clipboard.dataState == 0 ? 0 : 1;
    if (clipboard.dataState == 1 && CurrentReporter().AskYesNo(kPasteDataQuestion))
        clipboard.dataState = 2;
    // CommitNewVariable writes the clipboard's values only while this flag is set, so each way out
    // from here on has to clear it.
    pasting_ = true;
    int done = 0;
    if (!existing) {
        current = clipboard.definition;
        current.name = name;
        def.record = clipboard.def.record;
        def.record.number = d;
        def.phrases = clipboard.def.phrases;
        def.shortPhrases = clipboard.def.shortPhrases;
        labelsChanged = true;
        const bool inserting = insert_pending_;
        done = CommitNewVariable();
        if (done) {
            new_number_ = std::min(f_.header.NumVars() + 1, MostNumber());
            // After an insertion at d the variable that was there has become d + 1 and is shown
            // next; after an addition the form moves on to the new number.
            current_number_ = inserting ? d + 1 : new_number_;
            if (current_number_ > f_.header.NumVars())
                ClearForNewVariable();
            else
                LoadVariable(current_number_);
        }
    } else {
        f_.modified = 1;
        RecodeEngine engine;
        // The recode is removed before the descriptor is read, so `old` describes the variable as
        // it is without its recode.
        if (saved.recodeKind != 0 || def.record.recodeKind != 0) engine.RemoveRecode(f_, d);
        VarInfo oldInfo;
        VarRecord old;
        if (GetVarRecord(f_, oldInfo, old, d) == 0) {
            VarSpec w;
            w.record = clipboard.def.record;
            w.record.number = d;
            w.record.recodeKind = 0;
            // The copied texts of the analyzer are not pasted: the flags would name none.
            w.record.hasPhrases = 0;
            w.record.hasShortPhrases = 0;
            w.record.bytes64 = old.bytes64;
            w.name = name;
            w.description = clipboard.definition.description;
            w.labelRange = LabelRange::Every;
            const VarDefinition& c = clipboard.definition;
            if (w.record.kind < 4 || w.record.kind == 6)
                for (int i = 0; i < std::max(0, std::min(c.labelRows, kLabelRowsMax - 1)); ++i) {
                    const auto k = static_cast<std::size_t>(i);
                    w.AddLabel(c.values[k], c.shortLabels[k],
                               enhanced_ ? c.longLabels[k + 1] : std::string());
                }
            if (w.record.kind == static_cast<int>(StorageKind::OpenText) && !LayOutOpenTextArea(f_)) {
                pasting_ = false;
                return 0;
            }
            // A different kind gets a fresh block; the same kind is overwritten below.
            done = UpdateVariable(f_, w, old.kind, false, false) == 0 &&
                   WriteClipboardValues(d) ? 1 : 0;
            // The analyzer's texts are the pasted variable's own, or none: the replaced
            // variable's texts and its place in the analyzer's list go.
            if (done && !DropFromAnalyzer(f_, d, w.record)) done = 0;
            if (done && clipboard.definition.analyzerMarker == 2) {
                def.phrases = clipboard.def.phrases;
                def.shortPhrases = clipboard.def.shortPhrases;
                if (!WriteAnalyzerTexts(d, clipboard.def.record, w.record)) {
                    ReportMessage(kAnalyzerTextsFailedMessage);
                    f_.damaged = 1;
                }
            }
            f_.LoadNameCache();
            WriteHeader();
            if (clipboard.dataState == 2) clipboard.dataState = 1;
            RefreshDependents();
            // The replaced variable is loaded again from the file, so the form shows what was
            // stored and not the clipboard's definition.
            LoadVariable(d);
        }
    }
    pasting_ = false;
    return done;
}

int VarEditor::RemoveRecodeOfCurrent() {
    if (!ExistingShown() || (saved.recodeKind == 0 && def.record.recodeKind == 0)) return 0;
    // Loading the variable again discards the edits on the form; the typed description is carried
    // across and remains an unsaved change.
    const std::string typed = current.description;
    f_.modified = 1;
    RecodeEngine engine;
    const int done = engine.RemoveRecode(f_, current_number_);
    WriteHeader();
    LoadVariable(current_number_);
    current.description = typed;
    return done;
}

// Stores the labels alone, without the other edits on the form. Returns 1 when written, 0 when
// there is nothing to do and -1 on failure. The descriptor comes from the file and not from the
// form, so unsaved bounds or a new type do not slip in with it.
int VarEditor::WriteLabelsOfCurrent() {
    if (!ExistingShown() || !labelsChanged) return 0;
    VarInfo info;
    VarRecord rec;
    if (GetVarRecord(f_, info, rec, current_number_) != 0) return -1;
    f_.modified = 1;
    int put = PutLabelsFromGrid(current_number_, rec, false);
    if (put < 0) {
        // No rows left: the variable keeps no labels.
        put = PutCategoryLabels(f_, rec, true, {}, {}) == 1 ? 0 : -1;
        rec.hasLabels = 0;
        if (put == 0 && enhanced_ && PutLongCategoryLabels(f_, rec, true, {}, {}) != 1) put = -1;
    } else if (put == 0 && current.labelRows > 0 && rec.hasLabels) {
        put = -1;
    }
    if (put >= 0 && PutFixedRecord(f_, kDescriptorArea, EncodeRecord(rec), current_number_) != 1)
        put = -1;
    WriteHeader();
    if (put < 0) return -1;
    def.record = rec;
    // Only the label fields are copied to `saved`; other edits still differ from it and are
    // committed later.
    saved.labelRows = current.labelRows;
    saved.values = current.values;
    saved.shortLabels = current.shortLabels;
    saved.longLabels = current.longLabels;
    labelsChanged = false;
    return 1;
}

void VarEditor::ReloadAfterRecodeEdit() {
    f_.LoadNameCache();
    LoadVariable(current_number_);
    RefreshDependents();
}

// --- Moving ----------------------------------------------------------------------------------

int VarEditor::CommitIfChanged() {
    const int code = Compare();
    if (code == 0) return 1;
    // This must come before any writing: a No to the analyzer question resets the form, and
    // nothing is left to commit.
    if (!CheckAnalyzerEdit(code)) return 0;
    if (!ExistingShown()) {
        if (!CommitNewVariable()) return 0;
        return 1;
    }
    // The old name is kept aside because CommitRedefinition overwrites `saved`. The recodes are
    // changed only after the commit succeeded, so they do not refer to a name that was not stored.
    const std::string oldName = saved.name;
    if (!CommitRedefinition()) return 0;
    RenameInRecodes(oldName, saved.name);
    return 1;
}

int VarEditor::OnContinue() {
    if (!CheckNameStorable() || !CheckBounds(current, minText, maxText)) return 0;
    if (!ExistingShown()) {
        // An untouched new form is not an error: nothing is stored, and a pending insertion ends
        // by showing the variable that has this number.
        if (Compare() == 0 && !pasting_) {
            if (insert_pending_) {  // a blank insertion is given up
                insert_pending_ = false;
                LoadVariable(current_number_);
            }
            return 1;
        }
        if (current.name.empty()) {
            ReportMessage(kNameBeforeNextMessage);
            return 0;
        }
        const bool inserting = insert_pending_;
        const int o = current_number_;
        // During a paste the variable is committed directly, without asking whether it differs
        // from the empty form.
        if (pasting_ ? !CommitNewVariable() : !CommitIfChanged()) return 0;
        if (inserting) {
            new_number_ = std::min(f_.header.NumVars() + 1, MostNumber());
            current_number_ = o + 1;
            LoadVariable(current_number_);
            return 1;
        }
        current_number_ = std::min(f_.header.NumVars() + 1, MostNumber());
        new_number_ = current_number_;
        if (f_.header.NumVars() < MostNumber())
            ClearForNewVariable();
        else
            LoadVariable(current_number_);
        return 1;
    }
    if (!CommitIfChanged()) return 0;
    const int next = current_number_ + 1;
    // MoveTo limits the number to new_number_, so continuing from the last variable opens the
    // empty form, or stays there when the file is full.
    return MoveTo(next) ? 1 : 0;
}

int VarEditor::MoveTo(int requested) {
    // The number is held between 1 and the first free number, so a request beyond the end leads to
    // the new-variable form.
    requested = std::clamp(requested, 1, std::max(1, new_number_));
    requested = std::min(requested, MostNumber());
    if (!CheckNameStorable()) return 0;
    // Asking for the number already shown, with nothing changed, skips the checks and merely loads
    // it again.
    if (requested != current_number_ || Changed()) {
        if (!CheckBounds(current, minText, maxText)) return 0;
        if (ExistingShown() || Changed()) {
            if (!ExistingShown() && current.name.empty() && Changed()) {
                ReportMessage(kNameBeforeNextMessage);
                return 0;
            }
            if (!CommitIfChanged()) return 0;
        }
    }
    // A changed insertion has been committed by now, so a flag still set belongs to a blank one,
    // which is dropped.
    insert_pending_ = false;
    // The commit may have added a variable, so the first free number is worked out again and the
    // request is limited by it once more.
    new_number_ = std::min(f_.header.NumVars() + 1, MostNumber());
    requested = std::min(requested, new_number_);
    current_number_ = requested;
    if (requested > f_.header.NumVars())
        ClearForNewVariable();
    else
        LoadVariable(requested);
    return 1;
}

int VarEditor::OnGoTo(std::string_view typed) {
    const std::optional<long long> n = ParseInteger(typed);
    // Text that is not a number, zero, negative numbers and numbers past the new-variable form are
    // refused, not adjusted as MoveTo would do.
    if (!n || *n <= 0 || *n >= f_.header.VarCapacity() || *n > new_number_) {
        ReportMessage(kBadNumberMessage);
        return 0;
    }
    if (*n == current_number_) return 1;
    return MoveTo(static_cast<int>(*n));
}

// Discards the edits: a new variable returns to the cleared form, an existing one to `saved` and
// its loaded survey item. The analyzer decision is withdrawn too, so a later commit asks again.
// The file is not touched.
void VarEditor::OnReset() {
    name_lacking_.clear();
    if (!ExistingShown()) {
        ClearForNewVariable();
    } else {
        current = saved;
        ShowBoundsText();
        item = loadedItem;
        formatChanged = false;
    }
    labelsChanged = false;
    drop_analyzer_ = false;
}

// Returns true when the form may close. Edits are committed if possible; if they cannot be, the
// user chooses between giving them up, which resets the form, and staying. The comparison is
// repeated after a failed commit because that commit may itself have restored the stored
// definition.
bool VarEditor::Leave() {
    // A name box holding letters the code page lacks cannot be written as it shows.
    if (!CheckNameStorable()) {
        if (!CurrentReporter().AskYesNo(kLeaveRefusedQuestion, kDefiningCaption)) return false;
        OnReset();
        return true;
    }
    if (Compare() == 0) return true;
    const bool bounds = CheckBounds(current, minText, maxText) == 1;
    if (bounds && (ExistingShown() || !current.name.empty()) && CommitIfChanged()) return true;
    if (Compare() == 0) return true;  // the analyzer question was answered No: restored
    if (bounds && !ExistingShown() && current.name.empty()) ReportMessage(kNameBeforeNextMessage);
    if (CurrentReporter().AskYesNo(kLeaveRefusedQuestion, kDefiningCaption)) {
        OnReset();
        return true;
    }
    return false;
}

}  // namespace tb
