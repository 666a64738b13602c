#pragma once

class QLineEdit;
class QObject;

// A text field whose number is stepped by arrows beside it (an up-down control of its own) reads, for
// screen readers, as a spin box: its text as typed, and its number as a value within the arrows' range.
// The range is read from the stepping control's "minimum" and "maximum" properties whenever it is
// asked for, so a range that changes later (the page count of a printout) reads as it is then. Unit is
// what one step of the stepping control is in the field's number (0.01 for inches shown in hundredths).
void ReadAsSpinBox(QLineEdit* field, QObject* stepper, double unit = 1.0);
