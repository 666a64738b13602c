#include "FuzzSupport.h"

#include "model/Global.h"
#include "model/Log.h"
#include "model/LogFiles.h"
#include "model/RunModel.h"

#include <QFile>

// The run log: its line reader (cLogLineReader) and the trimming to the limit of the log settings
// (cLog::Cut). The first five bytes of the input choose the limit (unit, then value); the rest is
// the log file. Lines read and written back read the same; trimming either fails and leaves the file
// as it was, or keeps the lines from a "--- BEGIN --- " line to the end, every line whole.

namespace {

QStringList ReadLines(const QString& name)
{
    QFile file(ScratchPath(name));
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    if (file.peek(2) == Utf16LeBom)
        file.seek(2);
    cLogLineReader reader(file);
    QStringList lines;
    QString line;
    qint64 consumed = 0;
    while (reader.ReadLine(line)) {
        FUZZ_CHECK(reader.Consumed() > consumed);
        consumed = reader.Consumed();
        lines << line;
    }
    FUZZ_CHECK(!reader.ReadLine(line) && line.isEmpty());
    return lines;
}

QByteArray LogBytes(const QStringList& lines)
{
    QByteArray bytes = Utf16LeBom;
    for (const QString& line : lines)
        bytes += Utf16LeLine(line);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInit();
    QByteArray input = InputBytes(data, size);
    const auto unit = static_cast<qint32>(TakeOption(input, 1) % 4);
    const auto value = static_cast<qint32>(TakeOption(input, 4));
    WriteScratch(QStringLiteral("Run.log"), input);

    const QStringList lines = ReadLines(QStringLiteral("Run.log"));
    WriteScratch(QStringLiteral("Rewritten.log"), LogBytes(lines));
    FUZZ_CHECK(ReadLines(QStringLiteral("Rewritten.log")) == lines);

    cLogParameters& log = Parameters.Log;
    log.lThisFileName = ScratchModelPath(QStringLiteral("Run.log"));
    log.lLimit = true;
    log.lLimitUnit = unit;
    log.lLimitValue = value;
    Canceled = false;
    const bool cut = cLog().Cut();
    const QByteArray after = ReadScratch(QStringLiteral("Run.log"));
    if (!cut)
        FUZZ_CHECK(after == input);
    if (!cut || after == input)
        return 0;
    // Something was cut: the rest is the old lines from a BEGIN line on, written as UTF-16LE lines.
    const QStringList kept = ReadLines(QStringLiteral("Run.log"));
    FUZZ_CHECK(!kept.isEmpty() && kept.size() < lines.size());
    FUZZ_CHECK(kept == lines.mid(lines.size() - kept.size()));
    FUZZ_CHECK(kept.first().startsWith(QStringLiteral("--- BEGIN --- ")));
    FUZZ_CHECK(after == LogBytes(kept));
    return 0;
}
