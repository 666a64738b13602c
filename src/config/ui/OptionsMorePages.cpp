// The tabs Logins, Before && After and Miscellaneous of the profile options dialog.

#include "config/ui/OptionsDlg.h"
#include "model/HelpTopics.h"
#include "model/ui/AccessibleNames.h"
#include "model/ui/ScreenFit.h"

#include "config/ui/CommandList.h"
#include "model/ExternalPrograms.h"
#include "model/MessageBox.h"
#include "model/Names.h"
#include "model/Profile.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "model/ui/BrowseForFolder.h"
#include "model/ui/FileDialogs.h"
#include "model/ui/ListMoveUi.h"
#include "model/ui/NumberEdit.h"
#include "platform/DriveTable.h"
#include "platform/NativePath.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The page is made without a parent, so it belongs to whatever widget it is later placed in; until
// then nothing deletes it.
QWidget* NewPage(const char* name)
{
    auto* tab = new QWidget;
    tab->setObjectName(QLatin1String(name));
    return tab;
}

// The font is copied from the label itself, so that size and family follow the label's style and
// only the weight turns bold.
QLabel* Heading(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// --- Logins ----------------------------------------------------------------------------------------

QWidget* TOptionsDlg::MakeLoginsTab()
{
    // The outer loop gives each side a heading, a user name row, a password row and a 12-pixel
    // spacer row. Traced: Source heading 0, user 1, password 2, spacer 3; Destination heading 4,
    // user 5, password 6, spacer 7.
    QWidget* tab = NewPage("LoginsTab");
    auto* grid = new QGridLayout;
    int row = 0;
    for (const char* side : {"Src", "Dest"}) {
        const QString prefix = QLatin1String(side);
        // The heading spans all four columns: caption, field, Evaluate button and caps lock label.
        grid->addWidget(Heading(tab, prefix == QLatin1String("Src") ? QStringLiteral("Source")
                                                                    : QStringLiteral("Destination")),
                        row++, 0, 1, 4);
        for (const bool password : {false, true}) {
            const QString field =
                prefix + (password ? QStringLiteral("Password") : QStringLiteral("UserName"));
            auto* edit = new QLineEdit(tab);
            // The object name joins side and field, e.g. "Src" + "Password" + "Edt" gives
            // SrcPasswordEdt, and the button gets SrcPasswordBtn.
            edit->setObjectName(field + QStringLiteral("Edt"));
            edit->setMinimumWidth(240);
            // Only the display is masked; text() still returns what was typed, which EvaluateClick
            // passes on together with the password flag.
            if (password)
                edit->setEchoMode(QLineEdit::Password);
            // The QByteArray from toLatin1 is a temporary that lives until the end of this full
            // expression, so constData stays valid for the whole call.
            auto* button = MakeButton(tab, (field + QStringLiteral("Btn")).toLatin1().constData(),
                                      QStringLiteral("Evaluate"));
            // A null name makes Label leave the object name unset; only the buddy link ties the
            // caption to its field.
            auto* label =
                Label(tab, nullptr, password ? QStringLiteral("Password:") : QStringLiteral("User name:"));
            label->setBuddy(edit);
            grid->addWidget(label, row, 0);
            grid->addWidget(edit, row, 1);
            grid->addWidget(button, row, 2);
            // Both sides have a user name and a password: the side comes first in their names.
            for (QWidget* w : std::initializer_list<QWidget*>{edit, button})
                SetNamePrefix(w, prefix == QLatin1String("Src") ? QStringLiteral("Source")
                                                                : QStringLiteral("Destination"));
            // Both Evaluate buttons of a side share one caption, so the accessible name tells the
            // user name button from the password button.
            if (password)
                button->setAccessibleName(QStringLiteral("Evaluate password"));
            else
                button->setAccessibleName(QStringLiteral("Evaluate user name"));
            // Only password rows get a label in column 3, named e.g. DestPasswordCapsLockLbl; it
            // starts with empty text.
            if (password)
                grid->addWidget(
                    Label(tab, (field + QStringLiteral("CapsLockLbl")).toLatin1().constData(), {}), row, 3);
            // The field pointer and the flag are captured by value, so each button evaluates its
            // own field, not the last one the loop made.
            connect(button, &QPushButton::clicked, this,
                    [this, edit, password] { EvaluateClick(edit, password); });
            ++row;
        }
        // The row counter also advances past this spacer, so the next side's heading starts below
        // it.
        grid->setRowMinimumHeight(row++, 12);
    }
    grid->setColumnStretch(1, 1);
    // Column 3 keeps room for "Caps Lock is on." plus 8 pixels even while the caps lock labels are
    // empty.
    grid->setColumnMinimumWidth(3, fontMetrics().horizontalAdvance(QStringLiteral("Caps Lock is on.")) + 8);

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(grid);
    layout->addWidget(
        Label(tab, "PasswordInfo1Lbl", QStringLiteral("Passwords are stored veiled in the profile.")));
    auto* info2 = Label(tab, "PasswordInfo2Lbl",
                        QStringLiteral("If you do not enter a user name and/or password here, you will be "
                                       "prompted at login."));
    // Wrapping lets the long hint break into lines instead of widening the tab.
    info2->setWordWrap(true);
    layout->addWidget(info2);
    layout->addStretch(1);
    return tab;
}

void TOptionsDlg::EvaluateClick(QLineEdit* field, bool password)
{
    // The dialog's title serves as the caption. Focus goes back to the evaluated field afterwards,
    // so typing can go on in it.
    ShowVariableValue(windowTitle(), field->text(), password);
    field->setFocus();
}

// --- Before && After -------------------------------------------------------------------------------

QWidget* TOptionsDlg::MakeBeforeAfterTab()
{
    QWidget* tab = NewPage("BeforeAfterTab");
    // Side by side where the screen is wide enough for both; on a small screen one above the other.
    auto* layout = new QBoxLayout(ClientRoom(this).width() < 1000 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, tab);
    // Equal stretch factors of 1 give the Before and After groups equal shares of the space.
    layout->addWidget(MakeCommandGroup(tab, 0), 1);
    layout->addWidget(MakeCommandGroup(tab, 1), 1);
    // MakeCommandGroup fills CommandGroups, so the lists can only be copied out after both groups
    // exist.
    BeforeExecsLst = CommandGroups[0].ExecsLst;
    AfterExecsLst = CommandGroups[1].ExecsLst;
    return tab;
}

QGroupBox* TOptionsDlg::MakeCommandGroup(QWidget* parent, int side)
{
    // Side 0 gives "Before"; any other value gives "After".
    const QString prefix = side == 0 ? QStringLiteral("Before") : QStringLiteral("After");
    // For example, name("DelayEdt") gives "BeforeDelayEdt" for side 0. The result is a temporary
    // QByteArray, so each constData use must stay in one expression.
    const auto name = [&prefix](const char* control) { return (prefix + QLatin1String(control)).toLatin1(); };
    // The lambdas connected below capture g by reference. This holds because g is an element of
    // the member array CommandGroups, whose address does not change for the life of the dialog.
    cCommandGroup& g = CommandGroups[static_cast<std::size_t>(side)];
    g.What = prefix + QStringLiteral(" command");

    // The title is padded with a space on each side, like the group titles of the other tabs.
    auto* box = new QGroupBox(QStringLiteral(" %1 ").arg(prefix), parent);
    box->setObjectName(QString::fromLatin1(name("Grp")));
    SetNamePrefix(box, prefix);
    // Delays run from 1 to 999 seconds in steps of 1, shown with 3 digits, and start at 3.
    g.DelayEdt = Number(box, name("DelayEdt").constData(), 1, 999, 1, 3);
    g.DelayEdt->SetValue(3);
    // The dynamic property names the matching Add button by object name, e.g. BeforeAddDelayBtn.
    g.DelayEdt->setProperty("InsertButton", QString::fromLatin1(name("AddDelayBtn")));
    // Command fields share CommandsPop through FileEdit, which registers them with EditMemory.
    g.CommandEdt = FileEdit(box, name("CommandEdt").constData(), CommandsPop);
    g.CommandEdt->setMinimumWidth(80);
    g.CommandEdt->setProperty("InsertButton", QString::fromLatin1(name("AddCommandBtn")));
    // Icon buttons have no caption, so the tooltip is their only text.
    const auto iconButton = [box](const QByteArray& n, QStyle::StandardPixmap pixmap, const QString& hint) {
        auto* b = MakeButton(box, n.constData(), QString());
        b->setIcon(box->style()->standardIcon(pixmap));
        b->setToolTip(hint);
        return b;
    };
    g.BrowseBtn =
        iconButton(name("BrowseBtn"), QStyle::SP_DirOpenIcon, QStringLiteral("Browse for program ..."));
    g.TestBtn = iconButton(name("TestBtn"), QStyle::SP_MediaPlay, QStringLiteral("Test command"));
    g.AddDelayBtn = MakeButton(box, name("AddDelayBtn").constData(), QStringLiteral("Delay"));
    g.AddCommandBtn = MakeButton(box, name("AddCommandBtn").constData(), QStringLiteral("Comm."));
    // The short captions read as what the buttons do.
    g.AddDelayBtn->setAccessibleName(QStringLiteral("Add delay"));
    g.AddCommandBtn->setAccessibleName(QStringLiteral("Add command"));
    g.RemoveBtn = MakeButton(box, name("RemoveBtn").constData(), QStringLiteral("Remove"));
    g.UpBtn = iconButton(name("UpBtn"), QStyle::SP_ArrowUp, QStringLiteral("Move up"));
    g.DownBtn = iconButton(name("DownBtn"), QStyle::SP_ArrowDown, QStringLiteral("Move down"));
    // The list's object name and its DeleteButton property follow the same prefix scheme as the
    // other controls.
    g.ExecsLst = new TCommandList(box);
    g.ExecsLst->setObjectName(QString::fromLatin1(name("ExecsLst")));
    // The list stands under its group's title only.
    g.ExecsLst->setAccessibleName(QStringLiteral("commands"));
    g.ExecsLst->setProperty("DeleteButton", QString::fromLatin1(name("RemoveBtn")));

    // Row 0 holds the delay, row 1 the word "or" and row 2 the command. The Add buttons sit in
    // column 2 beside the value they insert, and column 1 takes the spare width.
    auto* grid = new QGridLayout;
    auto* delayLbl = Label(box, name("Delay1Lbl").constData(), QStringLiteral("Delay:"));
    delayLbl->setBuddy(g.DelayEdt);
    grid->addWidget(delayLbl, 0, 0);
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(g.DelayEdt);
    delayRow->addWidget(Label(box, name("Delay2Lbl").constData(), QStringLiteral("seconds")));
    delayRow->addStretch(1);
    grid->addLayout(delayRow, 0, 1);
    grid->addWidget(g.AddDelayBtn, 0, 2);
    grid->addWidget(Label(box, nullptr, QStringLiteral("or")), 1, 0);
    auto* commandLbl = Label(box, name("CommandLbl").constData(), QStringLiteral("Command:"));
    commandLbl->setBuddy(g.CommandEdt);
    grid->addWidget(commandLbl, 2, 0);
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(g.CommandEdt, 1);
    commandRow->addWidget(g.BrowseBtn);
    commandRow->addWidget(g.TestBtn);
    grid->addLayout(commandRow, 2, 1);
    grid->addWidget(g.AddCommandBtn, 2, 2);
    grid->setColumnStretch(1, 1);

    // A stretch between Remove and the arrows pushes the arrows to the right edge.
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(g.RemoveBtn);
    listButtons->addStretch(1);
    listButtons->addWidget(g.UpBtn);
    listButtons->addWidget(g.DownBtn);

    auto* layout = new QVBoxLayout(box);
    layout->addLayout(grid);
    layout->addWidget(g.ExecsLst, 1);
    layout->addLayout(listButtons);

    // A delay entry is inserted with an empty command. ExecsLstClick then loads the fields from
    // the current entry and refreshes the list buttons.
    connect(g.AddDelayBtn, &QPushButton::clicked, this, [this, &g] {
        g.ExecsLst->InsertEntry(QString(), g.DelayEdt->Value());
        ExecsLstClick(g);
    });
    connect(g.AddCommandBtn, &QPushButton::clicked, this, [this, &g] { AddCommandBtnClick(g); });
    // The error mark set by AddCommandBtnClick is cleared as soon as the text changes; an unmarked
    // field is left alone.
    connect(g.CommandEdt, &QLineEdit::textChanged, this, [&g] {
        if (FieldMarked(g.CommandEdt))
            MarkField(g.CommandEdt, false);
    });
    // Removing and moving change the selection and the entry count, so the list buttons are
    // evaluated again afterwards.
    connect(g.RemoveBtn, &QPushButton::clicked, this, [this, &g] {
        g.ExecsLst->RemoveSelected();
        UpdateListButtons(g);
    });
    connect(g.UpBtn, &QPushButton::clicked, this, [this, &g] {
        MoveSelectedUp(g.ExecsLst);
        UpdateListButtons(g);
    });
    connect(g.DownBtn, &QPushButton::clicked, this, [this, &g] {
        MoveSelectedDown(g.ExecsLst);
        UpdateListButtons(g);
    });
    connect(g.TestBtn, &QPushButton::clicked, this, [this, &g] { TestBtnClick(g); });
    connect(g.BrowseBtn, &QPushButton::clicked, this, [this, &g] { CommandBrowseBtnClick(g); });
    connect(g.ExecsLst, &QListWidget::itemClicked, this, [this, &g] { ExecsLstClick(g); });
    connect(g.ExecsLst, &QListWidget::itemSelectionChanged, this, [this, &g] { UpdateListButtons(g); });
    // A double-click loads the entry into the fields and, only for a command entry, runs it; a
    // delay entry is loaded but not run.
    connect(g.ExecsLst, &QListWidget::itemDoubleClicked, this, [this, &g](QListWidgetItem* item) {
        ExecsLstClick(g);
        if (g.ExecsLst->IsCommand(g.ExecsLst->row(item)))
            TestBtnClick(g);
    });
    return box;
}

// With no current entry (row -1) both fields keep their text and only the buttons are updated. A
// command entry fills the command field, a delay entry the delay number; the other field is left
// unchanged.
void TOptionsDlg::ExecsLstClick(cCommandGroup& group)
{
    const int row = group.ExecsLst->currentRow();
    if (row >= 0) {
        if (group.ExecsLst->IsCommand(row))
            group.CommandEdt->setText(group.ExecsLst->Command(row));
        else
            group.DelayEdt->SetValue(static_cast<int>(group.ExecsLst->Delay(row)));
    }
    UpdateListButtons(group);
}

// A refused command leaves the list unchanged: the field is marked, focused and explained in an
// error box. The message gives a leading "*" as the reason.
void TOptionsDlg::AddCommandBtnClick(cCommandGroup& group)
{
    const QString command = group.CommandEdt->text();
    if (!IsStorableCommand(command)) {
        MarkField(group.CommandEdt, true);
        group.CommandEdt->setFocus();
        cMessageBox box;
        box.Id = QStringLiteral("TOptionsDlg.AddCommandBtnClick");
        box.Caption = windowTitle();
        box.Text = QStringLiteral("A command must not begin with \"*\".");
        box.Type = mtError;
        box.Buttons = mbOKOnly;
        Ui().ShowMessageBox(box);
        return;
    }
    // Commands go in with a delay of 0, while the Delay button inserts an empty command with its
    // delay.
    group.ExecsLst->InsertEntry(command, 0);
    ExecsLstClick(group);
}

// Remove needs a selection; Up and Down also need at least two entries. For example, a single
// selected entry enables Remove but neither arrow. Whether the selection is at the top or bottom
// is not checked.
void TOptionsDlg::UpdateListButtons(const cCommandGroup& group)
{
    const bool selected = !group.ExecsLst->selectedItems().isEmpty();
    group.RemoveBtn->setEnabled(selected);
    group.UpBtn->setEnabled(selected && group.ExecsLst->count() > 1);
    group.DownBtn->setEnabled(selected && group.ExecsLst->count() > 1);
}

void TOptionsDlg::TestBtnClick(const cCommandGroup& group)
{
    // Variables are expanded while the field text is split into program and arguments, so the test
    // runs what a run would run.
    const cCommandLine command = SplitCommand(group.CommandEdt->text(), ExpandVariables);
    // group.What names what is run ("Before command" or "After command"), and the Before && After
    // help topic is attached.
    ExecuteProgram(windowTitle(), group.What, command.Program, command.Arguments, htBeforeAfter, false);
}

void TOptionsDlg::CommandBrowseBtnClick(const cCommandGroup& group)
{
    // Filters come as "description|pattern" pairs. When the field does not name a valid file, the
    // chooser starts in the folder formed by expanding PROGRAMS_DRIVE and PROGRAMS_DIRECTORY.
    BrowseFile(group.CommandEdt,
               {QStringLiteral("Program"),
                QStringLiteral("Executable files (*.exe)|*.exe|All files (*.*)|*.*"),
                QStringLiteral("exe"),
                {},
                {}},
               ExpandVariables(QStringLiteral("%PROGRAMS_DRIVE%%PROGRAMS_DIRECTORY%")));
}

// --- Miscellaneous ---------------------------------------------------------------------------------

QWidget* TOptionsDlg::MakeMiscTab()
{
    QWidget* tab = NewPage("MiscTab");

    auto* drives = new QGroupBox(QStringLiteral(" Drive lists "), tab);
    auto* drivesLayout = new QVBoxLayout(drives);
    drivesLayout->addWidget(Check(drives, "BrowseNetworkChk"));
    drivesLayout->addWidget(Check(drives, "DiskInfoChk"));

    auto* stamps = new QGroupBox(QStringLiteral(" Date-time stamps "), tab);
    auto* stampsGrid = new QGridLayout(stamps);
    stampsGrid->addWidget(Label(stamps, "TimeDifference1Lbl", QStringLiteral("Maximum time difference:")), 0,
                          0);
    // The time difference ranges from 0 to 999 seconds; the Daylight Saving Time allowance below
    // ranges from 0 to 23 hours.
    stampsGrid->addWidget(Number(stamps, "TimeDifferenceEdt", 0, 999, 1, 3), 0, 1);
    stampsGrid->addWidget(Label(stamps, "TimeDifference2Lbl", QStringLiteral("seconds")), 0, 2);
    stampsGrid->addWidget(Label(stamps, "IgnoreDST1Lbl", QStringLiteral("Ignore Daylight Saving Time:")), 1,
                          0);
    stampsGrid->addWidget(Number(stamps, "IgnoreDSTEdt", 0, 23, 1, 3), 1, 1);
    stampsGrid->addWidget(Label(stamps, "IgnoreDST2Lbl", QStringLiteral("hours")), 1, 2);
    stampsGrid->addWidget(Check(stamps, "UseUTCChk"), 2, 0, 1, 3);
    // The empty column 3 takes the spare width, so number and unit stay next to their caption.
    stampsGrid->setColumnStretch(3, 1);

    auto* label = new QLineEdit(tab);
    label->setObjectName(QStringLiteral("AlternativeLabelEdt"));
    label->setMinimumWidth(200);
    // The label field gets its own menu of label variables instead of the shared file name menu.
    AttachVariableMenu(label, LabelVariableItems, QStringLiteral("Label"));
    auto* read = MakeButton(tab, "AlternativeLabelBtn", QStringLiteral("Read ..."));
    auto* labelCaption = Label(tab, nullptr, QStringLiteral("Alternative label:"));
    labelCaption->setBuddy(label);
    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(labelCaption);
    labelRow->addWidget(label, 1);
    labelRow->addWidget(read);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(drives);
    layout->addWidget(stamps);
    layout->addLayout(labelRow);
    // Each check box takes its caption from OptionCaption by its object name.
    for (const char* name : {"SafeCopyChk", "TransferPermissionsChk", "TransferOwnerChk",
                             "ClearArchiveBitChk", "RecycleChk", "TrayIcon1Chk"})
        layout->addWidget(Check(tab, name));
    // The 20-pixel indent sets TrayIcon2Chk under TrayIcon1Chk.
    auto* tray2 = new QHBoxLayout;
    tray2->addSpacing(20);
    tray2->addWidget(Check(tab, "TrayIcon2Chk"));
    layout->addLayout(tray2);
    layout->addWidget(Check(tab, "SyncSoundsChk"));
    layout->addStretch(1);

    connect(read, &QPushButton::clicked, this, &TOptionsDlg::AlternativeLabelBtnClick);
    return tab;
}

void TOptionsDlg::AlternativeLabelBtnClick()
{
    QString folder;
    // The chooser is rooted at the drives. An empty folder means nothing was chosen, and the field
    // is then left unchanged.
    BrowseForFolder(this, CSIDL_DRIVES, QStringLiteral("Please select a drive:"), false, folder);
    if (folder.isEmpty())
        return;
    // No member points to this field, so it is looked up by the object name MakeMiscTab gave it.
    auto* edit = findChild<QLineEdit*>(QStringLiteral("AlternativeLabelEdt"));
    // Only the drive of the chosen folder counts; the volume label read from that drive replaces
    // the field's whole text.
    const QString drive = DriveTable().DriveOf(ToNativePath(folder)).Drive;
    edit->setText(DriveTable().VolumeLabel(drive));
    edit->setFocus();
    // The cursor goes to the end of the new label; the size is cast because setCursorPosition
    // takes an int.
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
}
