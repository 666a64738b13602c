/*
 * Keeps windows within their screen's working area. An application-wide event filter calls
 * FitOnScreen on each Show or Resize of a top-level window other than popups, tool tips and splash
 * screens. FitOnScreen measures the room with ClientRoom and shrinks both the minimum size and the
 * current size to fit. cScrollPage and ScrollWhenSmall let a page's content scroll when its window
 * ends up smaller than the page asks for.
 */
#include "model/ui/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A window smaller than this is of no use; a screen that leaves less room gets this much anyway.
constexpr QSize SmallestRoom(320, 240);

class cScreenFitter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Resize) && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const Qt::WindowType kind = w->windowType();
            // A Resize is handled only for a visible window; resizes made before showing are dealt
            // with at Show, where the size hint applies.
            if (w->isWindow() && kind != Qt::Popup && kind != Qt::ToolTip && kind != Qt::SplashScreen &&
                (type == QEvent::Show || w->isVisible()))
                FitOnScreen(w, type == QEvent::Show);
        }
        // The filter never consumes the event.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QSize ClientRoom(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, the room is unlimited.
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QMargins frame = UsualWindowFrame;
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    // The measured frame is used only once the window is shown and has one. For example, a
    // 1024x600 working area with the usual frame gives 1016x568.
    if (window->isVisible() && outer != inner)
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    const QSize area = screen->availableGeometry().size();
    return QSize(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom())
        .expandedTo(SmallestRoom);
}

void FitOnScreen(QWidget* window, bool showing)
{
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QSize room = ClientRoom(window);
    const QSize least = window->minimumSize();
    // A minimum size above the room is cut so that the resize below can actually take effect.
    if (least.width() > room.width() || least.height() > room.height())
        window->setMinimumSize(least.boundedTo(room));
    const bool programSized = window->testAttribute(Qt::WA_Resized);
    QSize size = window->size();
    // The toolkit alone would cut a window it sizes to two thirds of a small screen.
    if (showing && !programSized && window->sizeHint().isValid())
        size = window->sizeHint().expandedTo(window->minimumSize());
    // Bounds are applied to the room first, then the maximum size, then the minimum size; the
    // minimum has already been cut to the room.
    size = size.boundedTo(room).boundedTo(window->maximumSize()).expandedTo(window->minimumSize());
    if (size != window->size()) {
        window->resize(size);
        // WA_Resized is restored so that this resize does not count as sized by the program, and
        // the next Show uses the size hint again.
        window->setAttribute(Qt::WA_Resized, programSized);
    }
}

QObject* InstallScreenFitting(QApplication& application)
{
    auto* fitter = new cScreenFitter(&application);
    application.installEventFilter(fitter);
    return fitter;
}

cScrollPage::cScrollPage(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // The page shows through, as it did before it scrolled.
    viewport()->setAutoFillBackground(false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

QSize cScrollPage::sizeHint() const
{
    const QWidget* content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    // The frame width is counted on both sides.
    const int frame = 2 * frameWidth();
    return content->sizeHint().expandedTo(content->minimumSizeHint()) + QSize(frame, frame);
}

// The scroll area's own small minimum lets the window shrink below its content, which then
// scrolls.
QSize cScrollPage::minimumSizeHint() const
{
    return QScrollArea::minimumSizeHint();
}

void cScrollPage::FocusChanged(QWidget* now)
{
    // Only controls inside the content are scrolled into view, not focus changes elsewhere in the
    // window.
    if (now && widget() && widget()->isAncestorOf(now))
        ensureWidgetVisible(now);
}

cScrollPage* ScrollWhenSmall(QWidget* page)
{
    auto* area = new cScrollPage(page);
    auto* content = new QWidget;
    area->setWidget(content);
    content->setAutoFillBackground(false);
    // The content is already part of the window, so moving the controls into it keeps their focus order.
    if (QLayout* layout = page->layout()) {
        content->setLayout(layout);
    } else {
        // Controls placed by hand keep their places, on content of the page's own size.
        content->setFixedSize(page->size());
        area->setWidgetResizable(false);
        // Only direct children are moved; the area itself, which is already a child of the page,
        // and separate windows are skipped.
        for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control != area && !control->isWindow())
                control->setParent(content);
    }
    // The page can hold a new layout only now, after its old one has moved to the content.
    auto* fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(area);
    return area;
}
