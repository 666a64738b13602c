/*
 * Reads, writes and frees the record of what each file was at the end of the last run, kept in a
 * ".states" file beside the job's run state. ReadFileStates leaves a fresh cFileStates in
 * FileStates and fills it only when the record parses as held for this run's two drives; a missing
 * file is silent, any other failure is logged. WriteFileStates formats the scan in Candidates and,
 * if writing fails, removes the old file and counts an error of the run.
 */
#include "engine/run/RunFileStates.h"

#include "engine/run/RunState.h"
#include "engine/scan/FileStates.h"
#include "model/ErrorText.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "model/RunStateAdvice.h"
#include "model/RunStateFiles.h"
#include "platform/FileStream.h"
#include "platform/NativePath.h"

namespace {

// A record of a few million files is still read; what is larger than that is no record of ours.
constexpr qint64 MaxRecordSize = qint64(1) << 30;

QString NativeFile()
{
    const QString name = RunStateFileName(Parameters, QStringLiteral(".states"));
    return name.isEmpty() ? QString() : ToNativePath(name);
}

} // namespace

void ReadFileStates()
{
    // Made before any early return, so every path out of this function leaves an empty cFileStates
    // in place rather than none.
    FileStates = std::make_unique<cFileStates>();
    const QString native = NativeFile();
    if (native.isEmpty())
        return;
    QByteArray data;
    const cErrorCode code = ReadRunStateFile(native, data, MaxRecordSize);
    // No record yet, as on the job's first run: nothing to log.
    if (code == ec::FileNotFound || code == ec::PathNotFound)
        return;
    QString why;
    if (code != 0) {
        why = ErrorCodeToText(code);
    } else {
        // Held is the one result that keeps the parsed record; the other two fall through to the
        // log with their reason.
        switch (FileStates->Parse(data, Parameters.SrcDrive0, Parameters.DestDrive0)) {
        case cFileStates::cParsed::Held:
            return;
        case cFileStates::cParsed::OtherDrives:
            why = QStringLiteral("it was kept for other drives");
            break;
        case cFileStates::cParsed::Damaged:
            why = QStringLiteral("it is damaged");
            break;
        }
    }
    LogRun(QStringLiteral("FILESTATESNOTUSED"), {native, why});
}

void WriteFileStates()
{
    const cParameters& p = Parameters;
    const QString native = NativeFile();
    // Nothing is written without a file name or without a scan in Candidates to describe.
    if (native.isEmpty() || !Candidates)
        return;
    const QByteArray data = cFileStates::Format(*Candidates, p.SrcDirectories, p.DestDirectories, p.SrcDrive0,
                                                p.DestDrive0, p.UseUTC);
    const cErrorCode code = WriteRunStateFile(native, data);
    if (code == 0)
        return;
    // An older record would judge files by what a run before this one left.
    RemoveFile(native);
    const cLogArgs args{native, RunStateFileAdvice(native, code)};
    LogRun(QStringLiteral("FILESTATESNOTSAVED"), args, code);
    TellReason(QStringLiteral("FILESTATESNOTSAVED"), args, code);
    // The failed write counts as an error of the run.
    ++RunCounters.Errors;
}

void ForgetFileStates()
{
    FileStates.reset();
}
