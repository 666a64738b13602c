#include "model/Help.h"

#include "model/ErrorText.h"
#include "model/ExternalPrograms.h"
#include "model/HelpTopics.h"
#include "model/Messages.h"
#include "model/Ui.h"
#include "platform/Launch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList PdfViewer;

namespace {

// The title of the manual's section about a missing viewer; the user is told to search for it.
const QString NoViewerSection = QStringLiteral("Cannot find a PDF viewer");

QString& ManualOverride()
{
    static QString path;
    return path;
}

int ShowHelpBox(const QString& id, const QString& text, cMsgDlgButtons buttons)
{
    cMessageBox box;
    box.Id = id;
    box.Caption = ApplicationTitle();
    box.Text = text;
    box.Type = mtError;
    box.Buttons = buttons;
    box.Preset = mrCancel;
    return Ui().ShowMessageBox(box);
}

} // namespace

QString ShippedFilePathFor(const QString& programDir, const QString& relative)
{
    const QString beside = programDir + u'/' + relative;
    if (QFileInfo(beside).isFile())
        return beside;
    const QString installed =
        QDir::cleanPath(programDir + QStringLiteral("/" NEROLT_MANUAL_FROM_PROGRAM_DIR "/") + relative);
    return QFileInfo(installed).isFile() ? installed : beside;
}

QString ManualPathFor(const QString& programDir)
{
    return ShippedFilePathFor(programDir, QStringLiteral("Nerolt7.pdf"));
}

QString ShippedFilePath(const QString& nativePath)
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString prefix = programDir + u'/';
    if (QFileInfo(nativePath).isFile() || !nativePath.startsWith(prefix))
        return nativePath;
    return ShippedFilePathFor(programDir, nativePath.mid(prefix.size()));
}

QString ManualPath()
{
    if (!ManualOverride().isEmpty())
        return ManualOverride();
    return ManualPathFor(QCoreApplication::applicationDirPath());
}

void SetManualPath(const QString& path)
{
    ManualOverride() = path;
}

void FindPdfViewer()
{
    PdfViewer = Launcher().DefaultApplicationCommand(ManualPath());
    if (!PdfViewer.isEmpty())
        return;
    const int answer =
        ShowHelpBox(QStringLiteral("FindPdfViewer"),
                    FormatOnce("%s.\r\rThe manual will now open. Please search for \"%s\". You'll find this "
                               "text in the clipboard straightaway.",
                               {NoViewerSection, NoViewerSection}),
                    mbOKCancel);
    if (answer != mrOk)
        return;
    Ui().SetClipboardText(NoViewerSection);
    OpenWithAssociation(cMessageOptions(), ApplicationTitle(), ManualPath(), true, QString());
}

void ShowHelpTopic(const QString& topic)
{
    // The manual is looked for first: without it there is nothing a viewer could show, and the user
    // gets one box that says so, not a search for a viewer first.
    const QString manual = ManualPath();
    if (!QFileInfo(manual).isFile()) {
        ShowHelpBox(
            QStringLiteral("ShowHelpTopic"),
            FormatOnce("Cannot find the manual...\r\r  %s\r\r... in the program directory. Please copy "
                       "the manual there.",
                       {manual}),
            mbOKOnly);
        return;
    }
    if (PdfViewer.isEmpty()) {
        FindPdfViewer();
        if (PdfViewer.isEmpty())
            return;
    }
    const QString heading = HelpTopicTitle(topic);
    bool atTopic = false;
    const QStringList command = PdfViewerCommand(PdfViewer, manual, topic, heading, &atTopic);
    const cErrorCode code = Launcher().StartDetached(command.value(0), command.mid(1));
    if (code == 0) {
        // A viewer that cannot be sent to a place opens the manual at its start, which tells the user
        // to search for the text on the clipboard: the heading of the section asked for.
        if (!atTopic && !heading.isEmpty())
            Ui().SetClipboardText(heading);
        return;
    }
    const int answer = ShowHelpBox(
        QStringLiteral("ShowHelpTopic"),
        FormatOnce(
            "Cannot start the PDF viewer...\r\r  %s\r\r... for this reason:\r\r  %s\r\r\rPlease open the "
            "manual...\r\r  %s\r\r... by hand and search for \"%s\". You'll find this text in the "
            "clipboard straightaway.",
            {ArgumentsText(PdfViewer), ErrorCodeToText(code), manual, NoViewerSection}),
        mbOKCancel);
    if (answer == mrOk)
        Ui().SetClipboardText(NoViewerSection);
}
