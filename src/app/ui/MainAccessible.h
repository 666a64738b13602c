#pragma once

class QWidget;

// What screen readers see of the main window's own controls: the picture buttons and the labels that
// act as buttons (the section headings) are buttons with a press action. A press from the
// accessibility bus is refused while a modal window blocks the main window, as a click is: the bus
// reaches a window that the toolkit's input blocking does not.

// Makes the main window's controls known to the accessibility layer; called once, before the first
// of them is asked for.
void InstallMainAccessibility();

// While a menu of the main window is open, the window tells screen readers nothing of losing the keyboard
// to the menu: the toolkit tells that as the window being activated again (it is still the active
// window), and a screen reader reads the window's name after the menu's item, as if the menu had closed.
// Its return to the window when the menu closes is told as before.
void QuietWhileMenusOpen(QWidget* mainWindow);

// Whether a modal window other than the widget's own window (or one of its children) is open.
bool BlockedByModal(const QWidget* widget);
