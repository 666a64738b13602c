#pragma once

#include "model/ui/DialogButtons.h"

#include <QString>

class QLabel;
class QRect;
class QWidget;

// Named controls as the dialogs of a run build them: the object name is the control's name, labels
// show plain text only (a file name is never taken for markup).

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = {});
// Placed at Geometry with the text aligned as given.
QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text = {},
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
