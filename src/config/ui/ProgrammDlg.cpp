/*
 * The program options dialog. Its constructor fills the controls from Parameters.Programm: three
 * general check boxes and three groups, each for one external program (show directories, compare
 * files, open file), with a program field, browse and test buttons, and parameter fields with
 * placeholder buttons. It lines up the groups' columns, fits the field widths and the size
 * constraint to the screen, and connects the buttons. One variable menu is shared by the three
 * program fields, and eventFilter keeps Edit pointing at the field that has the focus. OkClicked
 * copies every control back, writes the settings and closes the dialog.
 */
#include "config/ui/ProgrammDlg.h"

#include "model/ui/AccessibleNames.h"

#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/Names.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "model/ui/FileDialogs.h"
#include "model/ui/PictureButton.h"
#include "model/ui/ScreenFit.h"
#include "platform/NativePath.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {
// Pairs of description and pattern separated by '|', handed to the file choice below.
const QString ProgramFilter = QStringLiteral("Executable files (*.exe)|*.exe|All files (*.*)|*.*");

// Keeps double quotes out of a field however they arrive (typed, pasted, inserted from the menu):
// the programs that use these settings put quotes around file names themselves.
class cNoQuotesValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Walks backwards so that removing a character does not shift the ones still to be checked.
    // For example, a"b with pos 3 becomes ab with pos 2. Acceptable is always returned, so the
    // quote simply disappears instead of blocking the edit.
    State validate(QString& input, int& pos) const override
    {
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (input[i] == u'"') {
                input.remove(i, 1);
                if (i < pos)
                    --pos;
            }
        }
        return Acceptable;
    }
};

QLineEdit* MakeField(QWidget* parent, const char* name, const QString& text, QValidator* validator)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setValidator(validator);
    edit->setText(text);
    return edit;
}

QToolButton* MakeTextButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    return button;
}

// The controls of a group around one program: its field with the browse and test buttons in the first
// row, and the field of its parameters, which the caller puts in a row of its own. The object names
// begin with Prefix ("ShowAEdt", "ShowBrowseBtn", ...).
struct cProgramGroup
{
    QGroupBox* Group;
    QGridLayout* Grid;
    QLineEdit* Program;
    QToolButton* Browse;
    QToolButton* Test;
    QHBoxLayout* Buttons;
    QLineEdit* Parameters;
};

// The closing stretch keeps the widgets packed to the left of the row.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w);
    row->addStretch(1);
    return row;
}

cProgramGroup MakeProgramGroup(QWidget* parent, const char* prefix, const QString& title,
                               const QString& programCaption, const QString& program,
                               const QString& parameters, QValidator* validator)
{
    // The names are the prefix plus a fixed suffix. For example, "Show" gives ShowGrp, ShowAEdt,
    // ShowBrowseBtn, ShowTestBtn and ShowBEdt.
    const QByteArray name(prefix);
    cProgramGroup g;
    g.Group = new QGroupBox(title, parent);
    g.Group->setObjectName(QLatin1String(name + "Grp"));
    // Three groups of the same fields and buttons: each name says its group.
    SetNamePrefix(g.Group, title);
    g.Program = MakeField(g.Group, (name + "AEdt").constData(), program, validator);
    g.Browse = MakePictureButton(g.Group, (name + "BrowseBtn").constData(), QStyle::SP_DirOpenIcon,
                                 QStringLiteral("Browse for program ..."));
    g.Test = MakePictureButton(g.Group, (name + "TestBtn").constData(), QStyle::SP_MediaPlay,
                               QStringLiteral("Test program"));
    g.Parameters = MakeField(g.Group, (name + "BEdt").constData(), parameters, validator);
    // Only row 0 is filled here: label, program field, buttons. The caller adds the parameter row
    // with AddParameterRow at the row it chooses.
    g.Grid = new QGridLayout(g.Group);
    g.Grid->addWidget(MakeBuddyLabel(g.Group, programCaption, g.Program), 0, 0);
    g.Grid->addWidget(g.Program, 0, 1);
    // Buttons is returned in the struct so that a caller can add more buttons to this row.
    g.Buttons = Row({g.Browse, g.Test});
    g.Grid->addLayout(g.Buttons, 0, 2);
    return g;
}

// The parameters' row: caption, the field (or fields) and the placeholder buttons.
void AddParameterRow(const cProgramGroup& g, int row, QHBoxLayout* fields,
                     std::initializer_list<QWidget*> buttons)
{
    g.Grid->addWidget(MakeBuddyLabel(g.Group, QStringLiteral("Command line parameters:"), g.Parameters), row,
                      0);
    g.Grid->addLayout(fields, row, 1);
    // The placeholder buttons go in column 2, under the browse and test buttons.
    g.Grid->addLayout(Row(buttons), row, 2);
}

// The parameter fields' widths at 96 dots per inch: one field, or two side by side.
constexpr int WideField = 285;
// Two narrow fields plus the gap of 285 - 2 * 141 = 3 pixels fill exactly the width of one wide
// field.
constexpr int NarrowField = 141;
} // namespace

TProgrammDlg::TProgrammDlg(QWidget* parent)
    : TDialogFrame(parent, QStringLiteral("Program Options"), htProgramm)
{
    setObjectName(QStringLiteral("ProgrammDlg"));
    const cProgrammParameters& p = Parameters.Programm;
    // One validator, owned by the dialog, serves all the parameter and program fields.
    auto* noQuotes = new cNoQuotesValidator(this);
    // Scales 96-dpi pixels to the screen. For example, at 144 dpi, 285 gives 285 * 144 / 96 = 427,
    // since the division truncates.
    const auto scaled = [this](int pixels) { return pixels * logicalDpiX() / 96; };

    InfoLbl = new QLabel(QStringLiteral("These options are independent of profiles and batch files."), this);
    InfoLbl->setObjectName(QStringLiteral("InfoLbl"));

    GeneralGrp = new QGroupBox(QStringLiteral(" General "), this);
    GeneralGrp->setObjectName(QStringLiteral("GeneralGrp"));
    // Registering the file types for the user is always possible here, so the box is never disabled.
    LinkChk = MakeCheck(GeneralGrp, "LinkChk",
                        QStringLiteral("Register file types .nrp and .nrb on program start"), p.pLink);
    ReopenChk = MakeCheck(GeneralGrp, "ReopenChk", QStringLiteral("Reopen last used file on program start"),
                          p.pReopen);
    TooltipsChk =
        MakeCheck(GeneralGrp, "TooltipsChk", QStringLiteral("Show tool tips about use"), p.pTooltips);
    auto* general = new QVBoxLayout(GeneralGrp);
    general->addWidget(LinkChk);
    general->addWidget(ReopenChk);
    general->addWidget(TooltipsChk);

    // --- Show directories --------------------------------------------------------------------------
    cProgramGroup show = MakeProgramGroup(this, "Show", QStringLiteral(" Show directories "),
                                          QStringLiteral("Program:"), p.pShowA, p.pShowB, noQuotes);
    ShowGrp = show.Group;
    ShowAEdt = show.Program;
    ShowBrowseBtn = show.Browse;
    ShowTestBtn = show.Test;
    ShowBEdt = show.Parameters;
    ShowResetBtn = MakeTextButton(ShowGrp, "ShowResetBtn", QStringLiteral("Reset"), QString());
    // Index 2 places Reset after browse and test, before the row's stretch.
    show.Buttons->insertWidget(2, ShowResetBtn);
    ShowChk = MakeCheck(ShowGrp, "ShowChk", QStringLiteral("Start two separate copies"), p.pShowTwo);
    ShowCEdt = MakeField(ShowGrp, "ShowCEdt", p.pShowC, noQuotes);
    // It shares its caption with the field before it; its name says which copy it is for.
    ShowCEdt->setAccessibleName(QStringLiteral("Command line parameters for the destination directory"));
    ShowSrcBtn = MakeTextButton(ShowGrp, "ShowSrcBtn", QStringLiteral("%1"),
                                QStringLiteral("Insert variable for source directory"));
    ShowDestBtn = MakeTextButton(ShowGrp, "ShowDestBtn", QStringLiteral("%2"),
                                 QStringLiteral("Insert variable for destination directory"));
    // The check box takes row 1, so the show group's parameters go in row 2, while the other
    // groups use row 1.
    show.Grid->addWidget(ShowChk, 1, 1);
    QHBoxLayout* showFields = Row({ShowBEdt, ShowCEdt});
    // This spacing keeps the two narrow fields as wide overall as one wide field.
    showFields->setSpacing(scaled(WideField - 2 * NarrowField));
    AddParameterRow(show, 2, showFields, {ShowSrcBtn, ShowDestBtn});
    ChainTabOrder({ShowAEdt, ShowBrowseBtn, ShowTestBtn, ShowResetBtn, ShowChk, ShowBEdt, ShowCEdt,
                   ShowSrcBtn, ShowDestBtn});

    // --- Compare files -----------------------------------------------------------------------------
    cProgramGroup compare = MakeProgramGroup(this, "Compare", QStringLiteral(" Compare files "),
                                             QStringLiteral("Program:"), p.pCompareA, p.pCompareB, noQuotes);
    CompareGrp = compare.Group;
    CompareAEdt = compare.Program;
    CompareBrowseBtn = compare.Browse;
    CompareTestBtn = compare.Test;
    CompareBEdt = compare.Parameters;
    CompareSrcBtn = MakeTextButton(CompareGrp, "CompareSrcBtn", QStringLiteral("%1"),
                                   QStringLiteral("Insert variable for source file"));
    CompareDestBtn = MakeTextButton(CompareGrp, "CompareDestBtn", QStringLiteral("%2"),
                                    QStringLiteral("Insert variable for destination file"));
    AddParameterRow(compare, 1, Row({CompareBEdt}), {CompareSrcBtn, CompareDestBtn});

    // --- Open file ---------------------------------------------------------------------------------
    cProgramGroup open = MakeProgramGroup(this, "Open", QStringLiteral(" Open file "),
                                          QStringLiteral("Default program:"), p.pOpenA, p.pOpenB, noQuotes);
    OpenGrp = open.Group;
    OpenAEdt = open.Program;
    OpenBrowseBtn = open.Browse;
    OpenTestBtn = open.Test;
    OpenBEdt = open.Parameters;
    OpenFileBtn = MakeTextButton(OpenGrp, "OpenFileBtn", QStringLiteral("%1"),
                                 QStringLiteral("Insert variable for file"));
    AddParameterRow(open, 1, Row({OpenBEdt}), {OpenFileBtn});

    // The groups' columns line up: labels, fields, buttons.
    const int labelWidth =
        fontMetrics().horizontalAdvance(QStringLiteral("Command line parameters:")) + scaled(8);
    const int buttonsWidth =
        ShowBrowseBtn->sizeHint().width() * 2 + ShowResetBtn->sizeHint().width() + scaled(16);
    for (QGridLayout* grid : {show.Grid, compare.Grid, open.Grid}) {
        grid->setColumnMinimumWidth(0, labelWidth);
        grid->setColumnMinimumWidth(2, buttonsWidth);
        // Extra width goes to the button column, since the field column holds fixed widths.
        grid->setColumnStretch(2, 1);
    }
    for (QLineEdit* field : {ShowAEdt, CompareAEdt, CompareBEdt, OpenAEdt, OpenBEdt})
        field->setFixedWidth(scaled(WideField));
    ShowCEdt->setFixedWidth(scaled(NarrowField));

    // A single menu is attached to all three program fields; which one it inserts into depends on
    // Edit.
    ProgramPop = MakeSharedVariableMenu(this, AllVariableItems, Edit, QStringLiteral("Program"));
    for (QLineEdit* field : {ShowAEdt, CompareAEdt, OpenAEdt}) {
        AttachSharedMenu(field, ProgramPop, Edit);
        // The filter tracks focus so that Edit follows the field the menu serves.
        field->installEventFilter(this);
    }

    // The groups scroll above the buttons where the screen is too low for them; elsewhere the dialog
    // keeps the size its groups ask for.
    auto* groups = new QWidget(this);
    auto* groupsLayout = new QVBoxLayout(groups);
    groupsLayout->setContentsMargins(0, 0, 0, 0);
    groupsLayout->addWidget(InfoLbl);
    groupsLayout->addWidget(GeneralGrp);
    groupsLayout->addWidget(ShowGrp);
    groupsLayout->addWidget(CompareGrp);
    groupsLayout->addWidget(OpenGrp);
    ScrollWhenSmall(groups);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groups, 1);
    layout->addLayout(AddOkCancelHelp().Row);
    const QSize room = ClientRoom(this);
    // setMinimumWidth and setMaximumWidth below undo the fixed widths set above. The field column
    // then takes the stretch instead of the button column. For example, at 96 dpi a field can
    // shrink to 70 pixels.
    if (layout->totalSizeHint().width() > room.width()) {
        // Too narrow a screen for the fields' usual widths: they share what there is.
        for (QLineEdit* field : {ShowAEdt, ShowBEdt, ShowCEdt, CompareAEdt, CompareBEdt, OpenAEdt, OpenBEdt}) {
            field->setMinimumWidth(scaled(NarrowField) / 2);
            field->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        for (QGridLayout* grid : {show.Grid, compare.Grid, open.Grid}) {
            grid->setColumnStretch(1, 1);
            grid->setColumnStretch(2, 0);
        }
        showFields->setSpacing(scaled(6));
    }
    const QSize wanted = layout->totalSizeHint();
    // Fixed size only when the whole dialog fits; otherwise the default constraint lets the window
    // be smaller and the groups scroll.
    layout->setSizeConstraint(wanted.width() <= room.width() && wanted.height() <= room.height()
                                  ? QLayout::SetFixedSize
                                  : QLayout::SetDefaultConstraint);

    const std::pair<QLineEdit*, QToolButton*> tested[] = {
        {ShowAEdt, ShowTestBtn}, {CompareAEdt, CompareTestBtn}, {OpenAEdt, OpenTestBtn}};
    for (const auto& [field, test] : tested) {
        // Sets the state for the loaded text; the connection below keeps it in step afterwards.
        test->setEnabled(!field->text().isEmpty());
        connect(field, &QLineEdit::textChanged, test,
                [button = test](const QString& text) { button->setEnabled(!text.isEmpty()); });
        // Each button captures its own field, so TestProgram knows which program to start.
        connect(test, &QToolButton::clicked, this, [this, f = field] { TestProgram(f); });
    }
    connect(ShowBrowseBtn, &QToolButton::clicked, this,
            [this] { BrowseFor(ShowAEdt, QStringLiteral("Program to Show Directories")); });
    connect(CompareBrowseBtn, &QToolButton::clicked, this,
            [this] { BrowseFor(CompareAEdt, QStringLiteral("Program to Compare Files")); });
    connect(OpenBrowseBtn, &QToolButton::clicked, this,
            [this] { BrowseFor(OpenAEdt, QStringLiteral("Default Program to Open a File")); });
    connect(ShowResetBtn, &QToolButton::clicked, this, &TProgrammDlg::ShowResetBtnClick);
    connect(ShowChk, &QCheckBox::toggled, this, &TProgrammDlg::ShowChkClick);
    connect(ShowSrcBtn, &QToolButton::clicked, this, &TProgrammDlg::ShowSrcBtnClick);
    connect(ShowDestBtn, &QToolButton::clicked, this, &TProgrammDlg::ShowDestBtnClick);
    connect(CompareSrcBtn, &QToolButton::clicked, this, [this] { InsertPlaceholder(CompareBEdt, false); });
    connect(CompareDestBtn, &QToolButton::clicked, this, [this] { InsertPlaceholder(CompareBEdt, true); });
    connect(OpenFileBtn, &QToolButton::clicked, this, [this] { InsertPlaceholder(OpenBEdt, false); });

    // Applies the loaded pShowTwo to the widths and the visibility of the second parameter field.
    ShowChkClick();
    // The menu starts with no target until a program field receives the focus.
    Edit.Forget();
}

bool TProgrammDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A program field is the menu's target while it has the focus; the focus that its own menu takes
    // does not count as leaving it.
    auto* field = qobject_cast<QLineEdit*>(watched);
    // A FocusOut only clears Edit when it leaves the remembered field, and not for a popup.
    if (field && event->type() == QEvent::FocusIn)
        Edit.Remember(field);
    else if (field && event->type() == QEvent::FocusOut &&
             static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && Edit.Edit() == field)
        Edit.Forget();
    // The event is always passed on, never consumed here.
    return TDialogFrame::eventFilter(watched, event);
}

void TProgrammDlg::ShowChkClick()
{
    const auto scaled = [this](int pixels) { return pixels * logicalDpiX() / 96; };
    const bool two = ShowChk->isChecked();
    // With two copies the first field shrinks so that both fit in the width of one wide field.
    ShowBEdt->setFixedWidth(scaled(two ? NarrowField : WideField));
    ShowCEdt->setVisible(two);
}

void TProgrammDlg::ShowResetBtnClick()
{
    cMessageBox box;
    box.Id = QStringLiteral("ShowResetBtn");
    box.Caption = windowTitle();
    box.Text = QStringLiteral("Reset to using Explorer?");
    box.Type = mtConfirmation;
    box.Buttons = mbYesNo;
    box.Preset = mrNo;
    // Any answer but Yes leaves the fields as they are.
    if (Ui().ShowMessageBox(box) != mrYes)
        return;
    // The directory program's stand-in keeps the stored settings as they always were.
    ShowAEdt->setText(QStringLiteral("Explorer.exe"));
    ShowChk->setChecked(true);
    ShowBEdt->setText(QStringLiteral("/e, %1"));
    ShowCEdt->setText(QStringLiteral("/e, %2"));
}

void TProgrammDlg::InsertPlaceholder(QLineEdit* field, bool destination)
{
    // QLineEdit::insert replaces any selected text and puts the placeholder at the caret.
    field->insert(destination ? QStringLiteral("%2") : QStringLiteral("%1"));
    // Focus returns to the field so that typing can continue after the placeholder.
    field->setFocus();
}

void TProgrammDlg::ShowSrcBtnClick()
{
    InsertPlaceholder(ShowBEdt, false);
}

void TProgrammDlg::ShowDestBtnClick()
{
    // With two copies the destination placeholder goes to the second field; otherwise both
    // placeholders share the one field.
    InsertPlaceholder(ShowChk->isChecked() ? ShowCEdt : ShowBEdt, true);
}

void TProgrammDlg::BrowseFor(QLineEdit* field, const QString& title)
{
    QString program = ExpandVariables(field->text());
    // A path that begins with '/' is converted from native form before it is checked and split.
    if (program.startsWith(u'/'))
        program = FromNativePath(program);
    cFileChoice choice{title, ProgramFilter, QStringLiteral("exe"), QString(), QString()};
    // A valid path opens the file choice in its folder with its name preselected; anything else
    // starts in the folder that the programs' variables expand to.
    if (IsValidPathAndFileName(program)) {
        choice.Folder = FolderOf(program);
        choice.Name = NameWithoutFolder(program);
    } else {
        choice.Folder = ExpandVariables(QStringLiteral("%PROGRAMS_DRIVE%%PROGRAMS_DIRECTORY%"));
    }
    const QString chosen = ChooseFile(this, choice);
    // An empty result means nothing was chosen, and the field keeps its text.
    if (!chosen.isEmpty())
        field->setText(chosen);
}

void TProgrammDlg::TestProgram(const QLineEdit* field)
{
    // The test runs the expanded text, as the settings are used, not the text exactly as typed.
    const QString program = ExpandVariables(field->text());
    // The directory program starts as it does when directories are shown.
    if (field == ShowAEdt)
        StartDirectoryProgram(windowTitle(), program, MyHelpContext);
    else
        ExecuteProgram(windowTitle(), QString(), program, {}, MyHelpContext, false);
}

void TProgrammDlg::OkClicked()
{
    // Every control is copied back, including the second show field while it is hidden.
    cProgrammParameters& p = Parameters.Programm;
    p.pLink = LinkChk->isChecked();
    p.pReopen = ReopenChk->isChecked();
    p.pTooltips = TooltipsChk->isChecked();
    p.pShowA = ShowAEdt->text();
    p.pShowTwo = ShowChk->isChecked();
    p.pShowB = ShowBEdt->text();
    p.pShowC = ShowCEdt->text();
    p.pCompareA = CompareAEdt->text();
    p.pCompareB = CompareBEdt->text();
    p.pOpenA = OpenAEdt->text();
    p.pOpenB = OpenBEdt->text();
    // Only the settings group named by imProgramm is written out, before accept closes the dialog.
    Parameters.WriteIni(imProgramm);
    accept();
}
