/*
 * Chooses which program shows the log: four radio buttons pick built-in, Notepad, WordPad or
 * another program, whose path and switches are typed below. Radio ids 0..3 in the button group
 * match the order Choice() reads, and ViewerRadioOf and ViewerOfRadio convert between those ids
 * and the stored viewer. Handlers disable the switches for the built-in viewer and enable Test
 * only when a program is given; OkClicked writes the three settings back and marks the parameters
 * dirty.
 */
#include "app/ui/LogViewerDlg.h"

#include "app/LogSettings.h"
#include "app/MainTexts.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/LogDlg.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/Names.h"
#include "model/Variables.h"
#include "model/ui/VariableMenu.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& caption)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(QLatin1String(name));
    return radio;
}

} // namespace

TLogViewerDlg::TLogViewerDlg(QWidget* parent)
    : TDialogFrame(parent, QStringLiteral("Log: Viewer"), htLog)
{
    setObjectName(QStringLiteral("LogViewerDlg"));
    const cLogParameters& log = Parameters.Log;

    BuiltInRdo = MakeRadio(this, "BuiltInRdo", QStringLiteral("Built-in"));
    NotepadRdo = MakeRadio(this, "NotepadRdo", QStringLiteral("Notepad"));
    WordPadRdo = MakeRadio(this, "WordPadRdo", QStringLiteral("WordPad"));
    OtherRdo = MakeRadio(this, "OtherRdo", QStringLiteral("Other:"));
    auto* group = new QButtonGroup(this);
    // Ids follow the order of the radios, the same order Choice() uses.
    int id = 0;
    for (QRadioButton* radio : {BuiltInRdo, NotepadRdo, WordPadRdo, OtherRdo})
        group->addButton(radio, id++);

    OtherEdt = new QLineEdit(log.lOther, this);
    OtherEdt->setObjectName(QStringLiteral("OtherEdt"));
    OtherEdt->setMinimumWidth(320);
    AttachVariableMenu(OtherEdt, AllVariableItems, QStringLiteral("Other"));
    BrowseBtn = MakePictureButton(this, "BrowseBtn", QStyle::SP_DirOpenIcon, QStringLiteral("Browse for viewer ..."));
    TestBtn = MakePictureButton(this, "TestBtn", QStyle::SP_MediaPlay, QStringLiteral("Test viewer"));
    SwitchesLbl = new QLabel(QStringLiteral("Switches:"), this);
    SwitchesLbl->setObjectName(QStringLiteral("SwitchesLbl"));
    SwitchesEdt = new QLineEdit(log.lSwitches, this);
    SwitchesEdt->setObjectName(QStringLiteral("SwitchesEdt"));
    SwitchesLbl->setBuddy(SwitchesEdt);

    auto* grid = new QGridLayout;
    grid->addWidget(BuiltInRdo, 0, 0);
    grid->addWidget(NotepadRdo, 1, 0);
    grid->addWidget(WordPadRdo, 2, 0);
    grid->addWidget(OtherRdo, 3, 0);
    grid->addWidget(OtherEdt, 3, 1);
    grid->addWidget(BrowseBtn, 3, 2);
    grid->addWidget(TestBtn, 3, 3);
    grid->addWidget(SwitchesLbl, 4, 0);
    grid->addWidget(SwitchesEdt, 4, 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(AddOkCancelHelp().Row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Set before the signals are connected; the two calls at the end of the constructor derive the
    // initial enabled states.
    group->button(ViewerRadioOf(log.lViewer))->setChecked(true);

    connect(group, &QButtonGroup::idClicked, this, &TLogViewerDlg::ViewerRdoClick);
    connect(OtherEdt, &QLineEdit::textChanged, this, &TLogViewerDlg::OtherEdtChange);
    connect(BrowseBtn, &QToolButton::clicked, this, &TLogViewerDlg::BrowseBtnClick);
    connect(TestBtn, &QToolButton::clicked, this, &TLogViewerDlg::TestBtnClick);
    ViewerRdoClick();
    OtherEdtChange();
}

int TLogViewerDlg::Choice() const
{
    const QRadioButton* radios[] = {BuiltInRdo, NotepadRdo, WordPadRdo, OtherRdo};
    for (int i = 0; i < 4; ++i)
        if (radios[i]->isChecked())
            return i;
    // No radio checked counts as the built-in viewer.
    return 0;
}

void TLogViewerDlg::ViewerRdoClick()
{
    const bool builtIn = BuiltInRdo->isChecked();
    // Switches are only passed to an outside program, so the built-in viewer disables them.
    SwitchesLbl->setEnabled(!builtIn);
    SwitchesEdt->setEnabled(!builtIn);
}

void TLogViewerDlg::OtherEdtChange()
{
    // Depends on the text only, not on the selected radio.
    TestBtn->setEnabled(!OtherEdt->text().isEmpty());
}

void TLogViewerDlg::BrowseBtnClick()
{
    const QString program = ExpandVariables(OtherEdt->text());
    const bool valid = IsValidPathAndFileName(program);
    const QString folder =
        valid ? FolderOf(program) : ExpandVariables(QStringLiteral("%PROGRAMS_DRIVE%%PROGRAMS_DIRECTORY%"));
    const QString chosen =
        ChooseFile(this, {QStringLiteral("Other Viewer"),
                          QStringLiteral("Executable files (*.exe)|*.exe|All files (*.*)|*.*"),
                          QStringLiteral("exe"), folder, valid ? NameWithoutFolder(program) : QString()});
    if (chosen.isEmpty())
        return;
    OtherEdt->setText(chosen);
    // setChecked emits no idClicked, so the switch state is updated by hand on the next line.
    OtherRdo->setChecked(true);
    ViewerRdoClick();
}

void TLogViewerDlg::TestBtnClick()
{
    // Tests the program in the Other field with the log name passed in by TLogDlg, expanded here,
    // whichever radio is selected.
    const cCommandLine viewer = ViewerCommand(OtherEdt->text(), ExpandVariables(CurrentName), SwitchesEdt->text());
    ExecuteProgram(windowTitle(), QStringLiteral("Viewer"), viewer.Program, viewer.Arguments,
                   htVIEWERNOTFOUND, false);
}

void TLogViewerDlg::OkClicked()
{
    cLogParameters& log = Parameters.Log;
    // Choice() gives the radio index; ViewerOfRadio turns it into the stored value.
    log.lViewer = ViewerOfRadio(Choice());
    log.lOther = OtherEdt->text();
    log.lSwitches = SwitchesEdt->text();
    Parameters.IsDirty = true;
    accept();
}
