#include "model/Global.h"
#include "model/List.h"
#include "model/Log.h"
#include "model/LogFiles.h"
#include "model/Variables.h"
#include "platform/Clock.h"
#include "platform/GuardedPath.h"
#include "platform/LockedFile.h"
#include "platform/NativePath.h"
#include "platform/SecureFile.h"

namespace {

const QString BeginMark = QStringLiteral("--- BEGIN --- ");

// A step of trimming that failed, with the code to report.
struct cCutFailure
{
    cErrorCode Code;
};

void Check(int pass, cCutStep step)
{
    if (const cErrorCode code = CutFault(pass, step))
        throw cCutFailure{code};
}

// Reads the blocks of the log: the line index, byte offset and day number of every BEGIN line.
void FindBlocks(QFile& file, cEraseList<cCutInfo>& blocks)
{
    const bool hasBom = file.peek(2) == Utf16LeBom;
    if (hasBom)
        file.seek(2);
    cLogLineReader reader(file);
    QString line;
    std::int32_t index = 0;
    qint64 offset = 0;
    for (;;) {
        Check(1, cCutStep::Line);
        if (!reader.ReadLine(line))
            break;
        if (line.startsWith(BeginMark)) {
            bool ok = false;
            const int days = line.mid(14, 5).toInt(&ok);
            if (ok && days > 0)
                blocks.Add(std::make_unique<cCutInfo>(index, offset, days));
        }
        ++index;
        offset = reader.Consumed();
    }
}

// The block to start the trimmed log with; 0 keeps everything.
int FirstBlockToKeep(const cEraseList<cCutInfo>& blocks, qint64 fileSize)
{
    const cLogParameters& log = Parameters.Log;
    const int count = blocks.Count();
    switch (log.lLimitUnit) {
    case 0: { // runs
        // In 64 bits: the limit comes from the profile and may be any 32-bit value.
        const qint64 drop = qint64(count) - log.lLimitValue;
        return drop > 0 && drop < count ? int(drop) : 0;
    }
    case 1: { // megabytes
        const qint64 threshold = fileSize - qint64(log.lLimitValue) * 1024 * 1024;
        if (threshold <= 0)
            return 0;
        for (int i = 0; i < count; ++i) {
            if (blocks[i]->Bytes >= threshold)
                return i;
        }
        return 0;
    }
    case 2: { // days
        const int today = DayNumber(Clock().NowLocal().date());
        for (int i = 0; i < count; ++i) {
            if (today - blocks[i]->Days < log.lLimitValue)
                return i;
        }
        return 0;
    }
    default:
        return 0;
    }
}

// Writes the lines from firstLine on to a temporary file beside the log, in the folder it was read
// from, and puts it in the log's place in one step. Until then the log is untouched; on failure the
// temporary file goes.
void WriteTrimmed(QFile& log, int folder, const QByteArray& name, std::int32_t firstLine)
{
    Check(2, cCutStep::Open);
    cSaveFile trimmed(folder, name);
    if (trimmed.Open() != ec::Success)
        throw cCutFailure{ec::CannotMake};
    const auto write = [&trimmed](const QByteArray& bytes) {
        Check(2, cCutStep::Line);
        if (trimmed.Write(bytes) != ec::Success)
            throw cCutFailure{ec::WriteFault};
    };
    write(Utf16LeBom);
    log.seek(log.peek(2) == Utf16LeBom ? 2 : 0);
    cLogLineReader reader(log);
    QString line;
    for (std::int32_t index = 0; reader.ReadLine(line); ++index) {
        if (index >= firstLine)
            write(Utf16LeLine(line));
    }
    Check(2, cCutStep::Commit);
    if (trimmed.Commit() != ec::Success)
        throw cCutFailure{ec::WriteFault};
}

} // namespace

bool cLog::Cut()
{
    const cLogParameters& log = Parameters.Log;
    int pass = 1;
    try {
        cErrorCode code = ec::Success;
        const QString native = ToNativePath(log.lThisFileName, &code);
        if (native.isEmpty())
            throw cCutFailure{code ? code : ec::BadPathName};
        Check(1, cCutStep::Open);
        // The shared lock keeps another copy from writing to the log until it has been replaced.
        QFile file;
        cFd folder(-1);
        code = OpenLockedForReading(native, file, &folder);
        if (code != ec::Success)
            throw cCutFailure{code};
        cEraseList<cCutInfo> blocks;
        FindBlocks(file, blocks);
        const int first = FirstBlockToKeep(blocks, file.size());
        if (first <= 0)
            return true;
        pass = 2;
        QString folderPath;
        QByteArray name;
        SplitNativePath(native, folderPath, name);
        WriteTrimmed(file, folder.Get(), name, blocks[first]->Lines);
        return true;
    } catch (const cCutFailure& failure) {
        ShowLogMessage(QStringLiteral("LOGCUTFAILED"), {pass}, failure.Code);
    } catch (const std::exception&) {
        ShowLogMessage(QStringLiteral("LOGCUTFAILED"), {pass}, ec::GenFailure);
    }
    return false;
}
