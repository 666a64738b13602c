#include "model/ui/AccessibleNames.h"

#include "model/ui/DialogFrame.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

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
// on this platform; here the name is the control's accessible name or its label's, and the text is its
// value.
class cComboAccessible : public QAccessibleWidget
{
public:
    explicit cComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }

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

QAccessibleInterface* ComboFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QComboBox"))
        return new cComboAccessible(static_cast<QComboBox*>(object));
    return nullptr;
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
            if (widget->isWindow())
                NameControls(widget);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void NameControls(QWidget* window)
{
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
    QAccessible::installFactory(ComboFactory);
}
