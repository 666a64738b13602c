#pragma once

#include "platform/Launch.h"

#include <QStringList>

// A launcher that starts nothing: it records what would be started or opened and answers with the
// codes a test sets. Installs itself while it lives.
class RecordingLauncher : public cLauncher
{
public:
    RecordingLauncher() { SetLauncher(this); }
    ~RecordingLauncher() override { SetLauncher(nullptr); }
    RecordingLauncher(const RecordingLauncher&) = delete;
    RecordingLauncher& operator=(const RecordingLauncher&) = delete;

    struct cStart
    {
        QString Program;
        QStringList Arguments;
    };
    std::vector<cStart> Starts;
    QStringList Opens;
    QStringList Waves;

    cErrorCode StartResult = 0;
    cErrorCode OpenResult = 0;
    QStringList DefaultCommand;

    cErrorCode StartDetached(const QString& program, const QStringList& arguments) override
    {
        Starts.push_back({program, arguments});
        return StartResult;
    }
    cErrorCode OpenDefault(const QString& target) override
    {
        Opens << target;
        return OpenResult;
    }
    QStringList DefaultApplicationCommand(const QString&) override { return DefaultCommand; }
    bool PlayWave(const QString& nativeFile, bool wait) override
    {
        Waves << nativeFile + (wait ? " sync" : " async");
        return true;
    }
};
