#pragma once

#include "model/Enums.h"

#include <QString>

#include <cstdint>

// Small string and number routines shared by the whole program.
//
// Upper and lower case here change only the letters A to Z and a to z, and the comparisons that ignore
// case use that same mapping: names typed into a profile must be judged the same way wherever they
// are checked, whatever the locale.

// The text with a to z turned into A to Z; every other character stays.
QString AsciiUpperCase(const QString& s);
// The text with A to Z turned into a to z; every other character stays.
QString AsciiLowerCase(const QString& s);

// Puts a double quote in front unless the first character is one, and one at the end unless the last
// character is one (each end on its own). An empty text stays empty. Changes s and returns it.
QString AddQuotes(QString& s);

// Position (counted from 1) of the last c at or before position start; start 0 (or beyond the end)
// means the end of the text. 0 when there is none.
int LastCharPos(const QString& s, QChar c, int start = 0);

// The two texts are equal after lower-casing both.
bool SameTextLower(const QString& a, const QString& b);

// Number of equal characters at the start of both texts, ignoring case; 0 when either is empty.
int CommonPrefixLength(const QString& a, const QString& b);

// The batch editor's text of a continue condition; empty for any other value.
QString ContinueModeText(cContinueMode mode);

// Value multiplied by 1024 once per unit step: 0 bytes, 1 kilobytes, 2 megabytes, 3 gigabytes,
// 4 terabytes; any other unit counts as megabytes. A product beyond the 64-bit range saturates at
// the 64-bit maximum (or minimum for a negative value) instead of wrapping around.
std::int64_t ApplySizeUnit(std::int64_t value, int sizeUnit);

// The smaller and the larger of two numbers.
inline int Min(int a, int b)
{
    return a < b ? a : b;
}
inline int MinInteger(int a, int b)
{
    return a < b ? a : b;
}
inline int MaxInteger(int a, int b)
{
    return a > b ? a : b;
}
inline double MaxFloat(double a, double b)
{
    return a > b ? a : b;
}
