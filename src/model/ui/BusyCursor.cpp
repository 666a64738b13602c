/*
 * Each object pushes a wait cursor onto Qt's override-cursor stack, and its destructor pops it.
 */
#include "model/ui/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

cBusyCursor::cBusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

cBusyCursor::~cBusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}
