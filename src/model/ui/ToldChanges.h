#pragma once

class QAbstractItemView;
class QAction;
class QAccessibleEvent;
class QAccessibleInterface;
class QMenu;
class QModelIndex;
class QString;
class QWidget;

// A change that a key or a button makes where the focus is ("Wednesday off", "Skip: deep.txt",
// "expanded") is told to screen readers at once, in those few words, without the window or the list
// being read again. The words are text inserted, and selected, in a small text that belongs to the
// control (or to the list's or tree's current item): a screen reader speaks such text as it comes, while
// it says nothing of a list item's new name, and reads the new description this toolkit tells as an
// object rather than as words.
void TellChange(QWidget* control, const QString& words);
void TellItemChange(QAbstractItemView* view, const QModelIndex& item, const QString& words);
// Told through an item of a closed menu: a screen reader keeps the item last highlighted in a menu as its
// focus once the menu has closed, as the toolkit tells it nothing of the focus going back to the control,
// and it speaks only what is told where it holds its focus.
void TellMenuItemChange(QMenu* menu, QAction* item, const QString& words);
// A menu item whose choice is told through the item itself. Chosen by the keys (Return after the arrows, or
// its letter) or by a click, the focus the toolkit gives back to the control as the menu closes (when the
// arrows gave it to the menu) is not told: the screen reader stays on the item and hears the words alone,
// rather than the window, the list and its row again.
void TellChoiceThroughItem(QAction* item);
// Whether a focus told to screen readers is that return of the focus (it is then left out).
bool FocusBackFromToldChoice(const QAccessibleEvent* event);

// The words last told through a control or item (its accessible interface); empty when none were.
QString LastToldWords(QAccessibleInterface* owner);

// The accessible item of a list's or tree's row as screen readers see it; null when it has none.
QAccessibleInterface* AccessibleItem(QAbstractItemView* view, const QModelIndex& item);
