#pragma once

#include <QMargins>
#include <QScrollArea>
#include <QSize>

class QApplication;
class QObject;
class QWidget;

// Windows on small screens (a netbook at 800x600, a large scale factor): a window is never larger than
// the working area of its screen, and content that would not fit scrolls, so that its buttons always
// stay in sight. On a screen with room enough nothing changes: windows open at the size they ask for.

// The frame a window manager usually puts around a window: borders and a title bar. Used until the
// window's own frame is known.
inline constexpr QMargins UsualWindowFrame{4, 28, 4, 4};

// The largest client area the window can have on its screen: the working area less its frame.
QSize ClientRoom(const QWidget* window);

// From now on every window of the application fits its screen: as a window is shown or resized, a
// minimum size larger than the room is cut to it, and so is its size; a window the program did not size
// opens at the size its layout asks for, as far as the room allows. Menus and tool tips are left alone.
// Returns the filter that does it, owned by the application (deleting it ends the fitting).
QObject* InstallScreenFitting(QApplication& application);

// Fits one window as InstallScreenFitting does when it is shown.
void FitOnScreen(QWidget* window, bool showing);

// A scroll area that asks for the whole size of its content, so that a window shows its pages as before
// where there is room, yet can be made small: then the content scrolls. It takes no focus of its own
// and keeps the control that gets the focus (by Tab, a mnemonic or a click) in sight.
class cScrollPage : public QScrollArea
{
public:
    explicit cScrollPage(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void FocusChanged(QWidget* now);
};

// Moves the page's layout, with its controls, into a cScrollPage that fills the page; on a page without
// a layout, its controls keep their places on content of the page's present size. The page keeps its
// place, name and children that are not in the layout; the focus order stays.
cScrollPage* ScrollWhenSmall(QWidget* page);
