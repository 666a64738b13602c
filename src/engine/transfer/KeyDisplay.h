#pragma once

#include <QString>

class cParameters;

// What the windows that take an encryption key show about it, and the test file they can decrypt with
// it: the key dialog of a run and the options of a destination directory.

// The most characters a key field takes.
constexpr int KeyTextMaxLength = 124;

// The bits of a key as typed: 16 per character when any character is above U+00FF, else 8.
int KeyTextBits(const QString& Key);
// The hash text of a key of full length (of its first 256 bits); empty for a shorter key.
QString KeyHashDisplay(const QString& Key);

// Where browsing for a test file starts (model path): the expanded test file name when it is a valid
// path and file name, else the expanded destination drive and directory.
QString TestFileStart(const QString& TestFileName, const QString& DestDrive, const QString& DestDirectory);

// Decodes the test file (expanded here) with the key settings of P into the program's private
// temporary folder, and opens the decoded copy with its associated program. A file that cannot be
// decoded is reported by the decoder and nothing is opened. True when a copy was opened.
bool DecryptTestFile(cParameters& P, const QString& TestFileName, const QString& Caption,
                     const QString& HelpTopic);
