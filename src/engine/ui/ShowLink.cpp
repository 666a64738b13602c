/*
 * Shows the type and associated application of a file met during a run and, unless InfoOnly is
 * set, asks whether to exclude the file or its type. The constructor builds a fixed layout, and
 * the first showEvent fills it for the file that FileLookedAt gives: FileName when set, otherwise
 * the candidate pc's path. The answer comes back as the dialog result: mrAll, mrYes or mrNo, or
 * mrOk when only the information is shown. Open opens the file with its application, first
 * retrieving it when it exists only on the destination side.
 */
#include "engine/ui/ShowLink.h"

#include "engine/run/RunState.h"
#include "engine/transfer/Transfer.h"
#include "engine/ui/RunWindow.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/MessageBox.h"
#include "model/Names.h"
#include "model/ShellServices.h"
#include "model/ui/DialogFrame.h"
#include "model/ui/TextFit.h"
#include "platform/NativePath.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMimeDatabase>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>

namespace {
constexpr int Width = 744;
constexpr int Height = 209;
constexpr int InfoOnlyShift = 40;
constexpr int TextLeft = 64;
// 744 - 64 - 16 = 664 pixels, which leaves room for the icon on the left and a margin on the
// right.
constexpr int TextWidth = Width - TextLeft - 16;
constexpr int ButtonTop = 168;
constexpr int ButtonWidth = 100;
constexpr int ButtonHeight = 28;

QLabel* MakeLabel(QWidget* parent, const char* name, int y, int height = 20)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(TextLeft, y, TextWidth, height);
    return l;
}

// The parent must be a QDialog. A nonzero result closes it with that code, while result 0 leaves
// the button to its own handler.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int result)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, ButtonTop, ButtonWidth, ButtonHeight);
    b->setAutoDefault(false);
    if (result != 0) {
        auto* dlg = static_cast<QDialog*>(parent);
        QObject::connect(b, &QPushButton::clicked, dlg, [dlg, result] { dlg->done(result); });
    }
    return b;
}

QIcon TypeIcon(const QString& nativePath)
{
    // Matched by extension only, so the file need not exist. The specific icon is tried first,
    // then the generic one, then the style's plain file icon.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(nativePath, QMimeDatabase::MatchExtension);
    for (const QString& name : {type.iconName(), type.genericIconName()})
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}
} // namespace

QString CandidatePathOf(const cCandidate& c)
{
    const cParameters& p = Parameters;
    // The source path is used unless the file is missing on the source side but exists on the
    // destination. An index past the directory list adds no directory part.
    if (c.SrcFileInfo.Exists() || !c.DestFileInfo.Exists())
        return p.SrcDrive0 +
               (c.Index < p.SrcDirectories.Count() ? p.SrcDirectories.Strings(c.Index) : QString()) +
               c.SrcFileName();
    return p.DestDrive0 +
           (c.Index < p.DestDirectories.Count() ? p.DestDirectories.Strings(c.Index) : QString()) +
           c.DestFileName();
}

TShowLinkDlg::TShowLinkDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ShowLinkDlg"));
    setWindowTitle(RunWindowTitle(QStringLiteral("File Type"), Parameters.ProfileName));
    setFixedSize(Width, Height);
    PlacedWidth = Width;

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(16, 16, 32, 32);
    Info1Lbl = MakeLabel(this, "Info1Lbl", 14);
    FriendlyNameLbl = MakeLabel(this, "FriendlyNameLbl", 36);
    QFont bold = FriendlyNameLbl->font();
    bold.setBold(true);
    FriendlyNameLbl->setFont(bold);
    Info2Lbl = MakeLabel(this, "Info2Lbl", 66);
    Info2Lbl->setText(QStringLiteral("The associated application is:"));
    ApplicationLbl = MakeLabel(this, "ApplicationLbl", 88);
    ApplicationLbl->setFont(bold);
    QuestionLbl = MakeLabel(this, "QuestionLbl", 124, 36);
    QuestionLbl->setWordWrap(true);
    QuestionLbl->setText(
        QStringLiteral("Do you want to add this file to the list of files to be excluded and set "
                       "all files with this name to Skip?"));

    const int gap = 8;
    const int right = Width - 16;
    // Buttons right to left from x 728: Open at 628, No at 504, Yes at 396 and All at 288, with 8
    // pixels between the answers and 24 before Open.
    OpenBtn = MakeButton(this, "OpenBtn", QStringLiteral("Open"), right - ButtonWidth, 0);
    NoBtn = MakeButton(this, "NoBtn", QStringLiteral("No"), right - 2 * ButtonWidth - 3 * gap, mrNo);
    YesBtn = MakeButton(this, "YesBtn", QStringLiteral("Yes"), right - 3 * ButtonWidth - 4 * gap, mrYes);
    AllBtn =
        MakeButton(this, "AllBtn", QStringLiteral("Yes, as type"), right - 4 * ButtonWidth - 5 * gap, mrAll);
    // OK takes No's place and is shown only in the information-only form.
    OKBtn = MakeButton(this, "OKBtn", QStringLiteral("OK"), right - 2 * ButtonWidth - 3 * gap, mrOk);
    OKBtn->hide();
    connect(OpenBtn, &QPushButton::clicked, this, &TShowLinkDlg::OpenBtnClick);
    setTabOrder(AllBtn, YesBtn);
    setTabOrder(YesBtn, NoBtn);
    setTabOrder(NoBtn, OKBtn);
    setTabOrder(OKBtn, OpenBtn);

    SetHint(AllBtn, QStringLiteral("Exclude all files of this type"));
    SetHint(YesBtn, QStringLiteral("Exclude all files with this name"));
    SetHint(NoBtn, QStringLiteral("Exclude nothing"));
    SetHint(OpenBtn, QStringLiteral("Open the file with its application"));
}

QString TShowLinkDlg::FileLookedAt() const
{
    // An explicit FileName wins, and with neither a name nor a candidate the result is empty.
    if (!FileName.isEmpty() || !pc)
        return FileName;
    return CandidatePathOf(*pc);
}

void TShowLinkDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Width is capped at the design width. The change since the last resize moves the buttons and
    // widens the labels: going to 700 gives a shift of -44.
    const int now = qMin(event->size().width(), Width);
    const int shift = now - PlacedWidth;
    PlacedWidth = now;
    for (QPushButton* button : {AllBtn, YesBtn, NoBtn, OKBtn, OpenBtn})
        button->move(button->x() + shift, button->y());
    for (QLabel* label : {Info1Lbl, FriendlyNameLbl, Info2Lbl, ApplicationLbl, QuestionLbl})
        label->resize(label->width() + shift, label->height());
}

void TShowLinkDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The labels are filled only on the first showing.
    if (Prepared)
        return;
    Prepared = true;
    ApplyHints(this);
    QString ext;
    if (pc) {
        ext = pc->Ext;
    } else {
        QString name;
        const QString file = FileLookedAt();
        // Without a candidate, the extension comes from the name after the last backslash.
        SplitFileExt(file.mid(file.lastIndexOf(u'\\') + 1), name, ext);
    }
    Info1Lbl->setText(QStringLiteral("The type of files with the extension \"") + ext +
                      QStringLiteral("\" is:"));
    if (InfoOnly) {
        QuestionLbl->hide();
        AllBtn->hide();
        YesBtn->hide();
        NoBtn->hide();
        OKBtn->show();
        // With the question row gone, OK and Open move up 40 pixels and the dialog shrinks to 169
        // pixels high.
        OKBtn->move(OKBtn->x(), OKBtn->y() - InfoOnlyShift);
        OpenBtn->move(OpenBtn->x(), OpenBtn->y() - InfoOnlyShift);
        setFixedSize(Width, Height - InfoOnlyShift);
        OKBtn->setDefault(true);
        OKBtn->setFocus();
    } else {
        NoBtn->setFocus();
    }

    const QString file = FileLookedAt();
    QString typeName = Lookup.TypeName(file);
    QString program = Lookup.Program(file);
    // The association of the extension fills only whichever of the two the file lookup left empty.
    if (typeName.isEmpty() || program.isEmpty()) {
        QString description, command;
        Lookup.Association(ext, description, command);
        if (typeName.isEmpty())
            typeName = description;
        if (program.isEmpty())
            program = command;
    }
    FriendlyNameLbl->setText(
        FitTextToWidth(FriendlyNameLbl, typeName.isEmpty() ? QStringLiteral("<not defined>") : typeName));
    ApplicationLbl->setText(
        FitTextToWidth(ApplicationLbl, program.isEmpty() ? QStringLiteral("<not set>") : program));
    Image->setPixmap(TypeIcon(ToNativePath(file)).pixmap(32, 32));

    // Centred on the primary screen each first showing, not on the owner window.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TShowLinkDlg::OpenBtnClick()
{
    const QString caption = windowTitle();
    // The same test as CandidatePathOf: in every case but a file that exists only on the
    // destination side, the path is opened as it is.
    if (!FileName.isEmpty() || !pc || pc->SrcFileInfo.Exists() || !pc->DestFileInfo.Exists()) {
        OpenWithAssociation(RunMessageOptions(), caption, FileLookedAt(), true, htList);
        return;
    }
    cParameters& p = Parameters;
    QString name, ext;
    SplitFileExt(pc->DestFileName(), name, ext);
    std::int64_t size = pc->DestFileInfo.Size;
    bool canceled = false;
    cErrorCode code = 0;
    QString path;
    RetrieveFile(p.DestDrive0,
                 pc->Index < p.DestDirectories.Count() ? p.DestDirectories.Strings(pc->Index) : QString(),
                 name, ext, size, p, true, canceled, code, path);
    // Opens the file only when retrieving it gave a path, no error and no cancel.
    if (!path.isEmpty() && code == 0 && !canceled)
        OpenWithAssociation(RunMessageOptions(), caption, path, true, htList);
}
