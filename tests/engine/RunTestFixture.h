#pragma once

#include "engine/run/Run.h"
#include "model/Global.h"
#include "model/Log.h"
#include "model/RunModel.h"
#include "platform/FaultInjection.h"
#include "platform/Folders.h"
#include "support/FakeClock.h"
#include "support/ScriptedUi.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

// A run on temporary trees: the source is drive D:, the destination drive E:, and drive F: holds the
// profile, its snapshot, the run log and the program's temporary folder. The scripted UI answers, the
// clock stands still but moves a second at every processed message, so waits end at once.
class RunTest : public ::testing::Test
{
protected:
    TempTree Src;
    TempTree Dest;
    TempTree Home;
    TempDrives Drives{{{QChar('D'), Src.Root()}, {QChar('E'), Dest.Root()}, {QChar('F'), Home.Root()}}};
    FakeClock Clock{QDateTime(QDate(2026, 3, 10), QTime(14, 0), Qt::UTC)};
    ScriptedUi Ui;
    cScopedFaults Faults;

    void SetUp() override
    {
        Ui.At(QStringLiteral("ProcessMessages"), [this] { Clock.AdvanceSecs(1); });
        SetProgramInvocation(QStringLiteral("/usr/bin/nerolt7"), {});
        // The program's temporary folder is used only as a folder that nobody else may enter.
        QFile::setPermissions(Home.Folder(QStringLiteral("tmp")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TempDirectory = QStringLiteral("F:\\tmp\\");
        // The settings folder keeps the run's own state files (journal, volumes).
        SettingsDirectory = QStringLiteral("F:\\settings\\");
        cParameters& p = Parameters;
        p.InitProfile();
        p.IsNew = false;
        p.ProfileName = QStringLiteral("F:\\Test.nrp");
        p.FileName = p.ProfileName;
        p.SrcDrive = QStringLiteral("D:");
        p.DestDrive = QStringLiteral("E:");
        p.DestDirectory = QStringLiteral("\\");
        p.VariationMode = vmFixed;
        p.CheckLabel.clear();
        p.SearchDirectories.Clear();
        p.SearchDirectories.Add(QStringLiteral("\\*"));
        for (TMyStringList* l :
             {&p.ExcludeDirectories, &p.CompareFiles, &p.EnforceFiles, &p.DeleteFiles, &p.ExcludeFiles})
            l->Clear();
        p.CompareFiles.Add(QStringLiteral("*.*"));
        p.TouchSrc = false;
        p.TouchDest = true;
        p.OrphanModeD1 = omForward;
        p.OrphanModeD2 = omSkip;
        p.OrphanModeB = omForwardBackward;
        p.OrphanModeS1 = omBackward;
        p.OrphanModeS2 = omSkip;
        p.AgeMode = 0;
        p.SizeMode = false;
        p.ShortenPaths = 0;
        p.ShowPreview = false;
        p.Verify = false;
        p.VerifyErrors = false;
        p.SafeCopy = true;
        p.Retry = 0;
        p.Attributes = 0;
        p.Percentage = false;
        p.DoubleModificationsWarn = false;
        p.SizeDifferencesWarn = false;
        p.DirZlib = p.DirAes = false;
        p.CreateDestDirs = true;
        p.CreateSrcDirs = true;
        p.DeleteEmptySrcDirs = p.DeleteEmptyDestDirs = false;
        p.CreateAllSrcDirs = p.CreateAllDestDirs = false;
        p.TransferDirProperties = p.TransferPermissions = p.TransferOwner = p.ClearArchiveBit = false;
        p.Recycle = false;
        p.WakeUp = false;
        p.EjectDisk = false;
        p.OfferFormat = false;
        p.ShowExtra = false;
        p.UseUTC = false;
        p.Problem1Message = p.Problem2Message = p.Problem3Message = p.Problem4Message = true;
        p.Problem1Sound = p.Problem2Sound = p.Problem3Sound = p.Problem4Sound = false;
        p.Log.lActive = true;
        p.Log.lFileName = QStringLiteral("F:\\log.txt");
        p.Log.lDaily = false;
        p.Log.lAppend = true;
        p.Log.lLimit = false;
        p.Log.lNormal = false;
        p.Log.lSearch = false;
        p.LastRun = FileTime();
        Running = true;
    }

    void TearDown() override
    {
        Running = false;
        Canceled = false;
        Interrupted = false;
        SetProgramInvocation(QString(), {});
        TempDirectory.clear();
        SettingsDirectory.clear();
    }

    int Run() { return RunProfile(NoContinueCondition, rrManual, false); }

    // The whole log text.
    QString LogText() const
    {
        QFile f(Home.Path(QStringLiteral("log.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = f.readAll();
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }

    // The log of the last run only (the text after its last "--- BEGIN").
    QString LastRunLog() const { return LogText().section(QStringLiteral("--- BEGIN"), -1); }

    // The identifiers of the log's lines, in order, for the lines a test looks at.
    QStringList LogIds() const;
    // The identifiers of Ids that are among Wanted, in order.
    static QStringList Only(const QStringList& ids, const QStringList& wanted);

    // The permission bits (with set-id and sticky) of a native path, without following a link.
    static unsigned ModeOf(const QString& path);

    QByteArray SrcFile(const QString& rel) const { return Src.Read(rel); }
    QByteArray DestFile(const QString& rel) const { return Dest.Read(rel); }
};
