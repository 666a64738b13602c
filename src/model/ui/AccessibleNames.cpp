#include "model/ui/AccessibleNames.h"

#include "model/ui/DialogFrame.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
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

// For each input field of the window's layouts, the caption just before it in its row.
QHash<QWidget*, QString> CaptionsBefore(QWidget* window)
{
    QHash<QWidget*, QString> captions;
    QList<QLayout*> layouts = window->findChildren<QLayout*>();
    if (window->layout() && !layouts.contains(window->layout()))
        layouts.prepend(window->layout());
    for (QLayout* layout : layouts) {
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

// Whether a label names the widget as its buddy; the accessibility layer then names it after the label.
bool HasBuddyLabel(const QWidget* w, const QList<QLabel*>& labels)
{
    for (const QLabel* label : labels)
        if (label->buddy() == w && !Readable(label->text()).isEmpty())
            return true;
    return false;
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
        } else if (IsInputField(w) && !HasBuddyLabel(w, labels)) {
            name = captions.value(w);
            if (name.isEmpty())
                name = HintOf(w);
        }
        if (!name.isEmpty())
            w->setAccessibleName(name);
    }
}

void InstallControlNaming(QApplication& application)
{
    application.installEventFilter(new cControlNamer(&application));
}
