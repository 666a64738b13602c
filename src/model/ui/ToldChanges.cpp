#include "model/ui/ToldChanges.h"

#include "model/ui/ReadOnlyAccessibleText.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

namespace {

// The words last told, as a text of one line under what they were told for: the text is the words,
// selected whole, so that a screen reader reads the inserted words as they come.
class cToldWords : public QAccessibleInterface, public cReadOnlyAccessibleText
{
public:
    QAccessible::Id Owner = 0;
    QString Words;

    QAccessibleInterface* OwnerInterface() const
    {
        return Owner ? QAccessible::accessibleInterface(Owner) : nullptr;
    }

    bool isValid() const override { return OwnerInterface() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* owner = OwnerInterface();
        return owner ? owner->window() : nullptr;
    }
    QAccessibleInterface* parent() const override { return OwnerInterface(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? Words : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        QAccessibleInterface* owner = OwnerInterface();
        return owner ? owner->rect() : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Paragraph; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.selectableText = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    }

    QString Shown() const override { return Words; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = selectionIndex == 0 ? int(Words.size()) : 0;
    }
    int selectionCount() const override { return Words.isEmpty() ? 0 : 1; }
};

// The item's place among the view's rows as its accessible table counts them: rows shown, top to bottom.
int ShownRow(const QAbstractItemView* view, const QModelIndex& item)
{
    const auto* tree = qobject_cast<const QTreeView*>(view);
    if (!tree)
        return item.row();
    int row = 0;
    const QModelIndex wanted = item.siblingAtColumn(0);
    for (QModelIndex i = tree->model()->index(0, 0); i.isValid(); i = tree->indexBelow(i), ++row)
        if (i == wanted)
            return row;
    return -1;
}

// One text for each control or item told about: a screen reader keeps the parent it first learnt of an
// object, so that a text moved under another would no longer belong to where the focus is.
QHash<QAccessible::Id, QAccessible::Id> ToldTexts;

cToldWords* ToldTextOf(QAccessibleInterface* owner)
{
    const QAccessible::Id ownerId = QAccessible::uniqueId(owner);
    // Those whose control or item is gone go with it.
    for (auto it = ToldTexts.begin(); it != ToldTexts.end();)
        if (!QAccessible::accessibleInterface(it.key())) {
            if (QAccessible::accessibleInterface(it.value()))
                QAccessible::deleteAccessibleInterface(it.value());
            it = ToldTexts.erase(it);
        } else {
            ++it;
        }
    if (const auto known = ToldTexts.constFind(ownerId); known != ToldTexts.cend())
        if (auto* told = static_cast<cToldWords*>(QAccessible::accessibleInterface(*known)))
            return told;
    auto* told = new cToldWords;
    told->Owner = ownerId;
    ToldTexts.insert(ownerId, QAccessible::registerAccessibleInterface(told));
    return told;
}

void Tell(QAccessibleInterface* owner, const QString& words)
{
    if (!owner || words.isEmpty())
        return;
    cToldWords* told = ToldTextOf(owner);
    told->Words = words;
    QAccessibleTextInsertEvent inserted(told, 0, words);
    QAccessible::updateAccessibility(&inserted);
}

constexpr const char* ToldThroughItemProperty = "ToldThroughItem";

bool ToldThroughItem(const QAction* item)
{
    return item && item->isEnabled() && item->isVisible() && !item->menu() &&
           item->property(ToldThroughItemProperty).toBool();
}

// The item being chosen by a key or a click, while its menu closes and the item acts; only the first
// focus that follows is left out.
QPointer<QAction> ChoiceBeingMade;

// The item a key press in a menu chooses, if that item tells its choice itself.
QAction* ToldChoiceOf(const QMenu* menu, const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return nullptr;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)
        return ToldThroughItem(menu->activeAction()) ? menu->activeAction() : nullptr;
    for (QAction* item : menu->actions()) {
        const QKeySequence letter = QKeySequence::mnemonic(item->text());
        if (!letter.isEmpty() && letter[0].key() == Qt::Key(key->key()))
            return ToldThroughItem(item) ? item : nullptr;
    }
    return nullptr;
}

class cToldChoiceWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* menu = qobject_cast<const QMenu*>(watched);
        QAction* item = nullptr;
        if (menu && event->type() == QEvent::KeyPress)
            item = ToldChoiceOf(menu, static_cast<const QKeyEvent*>(event));
        // A click after the arrows: the menu holds the input focus as well.
        else if (menu && event->type() == QEvent::MouseButtonRelease)
            item = menu->actionAt(static_cast<const QMouseEvent*>(event)->position().toPoint());
        if (ToldThroughItem(item)) {
            ChoiceBeingMade = item;
            // The menu closes and its item acts within the key's or the click's handling.
            QTimer::singleShot(0, [] { ChoiceBeingMade = nullptr; });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TellChoiceThroughItem(QAction* item)
{
    static bool watching = false;
    if (!watching && qApp) {
        qApp->installEventFilter(new cToldChoiceWatch(qApp));
        watching = true;
    }
    item->setProperty(ToldThroughItemProperty, true);
}

bool FocusBackFromToldChoice(const QAccessibleEvent* event)
{
    if (event->type() != QAccessible::Focus || !ChoiceBeingMade)
        return false;
    const auto* widget = qobject_cast<const QWidget*>(event->object());
    if (!widget || qobject_cast<const QMenu*>(widget->window()))
        return false;
    ChoiceBeingMade = nullptr;
    return true;
}

QString LastToldWords(QAccessibleInterface* owner)
{
    const auto known = owner ? ToldTexts.constFind(QAccessible::uniqueId(owner)) : ToldTexts.cend();
    if (known == ToldTexts.cend())
        return {};
    const auto* told = static_cast<cToldWords*>(QAccessible::accessibleInterface(*known));
    return told ? told->Words : QString();
}

QAccessibleInterface* AccessibleItem(QAbstractItemView* view, const QModelIndex& item)
{
    if (!view || !item.isValid())
        return nullptr;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
    const int row = ShownRow(view, item);
    return table && row >= 0 ? table->cellAt(row, item.column()) : nullptr;
}

void TellChange(QWidget* control, const QString& words)
{
    if (control)
        Tell(QAccessible::queryAccessibleInterface(control), words);
}

void TellItemChange(QAbstractItemView* view, const QModelIndex& item, const QString& words)
{
    Tell(AccessibleItem(view, item), words);
}

void TellMenuItemChange(QMenu* menu, QAction* item, const QString& words)
{
    QAccessibleInterface* list = menu && item ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    // The menu's accessible items are its actions, in their order.
    const int index = list ? int(menu->actions().indexOf(item)) : -1;
    if (index >= 0)
        Tell(list->child(index), words);
}
