/*
 * Sets up, once per process, a QCoreApplication and a cFuzzEnvironment that the file-level
 * Environment pointer holds, and gives the fuzz targets helpers built on it. The environment makes
 * a scratch folder, a fixed clock, an unattended UI and the default locale, and opens the global
 * IniFile on a settings file inside that folder. Every scratch helper and FuzzUi resolves through
 * Environment, so FuzzInit must run before any of them. Helpers that cannot go on abort, so the
 * run stops on that input.
 */
#include "FuzzSupport.h"

#include "model/Global.h"
#include "platform/NativePath.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct cFuzzEnvironment
{
    // Members are built in declaration order, so Scratch exists before the constructor body opens
    // the settings file inside it; QTemporaryDir replaces the XXXXXX with a unique suffix.
    cFuzzEnvironment()
        : Scratch(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/nerolt-fuzz-XXXXXX")
                                                            : QDir::tempPath() + "/nerolt-fuzz-XXXXXX"),
          Clock(QDateTime(QDate(2026, 3, 15), QTime(10, 0), QTimeZone::systemTimeZone()))
    {
        // Every scratch path and the settings file depend on this folder, so there is no point
        // running without it.
        if (!Scratch.isValid()) {
            std::fprintf(stderr, "cannot create the scratch folder\n");
            std::abort();
        }
        // A fixed default locale keeps any formatting or parsing that relies on the default locale
        // the same on every host.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        IniFile.Open(Scratch.filePath(QStringLiteral("Nerolt7.ini")));
    }

    QTemporaryDir Scratch;
    FakeClock Clock;
    UnattendedUi Ui;
};

// Created by the first FuzzInit and never deleted, so it lives until the process ends.
cFuzzEnvironment* Environment = nullptr;

} // namespace

void FuzzFailure(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "\nFUZZ INVARIANT FAILED: %s (%s:%d)\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}

void FuzzInit()
{
    if (!Environment) {
        // Static because QCoreApplication keeps references to argc and argv, which must outlive
        // it.
        static int argc = 1;
        static char name[] = "nerolt-fuzz";
        static char* argv[] = {name, nullptr};
        // Kept for the life of the process, as a program's would be.
        new QCoreApplication(argc, argv);
        Environment = new cFuzzEnvironment;
    }
    // Runs on every call, so the boxes the UI recorded only ever belong to the current input.
    Environment->Ui.Boxes.clear();
}

UnattendedUi& FuzzUi()
{
    return Environment->Ui;
}

QString ScratchPath(const QString& name)
{
    return Environment->Scratch.filePath(name);
}

QString WriteScratch(const QString& name, const QByteArray& bytes)
{
    const QString path = ScratchPath(name);
    QFile file(path);
    // A short write counts as a failure as well, since a target would otherwise test bytes it did
    // not mean to.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

QByteArray ReadScratch(const QString& name)
{
    QFile file(ScratchPath(name));
    // A missing file reads as an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ScratchModelPath(const QString& name)
{
    return FromNativePath(ScratchPath(name));
}

// Example with bytes 4 and input 01 02: the value is 0x0201, the missing bytes count as 0, and the
// input becomes empty.
std::uint32_t TakeOption(QByteArray& input, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        const std::uint32_t b = i < input.size() ? static_cast<std::uint8_t>(input[i]) : 0;
        value |= b << (8 * i);
    }
    // The width is removed even when the input was shorter, leaving it empty.
    input = input.mid(bytes);
    return value;
}

QString InputUtf16(const QByteArray& bytes)
{
    // Example: bytes 41 00 42 give one unit, 'A'; the lone 42 is dropped.
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i) {
        const auto lo = static_cast<std::uint8_t>(bytes[2 * i]);
        const auto hi = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        text[i] = QChar(static_cast<char16_t>(lo | hi << 8));
    }
    return text;
}

bool IsValidUtf16(const QString& text)
{
    // A high surrogate followed by a low one is a pair and both are skipped; any other surrogate,
    // such as a low one alone or a high one at the end, makes the text invalid.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}
