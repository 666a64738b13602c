// The tabs of the profile options dialog from Scope to Automation.

#include "config/ui/OptionsDlg.h"
#include "model/MainCommands.h"
#include "model/ui/AccessibleNames.h"
#include "model/ui/NumberEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The tab is made without a parent; it belongs to the widget it is later placed in.
QWidget* NewTab(const char* name)
{
    auto* tab = new QWidget;
    tab->setObjectName(QLatin1String(name));
    return tab;
}

QGroupBox* Group(QWidget* parent, const char* name, const QString& title)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QLatin1String(name));
    return group;
}

// Radio buttons that exclude each other only among themselves.
void Exclusive(QWidget* owner, std::initializer_list<QRadioButton*> buttons)
{
    // The group is owned by Owner and is exclusive. Once in it, the buttons exclude each other
    // only within the group, instead of with every radio button sharing their parent widget.
    auto* group = new QButtonGroup(owner);
    for (QRadioButton* b : buttons)
        group->addButton(b);
}

// The trailing stretch keeps the widgets packed at the left; pass false to let them spread.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, bool stretch = true)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w);
    if (stretch)
        row->addStretch(1);
    return row;
}

// Marks the controls of a sound or message row, so that entering them makes the row the one the
// shared buttons act on.
void BelongsToRow(std::initializer_list<QWidget*> controls, const char* fileEdt)
{
    // Each control stores the object name of its row's file field in the dynamic property
    // RowField.
    for (QWidget* w : controls)
        w->setProperty("RowField", QLatin1String(fileEdt));
}

// The controls of a grid row after its caption carry the caption in their names.
void NameRow(QGridLayout* grid, int row, const QString& caption)
{
    // columnCount counts the whole grid, so cells beyond this row are empty and skipped. Cells
    // that hold a layout have no widget and are skipped too. Column 0, the caption, is never
    // renamed.
    for (int column = 1; column < grid->columnCount(); ++column)
        if (QLayoutItem* item = grid->itemAtPosition(row, column); item && item->widget())
            SetNamePrefix(item->widget(), caption);
}

} // namespace

// --- Control makers --------------------------------------------------------------------------------

QCheckBox* TOptionsDlg::Check(QWidget* parent, const char* name, const QString& caption)
{
    // An empty Caption means the caption is looked up with OptionCaption by the object name.
    auto* box = new QCheckBox(caption.isEmpty() ? OptionCaption(name) : caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QRadioButton* TOptionsDlg::Radio(QWidget* parent, const char* name)
{
    // The caption always comes from OptionCaption, keyed by the object name.
    auto* radio = new QRadioButton(OptionCaption(name), parent);
    radio->setObjectName(QLatin1String(name));
    return radio;
}

QComboBox* TOptionsDlg::Combo(QWidget* parent, const char* name)
{
    // Items come from OptionItemCaptions for the same name.
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(OptionItemCaptions(name));
    combo->setCurrentIndex(-1); // nothing chosen until a profile's value is loaded
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

TNumberEdit* TOptionsDlg::Number(QWidget* parent, const char* name, int min, int max, int step, int digits)
{
    // The width fits one more nine than the digit count, plus 40 pixels. For example, 3 digits
    // give the width of "9999" plus 40.
    auto* number = new TNumberEdit(parent, min, max, step, digits);
    number->setObjectName(QLatin1String(name));
    number->setFixedWidth(number->fontMetrics().horizontalAdvance(QString(digits + 1, QLatin1Char('9'))) +
                          40);
    return number;
}

QLineEdit* TOptionsDlg::FileEdit(QWidget* parent, const char* name, QMenu* menu)
{
    // Every file field of a menu shares that one QMenu; EditMemory records which field it acts on.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Wide where there is room; narrow enough that a page of them fits a screen of 800 x 600.
    edit->setMinimumWidth(150);
    AttachSharedMenu(edit, menu, EditMemory);
    return edit;
}

QLabel* TOptionsDlg::Label(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    // Plain text stops captions from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    // A null name leaves the object name unset.
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

// --- Scope -----------------------------------------------------------------------------------------

QWidget* TOptionsDlg::MakeScopeTab()
{
    QWidget* tab = NewTab("ScopeTab");
    QGroupBox* touch = Group(tab, "TouchGrp", QStringLiteral(" Touch "));
    auto* touchGrid = new QGridLayout(touch);
    const std::tuple<const char*, const char*, const char*> touches[] = {
        {"DestOnlyRdo", "DestOnlyLbl", "(forward)"},
        {"BothAndRdo", "BothAndLbl", "(in both directions)"},
        {"SrcOnlyRdo", "SrcOnlyLbl", "(backward)"},
    };
    // One group holds all three Touch buttons, so exactly one direction can be chosen.
    auto* touchGroup = new QButtonGroup(tab);
    int row = 0;
    for (const auto& [radio, label, text] : touches) {
        QRadioButton* r = Radio(touch, radio);
        touchGroup->addButton(r);
        touchGrid->addWidget(r, row, 0);
        // Each radio button has a label in column 1 that gives its direction; the row advances
        // only after both are placed.
        touchGrid->addWidget(Label(touch, label, QString::fromUtf8(text)), row++, 1);
    }
    // The empty column 2 takes the spare width, so labels stay beside their buttons.
    touchGrid->setColumnStretch(2, 1);

    QGroupBox* attributes = Group(tab, "AttributesGrp", QStringLiteral(" Attributes "));
    auto* attributesBox = new QVBoxLayout(attributes);
    for (const char* name : {"ReadOnlyChk", "HiddenChk", "SystemChk"})
        attributesBox->addWidget(Check(attributes, name));

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(touch);
    layout->addWidget(attributes);
    layout->addStretch(1);
    return tab;
}

// --- Directories -----------------------------------------------------------------------------------

QWidget* TOptionsDlg::MakeDirectoriesTab()
{
    QWidget* tab = NewTab("DirectoriesTab");
    auto* grid = new QGridLayout;
    // Each row lists a caption and the Src and Dest check boxes it heads.
    const std::tuple<const char*, const char*, const char*> pairs[] = {
        {"Create directories as needed:", "CreateSrcDirsChk", "CreateDestDirsChk"},
        {"Delete empty directories:", "DeleteEmptySrcDirsChk", "DeleteEmptyDestDirsChk"},
        {"Create all directories:", "CreateAllSrcDirsChk", "CreateAllDestDirsChk"},
    };
    int row = 0;
    for (const auto& [text, src, dest] : pairs) {
        grid->addWidget(Label(tab, nullptr, QString::fromUtf8(text)), row, 0);
        for (const char* side : {src, dest}) {
            QCheckBox* box = Check(tab, side);
            // The row caption goes first in each box's name, because both boxes of a row share it.
            SetNamePrefix(box, QString::fromUtf8(text));
            // Side is copied from src, so comparing the pointers sends the Src box to column 1 and
            // the Dest box to column 2.
            grid->addWidget(box, row, side == src ? 1 : 2);
        }
        ++row;
    }
    grid->setColumnStretch(3, 1);

    QRadioButton* no = Radio(tab, "ShortenPaths1Rdo");
    QRadioButton* automatically = Radio(tab, "ShortenPaths2Rdo");
    QRadioButton* byPart = Radio(tab, "ShortenPaths3Rdo");
    // The three Shorten paths buttons exclude only each other, not other radio buttons of the tab.
    Exclusive(tab, {no, automatically, byPart});
    auto* edit = new QLineEdit(tab);
    edit->setObjectName(QStringLiteral("ShortenPathsEdt"));
    edit->setMinimumWidth(220);
    // The button is kept in a member so that other methods can reach it.
    ShortenPathsBtn = MakeButton(tab, "ShortenPathsBtn", QStringLiteral("Determine"));
    connect(ShortenPathsBtn, &QPushButton::clicked, this, &TOptionsDlg::ShortenPathsBtnClick);

    auto* shorten = new QGridLayout;
    shorten->addWidget(Label(tab, nullptr, QStringLiteral("Shorten paths:")), 0, 0);
    shorten->addWidget(no, 0, 1);
    shorten->addWidget(automatically, 1, 1);
    shorten->addWidget(byPart, 2, 1);
    // The field and the Determine button share row 2 with the third choice, ShortenPaths3Rdo.
    shorten->addWidget(edit, 2, 2);
    shorten->addWidget(ShortenPathsBtn, 2, 3);
    shorten->setColumnStretch(4, 1);

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addWidget(Check(tab, "TransferDirPropertiesChk"));
    layout->addSpacing(8);
    layout->addLayout(shorten);
    layout->addStretch(1);
    return tab;
}

// --- Age, Size -------------------------------------------------------------------------------------

QWidget* TOptionsDlg::MakeAgeSizeTab()
{
    QWidget* tab = NewTab("AgeSizeTab");
    QGroupBox* age = Group(tab, "AgeGrp", QStringLiteral(" Age "));
    QRadioButton* noLimit = Radio(age, "NoLimitRdo");
    QRadioButton* relative = Radio(age, "RelativeRdo");
    QRadioButton* absolute = Radio(age, "AbsoluteRdo");
    QRadioButton* lastRun = Radio(age, "LastRunRdo");
    // Only the four age choices exclude each other.
    Exclusive(tab, {noLimit, relative, absolute, lastRun});
    auto* picker = new QDateEdit(age);
    picker->setObjectName(QStringLiteral("AbsoluteDtp"));
    picker->setCalendarPopup(true);
    // A two-digit year is widened so that dates show four digits. For example, "dd.MM.yy" becomes
    // "dd.MM.yyyy"; a format that already has yyyy is left as it is.
    QString dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
    if (!dateFormat.contains(QLatin1String("yyyy")))
        dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    picker->setDisplayFormat(dateFormat);
    // The earliest date that can be chosen is 1 January of the year 100.
    picker->setMinimumDate(QDate(100, 1, 1));
    auto* ageGrid = new QGridLayout(age);
    ageGrid->addWidget(noLimit, 0, 0);
    ageGrid->addWidget(relative, 1, 0);
    // The relative age runs from 0 to 999 days. Relative2Lbl, like LastRunLbl below, starts empty.
    ageGrid->addLayout(Row({Number(age, "RelativeEdt", 0, 999, 1, 3), Label(age, "RelativeLbl", "days old"),
                            Label(age, "Relative2Lbl", QString())}),
                       1, 1);
    ageGrid->addWidget(absolute, 2, 0);
    ageGrid->addLayout(Row({picker}), 2, 1);
    ageGrid->addWidget(lastRun, 3, 0);
    ageGrid->addWidget(Label(age, "LastRunLbl", QString()), 3, 1);
    ageGrid->addWidget(Check(age, "InvertAgeChk"), 4, 0);
    ageGrid->setColumnStretch(1, 1);

    QGroupBox* size = Group(tab, "SizeGrp", QStringLiteral(" Size "));
    auto* sizeBox = new QHBoxLayout(size);
    // The order is the check box, the from size and its unit, "to", then the to size and its unit.
    for (QWidget* w : std::initializer_list<QWidget*>{
             Check(size, "SizeChk"), Number(size, "Size1Edt", 0, 999, 1, 3), Combo(size, "Size1Cbo"),
             Label(size, "SizeLbl", QStringLiteral("to")), Number(size, "Size2Edt", 0, 999, 1, 3),
             Combo(size, "Size2Cbo")})
        sizeBox->addWidget(w);
    sizeBox->addStretch(1);
    // The units follow their numbers, which the captions before them name.
    size->findChild<QWidget*>(QStringLiteral("Size1Cbo"))->setAccessibleName(QStringLiteral("From, unit"));
    size->findChild<QWidget*>(QStringLiteral("Size2Cbo"))->setAccessibleName(QStringLiteral("to, unit"));
    size->findChild<QWidget*>(QStringLiteral("Size1Edt"))->setAccessibleName(QStringLiteral("From, size"));
    size->findChild<QWidget*>(QStringLiteral("Size2Edt"))->setAccessibleName(QStringLiteral("to, size"));
    // The age fields are named by what they hold; the radio buttons before them change their captions.
    age->findChild<QWidget*>(QStringLiteral("RelativeEdt"))->setAccessibleName(QStringLiteral("Age in days"));
    picker->setAccessibleName(QStringLiteral("Date"));

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(
        Label(tab, nullptr, QStringLiteral("Only process files that meet the following conditions:")));
    layout->addWidget(age);
    layout->addWidget(size);
    layout->addStretch(1);
    return tab;
}

// --- Orphans ---------------------------------------------------------------------------------------

QWidget* TOptionsDlg::MakeOrphansTab()
{
    QWidget* tab = NewTab("OrphansTab");
    auto* grid = new QGridLayout;
    // A copy of the dialog's font is made bold for the headings.
    QFont bold = font();
    bold.setBold(true);
    QString group;
    // The heading lambda remembers its text in group. Every following line takes it as a prefix,
    // so a heading must be made before its lines: D1Cbo and D2Cbo are named after "Touch
    // destination only".
    const auto heading = [&](const char* name, const char* text, int row) {
        QLabel* label = Label(tab, name, QString::fromUtf8(text));
        label->setFont(bold);
        grid->addWidget(label, row, 0, 1, 2);
        group = QString::fromUtf8(text);
    };
    const auto line = [&](const char* label, const char* text, const char* combo, int row) {
        grid->addWidget(Label(tab, label, QString::fromUtf8(text)), row, 0);
        QComboBox* box = Combo(tab, combo);
        // The same sides repeat under each heading: the heading comes first in the name.
        if (*text)
            SetNamePrefix(box, group);
        else
            box->setAccessibleName(group);
        grid->addWidget(box, row, 1);
    };
    heading("DLbl", "Touch destination only", 0);
    line("D1Lbl", "Source", "D1Cbo", 1);
    line("D2Lbl", "Destination", "D2Cbo", 2);
    heading("BLbl", "Touch destination and source", 3);
    // This row has a blank, unnamed caption because the heading above describes its single choice.
    line(nullptr, "", "BCbo", 4);
    heading("SLbl", "Touch source only", 5);
    line("S1Lbl", "Destination", "S1Cbo", 6);
    line("S2Lbl", "Source", "S2Cbo", 7);
    // A fixed width for column 0 keeps the combo boxes lined up under all three headings.
    grid->setColumnMinimumWidth(0, 110);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addWidget(Check(tab, "ListSkipChk"));
    layout->addWidget(Check(tab, "EnforceBackwardChk"));
    layout->addStretch(1);
    return tab;
}

// --- Sorting ---------------------------------------------------------------------------------------

QWidget* TOptionsDlg::MakeSortingTab()
{
    QWidget* tab = NewTab("SortingTab");
    auto* layout = new QVBoxLayout(tab);
    auto* group = new QButtonGroup(tab);
    // One group holds all six sort keys, so exactly one can be chosen; the Reverse order check box
    // sits outside it.
    for (const char* name :
         {"SortPathRdo", "SortNameRdo", "SortTypeRdo", "SortSizeRdo", "SortStampRdo", "SortCategoryRdo"}) {
        QRadioButton* r = Radio(tab, name);
        group->addButton(r);
        layout->addWidget(r);
    }
    layout->addSpacing(8);
    layout->addWidget(Check(tab, "ReverseOrderChk"));
    layout->addStretch(1);
    return tab;
}

// --- Checks ----------------------------------------------------------------------------------------

QWidget* TOptionsDlg::MakeChecksTab()
{
    QWidget* tab = NewTab("ChecksTab");
    auto* grid = new QGridLayout;
    int row = 0;
    // The midnight hour ranges from 1 to 23.
    grid->addLayout(Row({Check(tab, "MidnightChk"), Number(tab, "MidnightEdt", 1, 23, 1, 2),
                         Label(tab, "MidnightLbl", QStringLiteral("hours"))}),
                    row++, 0, 1, 3);
    // The percentage ranges from 5 to 95 in steps of 5, and the file count ranges from 2 to 999.
    grid->addLayout(Row({Check(tab, "PercentageChk"), Number(tab, "Percentage1Edt", 5, 95, 5, 2),
                         Label(tab, "Percentage1Lbl", QStringLiteral("percent of at least")),
                         Number(tab, "Percentage2Edt", 2, 999, 1, 3),
                         Label(tab, "Percentage2Lbl", QStringLiteral("files found are to be deleted"))}),
                    row++, 0, 1, 3);
    // A number's name joins its check box's caption and its unit.
    tab->findChild<QWidget*>(QStringLiteral("MidnightEdt"))
        ->setAccessibleName(QStringLiteral("Inquire from midnight until, hours"));
    tab->findChild<QWidget*>(QStringLiteral("Percentage1Edt"))
        ->setAccessibleName(QStringLiteral("Report if at least, percent"));
    grid->addWidget(Label(tab, nullptr, QStringLiteral("Double modifications:")), row, 0);
    QCheckBox* doubleWarn = Check(tab, "DoubleModificationsWarnChk");
    QComboBox* doubleDefault = Combo(tab, "DoubleModificationsDefaultCbo");
    grid->addWidget(doubleWarn, row, 1);
    // The Default action combo box sits in column 2; the size row below places its own in the same
    // column.
    grid->addLayout(Row({Label(tab, nullptr, QStringLiteral("Default action:")), doubleDefault}), row++, 2);
    grid->addWidget(Label(tab, nullptr, QStringLiteral("Size differences:")), row, 0);
    QCheckBox* sizeWarn = Check(tab, "SizeDifferencesWarnChk");
    QCheckBox* sizeFactor = Check(tab, "SizeDifferencesFactorChk");
    // The factor ranges from 2 to 99.
    TNumberEdit* sizeFactorEdt = Number(tab, "SizeDifferencesFactorEdt", 2, 99, 1, 2);
    QComboBox* sizeDefault = Combo(tab, "SizeDifferencesDefaultCbo");
    grid->addWidget(sizeWarn, row, 1);
    // The factor stands under the report box, so that the row fits a small screen; the default action
    // lines up with the one above.
    grid->addLayout(Row({Label(tab, nullptr, QStringLiteral("Default action:")), sizeDefault}), row++, 2);
    // The factor row spans columns 1 and 2 of the row below the Size differences report box.
    grid->addLayout(Row({sizeFactor, sizeFactorEdt}), row++, 1, 1, 2);
    for (QWidget* w : std::initializer_list<QWidget*>{doubleWarn, doubleDefault})
        SetNamePrefix(w, QStringLiteral("Double modifications"));
    sizeFactorEdt->setAccessibleName(QStringLiteral("Factor, number"));
    for (QWidget* w : std::initializer_list<QWidget*>{sizeWarn, sizeFactor, sizeFactorEdt, sizeDefault})
        SetNamePrefix(w, QStringLiteral("Size differences"));
    grid->addWidget(Check(tab, "ComparePropertiesChk"), row++, 0, 1, 3);
    PreviewBtn = MakeButton(tab, "PreviewBtn", QStringLiteral("Preview ..."));
    grid->addLayout(Row({Check(tab, "ShowPreviewChk"), PreviewBtn}), row++, 0, 1, 3);
    grid->addWidget(Check(tab, "VerifyChk"), row++, 0, 1, 3);
    grid->addLayout(Row({Label(tab, nullptr, QStringLiteral("Show summary:")), Combo(tab, "ShowSummaryCbo")}),
                    row++, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    // The Preview button runs the main Preview command and captures nothing from the dialog.
    connect(PreviewBtn, &QPushButton::clicked, this, [] { RunMainCommand(cMainCommand::Preview); });

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(grid);
    layout->addStretch(1);
    return tab;
}

// --- Problems --------------------------------------------------------------------------------------

void TOptionsDlg::MakeSoundRow(QGridLayout* grid, int row, const cSoundRow& sound, QWidget* tab)
{
    // The caller fills columns 0 and 1; this method places the sound controls in columns 2 to 5.
    // On the Events tab, column 1 stays empty.
    QCheckBox* check = Check(tab, sound.SoundChk);
    QRadioButton* beep = Radio(tab, sound.BeepRdo);
    QRadioButton* file = Radio(tab, sound.FileRdo);
    // Each row gets its own group, so choosing Beep in one row leaves the other rows alone.
    Exclusive(tab, {beep, file});
    QLineEdit* edit = FileEdit(tab, sound.FileEdt, FileNamesPop);
    edit->setAccessibleName(QStringLiteral("sound file"));
    // Every control of the row, not only the field, points to the file field, so entering any of
    // them selects this row for the shared buttons.
    BelongsToRow({check, beep, file, edit}, sound.FileEdt);
    grid->addWidget(check, row, 2);
    grid->addWidget(beep, row, 3);
    grid->addWidget(file, row, 4);
    grid->addWidget(edit, row, 5);
}

QWidget* TOptionsDlg::MakeProblemsTab()
{
    QWidget* tab = NewTab("ProblemsTab");
    auto* grid = new QGridLayout;
    const char* const groups[] = {
        "No differences found:", "Not enough storage space:", "Others:", "Interruption on error:"};
    // Row i holds caption i, the check box MessageA(i+1)Chk and SoundRows[i]. For example, i = 0
    // gives MessageA1Chk.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(Label(tab, nullptr, QString::fromUtf8(groups[i])), i, 0);
        grid->addWidget(Check(tab, QStringLiteral("MessageA%1Chk").arg(i + 1).toLatin1().constData()), i, 1);
        MakeSoundRow(grid, i, SoundRows[i], tab);
        // NameRow only renames widgets already in the grid, so it has to come after MakeSoundRow.
        NameRow(grid, i, QString::fromUtf8(groups[i]));
    }
    grid->setColumnStretch(5, 1);
    // Browse and Play appear once for the whole tab and act on the row last touched.
    BrowseABtn = MakeButton(tab, "BrowseABtn", QStringLiteral("Browse ..."));
    PlayABtn = MakeButton(tab, "PlayABtn", QStringLiteral("Play"));

    QGroupBox* prevention = Group(tab, "PreventionGrp", QStringLiteral(" Error prevention and handling "));
    auto* preventionBox = new QVBoxLayout(prevention);
    for (const char* name : {"MonitorPulseChk", "WakeUpChk", "VerifyErrorsChk"})
        preventionBox->addWidget(Check(prevention, name));
    // Retries range from 0 to 99.
    preventionBox->addLayout(Row({Label(prevention, nullptr, QStringLiteral("On error retry")),
                                  Number(prevention, "RetryEdt", 0, 99, 1, 2),
                                  Label(prevention, "RetryLbl", QStringLiteral("times"))}));

    QGroupBox* diagnosis = Group(tab, "DiagnosisGrp", QStringLiteral(" Error diagnosis "));
    auto* diagnosisBox = new QVBoxLayout(diagnosis);
    diagnosisBox->addWidget(Check(diagnosis, "ShowExtraChk"));
    // The slow-down ranges from 0 to 9900 milliseconds in steps of 100.
    diagnosisBox->addLayout(Row({Label(diagnosis, "SlowDownLbl", QStringLiteral("Slow down by")),
                                 Number(diagnosis, "SlowDownEdt", 0, 9900, 100, 4),
                                 Label(diagnosis, "SlowDown2Lbl", QStringLiteral("milliseconds"))}));
    LogBtn = MakeButton(diagnosis, "LogBtn", QStringLiteral("Log ..."));
    QLabel* logLbl = Label(diagnosis, nullptr, QStringLiteral("You can also record the search in the log."));
    logLbl->setWordWrap(true);
    diagnosisBox->addWidget(logLbl);
    diagnosisBox->addLayout(Row({LogBtn}));
    diagnosisBox->addStretch(1);

    auto* groupsRow = new QHBoxLayout;
    groupsRow->addWidget(prevention, 1);
    groupsRow->addWidget(diagnosis, 1);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(grid);
    layout->addLayout(Row({BrowseABtn, PlayABtn}));
    layout->addLayout(groupsRow);
    layout->addStretch(1);

    connect(BrowseABtn, &QPushButton::clicked, this, &TOptionsDlg::BrowseBtnClick);
    connect(PlayABtn, &QPushButton::clicked, this, &TOptionsDlg::PlayBtnClick);
    // The Log button runs the main Log command.
    connect(LogBtn, &QPushButton::clicked, this, [] { RunMainCommand(cMainCommand::Log); });
    return tab;
}

// --- Events ----------------------------------------------------------------------------------------

QWidget* TOptionsDlg::MakeEventsTab()
{
    QWidget* tab = NewTab("EventsTab");
    auto* grid = new QGridLayout;
    const char* const events[] = {
        "Run started:", "Run finished:", "Double modifications:", "Size differences:", "Preview:"};
    int row = 0;
    // Events use SoundRows[4] to [8], after the four Problems rows. The first two events also get
    // a message row, so row advances twice for them. Traced: Run started 0, its message 1, Run
    // finished 2, its message 3, Double modifications 4, Size differences 5, Preview 6.
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(Label(tab, nullptr, QString::fromUtf8(events[i])), row, 0);
        MakeSoundRow(grid, row, SoundRows[4 + i], tab);
        NameRow(grid, row++, QString::fromUtf8(events[i]));
        if (i < 2) {
            const cMessageRow& m = MessageRows[i];
            QCheckBox* message = Check(tab, m.MessageChk);
            QCheckBox* centered = Check(tab, m.CenteredChk);
            QLineEdit* file = FileEdit(tab, m.FileEdt, FileNamesPop);
            file->setAccessibleName(QStringLiteral("message file"));
            // The event's caption is put before the names of the message controls, because NameRow
            // has already run for the sound row.
            for (QWidget* w : std::initializer_list<QWidget*>{message, centered, file})
                SetNamePrefix(w, QString::fromUtf8(events[i]));
            BelongsToRow({message, centered, file}, m.FileEdt);
            grid->addWidget(message, row, 2);
            grid->addWidget(centered, row, 3);
            grid->addWidget(Label(tab, nullptr, QStringLiteral("File:")), row, 4);
            grid->addWidget(file, row++, 5);
        }
    }
    grid->setColumnStretch(5, 1);
    BrowseBBtn = MakeButton(tab, "BrowseBBtn", QStringLiteral("Browse ..."));
    PlayBBtn = MakeButton(tab, "PlayBBtn", QStringLiteral("Play"));
    OpenBBtn = MakeButton(tab, "OpenBBtn", QStringLiteral("Open"));

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(grid);
    layout->addLayout(Row({BrowseBBtn, PlayBBtn, OpenBBtn}));
    layout->addStretch(1);

    // The Browse and Play buttons of this tab use the same handlers as those of the Problems tab.
    connect(BrowseBBtn, &QPushButton::clicked, this, &TOptionsDlg::BrowseBtnClick);
    connect(PlayBBtn, &QPushButton::clicked, this, &TOptionsDlg::PlayBtnClick);
    connect(OpenBBtn, &QPushButton::clicked, this, &TOptionsDlg::OpenBBtnClick);
    return tab;
}

// --- Automation ------------------------------------------------------------------------------------

QWidget* TOptionsDlg::MakeAutomationTab()
{
    QWidget* tab = NewTab("AutomationTab");
    // Made in reading order, which is the order Tab follows.
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(Check(tab, "RunChk"));
    layout->addWidget(Check(tab, "AppChk"));
    // Editable, so a name can be typed as well as chosen.
    AppCbo = Combo(tab, "AppCbo");
    AppCbo->setEditable(true);
    AppCbo->setMinimumWidth(260);
    // This replaces the AdjustToContents policy set by Combo, so long items cannot widen the tab
    // beyond the minimum width.
    AppCbo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    AppBtn = MakeButton(tab, "AppBtn", QStringLiteral("..."));
    AppBtn->setToolTip(QStringLiteral("Select from running applications ..."));
    auto* app = Row({AppCbo, AppBtn});
    // The 20-pixel indent sets the application row under AppChk; Sense2Chk gets the same indent
    // below Sense1Chk.
    app->insertSpacing(0, 20);
    layout->addLayout(app);
    layout->addWidget(Check(tab, "Sense1Chk"));
    auto* sense2 = Row({Check(tab, "Sense2Chk")});
    sense2->insertSpacing(0, 20);
    layout->addLayout(sense2);
    for (const char* name : {"MonitorChk", "HookChk", "ExitChk"})
        layout->addWidget(Check(tab, name));
    layout->addLayout(
        Row({Label(tab, nullptr, QStringLiteral("Exit Windows after run:")), Combo(tab, "ShutdownCbo")}));
    layout->addSpacing(8);
    SchedulerBtn = MakeButton(tab, "SchedulerBtn", QStringLiteral("Scheduler ..."));
    ShortcutBtn = MakeButton(tab, "ShortcutBtn", QStringLiteral("Shortcut ..."));
    layout->addLayout(Row({SchedulerBtn, ShortcutBtn}));
    layout->addStretch(1);

    connect(AppBtn, &QPushButton::clicked, this, &TOptionsDlg::AppBtnClick);
    // The Scheduler and Shortcut buttons run their main commands.
    connect(SchedulerBtn, &QPushButton::clicked, this, [] { RunMainCommand(cMainCommand::Scheduler); });
    connect(ShortcutBtn, &QPushButton::clicked, this, [] { RunMainCommand(cMainCommand::Shortcut); });
    return tab;
}
