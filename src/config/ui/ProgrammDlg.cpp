#include "config/ui/ProgrammDlg.h"

#include "app/MainTexts.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/LogDlg.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/Names.h"
#include "model/Ui.h"
#include "model/Variables.h"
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
const QString ProgramFilter = QStringLiteral("Executable files (*.exe)|*.exe|All files (*.*)|*.*");

// Keeps double quotes out of a field however they arrive (typed, pasted, inserted from the menu):
// the programs that use these settings put quotes around file names themselves.
class cNoQuotesValidator : public QValidator
{
public:
    using QValidator::QValidator;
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

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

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

QLabel* MakeLabel(QWidget* parent, const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

// The parameter fields' widths at 96 dots per inch: one field, or two side by side.
constexpr int WideField = 285;
constexpr int NarrowField = 141;
} // namespace

TProgrammDlg::TProgrammDlg(QWidget* parent)
    : TDialogFrame(parent, QStringLiteral("Program Options"), QStringLiteral("Programm"))
{
    setObjectName(QStringLiteral("ProgrammDlg"));
    const cProgrammParameters& p = Parameters.Programm;
    auto* noQuotes = new cNoQuotesValidator(this);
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
    ShowGrp = new QGroupBox(QStringLiteral(" Show directories "), this);
    ShowGrp->setObjectName(QStringLiteral("ShowGrp"));
    ShowAEdt = MakeField(ShowGrp, "ShowAEdt", p.pShowA, noQuotes);
    ShowBrowseBtn = MakePictureButton(ShowGrp, "ShowBrowseBtn", QStyle::SP_DirOpenIcon,
                                      QStringLiteral("Browse for program ..."));
    ShowTestBtn =
        MakePictureButton(ShowGrp, "ShowTestBtn", QStyle::SP_MediaPlay, QStringLiteral("Test program"));
    ShowResetBtn = MakeTextButton(ShowGrp, "ShowResetBtn", QStringLiteral("Reset"), QString());
    ShowChk = MakeCheck(ShowGrp, "ShowChk", QStringLiteral("Start two separate copies"), p.pShowTwo);
    ShowBEdt = MakeField(ShowGrp, "ShowBEdt", p.pShowB, noQuotes);
    ShowCEdt = MakeField(ShowGrp, "ShowCEdt", p.pShowC, noQuotes);
    ShowSrcBtn = MakeTextButton(ShowGrp, "ShowSrcBtn", QStringLiteral("%1"),
                                QStringLiteral("Insert variable for source directory"));
    ShowDestBtn = MakeTextButton(ShowGrp, "ShowDestBtn", QStringLiteral("%2"),
                                 QStringLiteral("Insert variable for destination directory"));
    auto* show = new QGridLayout(ShowGrp);
    show->addWidget(MakeLabel(ShowGrp, QStringLiteral("Program:"), ShowAEdt), 0, 0);
    show->addWidget(ShowAEdt, 0, 1);
    auto* showButtons = new QHBoxLayout;
    showButtons->addWidget(ShowBrowseBtn);
    showButtons->addWidget(ShowTestBtn);
    showButtons->addWidget(ShowResetBtn);
    showButtons->addStretch(1);
    show->addLayout(showButtons, 0, 2);
    show->addWidget(ShowChk, 1, 1);
    show->addWidget(MakeLabel(ShowGrp, QStringLiteral("Command line parameters:"), ShowBEdt), 2, 0);
    auto* showFields = new QHBoxLayout;
    showFields->setSpacing(scaled(WideField - 2 * NarrowField));
    showFields->addWidget(ShowBEdt);
    showFields->addWidget(ShowCEdt);
    showFields->addStretch(1);
    show->addLayout(showFields, 2, 1);
    auto* showPlaceholders = new QHBoxLayout;
    showPlaceholders->addWidget(ShowSrcBtn);
    showPlaceholders->addWidget(ShowDestBtn);
    showPlaceholders->addStretch(1);
    show->addLayout(showPlaceholders, 2, 2);

    // --- Compare files -----------------------------------------------------------------------------
    CompareGrp = new QGroupBox(QStringLiteral(" Compare files "), this);
    CompareGrp->setObjectName(QStringLiteral("CompareGrp"));
    CompareAEdt = MakeField(CompareGrp, "CompareAEdt", p.pCompareA, noQuotes);
    CompareBrowseBtn = MakePictureButton(CompareGrp, "CompareBrowseBtn", QStyle::SP_DirOpenIcon,
                                         QStringLiteral("Browse for program ..."));
    CompareTestBtn =
        MakePictureButton(CompareGrp, "CompareTestBtn", QStyle::SP_MediaPlay, QStringLiteral("Test program"));
    CompareBEdt = MakeField(CompareGrp, "CompareBEdt", p.pCompareB, noQuotes);
    CompareSrcBtn = MakeTextButton(CompareGrp, "CompareSrcBtn", QStringLiteral("%1"),
                                   QStringLiteral("Insert variable for source file"));
    CompareDestBtn = MakeTextButton(CompareGrp, "CompareDestBtn", QStringLiteral("%2"),
                                    QStringLiteral("Insert variable for destination file"));
    auto* compare = new QGridLayout(CompareGrp);
    compare->addWidget(MakeLabel(CompareGrp, QStringLiteral("Program:"), CompareAEdt), 0, 0);
    compare->addWidget(CompareAEdt, 0, 1);
    auto* compareButtons = new QHBoxLayout;
    compareButtons->addWidget(CompareBrowseBtn);
    compareButtons->addWidget(CompareTestBtn);
    compareButtons->addStretch(1);
    compare->addLayout(compareButtons, 0, 2);
    compare->addWidget(MakeLabel(CompareGrp, QStringLiteral("Command line parameters:"), CompareBEdt), 1, 0);
    compare->addWidget(CompareBEdt, 1, 1);
    auto* comparePlaceholders = new QHBoxLayout;
    comparePlaceholders->addWidget(CompareSrcBtn);
    comparePlaceholders->addWidget(CompareDestBtn);
    comparePlaceholders->addStretch(1);
    compare->addLayout(comparePlaceholders, 1, 2);

    // --- Open file ---------------------------------------------------------------------------------
    OpenGrp = new QGroupBox(QStringLiteral(" Open file "), this);
    OpenGrp->setObjectName(QStringLiteral("OpenGrp"));
    OpenAEdt = MakeField(OpenGrp, "OpenAEdt", p.pOpenA, noQuotes);
    OpenBrowseBtn = MakePictureButton(OpenGrp, "OpenBrowseBtn", QStyle::SP_DirOpenIcon,
                                      QStringLiteral("Browse for program ..."));
    OpenTestBtn =
        MakePictureButton(OpenGrp, "OpenTestBtn", QStyle::SP_MediaPlay, QStringLiteral("Test program"));
    OpenBEdt = MakeField(OpenGrp, "OpenBEdt", p.pOpenB, noQuotes);
    OpenFileBtn = MakeTextButton(OpenGrp, "OpenFileBtn", QStringLiteral("%1"),
                                 QStringLiteral("Insert variable for file"));
    auto* open = new QGridLayout(OpenGrp);
    open->addWidget(MakeLabel(OpenGrp, QStringLiteral("Default program:"), OpenAEdt), 0, 0);
    open->addWidget(OpenAEdt, 0, 1);
    auto* openButtons = new QHBoxLayout;
    openButtons->addWidget(OpenBrowseBtn);
    openButtons->addWidget(OpenTestBtn);
    openButtons->addStretch(1);
    open->addLayout(openButtons, 0, 2);
    open->addWidget(MakeLabel(OpenGrp, QStringLiteral("Command line parameters:"), OpenBEdt), 1, 0);
    open->addWidget(OpenBEdt, 1, 1);
    open->addWidget(OpenFileBtn, 1, 2, Qt::AlignLeft);

    // The groups' columns line up: labels, fields, buttons.
    const int labelWidth =
        fontMetrics().horizontalAdvance(QStringLiteral("Command line parameters:")) + scaled(8);
    const int buttonsWidth =
        ShowBrowseBtn->sizeHint().width() * 2 + ShowResetBtn->sizeHint().width() + scaled(16);
    for (QGridLayout* grid : {show, compare, open}) {
        grid->setColumnMinimumWidth(0, labelWidth);
        grid->setColumnMinimumWidth(2, buttonsWidth);
        grid->setColumnStretch(2, 1);
    }
    for (QLineEdit* field : {ShowAEdt, CompareAEdt, CompareBEdt, OpenAEdt, OpenBEdt})
        field->setFixedWidth(scaled(WideField));
    ShowCEdt->setFixedWidth(scaled(NarrowField));

    ProgramPop = MakeSharedVariableMenu(this, AllVariableItems, Edit, QStringLiteral("Program"));
    for (QLineEdit* field : {ShowAEdt, CompareAEdt, OpenAEdt}) {
        AttachSharedMenu(field, ProgramPop, Edit);
        field->installEventFilter(this);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InfoLbl);
    layout->addWidget(GeneralGrp);
    layout->addWidget(ShowGrp);
    layout->addWidget(CompareGrp);
    layout->addWidget(OpenGrp);
    layout->addLayout(AddOkCancelHelp().Row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const std::pair<QLineEdit*, QToolButton*> tested[] = {
        {ShowAEdt, ShowTestBtn}, {CompareAEdt, CompareTestBtn}, {OpenAEdt, OpenTestBtn}};
    for (const auto& [field, test] : tested) {
        test->setEnabled(!field->text().isEmpty());
        connect(field, &QLineEdit::textChanged, test,
                [button = test](const QString& text) { button->setEnabled(!text.isEmpty()); });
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

    ShowChkClick();
    Edit.Forget();
}

bool TProgrammDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A program field is the menu's target while it has the focus; the focus that its own menu takes
    // does not count as leaving it.
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && event->type() == QEvent::FocusIn)
        Edit.Remember(field);
    else if (field && event->type() == QEvent::FocusOut &&
             static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && Edit.Edit() == field)
        Edit.Forget();
    return TDialogFrame::eventFilter(watched, event);
}

void TProgrammDlg::ShowChkClick()
{
    const auto scaled = [this](int pixels) { return pixels * logicalDpiX() / 96; };
    const bool two = ShowChk->isChecked();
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
    field->insert(destination ? QStringLiteral("%2") : QStringLiteral("%1"));
    field->setFocus();
}

void TProgrammDlg::ShowSrcBtnClick()
{
    InsertPlaceholder(ShowBEdt, false);
}

void TProgrammDlg::ShowDestBtnClick()
{
    InsertPlaceholder(ShowChk->isChecked() ? ShowCEdt : ShowBEdt, true);
}

void TProgrammDlg::BrowseFor(QLineEdit* field, const QString& title)
{
    QString program = ExpandVariables(field->text());
    if (program.startsWith(u'/'))
        program = FromNativePath(program);
    cFileChoice choice{title, ProgramFilter, QStringLiteral("exe"), QString(), QString()};
    if (IsValidPathAndFileName(program)) {
        choice.Folder = FolderOf(program);
        choice.Name = NameWithoutFolder(program);
    } else {
        choice.Folder = ExpandVariables(QStringLiteral("%PROGRAMS_DRIVE%%PROGRAMS_DIRECTORY%"));
    }
    const QString chosen = ChooseFile(this, choice);
    if (!chosen.isEmpty())
        field->setText(chosen);
}

void TProgrammDlg::TestProgram(const QLineEdit* field)
{
    ExecuteProgram(windowTitle(), QString(), ExpandVariables(field->text()), {}, MyHelpContext, false);
}

void TProgrammDlg::OkClicked()
{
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
    Parameters.WriteIni(imProgramm);
    accept();
}
