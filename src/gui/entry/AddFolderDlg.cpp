/*
 * Builds and runs the window that adds a folder entry to the active set or edits one. The
 * constructor builds the controls, loads each history list from the registry and fills the fields,
 * either from the edited entry or from the set's last destination. OK reads the trimmed texts and
 * checks the folders. It then asks in turn about each folder that does not exist, checks the
 * masks, and only then saves the histories, stores the entry and closes. With AcceptAtOnce the
 * same checks first run silently in StoreAtOnce; only if one fails does the window open and run OK
 * so the message appears over it.
 */
#include "gui/entry/AddFolderDlg.h"

#include "gui/base/AccessibleTexts.h"
#include "gui/base/FormHelpers.h"
#include "gui/base/HistoryComboBox.h"
#include "gui/base/Strings.h"
#include "gui/main/WindowMessage.h"
#include "paths/Format.h"
#include "paths/PathTags.h"
#include "platform/FileSystem.h"
#include "session/Session.h"
#include "settings/RegistryKey.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cctype>
#include <memory>
#include <mutex>

namespace corvane::gui {

namespace {

// Index 0 is the caption shown while no tag is chosen. AppendTag ignores it and sets the list back
// to it after each choice. Only the caption is marked for translation.
const char* const kTags[] = {
    QT_TRANSLATE_NOOP("CAddFolderDlg", "Add Tag"),
    "<COMPUTER>",
    "<USER>",
    "<YEAR>",
    "<MONTH>",
    "<MONTHNAME>",
    "<DAY>",
    "<WEEKDAY>",
    "<WEEKNUMBER>",
    "<HOUR12>",
    "<HOUR24>",
    "<AMPM>",
    "<MINUTE>",
    "<PROFILE>",
    "<USERPROFILE>",
};

// History list name and its key below HKEY_CURRENT_USER.
struct CHistory {
    const char* Name;
    // For Name "Source" this gives "Software\<maker>\<product>\Settings\Add Folder\Source". The
    // names are registry names, so changing one means lists saved under the old name are no longer
    // read.
    std::string Key() const {
        return std::string("Software\\") + kMakerName + "\\" + kProductName +
               "\\Settings\\Add Folder\\" + Name;
    }
};
constexpr CHistory kSourceHistory{"Source"};
constexpr CHistory kBackupHistory{"Destination"};
constexpr CHistory kIncludeHistory{"Include"};
constexpr CHistory kExcludeHistory{"Exclude"};
constexpr CHistory kExcludeFoldersHistory{"ExcludeFolders"};

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CAddFolderDlg::CAddFolderDlg(CWindowContext& context, CSession& session, FileSystem& files,
                             std::ptrdiff_t editIndex, QWidget* parent)
    : CMyDialog(context, parent), Session(session), Files(files), Index(editIndex),
      Editing(editIndex != kNewEntry) {
    // Build must run first because LoadHistories and the filling below use the combo box pointers
    // it sets.
    Build();
    LoadHistories();
    const CSet& set = ActiveSet();
    if (Editing) {
        // editIndex must name an existing entry of the active set.
        const CBackup& entry = set.BackupAt(Index);
        Source->setEditText(Text(entry.SourceFolder));
        Backup->setEditText(Text(entry.DestinationFolder));
        IncludeFiles->setEditText(Text(entry.IncludeFiles));
        ExcludeFiles->setEditText(Text(entry.ExcludeFiles));
        ExcludeFolders->setEditText(Text(entry.ExcludeFolders));
        Recursive->setChecked(entry.Recursive != 0);
    } else {
        // A new entry is reported at the end of the set until Store replaces Index with the index
        // the session returns.
        Index = set.BackupCount();
        // A new entry starts from the destination folder the set used last; the source is left
        // empty for the person or a drop to fill.
        Backup->setEditText(Text(set.LastDestinationFolder));
        Recursive->setChecked(true);
    }
    setWindowTitle(Editing ? tr("Edit Folder") : tr("Add Folder"));
}

CSet& CAddFolderDlg::ActiveSet() const {
    return Session.SetAt(Session.ActiveSet);
}

void CAddFolderDlg::Build() {
    auto history = [this](const QString& name, const QString& accessibleName) {
        auto* combo = new CHistoryComboBox(Context().Registry, this);
        combo->SetSorted(true);
        combo->setAccessibleName(accessibleName);
        // Keeps each history box at least 40 characters wide.
        combo->setMinimumContentsLength(40);
        // Dropped files reach the window, not the text under the pointer.
        combo->lineEdit()->setAcceptDrops(false);
        combo->setObjectName(name);
        return combo;
    };
    auto label = [this](const QString& text, QWidget* buddy) {
        return MakeLabel(this, text, buddy);
    };
    auto tags = [this](const QString& name, const QString& accessibleName) {
        auto* combo = new QComboBox(this);
        for (const char* tag : kTags)
            combo->addItem(tr(tag));
        combo->setAccessibleName(accessibleName);
        // eventFilter uses this to turn the arrow and paging keys into opening the list and to
        // ignore the wheel.
        combo->installEventFilter(this);
        combo->setObjectName(name);
        return combo;
    };

    Source = history(QStringLiteral("sourceFolder"), tr("Source Folder"));
    Backup = history(QStringLiteral("backupFolder"), tr("Backup Folder"));
    ExcludeFolders = history(QStringLiteral("excludeFolders"), tr("Exclude Folders"));
    IncludeFiles = history(QStringLiteral("includeFiles"), tr("Include Files"));
    ExcludeFiles = history(QStringLiteral("excludeFiles"), tr("Exclude Files"));
    SourceTags = tags(QStringLiteral("sourceTags"), tr("Add tag to source folder"));
    BackupTags = tags(QStringLiteral("backupTags"), tr("Add tag to backup folder"));
    Recursive =
        MakeCheckBox(this, tr("&Recursive (include sub-folders)"), QStringLiteral("recursive"));
    ChangeAll =
        MakeCheckBox(this, tr("C&hange all previously added entries"), QStringLiteral("changeAll"));
    QPushButton* browseSource = MakeButton(this, tr("&Browse..."), QStringLiteral("browseSource"));
    browseSource->setAccessibleName(tr("Browse for source folder"));
    QPushButton* browseBackup = MakeButton(this, tr("Br&owse..."), QStringLiteral("browseBackup"));
    browseBackup->setAccessibleName(tr("Browse for backup folder"));

    connect(browseSource, &QPushButton::clicked, this, &CAddFolderDlg::OnBrowseSource);
    connect(browseBackup, &QPushButton::clicked, this, &CAddFolderDlg::OnBrowseBackup);
    // activated fires only on a choice by the person, not on setCurrentIndex, so AppendTag's reset
    // to index 0 does not re-enter it.
    connect(SourceTags, &QComboBox::activated, this,
            [this](int index) { AppendTag(SourceTags, Source, index); });
    connect(BackupTags, &QComboBox::activated, this,
            [this](int index) { AppendTag(BackupTags, Backup, index); });

    auto* grid = new QGridLayout;
    // Column 0, which holds the text boxes and check boxes, takes the spare width; column 1 keeps
    // the buttons and tag lists at their own size.
    grid->setColumnStretch(0, 1);
    int row = 0;
    auto folderRows = [&](const QString& caption, CHistoryComboBox* combo, QPushButton* browse,
                          QCheckBox* box, QComboBox* tagList) {
        if (row > 0)
            grid->setRowMinimumHeight(row++, DialogUnits(0, 4).height());
        grid->addWidget(label(caption, combo), row++, 0, 1, 2);
        grid->addWidget(combo, row, 0);
        grid->addWidget(browse, row++, 1);
        grid->addWidget(box, row, 0);
        grid->addWidget(tagList, row++, 1);
    };
    folderRows(tr("&Source Folder:"), Source, browseSource, Recursive, SourceTags);
    folderRows(tr("B&ackup Folder:"), Backup, browseBackup, ChangeAll, BackupTags);
    grid->setRowMinimumHeight(row++, DialogUnits(0, 4).height());
    for (auto [caption, combo] : {std::pair{tr("Exclude &Folders:"), ExcludeFolders},
                                  std::pair{tr("&Include Files:"), IncludeFiles},
                                  std::pair{tr("E&xclude Files:"), ExcludeFiles}}) {
        grid->addWidget(label(caption, combo), row++, 0, 1, 2);
        grid->addWidget(combo, row++, 0, 1, 2);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addSpacing(DialogUnits(0, 4).height());
    layout->addWidget(OkCancelRow(this));
    // The window takes every drop, because the combo boxes' own edit lines refuse drops.
    setAcceptDrops(true);
    SetResizable(true);
}

void CAddFolderDlg::LoadHistories() {
    Source->LoadHistory(kSourceHistory.Name, kSourceHistory.Key());
    Backup->LoadHistory(kBackupHistory.Name, kBackupHistory.Key());
    IncludeFiles->LoadHistory(kIncludeHistory.Name, kIncludeHistory.Key());
    ExcludeFiles->LoadHistory(kExcludeHistory.Name, kExcludeHistory.Key());
    ExcludeFolders->LoadHistory(kExcludeFoldersHistory.Name, kExcludeFoldersHistory.Key());
}

void CAddFolderDlg::SaveHistories(const CInput& input) {
    // The lists learn the texts as stored, not as typed.
    const std::pair<CHistoryComboBox*, const std::string*> shown[] = {
        {Source, &input.Source},
        {Backup, &input.Backup},
        {IncludeFiles, &input.IncludeFiles},
        {ExcludeFiles, &input.ExcludeFiles},
        {ExcludeFolders, &input.ExcludeFolders},
    };
    // Putting the normalised texts back first makes SaveHistory record what was stored rather than
    // what was typed.
    for (const auto& [combo, text] : shown)
        combo->setEditText(Text(*text));
    Source->SaveHistory(kSourceHistory.Name, kSourceHistory.Key());
    Backup->SaveHistory(kBackupHistory.Name, kBackupHistory.Key());
    IncludeFiles->SaveHistory(kIncludeHistory.Name, kIncludeHistory.Key());
    ExcludeFiles->SaveHistory(kExcludeHistory.Name, kExcludeHistory.Key());
    ExcludeFolders->SaveHistory(kExcludeFoldersHistory.Name, kExcludeFoldersHistory.Key());
}

void CAddFolderDlg::SetSourceFolder(const QString& text) {
    Source->setEditText(text);
}

void CAddFolderDlg::SetIncludeFiles(const QString& text) {
    IncludeFiles->setEditText(text);
}

void CAddFolderDlg::SetRecursive(bool recursive) {
    Recursive->setChecked(recursive);
}

// The drop is judged against the values shown now. A refused drop leaves all three fields
// unchanged.
void CAddFolderDlg::DropPaths(const QStringList& paths) {
    std::vector<std::string> dropped;
    for (const QString& path : paths)
        dropped.push_back(path.toStdString());
    const CDropResult result =
        ExamineDroppedPaths(Files, dropped, Source->currentText().toStdString(),
                            IncludeFiles->currentText().toStdString(), Recursive->isChecked());
    if (result.Refused) {
        // Before the window opens, the message belongs to the window that opens it.
        OpenMessage(isVisible() ? this : parentWidget(), Text(TextId::DropRefused),
                    QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    Source->setEditText(Text(result.Source));
    IncludeFiles->setEditText(Text(result.IncludeFiles));
    Recursive->setChecked(result.Recursive);
}

void CAddFolderDlg::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted; any other kind is left unaccepted.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CAddFolderDlg::dropEvent(QDropEvent* event) {
    QStringList paths;
    // Only local-file URLs are used. If none are local, the drop is not accepted and nothing
    // changes.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    DropPaths(paths);
}

bool CAddFolderDlg::eventFilter(QObject* watched, QEvent* event) {
    // A closed tag list would take every arrow key or wheel step as a choice and append a tag
    // each time; the keys open the list instead, and the wheel does nothing.
    auto* tags = qobject_cast<QComboBox*>(watched);
    if (tags && (tags == SourceTags || tags == BackupTags)) {
        if (event->type() == QEvent::Wheel)
            return true;
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                tags->showPopup();
                return true;
            default:
                break;
            }
        }
    }
    // Every other event, and every object other than the two tag lists, goes to the base class.
    return CMyDialog::eventFilter(watched, event);
}

void CAddFolderDlg::AppendTag(QComboBox* tags, CHistoryComboBox* target, int index) {
    // Index 0 is the caption, so choosing it appends nothing.
    if (index <= 0)
        return;
    // The tag is appended at the end of the text, not at the cursor. For example, "/backup/"
    // followed by "<YEAR>" gives "/backup/<YEAR>".
    target->setEditText(target->currentText() + tags->itemText(index));
    tags->setCurrentIndex(0);
}

void CAddFolderDlg::OnBrowseSource() {
    // The source browser forbids making new folders; the backup browser, below, allows it.
    Browse(Source,
           {tr("Select Source Folder"), tr("Select the folder to backup"), QString(), false});
}

void CAddFolderDlg::OnBrowseBackup() {
    Browse(Backup, {tr("Select Backup Folder"),
                    tr("Select the folder where the backup will be created"), QString(), true});
}

void CAddFolderDlg::Browse(CHistoryComboBox* target, const CBrowseRequest& base) {
    CBrowseRequest request = base;
    // Trailing white space is removed, then one trailing slash unless the text is the root. For
    // example, "/home/me/ " becomes "/home/me", "//" becomes "/", and "/" stays as it is.
    std::string start = target->currentText().toStdString();
    while (!start.empty() && std::isspace(static_cast<unsigned char>(start.back())))
        start.pop_back();
    if (start != "/" && !start.empty() && start.back() == '/')
        start.pop_back();
    request.StartFolder = Text(start);
    // Browser may be a replacement set with SetFolderBrowser. Cancelling leaves the text
    // unchanged.
    if (const std::optional<QString> chosen = Browser(this, request))
        target->setEditText(*chosen);
}

namespace {

// Qt's file dialog leaves its two combo boxes beside their labels without naming them.
void NameBrowserParts(QFileDialog& dialog) {
    // These are the object names Qt gives the dialog's internal children. A child that is not
    // found is simply skipped.
    const std::pair<const char*, const char*> captions[] = {{"lookInCombo", "lookInLabel"},
                                                            {"fileTypeCombo", "fileTypeLabel"}};
    for (const auto& [comboName, labelName] : captions) {
        auto* combo = dialog.findChild<QComboBox*>(QLatin1String(comboName));
        auto* label = dialog.findChild<QLabel*>(QLatin1String(labelName));
        // An existing accessible name is kept. Otherwise the label's text is used without its
        // mnemonic and colon; for example, "&Look in:" becomes "Look in".
        if (combo && label && combo->accessibleName().isEmpty())
            combo->setAccessibleName(
                QString(label->text()).remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed());
    }
    // The frame around its folder views.
    if (auto* frame = dialog.findChild<QFrame*>(QStringLiteral("frame")))
        if (frame->accessibleName().isEmpty())
            frame->setAccessibleName(CAddFolderDlg::tr("Folders"));
    NameControlParts(&dialog);
}

} // namespace

QFileDialog* CAddFolderDlg::MakeFolderBrowser(QWidget* parent, const CBrowseRequest& request) {
    // Qt's own dialog: the platform's may ignore the prompt and the new-folder rule.
    auto* dialog = new QFileDialog(parent, request.Title);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // When new folders are not allowed, read-only mode stops them being made from the dialog's own
    // menu; the toolbar button is hidden below.
    dialog->setOption(QFileDialog::ReadOnly, !request.AllowNewFolder);
    dialog->setLabelText(QFileDialog::LookIn, request.Prompt);
    // Room for the folder path beside the prompt.
    dialog->resize(dialog->sizeHint().expandedTo(QSize(
        dialog->fontMetrics().averageCharWidth() * 110, dialog->fontMetrics().height() * 26)));
    if (!request.AllowNewFolder)
        if (auto* newFolder = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton")))
            newFolder->hide();
    // A folder written with tags opens where the tags lead today.
    const std::string start = ExpandPathTags(request.StartFolder.toStdString());
    // The file dialog reads the disk itself, so the start folder is judged as it sees it.
    dialog->setDirectory(QFileInfo(Text(start)).isDir() ? Text(start) : QDir::homePath());
    NameBrowserParts(*dialog);
    return dialog;
}

std::optional<QString> CAddFolderDlg::BrowseWithFileDialog(QWidget* parent,
                                                           const CBrowseRequest& request) {
    // The unique_ptr deletes the dialog on return, whether the person chose or cancelled. The
    // parent only shares ownership until then.
    const std::unique_ptr<QFileDialog> dialog(MakeFolderBrowser(parent, request));
    // Cancelling, or accepting with nothing selected, gives no folder.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    // cleanPath removes a trailing slash, doubled separators and ".." steps; for example,
    // "/home/me/../x/" becomes "/home/x".
    return QDir::cleanPath(dialog->selectedFiles().constFirst());
}

CAddFolderDlg::CInput CAddFolderDlg::ReadInput() const {
    CInput input;
    // The folder texts are trimmed and then normalised, so "  /data/ " becomes "/data". The three
    // mask texts are only trimmed here; CheckMasks tidies them later.
    input.Source = NormaliseFolderText(TrimText(Source->currentText().toStdString()));
    input.Backup = NormaliseFolderText(TrimText(Backup->currentText().toStdString()));
    input.IncludeFiles = TrimText(IncludeFiles->currentText().toStdString());
    input.ExcludeFiles = TrimText(ExcludeFiles->currentText().toStdString());
    input.ExcludeFolders = TrimText(ExcludeFolders->currentText().toStdString());
    input.Recursive = Recursive->isChecked();
    input.ChangeAll = ChangeAll->isChecked();
    return input;
}

namespace {

// The message of a problem the entry rules found.
QString ProblemText(EntryInputProblem problem, const std::string& name) {
    // None yields an empty text, but neither caller passes it, because both return nothing first.
    switch (problem) {
    case EntryInputProblem::AlreadyAdded:
        return Text(TextId::FolderAlreadyAdded).arg(Text(name));
    case EntryInputProblem::NeedFullPath:
        return Text(TextId::NeedFullPath);
    case EntryInputProblem::Conflict:
        return Text(TextId::FoldersConflict);
    case EntryInputProblem::BadExcludeFolders:
        return Text(TextId::BadExcludeFolders);
    case EntryInputProblem::BadIncludeFiles:
        return Text(TextId::BadIncludeFiles);
    case EntryInputProblem::BadExcludeFiles:
        return Text(TextId::BadExcludeFiles);
    case EntryInputProblem::None:
        break;
    }
    return {};
}

} // namespace

std::optional<QString> CAddFolderDlg::CheckFolders(const CInput& input) const {
    std::string name;
    // CheckEntryFolders fills name; it is used only in the AlreadyAdded message.
    const EntryInputProblem problem = CheckEntryFolders(input, ActiveSet(), Editing, name);
    if (problem == EntryInputProblem::None)
        return std::nullopt;
    return ProblemText(problem, name);
}

std::optional<QString> CAddFolderDlg::CheckMasks(CInput& input) const {
    // input is changed in place, so whatever the caller stores afterwards holds the tidied masks
    // and the filled-in include default.
    const EntryInputProblem problem = TidyEntryMasks(input);
    if (problem == EntryInputProblem::None)
        return std::nullopt;
    return ProblemText(problem, {});
}

// The checks run in the same order as OK, but a folder that does not exist fails here instead of
// being asked about. No message is shown, so the caller falls back to opening the window.
bool CAddFolderDlg::StoreAtOnce() {
    CInput input = ReadInput();
    if (CheckFolders(input) || !Files.IsFolder(ExpandPathTags(input.Source)) ||
        !Files.IsFolder(ExpandPathTags(input.Backup)) || CheckMasks(input))
        return false;
    Store(input);
    // Calls the base accept directly, because this class's accept would check everything again and
    // might ask questions.
    CMyDialog::accept();
    return true;
}

int CAddFolderDlg::exec() {
    // If the entry is stored, the window is never shown and the caller sees Accepted.
    if (AcceptAtOnce && StoreAtOnce())
        return QDialog::Accepted;
    return CMyDialog::exec();
}

void CAddFolderDlg::open() {
    if (AcceptAtOnce && StoreAtOnce())
        return;
    CMyDialog::open();
}

// Counterpart of exec and open: when StoreAtOnce failed and the window has opened, this runs OK
// once so its message appears over the window.
void CAddFolderDlg::showEvent(QShowEvent* event) {
    CMyDialog::showEvent(event);
    if (OpenedOnce)
        return;
    OpenedOnce = true;
    // The zero-delay timer lets the show finish before accept runs. OpenedOnce stops later shows
    // of the same window from accepting again.
    if (AcceptAtOnce)
        QTimer::singleShot(0, this, &CAddFolderDlg::accept);
}

void CAddFolderDlg::accept() {
    // Each callback gets its own copy of input, because the questions below can be answered after
    // accept has returned.
    const CInput input = ReadInput();
    if (const std::optional<QString> message = CheckFolders(input)) {
        ShowMessage(*message);
        return;
    }
    // The source folder is confirmed before the backup folder, and Finish runs only after both.
    // Cancel on either question ends the chain and leaves the window open.
    ConfirmFolder(ExpandPathTags(input.Source), Text(TextId::SourceMissing), [this, input] {
        ConfirmFolder(ExpandPathTags(input.Backup), Text(TextId::BackupMissing),
                      [this, input] { Finish(input); });
    });
}

void CAddFolderDlg::ConfirmFolder(const std::string& expanded, const QString& question,
                                  std::function<void()> next) {
    // An existing folder continues at once, on the same call stack.
    if (Files.IsFolder(expanded)) {
        next();
        return;
    }
    // The question is answered later. next is moved into the answer callback and runs only on Ok.
    OpenMessage(this, question, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel,
                [next = std::move(next)](QMessageBox::StandardButton answer) {
                    if (answer == QMessageBox::Ok)
                        next();
                });
}

void CAddFolderDlg::Finish(CInput input) {
    // The masks are checked last, after any folder questions; a bad mask keeps the window open
    // with its message.
    if (const std::optional<QString> message = CheckMasks(input)) {
        ShowMessage(*message);
        return;
    }
    Store(input);
    CMyDialog::accept();
}

void CAddFolderDlg::Store(const CInput& input) {
    SaveHistories(input);
    const CEntryValues values{input.Source,       input.Backup,       input.ExcludeFolders,
                              input.IncludeFiles, input.ExcludeFiles, input.Recursive};
    // The session's own new-entry marker is passed, because for a new entry Index holds the set's
    // count rather than kNewEntry. The index the session returns replaces Index, so EntryIndex
    // reports where the entry was written.
    Index = Session.StoreEntry(Session.ActiveSet, Editing ? Index : CSession::kNewEntry, values,
                               input.ChangeAll);
}

void CAddFolderDlg::ShowMessage(const QString& text) {
    // The accept-at-once path keeps the window open for the person to mend the input.
    if (!isVisible())
        open();
    // The warning opens over this window, which the lines above have made visible.
    OpenMessage(this, text, QMessageBox::Warning, QMessageBox::Ok);
}

} // namespace corvane::gui
