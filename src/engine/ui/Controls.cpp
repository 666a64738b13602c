/*
 * Two label builders; the second is the first plus a fixed geometry and alignment, for forms
 * placed by hand.
 */
#include "engine/ui/Controls.h"

#include <QLabel>

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
                  Qt::Alignment alignment)
{
    QLabel* label = MakeLabel(parent, name, text);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}
