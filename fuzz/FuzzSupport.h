#pragma once

#include "support/UnattendedUi.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// Shared by the fuzz targets: the program's environment set up once per process (an unattended UI, a
// clock that stands still, the locale, an empty settings file), a scratch folder in memory, and the
// check that stops the fuzzer when an invariant breaks.

// Stops the run with the failed condition; libFuzzer saves the input that caused it.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            FuzzFailure(#condition, __FILE__, __LINE__);                                                     \
    } while (0)

[[noreturn]] void FuzzFailure(const char* condition, const char* file, int line);

// Called at the start of every input; does its work on the first call only. Clears what the UI
// recorded for the previous input.
void FuzzInit();
UnattendedUi& FuzzUi();

// Native path of a file in the scratch folder (on a memory file system where there is one).
QString ScratchPath(const QString& name);
// Replaces the file with the bytes; returns its native path.
QString WriteScratch(const QString& name, const QByteArray& bytes);
QByteArray ReadScratch(const QString& name);
// The path of a scratch file in the program's form ("C:\dev\shm\...").
QString ScratchModelPath(const QString& name);

// The fuzzer's input as bytes (no copy).
inline QByteArray InputBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Takes a little-endian number of the given width from the front of the input (zero bytes when it is
// shorter).
std::uint32_t TakeOption(QByteArray& input, int bytes);

// The input as UTF-16 units (an odd last byte is dropped), so that any text, valid or not, can be made.
QString InputUtf16(const QByteArray& bytes);

// Whether the text holds no lone surrogate (what any name or text from outside decodes to).
bool IsValidUtf16(const QString& text);
