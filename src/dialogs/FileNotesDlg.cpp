#include "dialogs/FileNotesDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "platform/ReplaceFile.h"
#include "platform/qt/QtText.h"
#include "shell/CTabulorDoc.h"
#include "dialogs/CVSpell1.h"
#include "dialogs/FileNotesText.h"
#include "shell/ModalRunner.h"

namespace tb {

namespace {

constexpr std::int64_t kMaxNotesFile = 64 << 20;

}  // namespace

FileNotesDlg::FileNotesDlg(CTabulorDoc& doc, const std::string& givenName, QWidget* parent)
    : IdDialog(parent), doc_(&doc) {
    Build(givenName.empty() ? doc.title : givenName);
    notes_->setPlainText(FromCp1252(NotesForDisplay(doc.notesText)));
    notes_->document()->setModified(false);
    MarkSpelling(notes_, doc.spellingPath);
}

FileNotesDlg::FileNotesDlg(const std::filesystem::path& notesPath, const std::string& name,
                           QWidget* parent)
    : IdDialog(parent) {
    Build(name);
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (ReadWholeFile(notesPath, kMaxNotesFile, bytes, &why)) {
        const std::string text(bytes.begin(), bytes.end());
        notes_->setPlainText(FromCp1252(NotesForDisplay(text)));
    }
    notes_->setReadOnly(true);
    notes_->document()->setModified(false);
    Button(kIdNotesPaste)->setEnabled(false);
}

void FileNotesDlg::Build(const std::string& name) {
    setWindowTitle(QStringLiteral("File Notes"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Bind(new QLabel(QStringLiteral("Notes on ") + QString::fromStdString(name)),
                           kIdNotesTitle));
    notes_ = Bind(new QPlainTextEdit, kIdNotes);
    layout->addWidget(notes_);
    auto* row = new QHBoxLayout;
    auto* paste = Bind(new QPushButton(QStringLiteral("Paste from Clipboard")), kIdNotesPaste);
    auto* copy = Bind(new QPushButton(QStringLiteral("Copy to Clipboard")), kIdNotesCopy);
    row->addWidget(paste);
    row->addWidget(copy);
    row->addWidget(new QLabel(QStringLiteral("Copies ALL text if no highlighted selection")));
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(MakeOkCancel());
    connect(paste, &QPushButton::clicked, this, [this] { OnPaste(); });
    connect(copy, &QPushButton::clicked, this, [this] { OnCopy(); });
    resize(520, 420);
}

void FileNotesDlg::OnCopy() {
    QTextCursor cursor = notes_->textCursor();
    if (cursor.hasSelection()) {
        notes_->copy();
        return;
    }
    // Nothing highlighted: everything goes, and the caret stays where it was.
    QApplication::clipboard()->setText(notes_->toPlainText());
}

void FileNotesDlg::OnPaste() {
    notes_->paste();
}

void FileNotesDlg::OnOk() {
    if (doc_ && notes_->document()->isModified()) {
        const auto typed = StorableText(notes_->toPlainText(), notes_);
        if (!typed) return;
        const auto limit = static_cast<std::size_t>(std::max(doc_->notesCapacity - 1, 0));
        doc_->notesText = NotesForStore(*typed, limit);
        doc_->notesModified = 1;
        if (!doc_->notesPath.empty()) doc_->SaveNotes();
    }
    accept();
}

int RunFileNotesDlg(CTabulorDoc& doc, QWidget* parent) {
    FileNotesDlg dialog(doc, {}, parent);
    RunModal(dialog);
    return 1;
}

}  // namespace tb
