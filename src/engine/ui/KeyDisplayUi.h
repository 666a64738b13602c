#pragma once

class QLabel;

// Shows a key's bit count followed by a blank: red below 256 bits, green from 256.
void ShowKeyBits(QLabel* Label, int Bits);
