#include "model/ui/AccessibleNames.h"

#include "model/ui/DialogFrame.h"
#include "model/ui/LineEditAccessible.h"
#include "model/ui/RadioGroupFocus.h"
#include "model/ui/ReadOnlyAccessibleText.h"
#include "model/ui/ToldChanges.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>

namespace {

// A caption as it reads: without the mnemonic's "&" and a closing colon.
QString Readable(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    text = text.simplified();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

bool HasLetter(const QString& text)
{
    for (const QChar c : text)
        if (c.isLetter())
            return true;
    return false;
}

bool IsInputField(const QWidget* w)
{
    if (qobject_cast<const QScrollBar*>(w))
        return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// The caption a widget gives the field after it: a label's text or a check box's caption.
QString CaptionOf(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->pixmap().isNull() ? Readable(label->text()) : QString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && button->isCheckable())
        return Readable(button->text());
    return {};
}

// The window's layouts, its own first.
QList<QLayout*> LayoutsOf(QWidget* window)
{
    QList<QLayout*> layouts = window->findChildren<QLayout*>();
    if (window->layout() && !layouts.contains(window->layout()))
        layouts.prepend(window->layout());
    return layouts;
}

// For each input field of the window's layouts, the caption just before it in its row.
QHash<QWidget*, QString> CaptionsBefore(QWidget* window)
{
    QHash<QWidget*, QString> captions;
    for (QLayout* layout : LayoutsOf(window)) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            for (int i = 0; i < grid->count(); ++i) {
                int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
                QWidget* field = grid->itemAt(i)->widget();
                if (!field || column == 0 || !IsInputField(field))
                    continue;
                if (QLayoutItem* left = grid->itemAtPosition(row, column - 1); left && left->widget())
                    if (const QString caption = CaptionOf(left->widget()); !caption.isEmpty())
                        captions.insert(field, caption);
            }
        } else if (auto* box = qobject_cast<QBoxLayout*>(layout);
                   box && (box->direction() == QBoxLayout::LeftToRight ||
                           box->direction() == QBoxLayout::RightToLeft)) {
            QWidget* previous = nullptr;
            for (int i = 0; i < box->count(); ++i) {
                QWidget* w = box->itemAt(i)->widget();
                if (!w)
                    continue; // spacing and stretch
                if (previous && IsInputField(w))
                    if (const QString caption = CaptionOf(previous); !caption.isEmpty())
                        captions.insert(w, caption);
                previous = w;
            }
        }
    }
    return captions;
}

// The first input field of a layout item, looking into nested layouts.
QWidget* FirstField(QLayoutItem* item)
{
    if (QWidget* w = item->widget())
        return IsInputField(w) ? w : nullptr;
    if (QLayout* layout = item->layout())
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget* field = FirstField(layout->itemAt(i)))
                return field;
    return nullptr;
}

// The caption a layout item shows above a field: a label or a check box (the field belongs to it), or
// the last caption of a row of labels (a bold heading and its caption).
QString CaptionOfItem(QLayoutItem* item)
{
    if (!item)
        return {};
    if (QWidget* w = item->widget())
        return CaptionOf(w);
    QString caption;
    if (QLayout* layout = item->layout())
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget* w = layout->itemAt(i)->widget()) {
                if (!qobject_cast<const QLabel*>(w))
                    return {};
                if (const QString c = CaptionOf(w); !c.isEmpty())
                    caption = c;
            }
    return caption;
}

// For each input field that starts a column of a layout, the label just above it: the field itself or
// the row of controls it begins follows the label in a vertical box, or sits in the grid cell below it.
QHash<QWidget*, QString> CaptionsAbove(QWidget* window)
{
    QHash<QWidget*, QString> captions;
    for (QLayout* layout : LayoutsOf(window)) {
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            for (int i = 0; i < grid->count(); ++i) {
                int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
                QWidget* field = row > 0 ? FirstField(grid->itemAt(i)) : nullptr;
                if (!field)
                    continue;
                if (const QString caption = CaptionOfItem(grid->itemAtPosition(row - 1, column));
                    !caption.isEmpty())
                    captions.insert(field, caption);
            }
        } else if (auto* box = qobject_cast<QBoxLayout*>(layout);
                   box && (box->direction() == QBoxLayout::TopToBottom ||
                           box->direction() == QBoxLayout::BottomToTop)) {
            QLayoutItem* previous = nullptr;
            for (int i = 0; i < box->count(); ++i) {
                QLayoutItem* item = box->itemAt(i);
                if (!item->widget() && !item->layout())
                    continue; // spacing and stretch
                if (QWidget* field = previous ? FirstField(item) : nullptr)
                    if (const QString caption = CaptionOfItem(previous); !caption.isEmpty())
                        captions.insert(field, caption);
                previous = item;
            }
        }
    }
    return captions;
}

// Whether a label names the widget as its buddy; the accessibility layer then names it after the label.
bool HasBuddyLabel(const QWidget* w, const QList<QLabel*>& labels)
{
    for (const QLabel* label : labels)
        if (label->buddy() == w && !Readable(label->text()).isEmpty())
            return true;
    return false;
}

// A combo box as screen readers see it. The toolkit's own reads a combo box's current text as its name
// on this platform; here the name is the control's accessible name or its label's, and the value is
// its current choice: as its value and, for a box that cannot be typed into, as its text (where screen
// readers on this platform look for a combo box's value). The text reads as selected, as the box shows
// it, so that a new choice inserted into it is read as the box's new value.
class cComboAccessible : public QAccessibleWidget, public cReadOnlyAccessibleText
{
public:
    explicit cComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface && !Combo()->isEditable())
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The read-only text: the current choice, selected whole.
    QString Shown() const override { return Combo()->currentText(); }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        const bool any = selectionIndex == 0 && !Shown().isEmpty();
        *startOffset = 0;
        *endOffset = any ? int(Shown().size()) : 0;
    }
    int selectionCount() const override { return Shown().isEmpty() ? 0 : 1; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Combo()->isEditable() ? Combo()->lineEdit()->text() : Combo()->currentText();
        if (t == QAccessible::Name) {
            if (!Combo()->accessibleName().isEmpty())
                return Combo()->accessibleName();
            const QWidget* window = Combo()->window();
            for (const QLabel* label : window->findChildren<QLabel*>())
                if (label->buddy() == Combo() && !Readable(label->text()).isEmpty())
                    return Readable(label->text());
            return text(QAccessible::Value);
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = Combo()->isEditable();
        s.expandable = true;
        s.expanded = Combo()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    int childCount() const override { return Combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(Combo()->view());
        if (index == 1 && Combo()->isEditable())
            return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child->object() == Combo()->view())
            return 0;
        if (Combo()->isEditable() && child->object() == Combo()->lineEdit())
            return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (Combo()->isEditable() && Combo()->lineEdit()->rect().contains(x, y))
            return child(1);
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        // An editable combo box is the focus proxy of its edit.
        return Combo()->isEditable() ? child(1) : QAccessible::queryAccessibleInterface(Combo()->view());
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& actionName) override
    {
        if (actionName != showMenuAction() && actionName != pressAction())
            return;
        if (Combo()->view()->isVisible())
            Combo()->hidePopup();
        else
            Combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A tool button that stays down (a picture on a tool bar) as screen readers see it: one of a group of
// which only one can be down reads as a radio button, any other as a check box.
class cToggleToolAccessible : public QAccessibleWidget
{
public:
    explicit cToggleToolAccessible(QToolButton* button) : QAccessibleWidget(button, QAccessible::CheckBox) {}

    QToolButton* Button() const { return static_cast<QToolButton*>(widget()); }

    QAccessible::Role role() const override
    {
        const QButtonGroup* group = Button()->group();
        return (group && group->exclusive()) || Button()->autoExclusive() ? QAccessible::RadioButton
                                                                           : QAccessible::CheckBox;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            if (!Button()->accessibleName().isEmpty())
                return Button()->accessibleName();
            if (const QString caption = Readable(Button()->text()); !caption.isEmpty())
                return caption;
            return HintOf(Button());
        }
        if (t == QAccessible::Description && Button()->accessibleDescription().isEmpty())
            return Button()->toolTip();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Button()->isChecked();
        s.pressed = Button()->isDown();
        return s;
    }

    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& actionName) override
    {
        if ((actionName == toggleAction() || actionName == pressAction()) && Button()->isEnabled())
            Button()->click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

void WatchChoice(QComboBox* combo);

QAccessibleInterface* ControlFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QComboBox")) {
        WatchChoice(static_cast<QComboBox*>(object));
        return new cComboAccessible(static_cast<QComboBox*>(object));
    }
    // A line between parts of a window is a separator, not an unnamed frame.
    if (className == QLatin1String("QFrame")) {
        auto* frame = static_cast<QFrame*>(object);
        if (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine)
            return new QAccessibleWidget(frame, QAccessible::Separator);
    }
    // The pages of a notebook are laid on one another for the eye only: an unnamed layer is no place
    // a user goes to, so it is not said before the first control of every page.
    if (className == QLatin1String("QStackedWidget"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Client);
    if (className == QLatin1String("QToolButton")) {
        auto* button = static_cast<QToolButton*>(object);
        if (button->isCheckable() && !button->menu())
            return new cToggleToolAccessible(button);
    }
    return nullptr;
}

constexpr const char* ShownChoiceProperty = "ShownChoice";

// Tells screen readers that a combo box shows another choice: the new text is inserted before the old
// one is removed, so that what they read as inserted and selected is the box's new value (a removal
// without a key that deletes is not read).
void TellChoiceChanged(QComboBox* combo)
{
    const QString old = combo->property(ShownChoiceProperty).toString();
    const QString now = combo->currentText();
    combo->setProperty(ShownChoiceProperty, now);
    if (old == now || combo->isEditable())
        return;
    if (!now.isEmpty()) {
        QAccessibleTextInsertEvent inserted(combo, 0, now);
        QAccessible::updateAccessibility(&inserted);
    }
    if (!old.isEmpty()) {
        QAccessibleTextRemoveEvent removed(combo, int(now.size()), old);
        QAccessible::updateAccessibility(&removed);
    }
}

// From when a screen reader first asks for the box (before it can take the focus), a new choice is told.
void WatchChoice(QComboBox* combo)
{
    if (combo->property(ShownChoiceProperty).isValid())
        return;
    combo->setProperty(ShownChoiceProperty, combo->currentText());
    QObject::connect(combo, &QComboBox::currentTextChanged, combo, [combo] { TellChoiceChanged(combo); });
}

// What screen readers are told while windows are made. A window's controls are named, filled and laid
// out before it is shown, and what is set then is read with the window when it appears; passing on each
// of those changes as it is made only floods the accessibility bus (a thousand events for the options
// dialog), so that a screen reader speaks the window seconds late. Changes to a control are passed on
// once its window has appeared, and from then on always, also while it is hidden again.
constexpr const char* AppearedProperty = "AccessibleAppeared";
QAccessible::UpdateHandler NextUpdateHandler = nullptr;
int Quiet = 0;

// The control whose focus was last told. A field that takes the focus moves its caret (and selects its
// text) before the focus is told: a screen reader takes such a caret for the focus, silently, and then
// has nothing to say when the focus is told. The caret of a control whose focus is still to be told is
// left out; the focus that follows says where the caret is.
QPointer<QObject> ToldFocus;

bool AheadOfItsFocus(const QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Focus) {
        ToldFocus = event->object();
        return false;
    }
    if (event->type() != QAccessible::TextCaretMoved && event->type() != QAccessible::TextSelectionChanged)
        return false;
    QObject* object = event->object();
    return object && object == QApplication::focusWidget() && object != ToldFocus;
}

// A list or tree that takes the focus is read as its current entry, in the list: the entry is what has
// the focus (a screen reader reads only the list's name and count for the list itself).
void ToItsCurrentItem(QAccessibleEvent* event)
{
    auto* view = qobject_cast<QAbstractItemView*>(event->object());
    if (event->type() != QAccessible::Focus || event->child() >= 0 || !view ||
        !view->currentIndex().isValid())
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    QAccessibleInterface* item = AccessibleItem(view, view->currentIndex());
    if (const int child = list && item ? list->indexOfChild(item) : -1; child >= 0)
        event->setChild(child);
}

bool NotYetSeen(const QObject* object)
{
    const auto* w = qobject_cast<const QWidget*>(object);
    if (!w || w->isWindow())
        return false;
    return Quiet > 0 || !w->window()->property(AppearedProperty).toBool();
}

void PassOn(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::ObjectShow)
        if (auto* w = qobject_cast<QWidget*>(event->object()); w && w->isWindow())
            w->setProperty(AppearedProperty, true);
    // A destruction is always passed on: the bridge drops what it knows of the object.
    if (event->type() != QAccessible::ObjectDestroyed && NotYetSeen(event->object()))
        return;
    if (FocusBackFromToldChoice(event) || AheadOfItsFocus(event))
        return;
    ToItsCurrentItem(event);
    if (NextUpdateHandler) {
        NextUpdateHandler(event);
    } else if (event->type() != QAccessible::TableModelChanged) {
        // The toolkit gives a table its model's change before it calls this handler; passing that event
        // on through the toolkit again would give it twice (and this platform's bridge does nothing
        // with it).
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(PassOn);
    }
}


constexpr const char* NamePrefixProperty = "NamePrefix";
constexpr const char* NamePrefixedProperty = "NamePrefixed";

// The prefix of the row or group a control belongs to: its own, else its nearest container's.
QString NamePrefixOf(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        if (const QVariant prefix = p->property(NamePrefixProperty); prefix.isValid())
            return prefix.toString();
    return {};
}

bool IsControl(const QWidget* w)
{
    return IsInputField(w) || qobject_cast<const QAbstractButton*>(w);
}

class cControlNamer : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow()) {
                NameControls(widget);
                EnterRadioGroupsAtChecked(widget);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void NameControls(QWidget* window)
{
    // Called as the window is shown: the names are read with the window when it appears.
    const cUntoldChanges untold;
    const QHash<QWidget*, QString> captions = CaptionsBefore(window);
    const QHash<QWidget*, QString> above = CaptionsAbove(window);
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->accessibleName().isEmpty())
            continue;
        QString name;
        if (const auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (!HasLetter(button->text()))
                name = HintOf(w);
            else if (button->text() != button->text().trimmed())
                name = Readable(button->text()); // a caption set off from its picture by blanks
        } else if (const auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                name = HintOf(w);
        } else if (IsInputField(w) && HasBuddyLabel(w, labels) && qobject_cast<QAbstractItemView*>(w)) {
            // A list or tree reads only its own name, not its label's.
            for (const QLabel* label : labels)
                if (label->buddy() == w)
                    name = Readable(label->text());
        } else if (IsInputField(w) && !HasBuddyLabel(w, labels)) {
            name = captions.value(w);
            if (name.isEmpty())
                name = above.value(w);
            if (name.isEmpty())
                name = HintOf(w);
        }
        if (!name.isEmpty())
            w->setAccessibleName(name);
    }
    // The row's or group's caption before the control's own name, once.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!IsControl(w) || w->property(NamePrefixedProperty).toBool())
            continue;
        const QString prefix = NamePrefixOf(w, window);
        if (prefix.isEmpty())
            continue;
        QString own = w->accessibleName();
        if (own.isEmpty())
            if (const auto* button = qobject_cast<QAbstractButton*>(w))
                own = Readable(button->text());
        if (own.isEmpty())
            for (const QLabel* label : labels)
                if (label->buddy() == w)
                    own = Readable(label->text());
        if (own.isEmpty() || own.startsWith(prefix))
            continue;
        w->setAccessibleName(prefix + QStringLiteral(": ") + own);
        w->setProperty(NamePrefixedProperty, true);
    }
    // An editable combo box's edit is where a screen reader finds the focus: it reads the box's name.
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        QLineEdit* edit = combo->isEditable() ? combo->lineEdit() : nullptr;
        if (!edit || !edit->accessibleName().isEmpty())
            continue;
        QString name = combo->accessibleName();
        for (const QLabel* label : labels)
            if (name.isEmpty() && label->buddy() == combo)
                name = Readable(label->text());
        if (!name.isEmpty())
            edit->setAccessibleName(name);
    }
    // A screen reader reads a control by the label that names it as its buddy rather than by the
    // control's own name: where that name says more than the label's text (one of twelve "Description:"
    // labels, or a label of a row given a prefix), the label carries it.
    for (QLabel* label : labels) {
        const QWidget* buddy = label->buddy();
        if (!buddy || !label->accessibleName().isEmpty())
            continue;
        const QString own = buddy->accessibleName();
        if (!own.isEmpty() && own != Readable(label->text()))
            label->setAccessibleName(own);
    }
}

void SetNamePrefix(QWidget* controlOrContainer, const QString& prefix)
{
    controlOrContainer->setProperty(NamePrefixProperty, Readable(prefix));
}

void InstallControlNaming(QApplication& application)
{
    application.installEventFilter(new cControlNamer(&application));
    QAccessible::installFactory(ControlFactory);
    InstallLineEditAccessibility();
    InstallQuietAccessibility();
}

cUntoldChanges::cUntoldChanges()
{
    ++Quiet;
}

cUntoldChanges::~cUntoldChanges()
{
    --Quiet;
}

void InstallQuietAccessibility()
{
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(PassOn);
    if (previous != PassOn)
        NextUpdateHandler = previous;
}
