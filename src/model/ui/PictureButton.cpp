/*
 * Builds a tool button owned by the parent, with an object name, the parent style's standard icon
 * and the hint as its tool tip.
 */
#include "model/ui/PictureButton.h"

#include <QToolButton>

QToolButton* MakePictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap picture,
                               const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolTip(hint);
    return button;
}
