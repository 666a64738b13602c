#pragma once

#include <QString>

// Passwords and keys are kept veiled in profiles, batch files and the settings file: each UTF-16
// unit is shifted by an amount that depends on its position, and the result is written as groups of
// five decimal digits. This hides them from a casual look, nothing more; the files themselves are
// private to the user.

// Scrambles (or, with backward, unscrambles) every UTF-16 unit by its position.
QString ScramblePassword(const QString& s, bool backward);
// Every unit as five decimal digits; decoding reads whole groups of five (a group that is not a
// number gives 0) and ignores a shorter rest.
QString EncodeDigits5(const QString& s, bool decode);

// The two steps together.
QString Veil(const QString& s);
QString Unveil(const QString& s);
