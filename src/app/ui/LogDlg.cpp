/*
 * Edits the log part of the global Parameters: the constructor loads every control from
 * Parameters.Log and OkClicked writes them all back and marks the parameters dirty. The check
 * boxes are loaded and saved through one table of member pointers, so both directions always cover
 * the same pairs. Small handlers keep enabled states and wording consistent: the Active, Append
 * and Limit boxes gate the size limit controls, the name field gates the Test button, and the
 * limit number picks singular or plural unit words. The viewer and e-mail buttons open their own
 * dialogs, which save at their own OK.
 */
#include "app/ui/LogDlg.h"

#include "app/LogSettings.h"
#include "app/MainTexts.h"
#include "app/ui/LogEmailDlg.h"
#include "app/ui/LogViewerDlg.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/Log.h"
#include "model/Names.h"
#include "model/Variables.h"
#include "model/ui/FileDialogs.h"
#include "model/ui/NumberEdit.h"
#include "model/ui/PictureButton.h"
#include "model/ui/VariableMenu.h"
#include "platform/NativePath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Alternating description and pattern parts separated by "|", the form DialogFilters in the file
// dialogs splits into filters.
const QString LogFileFilter = QStringLiteral(
    "Text and log files (*.txt, *.log)|*.txt;*.log|Text files (*.txt)|*.txt|Log files (*.log)|*.log|All "
    "files (*.*)|*.*");

// The check boxes of the dialog and the fields they edit.
struct cCheckBinding
{
    // Pointer to the dialog's member that holds the box, read as this->*Control once the
    // constructor has created the widgets.
    QCheckBox* TLogDlg::*Control;
    bool cLogParameters::*Field;
};
// Adding a check box means one entry here: the constructor and OkClicked both loop over this
// table, so loading and saving stay symmetric.
const cCheckBinding CheckBindings[] = {
    {&TLogDlg::ActiveChk, &cLogParameters::lActive}, {&TLogDlg::DailyChk, &cLogParameters::lDaily},
    {&TLogDlg::AppendChk, &cLogParameters::lAppend}, {&TLogDlg::LimitChk, &cLogParameters::lLimit},
    {&TLogDlg::StampChk, &cLogParameters::lStamp},   {&TLogDlg::NormalChk, &cLogParameters::lNormal},
    {&TLogDlg::SearchChk, &cLogParameters::lSearch}, {&TLogDlg::Viewer1Chk, &cLogParameters::lViewer1},
    {&TLogDlg::Email1Chk, &cLogParameters::lEmail1}, {&TLogDlg::Viewer2Chk, &cLogParameters::lViewer2},
    {&TLogDlg::Email2Chk, &cLogParameters::lEmail2},
};
} // namespace

TLogDlg::TLogDlg(QWidget* parent) : TDialogFrame(parent, QStringLiteral("Log"), htLog)
{
    setObjectName(QStringLiteral("LogDlg"));
    cLogParameters& log = Parameters.Log;

    ActiveChk = MakeCheck(this, "ActiveChk", QStringLiteral("Active"), false);

    FileGrp = new QGroupBox(QStringLiteral(" File "), this);
    FileGrp->setObjectName(QStringLiteral("FileGrp"));
    NameLbl = new QLabel(QStringLiteral("Name:"), FileGrp);
    NameLbl->setObjectName(QStringLiteral("NameLbl"));
    NameEdt = new QLineEdit(log.lFileName, FileGrp);
    NameEdt->setObjectName(QStringLiteral("NameEdt"));
    NameEdt->setMinimumWidth(380);
    NameLbl->setBuddy(NameEdt);
    AttachVariableMenu(NameEdt, AllVariableItems, QStringLiteral("Name"));
    BrowseBtn = MakePictureButton(FileGrp, "BrowseBtn", QStyle::SP_DirOpenIcon,
                                  QStringLiteral("Browse for log file ..."));
    TestBtn = MakePictureButton(FileGrp, "TestBtn", QStyle::SP_FileDialogContentsView,
                                QStringLiteral("Test log file"));
    DailyChk = MakeCheck(FileGrp, "DailyChk", QStringLiteral("Add date to name"), false);
    AppendChk = MakeCheck(FileGrp, "AppendChk", QStringLiteral("Append to existing log"), false);
    LimitChk = MakeCheck(FileGrp, "LimitChk", QStringLiteral("Limit size to"), false);
    LimitEdt = new TNumberEdit(FileGrp, 1, 999, 1, 3);
    LimitEdt->setObjectName(QStringLiteral("LimitEdt"));
    LimitEdt->SetValue(log.lLimitValue);
    LimitCbo = new QComboBox(FileGrp);
    LimitCbo->setObjectName(QStringLiteral("LimitCbo"));
    LimitCbo->addItems(LimitUnitWords(false));
    // A stored unit outside 0..2 falls back to the middle entry; for example, lLimitUnit 5 selects
    // index 1.
    LimitCbo->setCurrentIndex(log.lLimitUnit >= 0 && log.lLimitUnit <= 2 ? log.lLimitUnit : 1);

    // Room for three digits beside the arrows.
    const int numberWidth = LimitEdt->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 40;
    // The width of four zeros plus 40 pixels: one digit more than the three-digit maximum of 999,
    // with room for the arrows.
    LimitEdt->setMinimumWidth(numberWidth);

    auto* file = new QGridLayout(FileGrp);
    file->addWidget(NameLbl, 0, 0);
    auto* name = new QHBoxLayout;
    name->addWidget(NameEdt, 1);
    name->addWidget(BrowseBtn);
    name->addWidget(TestBtn);
    file->addLayout(name, 0, 1);
    file->addWidget(DailyChk, 1, 1);
    file->addWidget(AppendChk, 2, 1);
    auto* limit = new QHBoxLayout;
    limit->addWidget(LimitChk);
    limit->addWidget(LimitEdt);
    limit->addWidget(LimitCbo);
    // The unit follows its number, which the check box before it names.
    LimitCbo->setAccessibleName(QStringLiteral("Limit size to, unit"));
    LimitEdt->setAccessibleName(QStringLiteral("Limit size to, number"));
    limit->addStretch(1);
    file->addLayout(limit, 3, 1);

    DetailsGrp = new QGroupBox(QStringLiteral(" Details "), this);
    DetailsGrp->setObjectName(QStringLiteral("DetailsGrp"));
    StampChk = MakeCheck(DetailsGrp, "StampChk", QStringLiteral("Stamp each entry"), false);
    NormalChk = MakeCheck(DetailsGrp, "NormalChk", QStringLiteral("Do not log normal operation"), false);
    SearchChk = MakeCheck(DetailsGrp, "SearchChk", QStringLiteral("Log search"), false);
    AbridgeEdt = new TNumberEdit(DetailsGrp, 30, 300, 1, 3);
    AbridgeEdt->setObjectName(QStringLiteral("AbridgeEdt"));
    AbridgeEdt->SetValue(log.lAbridge);
    AbridgeEdt->setMinimumWidth(numberWidth);
    AbridgeLbl = new QLabel(QStringLiteral("characters for file names"), DetailsGrp);
    AbridgeLbl->setObjectName(QStringLiteral("AbridgeLbl"));
    auto* details = new QVBoxLayout(DetailsGrp);
    details->addWidget(StampChk);
    details->addWidget(NormalChk);
    details->addWidget(SearchChk);
    // The number is the length of a logged name, which the label after it says.
    AbridgeEdt->setAccessibleName(QStringLiteral("Characters for file names"));
    auto* abridge = new QHBoxLayout;
    abridge->addWidget(AbridgeEdt);
    abridge->addWidget(AbridgeLbl);
    abridge->addStretch(1);
    details->addLayout(abridge);

    ActionGrp = new QGroupBox(QStringLiteral(" Action "), this);
    ActionGrp->setObjectName(QStringLiteral("ActionGrp"));
    Action1Lbl = new QLabel(QStringLiteral("If no error has occured, send log to:"), ActionGrp);
    Action1Lbl->setObjectName(QStringLiteral("Action1Lbl"));
    Viewer1Chk = MakeCheck(ActionGrp, "Viewer1Chk", QStringLiteral("Viewer"), false);
    Email1Chk = MakeCheck(ActionGrp, "Email1Chk", QStringLiteral("E-mail"), false);
    Action2Lbl = new QLabel(QStringLiteral("If an error has occured, send log to:"), ActionGrp);
    Action2Lbl->setObjectName(QStringLiteral("Action2Lbl"));
    Viewer2Chk = MakeCheck(ActionGrp, "Viewer2Chk", QStringLiteral("Viewer"), false);
    Email2Chk = MakeCheck(ActionGrp, "Email2Chk", QStringLiteral("E-mail"), false);
    ViewerBtn = MakeButton(ActionGrp, "ViewerBtn", QStringLiteral("Viewer ..."));
    EmailBtn = MakeButton(ActionGrp, "EmailBtn", QStringLiteral("E-mail ..."));
    auto* action = new QGridLayout(ActionGrp);
    action->addWidget(Action1Lbl, 0, 0);
    action->addWidget(Viewer1Chk, 0, 1);
    action->addWidget(Email1Chk, 0, 2);
    action->addWidget(Action2Lbl, 1, 0);
    action->addWidget(Viewer2Chk, 1, 1);
    action->addWidget(Email2Chk, 1, 2);
    // The same two check boxes for each result: each name says which.
    Viewer1Chk->setAccessibleName(QStringLiteral("No error: Viewer"));
    Email1Chk->setAccessibleName(QStringLiteral("No error: E-mail"));
    Viewer2Chk->setAccessibleName(QStringLiteral("Error: Viewer"));
    Email2Chk->setAccessibleName(QStringLiteral("Error: E-mail"));
    auto* settings = new QHBoxLayout;
    settings->addWidget(ViewerBtn);
    settings->addWidget(EmailBtn);
    settings->addStretch(1);
    action->addLayout(settings, 2, 0, 1, 3);
    action->setColumnStretch(3, 1);

    // The boxes were created unchecked; their states come from the table here, before any signal
    // is connected, and setChecked does not emit clicked anyway.
    for (const cCheckBinding& b : CheckBindings)
        (this->*b.Control)->setChecked(log.*b.Field);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ActiveChk);
    layout->addWidget(FileGrp);
    layout->addWidget(DetailsGrp);
    layout->addWidget(ActionGrp);
    layout->addLayout(AddOkCancelHelp().Row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(NameEdt, &QLineEdit::textChanged, this, &TLogDlg::NameEdtChange);
    connect(BrowseBtn, &QToolButton::clicked, this, &TLogDlg::BrowseBtnClick);
    connect(TestBtn, &QToolButton::clicked, this, &TLogDlg::TestBtnClick);
    // Active gates both the limit controls and the Test button, so a click on it re-derives both.
    connect(ActiveChk, &QCheckBox::clicked, this, [this] {
        AppendChkClick();
        NameEdtChange();
    });
    connect(AppendChk, &QCheckBox::clicked, this, &TLogDlg::AppendChkClick);
    connect(LimitChk, &QCheckBox::clicked, this, &TLogDlg::LimitChkClick);
    connect(LimitEdt, &TNumberEdit::Changed, this, &TLogDlg::LimitEdtChange);
    connect(AbridgeEdt, &TNumberEdit::Changed, this, &TLogDlg::LimitEdtChange);
    connect(ViewerBtn, &QPushButton::clicked, this, &TLogDlg::ViewerBtnClick);
    connect(EmailBtn, &QPushButton::clicked, this, &TLogDlg::EmailBtnClick);

    // lThisFileName is cleared when the dialog opens and again at OK.
    log.lThisFileName.clear();
    // The unit list was filled with LimitUnitWords(false), so fOld starts false to match;
    // LimitEdtChange below then switches the words only if the stored value needs the singular.
    fOld = false;
    // These three calls set the initial enabled states and unit words, since no signal fired while
    // the controls were loaded.
    NameEdtChange();
    AppendChkClick();
    LimitEdtChange();
}

void TLogDlg::NameEdtChange()
{
    QString text = NameEdt->text();
    // "%LOGFILE%" cannot stand in the log's own name; RemoveLogFileVariable takes it out of the
    // text and moves the caret to match.
    if (text.contains(QStringLiteral("%LOGFILE%"))) {
        int caret = NameEdt->cursorPosition();
        RemoveLogFileVariable(text, caret);
        // Without the blocker, setText would emit textChanged and run this method again.
        const QSignalBlocker quiet(NameEdt);
        NameEdt->setText(text);
        NameEdt->setCursorPosition(caret);
    }
    // Tested on the text after removal, so a name that held only "%LOGFILE%" leaves Test disabled.
    TestBtn->setEnabled(ActiveChk->isChecked() && !text.isEmpty());
}

void TLogDlg::AppendChkClick()
{
    // The limit applies only to an active log that appends; calling LimitChkClick afterwards lets
    // the number and unit follow the box's new state.
    LimitChk->setEnabled(ActiveChk->isChecked() && AppendChk->isChecked());
    LimitChkClick();
}

void TLogDlg::LimitChkClick()
{
    const bool on = ActiveChk->isChecked() && AppendChk->isChecked() && LimitChk->isChecked();
    LimitEdt->setEnabled(on);
    LimitCbo->setEnabled(on);
}

void TLogDlg::LimitEdtChange()
{
    // Returns at once unless the singular or plural state changes. Example: going from 2 to 5
    // keeps singular false, equal to fOld, so nothing is rewritten; going from 2 to 1 sets
    // singular true, rewrites the words and stores true.
    const bool singular = NumberOr(LimitEdt->Text(), 1) == 1;
    if (singular == fOld)
        return;
    // Rewriting the item texts keeps their positions; the index is saved and set again so the
    // chosen unit stays selected.
    const int unit = LimitCbo->currentIndex();
    const QStringList words = LimitUnitWords(singular);
    for (int i = 0; i < int(words.size()); ++i)
        LimitCbo->setItemText(i, words[i]);
    LimitCbo->setCurrentIndex(unit);
    fOld = singular;
}

QString TLogDlg::ExpandedName() const
{
    // The typed text with variables expanded and, when DailyChk is ticked, the date added; Browse
    // and Test both work on this, not on the raw text.
    return LogFileNameOf(NameEdt->text(), DailyChk->isChecked(), true);
}

void TLogDlg::BrowseBtnClick()
{
    const QString name = ExpandedName();
    const bool valid = IsValidPathAndFileName(name);
    // A usable expanded name presets both folder and name; otherwise the dialog starts in the
    // program's own folder, converted to the program's path form, with no name.
    const QString folder = valid ? FolderOf(name) : FromNativePath(QCoreApplication::applicationDirPath());
    const QString chosen = ChooseFile(this,
                                      {QStringLiteral("Log File"), LogFileFilter, QStringLiteral("txt"),
                                       folder, valid ? NameWithoutFolder(name) : QString()},
                                      false);
    // An empty result leaves the field untouched; any other path replaces the whole text, so
    // variables typed before are gone.
    if (!chosen.isEmpty())
        NameEdt->setText(chosen);
}

void TLogDlg::TestBtnClick()
{
    OpenWithAssociation(MessageOptionsOf(Parameters), windowTitle(), ExpandedName(), true, QString());
}

void TLogDlg::ViewerBtnClick()
{
    TLogViewerDlg dialog(this);
    // The raw, unexpanded name is passed on; the viewer dialog expands it itself when it tests.
    dialog.CurrentName = NameEdt->text();
    dialog.exec();
}

void TLogDlg::EmailBtnClick()
{
    TLogEmailDlg dialog(this);
    dialog.exec();
}

void TLogDlg::OkClicked()
{
    cLogParameters& log = Parameters.Log;
    // Same table as in the constructor, written the other way: each box's state goes into its
    // field.
    for (const cCheckBinding& b : CheckBindings)
        log.*b.Field = (this->*b.Control)->isChecked();
    log.lFileName = NameEdt->text();
    log.lLimitValue = LimitValueOf(LimitEdt->Text());
    log.lLimitUnit = LimitCbo->currentIndex();
    log.lAbridge = AbridgeValueOf(AbridgeEdt->Text());
    log.lThisFileName.clear();
    // Setting IsDirty is what OpenLogSettings watches.
    Parameters.IsDirty = true;
    accept();
}

bool OpenLogSettings(QWidget* parent)
{
    const bool wasDirty = Parameters.IsDirty;
    TLogDlg dialog(parent);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Reports a change on OK, or on Cancel when IsDirty went from false to true meanwhile, which
    // only the viewer or e-mail dialog's OK can cause here. If IsDirty was already true before
    // opening, a Cancel returns false even when a sub-dialog saved.
    return ok || (!wasDirty && Parameters.IsDirty);
}
