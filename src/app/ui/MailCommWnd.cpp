/*
 * Runs the mail log window: a read-only text pane that callers fill line by line through AddLine,
 * and a bar with "Write ...", a countdown label and Close. A one-second timer counts Count down to
 * zero and then closes the window. "Write ..." pauses the countdown while the save dialog and the
 * write run, then resumes it if any time is left. Programmatic shows and hides restore and save
 * the position in Parameters.MailCommPos. The global MailCommWnd is a QPointer, so it reads null
 * once the window object is destroyed.
 */
#include "app/ui/MailCommWnd.h"

#include "model/ui/FileDialogs.h"
#include "engine/ui/RunWindow.h"
#include "model/Global.h"
#include "model/Help.h"
#include "model/Names.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "model/ui/WindowPos.h"
#include "platform/NativePath.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

QPointer<TMailCommWnd> MailCommWnd;

namespace {

// Seconds become minutes and two-digit seconds. For example, 300 gives "5:00" with one-digit
// minutes and "05:00" with two-digit minutes. The width is only a minimum, so 700 gives "11:40"
// either way.
QString CountText(int seconds, bool twoDigitMinutes)
{
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, twoDigitMinutes ? 2 : 1, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TMailCommWnd::TMailCommWnd(const QString& profileName, const QString& logFileName, QWidget* owner)
    : QWidget(owner, Qt::Window), LogFileName(logFileName)
{
    setObjectName(QStringLiteral("MailCommWnd"));
    setWindowTitle(RunWindowTitle(QStringLiteral("Mail Log"), profileName));
    // Sizes are in 96-DPI units. At 144 DPI the scale is 1.5, so the minimum size becomes 480 by
    // 600.
    const qreal scale = logicalDpiX() / 96.0;
    setMinimumSize(int(320 * scale), int(400 * scale));

    Mmo = new QPlainTextEdit(this);
    Mmo->setObjectName(QStringLiteral("Mmo"));
    Mmo->setReadOnly(true);
    Mmo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    WriteBtn = new QPushButton(QStringLiteral("Write ..."), this);
    WriteBtn->setObjectName(QStringLiteral("WriteBtn"));
    // The first text uses one-digit minutes ("5:00" for 300). Each tick of TimerTimer switches to
    // two-digit minutes ("04:59").
    CountLbl = new QLabel(CountText(Count, false), this);
    CountLbl->setObjectName(QStringLiteral("CountLbl"));
    CloseBtn = new QPushButton(QStringLiteral("Close"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));

    auto* bar = new QHBoxLayout;
    const int gap = int(8 * scale);
    bar->setContentsMargins(gap, gap, gap, gap);
    bar->setSpacing(gap);
    bar->addWidget(WriteBtn);
    bar->addStretch(1);
    bar->addWidget(CountLbl);
    bar->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Mmo, 1);
    layout->addLayout(bar);
    setTabOrder(Mmo, WriteBtn);
    setTabOrder(WriteBtn, CloseBtn);

    connect(WriteBtn, &QPushButton::clicked, this, &TMailCommWnd::WriteBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TMailCommWnd::CloseBtnClick);
    // The countdown starts here, at construction, and not at the first show.
    Timer = new QTimer(this);
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TMailCommWnd::TimerTimer);
    Timer->start();
    InstallHelpKey(this, [this] { ShowHelpTopic(MyHelpContext); });
}

TMailCommWnd::~TMailCommWnd() = default;

void TMailCommWnd::AddLine(const QString& line)
{
    Mmo->appendPlainText(line);
    // Scrolling to the maximum after each append brings the newest line into view, even if the
    // user had scrolled up.
    Mmo->verticalScrollBar()->setValue(Mmo->verticalScrollBar()->maximum());
}

void TMailCommWnd::TimerTimer()
{
    // The clamp keeps Count at zero or above.
    Count = std::max(0, Count - 1);
    CountLbl->setText(CountText(Count, true));
    // The timer stops before close(), so no later tick can run on a closing window.
    if (Count == 0) {
        Timer->stop();
        close();
    }
}

void TMailCommWnd::CloseBtnClick()
{
    close();
}

void TMailCommWnd::WriteBtnClick()
{
    // Without this stop, the countdown could close the window while the save dialog is open.
    Timer->stop();
    const QString logFile = ExpandVariables(LogFileName);
    QString folder = QCoreApplication::applicationDirPath();
    if (IsValidPathAndFileName(logFile)) {
        // The starting folder is the log's folder, cut at and including the last backslash. The
        // log file name is already in program form, so only the application folder in the other
        // branch needs FromNativePath.
        folder = logFile.left(logFile.lastIndexOf(u'\\') + 1);
    } else {
        folder = FromNativePath(folder);
    }
    const QString chosen = ChooseSaveFile(this, QStringLiteral("Text Files (*.txt)|*.txt|All files (*.*)|*.*"),
                                          QStringLiteral("txt"), folder, QStringLiteral("Mail log.txt"),
                                          windowTitle());
    if (!chosen.isEmpty()) {
        // QSaveFile writes to a temporary file and replaces the target only on commit(), so a
        // failed write leaves any existing file as it was.
        QSaveFile file(ToNativePath(chosen));
        QString error;
        if (!file.open(QIODevice::WriteOnly)) {
            error = file.errorString();
        } else {
            // UTF-8 with a byte order mark keeps every character and opens as text everywhere.
            file.write("\xEF\xBB\xBF");
            // Each newline becomes CRLF, and one CRLF follows the last line.
            file.write(Mmo->toPlainText().replace(u'\n', QStringLiteral("\r\n")).toUtf8());
            file.write("\r\n");
            if (!file.commit())
                error = file.errorString();
        }
        // Errors from open() or commit() are shown with the chosen path and Qt's error text. A
        // successful save shows nothing.
        if (!error.isEmpty()) {
            cCountdownBox box;
            box.Caption = windowTitle();
            box.Line1 = QStringLiteral("Error writing");
            box.Line2 = chosen;
            box.Line3 = error;
            Ui().ShowCountdownBox(box);
        }
    }
    // The countdown resumes from where it stopped, because Count does not change while the timer
    // is stopped.
    if (Count > 0)
        Timer->start();
}

void TMailCommWnd::showEvent(QShowEvent* event)
{
    // Only non-spontaneous events, those coming from show() or hide() calls, restore or save the
    // position. System events such as un-minimising do not.
    if (!event->spontaneous())
        RestoreWindowPos(this, Parameters.MailCommPos, true);
    QWidget::showEvent(event);
}

void TMailCommWnd::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        SaveWindowPos(this, Parameters.MailCommPos, true);
    QWidget::hideEvent(event);
}

void TMailCommWnd::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window, just like the Close button.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
