#pragma once

// The program itself, started as a process on a temporary home on the offscreen platform, and the
// profile such a start runs.

#include "engine/run/Run.h"
#include "model/Global.h"
#include "platform/NativePath.h"
#include "support/TempTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <functional>

#include <gtest/gtest.h>
#include <unistd.h>

inline QString ProgramPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/nerolt7");
}

// A home of its own for each start of the program: settings, documents and temporary folders.
class cProgramHome
{
public:
    cProgramHome()
    {
        Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("HOME"), Tree.Root());
        Env.insert(QStringLiteral("XDG_CONFIG_HOME"), Tree.Folder(QStringLiteral("config")));
        Env.insert(QStringLiteral("XDG_DATA_HOME"), Tree.Folder(QStringLiteral("data")));
        Env.insert(QStringLiteral("TMPDIR"), Tree.Folder(QStringLiteral("tmp")));
        Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        Env.remove(QStringLiteral("DISPLAY"));
        Env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        Tree.Folder(QStringLiteral("Jobs"));
    }

    QString Ini() const { return Tree.Path(QStringLiteral("data/Halmek Development/Nerolt7.ini")); }

    // Starts the program (through Wrapper when one is given); the test waits for it.
    void Start(const QStringList& arguments, const QString& workingDirectory = {})
    {
        Process.setProcessEnvironment(Env);
        Process.setWorkingDirectory(workingDirectory.isEmpty() ? Tree.Root() : workingDirectory);
        if (Wrapper.isEmpty())
            Process.start(ProgramPath(), arguments);
        else
            Process.start(Wrapper.first(), Wrapper.mid(1) + QStringList{ProgramPath()} + arguments);
        ASSERT_TRUE(Process.waitForStarted(10000)) << qPrintable(Process.errorString());
    }
    // The exit code, or -1 when the program did not end within the time (it is then killed).
    int Wait(int ms = 60000)
    {
        if (!Process.waitForFinished(ms)) {
            Process.kill();
            Process.waitForFinished(5000);
            return -1;
        }
        return Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    }
    int Run(const QStringList& arguments, const QString& workingDirectory = {})
    {
        Start(arguments, workingDirectory);
        return Wait();
    }
    QString Output() { return QString::fromLocal8Bit(Process.readAllStandardError()); }
    // What it wrote to the standard output: what the user asked to see.
    QString Shown() { return QString::fromLocal8Bit(Process.readAllStandardOutput()); }

    // Starts the program as an ordinary user from now on: as root, permission bits stop nothing. The
    // home becomes that user's. False when that cannot be done (no setpriv).
    bool AsOrdinaryUser()
    {
        if (::geteuid() != 0)
            return true;
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            return false;
        QFile::setPermissions(Tree.Root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                               QFile::ExeOther);
        if (QProcess::execute(QStringLiteral("chown"),
                              {QStringLiteral("-R"), QStringLiteral("65534:65534"), Tree.Root()}) != 0)
            return false;
        Wrapper = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                              QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
        return true;
    }

    // The program's private temporary folders left behind.
    QStringList TempFolders() const
    {
        return QDir(Tree.Path(QStringLiteral("tmp/NeroltTemp")))
            .entryList({QStringLiteral("Dir*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    TempTree Tree;
    QProcessEnvironment Env;
    // A command the program is started through, with its arguments (such as setpriv and its switches).
    QStringList Wrapper;
    QProcess Process;
};

// A run log as text (UTF-16 little endian after its byte order mark).
inline QString ReadRunLog(const QString& nativePath)
{
    QFile f(nativePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll().mid(2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

// The profile logs to the file nativePath, not to one a day, and shows or mails its log to nobody.
inline void LogTo(cParameters& p, const QString& nativePath)
{
    p.Log.lActive = true;
    p.Log.lFileName = FromNativePath(nativePath);
    p.Log.lDaily = false;
    p.Log.lViewer1 = p.Log.lViewer2 = false;
    p.Log.lEmail1 = p.Log.lEmail2 = false;
}

// The global profile set to a new profile's defaults, backing up the home's Source into its Destination.
inline cParameters& NewProfileOfHome(cProgramHome& home)
{
    cParameters& p = Parameters;
    IniFile.Close();
    p.InitProfile();
    p.FillDefaultProfile();
    p.SrcDrive = QStringLiteral("C:");
    p.SearchDirectories.Add(FromNativePath(home.Tree.Folder(QStringLiteral("Source")) + u'/').mid(2) + u'*');
    p.DestDrive = QStringLiteral("C:");
    p.DestDirectory = FromNativePath(home.Tree.Folder(QStringLiteral("Destination")) + u'/').mid(2);
    return p;
}

// A profile that runs once after opening and ends the program, without a question.
inline QString WriteUnattendedProfile(cProgramHome& home, const QString& name,
                                      const std::function<void(cParameters&)>& change = {})
{
    cParameters& p = NewProfileOfHome(home);
    p.TouchSrc = false;
    p.TouchDest = true;
    p.ShowPreview = false;
    p.ShowSummary = 2;
    p.Problem1Message = p.Problem2Message = p.Problem3Message = p.Problem4Message = false;
    p.Event1Message = p.Event2Message = false;
    p.AutoRun = true;
    p.AutoExit = true;
    p.Log.lActive = false;
    if (change)
        change(p);
    const QString path = FromNativePath(home.Tree.Path(QStringLiteral("Jobs/") + name));
    EXPECT_TRUE(p.Write(path));
    return path;
}
