/*
 * Adapts the model's path form to the platform's file-type and desktop-entry calls. Each function
 * turns incoming paths native with ToNativePath, calls the native service, and turns any path it
 * gets back into the model's form with FromNativePath. An empty native path counts as a name that
 * cannot be converted, so the lookups then give empty results instead of passing it on. Command
 * lines arrive as one text and are split with SplitParameters before the program in front is made
 * native.
 */
#include "model/ShellServices.h"

#include "model/ExternalPrograms.h"
#include "model/Strings.h"
#include "platform/DesktopFiles.h"
#include "platform/FileTypes.h"
#include "platform/NativePath.h"

#include <QFileInfo>

namespace {

// A program named in the model's form becomes native; any other text stays as it is.
QString NativeProgram(const QString& program)
{
    const QString native = ToNativePath(program);
    // An empty result is taken to mean the text is not a model path, so the text is passed on
    // untouched rather than lost.
    return native.isEmpty() ? program : native;
}

QString Quoted(const QString& arg)
{
    return QLatin1Char('"') + arg + QLatin1Char('"');
}

} // namespace

QString GetFileTypeName(const QString& FileName)
{
    const QString native = ToNativePath(FileName);
    return native.isEmpty() ? QString() : FileTypeName(native);
}

QString FindExecutableFor(const QString& FileName)
{
    const QString native = ToNativePath(FileName);
    const QString program = native.isEmpty() ? QString() : FindExecutableForFile(native);
    return program.isEmpty() ? QString() : FromNativePath(program);
}

void RegisterFileType(const QString& Ext, const QString& ProgId, const QString& Description,
                      const QString& Command, bool Force)
{
    QStringList argv = SplitParameters(Command);
    // A blank Command splits into no arguments; the registration is then skipped without any
    // report.
    if (argv.isEmpty()) {
        return;
    }
    argv[0] = NativeProgram(argv[0]);
    RegisterFileTypeNative(Ext, ProgId, Description, argv, Force);
}

int GetFileAssociation(const QString& Ext, QString& Description, QString& Command)
{
    QString description;
    std::optional<cApplication> application;
    const int result = FileAssociation(Ext, description, application);
    // For result 1 (no type), Description and Command are left as the caller passed them.
    if (result == 1) {
        return result;
    }
    Description = description;
    if (!application) {
        Command.clear();
        return result;
    }
    // The program is always quoted. An argument is quoted only when it holds a blank or is empty,
    // so an empty argument still survives as "" in the joined line.
    QStringList parts{Quoted(FromNativePath(application->Program))};
    for (const QString& arg : application->Arguments) {
        parts << (arg.contains(QLatin1Char(' ')) || arg.isEmpty() ? Quoted(arg) : arg);
    }
    Command = parts.join(QLatin1Char(' '));
    return result;
}

QString CreateShellLink(const QString& Target, const QString& WorkingDir, const QString& Arguments,
                        const QString& LinkFile, const QString& Description, int IconIndex)
{
    return CreateShellLink(Target, WorkingDir, SplitParameters(Arguments), LinkFile, Description, IconIndex);
}

QString CreateShellLink(const QString& Target, const QString& WorkingDir, const QStringList& Arguments,
                        const QString& LinkFile, const QString& Description, int IconIndex, cErrorCode* Error)
{
    Q_UNUSED(IconIndex);
    cErrorCode error = ec::Success;
    QString linkFile = LinkFile;
    // The ending is matched regardless of case ("Daily.LNK" becomes "Daily.desktop"), and chop(4)
    // removes exactly the four characters of ".lnk".
    if (linkFile.endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive)) {
        linkFile.chop(4);
        linkFile += QStringLiteral(".desktop");
    }
    // An absolute native path is used as it is; anything else is converted. A conversion that
    // fails without giving its own code is reported as BadPathName.
    const bool native = linkFile.startsWith(u'/');
    const QString nativeLink = native ? linkFile : ToNativePath(linkFile, &error);
    if (nativeLink.isEmpty()) {
        if (Error)
            *Error = error != ec::Success ? error : ec::BadPathName;
        return {};
    }
    cDesktopLink link;
    // The shown name: the link's file name without ".desktop" ("Daily.nrp").
    link.Name = QFileInfo(nativeLink).completeBaseName();
    link.Comment = Description;
    link.Command = QStringList{NativeProgram(Target)} + Arguments;
    link.WorkingDirectory = WorkingDir.isEmpty() ? QString() : NativeProgram(WorkingDir);
    // The target's icon: by the desktop's convention, the icon named like the program.
    link.Icon = QFileInfo(NativeProgram(Target)).fileName();
    error = WriteDesktopLink(nativeLink, link);
    if (Error)
        *Error = error;
    // The name returned is linkFile, in the form the caller gave but with the .desktop ending, not
    // the native path that was written.
    return error == ec::Success ? linkFile : QString();
}
