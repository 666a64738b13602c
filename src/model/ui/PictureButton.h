#pragma once

#include <QString>
#include <QStyle>

class QToolButton;
class QWidget;

// A small browse or test button beside a field: a standard picture and a hint.
QToolButton* MakePictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap picture,
                               const QString& hint);
