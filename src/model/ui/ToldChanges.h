#pragma once

class QAbstractItemView;
class QAccessibleInterface;
class QModelIndex;
class QString;
class QWidget;

// A change that a key or a button makes where the focus is ("Wednesday off", "Skip: deep.txt",
// "expanded") is told to screen readers at once, in those few words, without the window or the list
// being read again: the words are the description of the control, or of the list's or tree's current
// item, while they are told (a screen reader speaks a new description of what has the focus; it does not
// speak a list item's new name). Once the focus has moved on, the description it has then is told
// quietly in their place, so that the words are not read with the control again.
void TellChange(QWidget* control, const QString& words);
void TellItemChange(QAbstractItemView* view, const QModelIndex& item, const QString& words);

// The words an item's description reads while a change of it is told; empty otherwise. A model that
// describes its items gives these first.
QString ToldDescription(const QModelIndex& item);

// Tells, after a focus event has been passed on, the description of the control last told in place of
// the words told (part of the accessibility layer's update handler).
void TakeBackToldWords(const QAccessibleInterface* focused);

// The accessible item of a list's or tree's row as screen readers see it; null when it has none.
QAccessibleInterface* AccessibleItem(QAbstractItemView* view, const QModelIndex& item);
