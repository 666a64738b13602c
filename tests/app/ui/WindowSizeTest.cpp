#include "ProfileWindowTable.h"
#include "ProfileWindowsFixture.h"

#include "config/ui/ExpressSetupDlg.h"
#include "engine/run/RunPrepare.h"
#include "engine/scan/ScanRun.h"
#include "model/Global.h"
#include "model/ui/ScreenFit.h"
#include "platform/NativePath.h"
#include "preview/ui/PreviewRunFixture.h"
#include "support/RunLogWriter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <string>
#include <memory>

#include <gtest/gtest.h>

// Every window of the program fits a small screen: 800x600 less the frame a window manager puts around
// it, so that its buttons are on the screen. A window may ask for more (its size from the last session,
// a minimum for larger screens): then it is cut to the screen, and its content must fit what is left.
namespace {

const QSize SmallScreen(800, 600);
const QSize ScaledScreen(1280 / 2, 1024 / 2); // 1280x1024 at a scale factor of 2

QSize LessFrame(QSize screen)
{
    return screen - QSize(UsualWindowFrame.left() + UsualWindowFrame.right(),
                          UsualWindowFrame.top() + UsualWindowFrame.bottom());
}

bool Within(QSize size, QSize room)
{
    return size.width() <= room.width() && size.height() <= room.height();
}

std::string Text(QSize size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The least room the window's controls need to be seen whole: what its layout needs, or for controls
// placed by hand, the window's own minimum size.
QSize ContentMinimum(QWidget& window)
{
    if (QLayout* layout = window.layout())
        return layout->totalMinimumSize();
    return window.minimumSize();
}

// A control that a user reads or works: its text must be seen whole.
bool IsControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

// Whether a control lives inside a list or a tree (an editor of a cell), or is part of a compound
// control (a combo box's or a spin box's own edit): the control around it answers for it.
bool PartOfAnother(const QWidget* w)
{
    for (const QWidget* up = w->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QComboBox*>(up) ||
            qobject_cast<const QAbstractSpinBox*>(up))
            return true;
    return false;
}

const QScrollArea* ScrollAreaAround(const QWidget* w)
{
    for (const QWidget* up = w->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
        if (const auto* area = qobject_cast<const QScrollArea*>(up))
            return area;
    return nullptr;
}

// Shows the page of every notebook that holds the widget.
void ShowPageOf(QWidget* w)
{
    QWidget* child = w;
    for (QWidget* up = w->parentWidget(); up && !up->isWindow(); child = up, up = up->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(up))
            stack->setCurrentWidget(child);
}

// Where the widget is seen in the window: a page that scrolls shows only what its view holds.
QRect SeenRect(const QWidget* w, QWidget& window)
{
    const QRect at(w->mapTo(&window, QPoint(0, 0)), w->size());
    const QScrollArea* area = ScrollAreaAround(w);
    if (!area)
        return at;
    return at.intersected(QRect(area->viewport()->mapTo(&window, QPoint(0, 0)), area->viewport()->size()));
}

QString Plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// What a user of the window at its present size would find cut, hidden or scrolling sideways on the
// page shown, one line each. At a scale of 2 a page may scroll sideways, but what does not scroll stays
// in the window, and so do the buttons that end it; at both sizes no text is cut and no label is drawn
// over a field.
QStringList FitFaults(QWidget& window, bool scaled)
{
    QStringList faults;
    const QRect inside = window.rect();
    QList<QWidget*> controls;
    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->isVisible() && !w->isWindow() && IsControl(w) && !PartOfAnother(w))
            controls << w;
    for (const QScrollArea* area : window.findChildren<QScrollArea*>())
        if (!scaled && area->isVisible() && area->horizontalScrollBar()->isVisible())
            faults << area->objectName() + " " + area->parentWidget()->objectName() + " scrolls sideways";
    for (QWidget* w : controls) {
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                      : w->objectName();
        QRect at(w->mapTo(&window, QPoint(0, 0)), w->size());
        const auto* push = qobject_cast<const QPushButton*>(w);
        const QString caption = push ? Plain(push->text()) : QString();
        const bool ending = caption == "OK" || caption == "Cancel" || caption == "Help" || caption == "Close";
        if (scaled) {
            // What does not scroll must be in the window; the ending buttons always.
            if ((ending || !ScrollAreaAround(w)) && !inside.contains(at))
                faults << name + " runs past the window";
        } else if (const QScrollArea* area = ScrollAreaAround(w)) {
            // Scrolled up and down is fine; a control must not reach past the page's right edge.
            const QRect view(area->viewport()->mapTo(&window, QPoint(0, 0)), area->viewport()->size());
            if (at.right() > view.right() || at.left() < view.left())
                faults << name + " runs past its page";
        } else if (!inside.contains(at)) {
            faults << name + " runs past the window";
        }
        const auto* label = qobject_cast<const QLabel*>(w);
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        // A tool button's symbol needs no room for a frame around it.
        const bool text = (label && !label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull()) ||
                          (button && !qobject_cast<const QToolButton*>(w) && !button->text().isEmpty());
        if (text && w->width() < w->minimumSizeHint().width())
            faults << name + " cut to " + QString::number(w->width()) + " of " +
                          QString::number(w->minimumSizeHint().width());
        // A text that wraps needs the lines it takes at its width.
        if (label && label->wordWrap() && !label->text().isEmpty() &&
            w->height() < w->heightForWidth(w->width()))
            faults << name + " cut to " + QString::number(w->height()) + " of " +
                          QString::number(w->heightForWidth(w->width())) + " high";
        if (ending && ScrollAreaAround(w))
            faults << name + " scrolls with the page";
    }
    // A label drawn over another control (fields placed by hand that no longer fit).
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            // Labels side by side may share room; a label over a field or a button hides it.
            if (!qobject_cast<QLabel*>(a) == !qobject_cast<QLabel*>(b))
                continue;
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect ra = SeenRect(a, window);
            const QRect rb = SeenRect(b, window);
            const QRect both = ra.intersected(rb);
            if (both.width() > 2 && both.height() > 2)
                faults << a->objectName() + " lies over " + b->objectName();
        }
    return faults;
}

// The faults of every page of the window, shown as a screen of the given size would show it.
QStringList FitFaultsAt(QWidget& window, QSize screen)
{
    window.setMinimumSize(window.minimumSize().boundedTo(LessFrame(screen)));
    window.resize(window.sizeHint().expandedTo(window.minimumSize()).boundedTo(LessFrame(screen)));
    QCoreApplication::processEvents();
    const bool scaled = screen != SmallScreen;
    QStringList faults = FitFaults(window, scaled);
    for (QStackedWidget* stack : window.findChildren<QStackedWidget*>())
        for (int i = 0; i < stack->count(); ++i) {
            ShowPageOf(stack->widget(i));
            stack->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const QString& fault : FitFaults(window, scaled))
                if (!faults.contains(fault))
                    faults << fault;
        }
    return faults;
}

class WindowSizes : public ProfileWindows
{
protected:
    WindowSizes() : ProfileWindows(QStringLiteral("Data/Mail")) {}
    void SetUp() override
    {
        ProfileWindows::SetUp();
        // As the program does.
        Fitting.reset(InstallScreenFitting(*qApp));
        Parameters.DestDirectory = QStringLiteral("\\Data\\");
    }
    void TearDown() override
    {
        Fitting.reset();
        Candidates.reset();
        Folders.reset();
        Parameters.SrcDirectories.Clear();
        Parameters.DestDirectories.Clear();
        Parameters.InitProfile();
    }
    std::unique_ptr<QObject> Fitting;
};

TEST_F(WindowSizes, EveryWindowFitsASmallScreen)
{
    const QString log = FromNativePath(Tree.Path(QStringLiteral("Run.log")));
    WriteRunLog(log, 2, 2);
    SetPreviewRun(QStringLiteral("C:\\Profiles\\Backup.nrp"));
    Candidates->Add(std::make_unique<cCandidate>(0, QStringLiteral("alpha"), QStringLiteral(".txt"),
                                                 PreviewSide(100), PreviewSide(90), cfForward | cfContents));
    SortCandidates();
    BuildFolders();
    ProfileWindowTable windows(log);
    for (const ProfileWindowRow& w : windows.Rows()) {
        const std::unique_ptr<QWidget> window = w.Open();
        window->show();
        QCoreApplication::processEvents();
        // Whatever it asks for, the window is not larger than the screen it is on.
        const QSize room = ClientRoom(window.get());
        EXPECT_TRUE(Within(window->minimumSize(), room)) << w.Window << " at least " << Text(window->minimumSize());
        EXPECT_TRUE(Within(window->size(), room)) << w.Window << " shown at " << Text(window->size());
        // As it would be on the small screen (the test's screen is larger), where its controls fit.
        window->setMinimumSize(window->minimumSize().boundedTo(LessFrame(SmallScreen)));
        window->resize(window->size().boundedTo(LessFrame(SmallScreen)));
        QCoreApplication::processEvents();
        const QSize content = ContentMinimum(*window);
        EXPECT_TRUE(Within(content, LessFrame(SmallScreen))) << w.Window << " needs " << Text(content);
        window->hide();
    }
}

// On a small screen and at a scale of 2 nothing of any page is cut or drawn over another control,
// no page scrolls sideways, and the buttons that end a window never scroll out of sight.
TEST_F(WindowSizes, EveryPageFitsWithoutScrollingSideways)
{
    const QString log = FromNativePath(Tree.Path(QStringLiteral("Run.log")));
    WriteRunLog(log, 2, 2);
    SetPreviewRun(QStringLiteral("C:\\Profiles\\Backup.nrp"));
    BuildFolders();
    ProfileWindowTable windows(log);
    for (const QSize screen : {SmallScreen, ScaledScreen}) {
        for (const ProfileWindowRow& w : windows.Rows()) {
            const std::unique_ptr<QWidget> window = w.Open();
            window->show();
            QCoreApplication::processEvents();
            const QStringList faults = FitFaultsAt(*window, screen);
            EXPECT_TRUE(faults.isEmpty()) << w.Window << " at " << Text(screen) << ": "
                                          << faults.join(QStringLiteral("; ")).toStdString();
            window->hide();
        }
    }
}

// At a scale factor of 2 the wizard's minimum of 800x600 at 96 dots per inch is twice the screen; it
// is cut to the screen, and its controls, the finishing buttons among them, fit what is left.
TEST_F(WindowSizes, ExpressSetupFitsAScaleOfTwo)
{
    TExpressSetupDlg dlg;
    dlg.show();
    QCoreApplication::processEvents();
    const QSize content = ContentMinimum(dlg);
    EXPECT_TRUE(Within(content, LessFrame(ScaledScreen))) << Text(content);
}

} // namespace
