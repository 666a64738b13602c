#pragma once

#include <QString>

#include <cstdint>

// The text form of an encryption key's check value, as profiles and the settings file store it.

// Four groups of four upper-case hexadecimal digits ("0000 0000 0000 0000").
QString HashToText(std::int64_t Value);
// The value of a 19-character hash text (a half that is not hexadecimal reads as 0); 0 for any other
// length.
std::int64_t TextToHash(const QString& S);
