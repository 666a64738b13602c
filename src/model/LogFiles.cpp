/*
 * Writes and reads the run log as UTF-16 little-endian text. Each line is encoded with a closing
 * CR LF into a byte array. OpenLogFile opens the file under a write lock, then either empties it
 * or moves to its end, and gives a new or empty file a byte order mark. cLogLineReader reads lines
 * back from a device through a buffer that keeps any unread tail between chunks. A process-wide
 * hook lets a test make the trimming steps fail through CutFault.
 */
#include "model/LogFiles.h"

#include "model/Global.h"
#include "model/Messages.h"
#include "model/Ui.h"
#include "platform/LockedFile.h"
#include "platform/NativePath.h"

#include <QtEndian>

#include <algorithm>
#include <stdexcept>

namespace {

// Set by SetCutFaultHook and empty until then, so CutFault reports success. It is one global
// shared by every caller.
cCutFaultHook CutFaultHook;

bool IsLineBreak(char16_t c)
{
    // NUL ends a line just as LF and CR do, so a zero unit in the file splits the text there.
    return c == 0 || c == u'\n' || c == u'\r';
}

} // namespace

QByteArray Utf16LeLine(const QString& line)
{
    QByteArray bytes;
    AppendUtf16LeLine(line, bytes);
    return bytes;
}

void AppendUtf16LeLine(const QString& line, QByteArray& bytes)
{
    static constexpr char16_t LineEnd[] = {u'\r', u'\n'};
    // Grows the array by two bytes for each unit of the line plus four for CR LF, then writes the
    // units in place. For "ab" that adds 8 bytes: a, 0, b, 0, CR, 0, LF, 0.
    const qsizetype at = bytes.size();
    bytes.resize(at + (line.size() + 2) * 2);
    qToLittleEndian<char16_t>(line.utf16(), line.size(), bytes.data() + at);
    qToLittleEndian<char16_t>(LineEnd, 2, bytes.data() + at + line.size() * 2);
}

cErrorCode OpenLogFile(const QString& fileName, bool append, std::unique_ptr<QFile>& stream)
{
    cErrorCode code = ec::Success;
    const QString native = ToNativePath(fileName, &code);
    // ToNativePath reports failure with an empty result. Its own code is returned when it set one,
    // else BadPathName.
    if (native.isEmpty())
        return code ? code : ec::BadPathName;
    auto file = std::make_unique<QFile>();
    code = OpenLockedForWriting(native, *file);
    if (code != ec::Success)
        return code;
    // Only under the lock may an existing file be emptied: it might be another copy's.
    if (!append && !file->resize(0))
        return ec::WriteFault;
    // A new file and one just emptied both get the byte order mark first. A file that already has
    // content is appended to at its end.
    if (file->size() == 0) {
        if (file->write(Utf16LeBom) != Utf16LeBom.size())
            return ec::WriteFault;
    } else if (!file->seek(file->size())) {
        return ec::SeekError;
    }
    // The stream is handed over only on success. On every failure the caller's pointer stays as it
    // was, and the local pointer closes the file.
    stream = std::move(file);
    return ec::Success;
}

void AppendErrorLine(const QString& logFile, const QString& text)
{
    if (logFile.isEmpty())
        return;
    std::unique_ptr<QFile> stream;
    // Opening and writing are best effort here: a failed open writes nothing, and any exception is
    // swallowed.
    try {
        if (OpenLogFile(logFile, true, stream) == ec::Success && stream)
            stream->write(Utf16LeLine(QStringLiteral("ERROR: ") + text));
    } catch (const std::exception&) {
    }
}

bool cLogLineReader::Fill()
{
    if (AtEnd)
        return false;
    // Drops the bytes already consumed. An unread tail, such as a single odd byte, stays in front
    // of the new chunk.
    Buffer.remove(0, Next);
    Next = 0;
    // Straight into the buffer, whose room stays for the next read.
    constexpr qsizetype Chunk = 16 * 1024;
    const qsizetype kept = Buffer.size();
    Buffer.resize(kept + Chunk);
    const qint64 got = Device.read(Buffer.data() + kept, Chunk);
    // A negative count from the read is treated as zero, so the buffer shrinks back to the bytes
    // it held before the resize.
    Buffer.resize(kept + std::max<qint64>(got, 0));
    // A read error throws instead of ending the file, so a caller can tell a log it cannot read
    // from one that has simply ended.
    if (got < 0 || Device.error() != QFileDevice::NoError)
        throw std::runtime_error(Device.errorString().toStdString());
    if (got == 0) {
        AtEnd = true;
        return false;
    }
    return true;
}

bool cLogLineReader::ReadLine(QString& line)
{
    line.clear();
    bool any = false;
    for (;;) {
        // Ends when less than one unit is left and nothing more can be read. A last line without a
        // break still returns true through any, and an empty rest returns false.
        if (Buffer.size() - Next < 2 && !Fill()) {
            // A last odd byte is no unit.
            return any;
        }
        // Fill read something but still less than two bytes, that is, a single byte. The loop
        // reads again.
        if (Buffer.size() - Next < 2)
            continue;
        const char16_t unit = qFromLittleEndian<quint16>(Buffer.constData() + Next);
        Next += 2;
        // Counts every unit taken, break units included, so Consumed gives the byte offset from
        // where the reader started.
        Position += 2;
        any = true;
        if (!IsLineBreak(unit)) {
            line += QChar(unit);
            continue;
        }
        // One more break unit right after the first belongs to the same line end.
        if (Buffer.size() - Next < 2)
            Fill();
        if (Buffer.size() - Next >= 2 && IsLineBreak(qFromLittleEndian<quint16>(Buffer.constData() + Next))) {
            Next += 2;
            Position += 2;
        }
        return true;
    }
}

int ShowLogMessage(const QString& id, const cMessageArgs& args, cErrorCode code)
{
    // The third info label is hidden only while the message box is shown.
    Ui().SetInfo3Visible(false);
    const int answer = ShowMessageById(MessageOptionsOf(Parameters), id, args, code);
    Ui().SetInfo3Visible(true);
    return answer;
}

void SetCutFaultHook(cCutFaultHook hook)
{
    CutFaultHook = std::move(hook);
}

cErrorCode CutFault(int pass, cCutStep step)
{
    // Without a hook every step succeeds. With one, the hook's code for the pass and the step
    // decides.
    return CutFaultHook ? CutFaultHook(pass, step) : ec::Success;
}
