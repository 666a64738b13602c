#pragma once

#include "support/FakeClock.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempTree.h"

#include "model/Global.h"
#include "model/Log.h"
#include "model/LogFiles.h"
#include "model/MessageBox.h"
#include "model/RunModel.h"
#include "platform/NativePath.h"

#include <QStringList>

#include <gtest/gtest.h>

// A run log in a temporary folder with a fixed clock (Saturday, 13 December 2025, 14:05:09.400 local
// time), a fixed system name, the settings of a new profile and a scripted UI.
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Parameters.InitProfile();
        Parameters.Log.SetDefaults();
        Parameters.Log.lActive = true;
        Parameters.Log.lFileName = ModelPath(QStringLiteral("logs/Run.log"));
        Parameters.Log.lAppend = false;
        Parameters.Log.lDaily = false;
        Parameters.Log.lLimit = false;
        Parameters.Log.lStamp = false;
        Parameters.Log.lNormal = false;
        Parameters.Log.lAbridge = 30;
        Parameters.Log.lThisFileName.clear();
        Parameters.Log.lAvailable = false;
        Parameters.ProfileName = ModelPath(QStringLiteral("Daily.nrp"));
        Parameters.BatchRunning = false;
        Parameters.Problem3Message = true;
        RunCounters = cRunCounters{};
        Canceled = false;
        SetSystemVersionSource([](QString& product, QString& version, QString& build) {
            product = QStringLiteral("Debian GNU/Linux");
            version = QStringLiteral("12 (bookworm)");
            build = QStringLiteral("Linux 6.1.0");
        });
    }

    void TearDown() override
    {
        SetSystemVersionSource({});
        SetCutFaultHook({});
        RunLog.reset();
        Parameters.Log.lAvailable = false;
        Canceled = false;
    }

    // The program's form of a path in the temporary folder.
    QString ModelPath(const QString& relative) const { return FromNativePath(Tree.Path(relative)); }
    QString LogPath() const { return Tree.Path(QStringLiteral("logs/Run.log")); }
    QByteArray LogBytes() const { return Tree.Read(QStringLiteral("logs/Run.log")); }

    // The log's text after its byte order mark, as lines (without the last, empty, piece).
    QStringList LogLines() const
    {
        QByteArray bytes = LogBytes();
        EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
        bytes.remove(0, 2);
        QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        QStringList lines = text.split(QStringLiteral("\r\n"));
        EXPECT_TRUE(lines.last().isEmpty());
        lines.removeLast();
        return lines;
    }

    // Opens a new log (no header written).
    void OpenLog()
    {
        RunLog = std::make_unique<cLog>();
        RunLog->Open();
        ASSERT_TRUE(Parameters.Log.lAvailable);
    }

    TempTree Tree;
    FakeClock Clock{QDateTime(QDate(2025, 12, 13), QTime(14, 5, 9, 400), Qt::LocalTime)};
    ScriptedUi Ui;
};

// Text encoded by hand: each character as its low byte and its high byte, lines ended by CR LF.
inline QByteArray Utf16Text(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        for (const QChar c : line + QStringLiteral("\r\n")) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
    }
    return bytes;
}

inline QString Blanks(int n)
{
    return QString(n, u' ');
}
