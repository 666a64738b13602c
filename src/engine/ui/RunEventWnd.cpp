#include "engine/ui/RunEventWnd.h"

#include "engine/ui/RtfText.h"
#include "model/Help.h"
#include "model/Messages.h"
#include "platform/SecureFile.h"
#include "platform/TextFile.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>

#include <exception>

QPointer<TRunEventWnd> RunStartedWnd;
QPointer<TRunEventWnd> RunFinishedWnd;

namespace {
void Release(QPointer<TRunEventWnd>& wnd)
{
    delete wnd.data(); // the pointer clears itself
}
} // namespace

TRunEventWnd::TRunEventWnd(const QString& profileName, const cWindowPlace& place, QSize centredSize,
                           QWidget* owner)
    : QWidget(owner, Qt::Window), Place(place), CentredSize(centredSize)
{
    setObjectName(QStringLiteral("RunEventWnd"));
    setWindowTitle(RunWindowTitle({}, profileName));
    MessageMmo = new QTextEdit(this);
    MessageMmo->setObjectName(QStringLiteral("MessageMmo"));
    MessageMmo->setReadOnly(true);
    MessageMmo->setFrameStyle(QFrame::NoFrame);
    MessageMmo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MessageMmo->setEnabled(false);
    // White, and the text in its own colours although the box is disabled.
    QPalette palette = MessageMmo->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    }
    MessageMmo->setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MessageMmo);
    InstallHelpKey(this, [this] { ShowHelpTopic(MyHelpContext); });
}

void TRunEventWnd::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        if (Centered) {
            resize(CentredSize);
            CentreOnScreen(this);
        } else if (Place.Restore) {
            Place.Restore(this);
        }
        LoadMessage();
    }
    QWidget::showEvent(event);
}

namespace {
// A message is a page of text or a formatted letter; anything larger is not one.
constexpr qint64 MaxMessageFileSize = 4 * 1024 * 1024;
} // namespace

void TRunEventWnd::LoadMessage()
{
    // A file that cannot be read leaves the box empty; a run is no place for a message about it.
    // Only a regular file of a sensible size: a FIFO or a device named in a profile must neither
    // hang the program nor fill its memory.
    MessageMmo->clear();
    QByteArray bytes;
    if (FileName.isEmpty() || ReadWholeFile(FileName, bytes, MaxMessageFileSize) != ec::Success)
        return;
    if (IsRichText(bytes))
        MessageMmo->setHtml(RtfToHtml(bytes));
    else
        MessageMmo->setPlainText(DecodeText(bytes));
}

void TRunEventWnd::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous() && !Centered && Place.Save)
        Place.Save(this);
    QWidget::hideEvent(event);
}

void TRunEventWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShowRunEventWindow(bool centered, const QString& fileName, QPointer<TRunEventWnd>* other,
                        QPointer<TRunEventWnd>& wnd, const cRunEventSetup& setup)
{
    try {
        if (other)
            Release(*other);
        Release(wnd);
        wnd = new TRunEventWnd(setup.ProfileName, setup.Place, setup.CentredSize, setup.Owner);
        wnd->setObjectName(&wnd == &RunStartedWnd    ? QStringLiteral("RunStartedWnd")
                           : &wnd == &RunFinishedWnd ? QStringLiteral("RunFinishedWnd")
                                                     : QStringLiteral("RunEventWnd"));
        wnd->Centered = centered;
        wnd->FileName = fileName;
        wnd->show();
    } catch (const std::exception& e) {
        Release(wnd);
        ReportRoutineError(e, QStringLiteral("RUN EVENT"));
    }
}

void ReleaseRunEventWindows()
{
    Release(RunStartedWnd);
    Release(RunFinishedWnd);
}
