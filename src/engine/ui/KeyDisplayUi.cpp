/*
 * Writes a key's bit count and a trailing blank into a label, coloured by whether the count
 * reaches KeySize.
 */
#include "engine/ui/KeyDisplayUi.h"

#include "engine/streams/Key.h"

#include <QLabel>

void ShowKeyBits(QLabel* Label, int Bits)
{
    Label->setText(QString::number(Bits) + QLatin1Char(' '));
    QPalette palette = Label->palette();
    palette.setColor(QPalette::WindowText, Bits >= KeySize ? QColor(0x32, 0xCD, 0x32) : QColor(Qt::red));
    Label->setPalette(palette);
}
