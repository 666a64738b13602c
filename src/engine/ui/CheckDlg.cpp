/*
 * Builds the three check dialogs of a run from one table of kinds, which gives each kind its
 * object name, caption, help topic, preview text and whether a default-action row exists. The
 * constructor lays out the file list, the preview and filter options and the buttons, then loads
 * their states from the shared cCheckDialogData. Only accept writes the states back, so Cancel
 * leaves the data as it was. showEvent and hideEvent restore and save the window place through
 * cWindowPlace's callbacks where they are set, and CreateCheckDialog picks the subclass from
 * Data.Kind.
 */
#include "engine/ui/CheckDlg.h"

#include "engine/ui/Controls.h"
#include "model/Help.h"
#include "model/HelpTopics.h"
#include "model/ui/TextFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The settings of one kind; HasDefault decides whether DefaultLbl and DefaultCbo are built at all.
struct cCheckKind
{
    const char* ObjectName;
    const char* Caption;
    const char* HelpTopic;
    bool HasDefault;
    const char* PreviewText;
};

// The kind is used directly as an index into Kinds, so the rows must stay in the order of the
// cCheckDialog values: PathTooLong, DoubleModifications, SizeDifferences.
const cCheckKind& KindOf(cCheckDialog kind)
{
    static const char* const PathPreview =
        "In the preview you can view these paths via the right mouse button menu.\n\n"
        "The files will be skipped, because Windows cannot handle such paths correctly. You should rename "
        "the files to shorter names; you can do that in the preview, too.";
    static const char* const ConflictPreview =
        "In the preview you can open and compare these files via the right mouse button menu.\n\n"
        "Then decide for each file which action to take: copy forward, skip, or copy backward.";
    // Built once, on the first call; the two conflict kinds share one help topic and one preview
    // text and differ only in name and caption.
    static const cCheckKind Kinds[] = {
        {"PathTooLongDlg", "Path Too Long", htPathTooLong.latin1(), false, PathPreview},
        {"DoubleModificationsDlg", "Double Modifications", htChecks.latin1(), true, ConflictPreview},
        {"SizeDifferencesDlg", "Size Differences", htChecks.latin1(), true, ConflictPreview},
    };
    return Kinds[int(kind)];
}

// For the long explanatory texts: they wrap to whatever width the layout gives them instead of
// widening the dialog.
QLabel* MakeWrappedLabel(QWidget* parent, const char* name, const QString& text)
{
    QLabel* label = MakeLabel(parent, name, text);
    label->setWordWrap(true);
    return label;
}

// A 32-pixel standard icon in a 40-pixel column, aligned to the top so that it stays beside the
// first line of its text when the text wraps.
QLabel* MakePicture(QWidget* parent, const char* name, QStyle::StandardPixmap icon)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(QLatin1String(name));
    picture->setPixmap(parent->style()->standardIcon(icon).pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picture->setFixedWidth(40);
    return picture;
}
} // namespace

TCheckDlg::TCheckDlg(cCheckDialog kindOf, cCheckDialogData& data, const QString& profileName,
                     const cWindowPlace& place, QWidget* parent)
    : QDialog(parent), Data(data), Place(place)
{
    const cCheckKind& kind = KindOf(kindOf);
    setObjectName(QLatin1String(kind.ObjectName));
    setWindowTitle(RunWindowTitle(QLatin1String(kind.Caption), profileName));
    MyHelpContext = QLatin1String(kind.HelpTopic);
    resize(534, 562);

    InfoLbl = MakeWrappedLabel(this, "InfoLbl", Data.Info);
    FilesLst = new QListWidget(this);
    FilesLst->setObjectName(QStringLiteral("FilesLst"));
    FilesLst->addItems(Data.Files);

    // Each option has an E and a D picture; the D ones are hidden below and are never put into the
    // grid, so only the E ones take a place.
    PreviewEImg = MakePicture(this, "PreviewEImg", QStyle::SP_FileDialogDetailedView);
    PreviewDImg = MakePicture(this, "PreviewDImg", QStyle::SP_FileDialogDetailedView);
    PreviewLbl = MakeWrappedLabel(this, "PreviewLbl", QLatin1String(kind.PreviewText));
    PreviewChk = new QCheckBox(QStringLiteral("Show preview"), this);
    PreviewChk->setObjectName(QStringLiteral("PreviewChk"));
    FilterEImg = MakePicture(this, "FilterEImg", QStyle::SP_FileDialogContentsView);
    FilterDImg = MakePicture(this, "FilterDImg", QStyle::SP_FileDialogContentsView);
    FilterLbl = MakeWrappedLabel(
        this, "FilterLbl",
        QStringLiteral("With a filter you can limit the preview to the affected files in order "
                       "to find them faster.\n\nIn the preview you can switch this filter off "
                       "and on any time."));
    FilterChk = new QCheckBox(QStringLiteral("Set filter"), this);
    FilterChk->setObjectName(QStringLiteral("FilterChk"));
    PreviewDImg->hide();
    FilterDImg->hide();

    // Column 0 holds one picture per option, spanning that option's text row and checkbox row;
    // column 1 stretches, so the wrapped texts get all the remaining width.
    auto* grid = new QGridLayout;
    grid->addWidget(PreviewEImg, 0, 0, 2, 1);
    grid->addWidget(PreviewLbl, 0, 1);
    grid->addWidget(PreviewChk, 1, 1);
    grid->addWidget(FilterEImg, 2, 0, 2, 1);
    grid->addWidget(FilterLbl, 2, 1);
    grid->addWidget(FilterChk, 3, 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InfoLbl);
    // Stretch 1: the file list takes any extra height when the dialog grows.
    layout->addWidget(FilesLst, 1);
    layout->addLayout(grid);
    // The index of DefaultCbo is stored as Data.DefaultAction, so the order of these five items is
    // what the values 0 to 4 mean.
    if (kind.HasDefault) {
        DefaultLbl = MakeLabel(this, "DefaultLbl", QStringLiteral("Default action:"));
        DefaultCbo = new QComboBox(this);
        DefaultCbo->setObjectName(QStringLiteral("DefaultCbo"));
        DefaultCbo->addItems({QStringLiteral("Keep newer version"), QStringLiteral("Forward"),
                              QStringLiteral("Skip"), QStringLiteral("Backward"), QStringLiteral("None")});
        auto* row = new QHBoxLayout;
        row->addWidget(DefaultLbl);
        row->addWidget(DefaultCbo);
        row->addStretch(1);
        layout->addLayout(row);
    }
    BottomLbl = MakeWrappedLabel(this, "BottomLbl",
                                 QStringLiteral("Press OK to continue. Cancel will end this run."));
    layout->addWidget(BottomLbl);

    // Here the buttons take the default role when they get the focus.
    const cOkCancelHelp buttons = MakeOkCancelHelp(this, true);
    OKBtn = buttons.OKBtn;
    CancelBtn = buttons.CancelBtn;
    HelpBtn = buttons.HelpBtn;
    layout->addLayout(buttons.Row);
    connect(OKBtn, &QPushButton::clicked, this, &TCheckDlg::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TCheckDlg::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpTopic(MyHelpContext); });
    InstallHelpKey(this, [this] { ShowHelpTopic(MyHelpContext); });

    PreviewChk->setChecked(Data.ShowPreview);
    FilterChk->setChecked(Data.Filter);
    // A stored value outside the items shows an empty box: with DefaultAction 7 and five items the
    // index becomes -1, and accept then leaves 7 in the data.
    if (DefaultCbo)
        DefaultCbo->setCurrentIndex(
            Data.DefaultAction >= 0 && Data.DefaultAction < DefaultCbo->count() ? Data.DefaultAction : -1);
    // The filter is usable only with the preview on. This is set after loading, so a stored Filter
    // of true with ShowPreview false appears checked but disabled.
    FilterChk->setEnabled(PreviewChk->isChecked());
    connect(PreviewChk, &QCheckBox::clicked, this, &TCheckDlg::PreviewChkClick);
}

// Turning the preview off both disables and clears the filter; turning it on only enables the
// filter and leaves it unchecked.
void TCheckDlg::PreviewChkClick()
{
    FilterChk->setEnabled(PreviewChk->isChecked());
    if (!PreviewChk->isChecked())
        FilterChk->setChecked(false);
}

// The only place that writes to Data, which runs only when the dialog is accepted.
void TCheckDlg::accept()
{
    Data.ShowPreview = PreviewChk->isChecked();
    Data.Filter = FilterChk->isChecked();
    // A default that was out of range when the dialog opened stays as it was unless one was chosen.
    if (DefaultCbo && DefaultCbo->currentIndex() >= 0)
        Data.DefaultAction = DefaultCbo->currentIndex();
    QDialog::accept();
}

void TCheckDlg::showEvent(QShowEvent* event)
{
    // Only shows the program asks for, not ones the window system causes, such as restoring from
    // minimised, so the place is set once per opening. The scroll width is set here because the
    // list is already filled.
    if (!event->spontaneous()) {
        if (Place.Restore)
            Place.Restore(this);
        else
            CentreOnScreen(this);
        SetListBoxScrollWidth(FilesLst);
    }
    QDialog::showEvent(event);
}

void TCheckDlg::hideEvent(QHideEvent* event)
{
    // Saves the place when the program hides the dialog, as accept and reject both do; spontaneous
    // hides such as minimising save nothing.
    if (!event->spontaneous() && Place.Save)
        Place.Save(this);
    QDialog::hideEvent(event);
}

// An empty cWindowPlace has no Restore and no Save, so this dialog is always centred and its place
// is never kept.
TPathTooLongDlg::TPathTooLongDlg(cCheckDialogData& data, const QString& profileName, QWidget* parent)
    : TCheckDlg(cCheckDialog::PathTooLong, data, profileName, {}, parent)
{
}

TDoubleModificationsDlg::TDoubleModificationsDlg(cCheckDialogData& data, const QString& profileName,
                                                 const cWindowPlace& place, QWidget* parent)
    : TCheckDlg(cCheckDialog::DoubleModifications, data, profileName, place, parent)
{
}

TSizeDifferencesDlg::TSizeDifferencesDlg(cCheckDialogData& data, const QString& profileName,
                                         const cWindowPlace& place, QWidget* parent)
    : TCheckDlg(cCheckDialog::SizeDifferences, data, profileName, place, parent)
{
}

std::unique_ptr<TCheckDlg> CreateCheckDialog(cCheckDialogData& data, const QString& profileName,
                                             const cWindowPlace& place, QWidget* parent)
{
    switch (data.Kind) {
    case cCheckDialog::PathTooLong:
        return std::make_unique<TPathTooLongDlg>(data, profileName, parent);
    case cCheckDialog::DoubleModifications:
        return std::make_unique<TDoubleModificationsDlg>(data, profileName, place, parent);
    case cCheckDialog::SizeDifferences:
        return std::make_unique<TSizeDifferencesDlg>(data, profileName, place, parent);
    }
    // Reached only for a Kind outside the three cases; callers get null and must check for it.
    return nullptr;
}
