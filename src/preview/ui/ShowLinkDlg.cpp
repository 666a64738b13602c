/*
 * Shows a dialog with a candidate file's type name and the program that opens it, and asks the
 * user whether to exclude the file. The constructor builds fixed labels and buttons, and each
 * answer button closes the dialog with its own result code. The first showEvent calls FormShow,
 * which picks the file through FileName and asks the shell services for its type and program. If
 * the shell gives no answer, FormShow falls back to the extension's association. Both pc and
 * InfoOnly must be set before the first show, because FormShow runs only then.
 */
#include "preview/ui/ShowLinkDlg.h"

#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/Messages.h"
#include "model/RunModel.h"
#include "model/ShellServices.h"
#include "model/ui/DialogButtons.h"
#include "model/ui/DialogFrame.h"
#include "model/ui/TextFit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Plain-text format makes type names or program paths that contain markup characters show
// literally instead of being read as rich text.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text = QString(), bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The profile's file-name part, as the run's windows show it.
QString ProfilePart()
{
    // Drops as many leading characters as the fixed caption prefix has, so this relies on
    // ProfileCaption's result starting with exactly that prefix.
    return ProfileCaption(Parameters.ProfileName).mid(QStringLiteral("Nerolt 7 - ").size());
}
} // namespace

TShowLinkDlg::TShowLinkDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("File Type - ") + ProfilePart() + QStringLiteral(" - Nerolt 7"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Image = NewLabel(this, "Image");
    Image->setFixedSize(32, 32);
    Image->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
    Info1Lbl = NewLabel(this, "Info1Lbl");
    FriendlyNameLbl = NewLabel(this, "FriendlyNameLbl", QString(), true);
    Info2Lbl = NewLabel(this, "Info2Lbl", QStringLiteral("The associated application is:"));
    ApplicationLbl = NewLabel(this, "ApplicationLbl", QString(), true);
    QuestionLbl =
        NewLabel(this, "QuestionLbl",
                 QStringLiteral("Do you want to add this file to the list of files to be excluded and set "
                                "all files with this name to Skip?"));
    QuestionLbl->setWordWrap(true);
    // A fixed width gives FitTextToWidth in FormShow a known width to shorten long type names and
    // program paths to.
    for (QLabel* label : {FriendlyNameLbl, ApplicationLbl})
        label->setFixedWidth(640);

    AllBtn = MakeButton(this, "AllBtn", QStringLiteral("Yes, as type"));
    YesBtn = MakeButton(this, "YesBtn", QStringLiteral("Yes"));
    NoBtn = MakeButton(this, "NoBtn", QStringLiteral("No"));
    OKBtn = MakeButton(this, "OKBtn", QStringLiteral("OK"));
    OpenBtn = MakeButton(this, "OpenBtn", QStringLiteral("Open"));
    OKBtn->hide();
    // Structured bindings cannot be captured directly by a lambda in C++17, so the init-capture
    // copies each button's result code into its handler.
    const std::pair<QPushButton*, int> results[] = {
        {AllBtn, mrAll}, {YesBtn, mrYes}, {NoBtn, mrNo}, {OKBtn, mrOk}};
    for (const auto& [button, result] : results)
        connect(button, &QPushButton::clicked, this, [this, result = result] { done(result); });
    // Open only launches the file and leaves the dialog open, unlike the four answer buttons.
    connect(OpenBtn, &QPushButton::clicked, this, &TShowLinkDlg::OpenBtnClick);

    auto* texts = new QVBoxLayout;
    for (QLabel* label : {Info1Lbl, FriendlyNameLbl, Info2Lbl, ApplicationLbl, QuestionLbl})
        texts->addWidget(label);
    auto* top = new QHBoxLayout;
    top->addWidget(Image, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OpenBtn);
    buttons->addStretch();
    for (QPushButton* button : {AllBtn, YesBtn, NoBtn, OKBtn})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addStretch();
    layout->addLayout(buttons);
    // Makes No the default in the asking form; FormShow sets the focus again once InfoOnly is
    // known.
    NoBtn->setFocus();
    ApplyHints(this);
}

QString TShowLinkDlg::FileName() const
{
    if (!pc)
        return {};
    // An index outside the directory list gives an empty folder part, so the path becomes drive
    // plus file name and no out-of-range access happens.
    const auto row = [](const TMyStringList& rows, int index) {
        return index >= 0 && index < rows.Count() ? rows[index] : QString();
    };
    // A non-zero source write time marks the source side as present; otherwise the destination
    // side names the file.
    if (pc->SrcFileInfo.LastWriteTime != 0)
        return Parameters.SrcDrive0 + row(Parameters.SrcDirectories, pc->Index) + pc->SrcFileName();
    return Parameters.DestDrive0 + row(Parameters.DestDirectories, pc->Index) + pc->DestFileName();
}

void TShowLinkDlg::FormShow()
{
    if (!pc)
        return;
    Info1Lbl->setText(QStringLiteral("The type of files with the extension \"") + pc->Ext +
                      QStringLiteral("\" is:"));
    // InfoOnly hides the question and the three answer buttons and shows OK alone, so only one set
    // of buttons is ever visible.
    const bool infoOnly = InfoOnly;
    for (QWidget* w : {static_cast<QWidget*>(QuestionLbl), static_cast<QWidget*>(AllBtn),
                       static_cast<QWidget*>(YesBtn), static_cast<QWidget*>(NoBtn)})
        w->setVisible(!infoOnly);
    OKBtn->setVisible(infoOnly);
    (infoOnly ? OKBtn : NoBtn)->setFocus();

    const QString file = FileName();
    QString typeName = GetFileTypeName(file);
    QString program = FindExecutableFor(file);
    // The association of the bare extension is looked up only when the file itself gave no type
    // name or no program. It fills just the parts that are still empty.
    if (typeName.isEmpty() || program.isEmpty()) {
        QString description;
        QString command;
        GetFileAssociation(pc->Ext, description, command);
        if (typeName.isEmpty())
            typeName = description;
        if (program.isEmpty())
            program = command;
    }
    FriendlyNameLbl->setText(
        FitTextToWidth(FriendlyNameLbl, typeName.isEmpty() ? QStringLiteral("<not defined>") : typeName));
    ApplicationLbl->setText(
        FitTextToWidth(ApplicationLbl, program.isEmpty() ? QStringLiteral("<not set>") : program));
    // adjustSize lays out the fitted texts first. The dialog is then fixed at a width of at least
    // 744 and at its hinted height, so it cannot be resized.
    adjustSize();
    setFixedSize(qMax(width(), 744), sizeHint().height());
}

void TShowLinkDlg::OpenBtnClick()
{
    // Opening needs an existing source side. In that case FileName returns the source path, so the
    // file that is opened is the one being described.
    if (pc && pc->SrcFileInfo.LastWriteTime != 0)
        OpenWithAssociation(MessageOptionsOf(Parameters), windowTitle(), FileName(), true, QString());
}

void TShowLinkDlg::showEvent(QShowEvent* event)
{
    // Shown makes FormShow run only on the first show; later shows keep the labels filled then.
    if (!Shown) {
        Shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}
