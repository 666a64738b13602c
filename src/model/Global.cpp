#include "model/Global.h"

#include "model/DisplayNames.h"
#include "model/ErrorText.h"
#include "model/FileServices.h"
#include "model/FileTrust.h"
#include "model/Names.h"
#include "model/Strings.h"
#include "platform/FileProperties.h"
#include "platform/Folders.h"
#include "platform/GuardedPath.h"
#include "platform/NativePath.h"
#include "platform/SecureFile.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

QString SettingsDirectory;
QString IniFileName;
cIniFile IniFile;
QString TempRoot;
QString TempDirectory;

namespace {
// The switches of the program; every other argument names a file.
const QStringList OwnSwitches = {
    QStringLiteral("/mute"), QStringLiteral("/ini1"),   QStringLiteral("/ini2"),   QStringLiteral("/ini3"),
    QStringLiteral("/sync"), QStringLiteral("/backup"), QStringLiteral("/restore")};

// Environment variables only: "%NAME%" becomes the variable's value when it is set. One pass, so a
// value that names a variable is not expanded again.
QString ExpandEnvironment(const QString& s)
{
    QString result;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype open = s.indexOf(u'%', i);
        const qsizetype close = open < 0 ? -1 : s.indexOf(u'%', open + 1);
        if (close < 0) {
            result += s.mid(i);
            break;
        }
        const QString name = s.mid(open + 1, close - open - 1);
        if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
            result += s.mid(i, open - i) + qEnvironmentVariable(name.toLocal8Bit().constData());
            i = close + 1;
        } else {
            result += s.mid(i, close - i);
            i = close;
        }
    }
    return result;
}

cVariableExpander Expander = &ExpandEnvironment;

// The settings file's native path as chosen; the program's form in IniFileName may change with the
// drive letters.
QString IniNativePath;
// "/ini2" was given but the program's folder cannot keep the settings.
bool Ini2Refused = false;

QString WithSlash(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString ProgramFolder()
{
    return WithSlash(QFileInfo(ProgramFilePath()).absolutePath());
}

bool IsPortable()
{
    const QString name = QFileInfo(ProgramFilePath()).fileName();
    // Without ".exe" as well: a Linux program file has no extension.
    return name == PortableProgramName || name + QStringLiteral(".exe") == PortableProgramName;
}

// Copies a settings file to the target unless the target exists, the source is missing, or the source
// is not the user's own private file (a file that others can change must not become our settings).
void TryImport(const QString& source, const QString& target)
{
    if (QFileInfo::exists(target) || !QFileInfo::exists(source) || !IsOwnPrivateFile(source))
        return;
    QByteArray data;
    if (ReadWholeFile(source, data) == ec::Success)
        CreateNewFile(target, data);
}

// A folder's settings file of this version, or else of the previous one.
void TryImportFrom(const QString& folder, const QString& target)
{
    const QString current = folder + IniName;
    if (QFileInfo::exists(current) && IsOwnPrivateFile(current))
        TryImport(current, target);
    else
        TryImport(folder + OldIniName, target);
}

// The newest settings file in the "Nerolt*" folders beside the settings folder.
void TryImportNewest(const QString& settingsFolder, const QString& target)
{
    QDir parent(QFileInfo(settingsFolder.chopped(1)).path());
    QString newest;
    QDateTime newestTime;
    const QStringList folders =
        parent.entryList({QStringLiteral("Nerolt*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                         QDir::Name | QDir::IgnoreCase);
    for (const QString& folder : folders) {
        for (const QString& name : {OldIniName, IniName}) {
            const QString path = parent.filePath(folder) + u'/' + name;
            const QFileInfo info(path);
            if (!info.exists() || !IsOwnPrivateFile(path))
                continue;
            if (newest.isEmpty() || info.lastModified() > newestTime) {
                newest = path;
                newestTime = info.lastModified();
            }
        }
    }
    if (!newest.isEmpty())
        TryImport(newest, target);
}

QString NativeOf(const QString& programPath)
{
    return ToNativePath(programPath);
}

// A file named without a folder: in the folder the user started the program from when it is there,
// else in the program's folder when it is there; a file in neither is the one from the current folder,
// where the user looked. (The name may carry bytes that are not UTF-8: asked through the model.)
QString FileBesideUserOrProgram(const QString& name)
{
    const QString here = QDir::current().absoluteFilePath(name);
    if (FileExistsAt(FromNativePath(here)))
        return here;
    const QString program = ProgramFolder() + name;
    return FileExistsAt(FromNativePath(program)) ? program : here;
}

QStringList SettingsWarnings;

// The program's folder for "/ini2": where it cannot keep the settings, the user is told and the
// default folder is used.
QString ProgramFolderForSettings(const QString& defaultFolder)
{
    const QString folder = ProgramFolder();
    const cErrorCode why = CanKeepOwnFiles(folder);
    if (why == ec::Success)
        return folder;
    const QString reason = why == ec::NotSupported ? QStringLiteral("it is a folder of the installed system")
                                                   : QStringLiteral("it cannot be written to");
    SettingsWarnings.append(
        QStringLiteral("The program's folder \"%1\" cannot hold the settings file: %2.\rThe settings are kept in "
                       "\"%3\" instead.")
            .arg(FromNativePath(folder), reason, FromNativePath(defaultFolder)));
    return defaultFolder;
}
} // namespace

void SetVariableExpander(cVariableExpander expander)
{
    Expander = expander ? expander : &ExpandEnvironment;
}

QString ExpandSettingsText(const QString& s)
{
    return Expander(s);
}

bool HasSwitch(const QString& switchText)
{
    const QStringList arguments = ProgramArguments();
    for (const QString& argument : arguments)
        if (AsciiLowerCase(ExpandSettingsText(argument)) == switchText)
            return true;
    return false;
}

cCommandLineFile CommandLineFile()
{
    cCommandLineFile file;
    // The arguments that name files, with the names they were taken for.
    QStringList arguments;
    QStringList names;
    for (const QString& argument : ProgramArguments()) {
        const QString s = ExpandSettingsText(argument);
        if (OwnSwitches.contains(AsciiLowerCase(s)))
            continue;
        // An empty argument is a file name that went missing (a variable of a schedule left empty):
        // running the last file or none in its place would report a success for work never done.
        if (s.isEmpty()) {
            file.Fault = argument.isEmpty()
                             ? QStringLiteral("The command line holds an empty argument where a profile or batch "
                                              "file was to be named.")
                             : QStringLiteral("The command line argument \"%1\" is empty once its variables are "
                                              "expanded.")
                                   .arg(DisplayText(argument));
            return file;
        }
        QString native;
        QString name;
        if (s.contains(u'/')) {
            native = QFileInfo(s).absoluteFilePath(); // a native path, absolute or relative
            name = FromNativePath(native);
        } else if (s.contains(u'\\') || s.contains(u':')) {
            name = s; // already in the program's form
            native = ToNativePath(name);
        } else {
            native = FileBesideUserOrProgram(s);
            name = FromNativePath(native);
        }
        if (qMax(native.size(), name.size()) > MaxPathLength) {
            file.Fault = QStringLiteral("The file named on the command line has a path of more than %1 "
                                        "characters, which the system cannot open: \"%2\".")
                             .arg(MaxPathLength)
                             .arg(DisplayText(argument));
            return file;
        }
        if (!IsValidPathAndFileName(name)) {
            file.Fault = QStringLiteral("The command line names no valid file: \"%1\".").arg(DisplayText(argument));
            return file;
        }
        arguments << argument;
        names << name;
    }
    if (names.size() == 1) {
        // A file that is not there is named by the path tried, when it is opened.
        file.Name = names.first();
        return file;
    }
    // Only one file can be open: a second one would be passed over without a word. Of two arguments,
    // one that names nothing is the mistake (a switch mistyped as "/foo"), not the file beside it.
    for (int i = 0; i < names.size(); ++i)
        if (!FileExistsAt(names[i])) {
            file.Fault = QStringLiteral("The command line argument \"%1\" is neither a switch of the program "
                                        "nor an existing file.")
                             .arg(DisplayText(arguments[i]));
            return file;
        }
    if (names.size() > 1)
        file.Fault = QStringLiteral("The command line names a second file, \"%1\": only one profile or "
                                    "batch file can be opened.")
                         .arg(DisplayText(arguments[1]));
    return file;
}

QString GetProfileFromCommandLine()
{
    return CommandLineFile().Name;
}

void ChooseSettingsDirectory()
{
    const cStandardFolders folders = StandardFolders();
    const bool portable = IsPortable();
    const QString defaultFolder = folders.UserData + CompanyFolder + u'/';
    QString folder;
    Ini2Refused = false;
    if (HasSwitch(QStringLiteral("/ini3")))
        folder = folders.Documents + CompanyFolder + u'/';
    else if (portable)
        folder = ProgramFolder();
    else if (HasSwitch(QStringLiteral("/ini2"))) {
        folder = ProgramFolderForSettings(defaultFolder);
        Ini2Refused = folder != ProgramFolder();
    }
    else if (HasSwitch(QStringLiteral("/ini1")))
        folder = folders.UserConfig + CompanyFolder + u'/';
    else
        folder = defaultFolder;
    if (!portable)
        MakePrivateFolders(folder);
    IniNativePath = folder + IniName;
    if (!portable)
        LocateIniFile();
    IniFile.Open(IniNativePath);
    if (const cErrorCode code = IniFile.Kept()) {
        const QString kept =
            QStringLiteral("It is kept as it is, and the settings of this session are not saved in it.");
        QString why;
        if (code == ecInvalidFileFormat)
            why = QStringLiteral("does not hold text");
        else if (code == ec::StoppedOnSymlink)
            why = QStringLiteral("is a symbolic link");
        else if (const cDistrust distrust = DistrustOf(IniNativePath); distrust && distrust.Code == code)
            why = QStringLiteral("is not read, and every setting has its default: %1").arg(distrust.Clause());
        else if (code == ec::NotRegularFile)
            why =
                QStringLiteral("is not a regular file (a folder, a pipe, a socket or a device has its name)");
        else
            why = QStringLiteral("cannot be read: ") + ErrorCodeToText(code);
        SettingsWarnings.append(
            QStringLiteral("The settings file \"%1\" %2\r%3").arg(FromNativePath(IniNativePath), why, kept));
    }
    ReadDriveLetters();
    SettingsDirectory = FromNativePath(folder);
    if (!SettingsDirectory.endsWith(u'\\'))
        SettingsDirectory += u'\\';
    IniFileName = SettingsDirectory + IniName;
}

void LocateIniFile()
{
    const QString target = IniNativePath.isEmpty() ? NativeOf(IniFileName) : IniNativePath;
    if (target.isEmpty())
        return;
    const QString settingsFolder = QFileInfo(target).path() + u'/';
    const cStandardFolders folders = StandardFolders();
    const bool ini1 = HasSwitch(QStringLiteral("/ini1"));
    // "/ini2" that the program's folder could not take counts as no switch: the default folder is the
    // target and the program's folder a source.
    const bool ini2 = HasSwitch(QStringLiteral("/ini2")) && !Ini2Refused;
    const bool ini3 = HasSwitch(QStringLiteral("/ini3"));

    TryImport(settingsFolder + OldIniName, target);
    if (ini1 || ini2 || ini3)
        TryImportFrom(folders.UserData + CompanyFolder + u'/', target);
    if (!ini1)
        TryImportFrom(folders.UserConfig + CompanyFolder + u'/', target);
    if (!ini2)
        TryImportFrom(ProgramFolder(), target);
    if (!ini3)
        TryImportFrom(folders.Documents + CompanyFolder + u'/', target);
    TryImportFrom(folders.Documents, target);
    // The folder of the program registered for profiles has no counterpart here: nothing registers one.
    TryImportNewest(settingsFolder, target);
    if (!QFileInfo::exists(target))
        CreateNewFile(target, QByteArray("\xFF\xFE", 2));
}

void InitTempDirectory()
{
    QString root = StandardFolders().Temp + QStringLiteral("NeroltTemp/");
    // The common folder must be ours alone: a folder that someone else made there could be used to
    // swap our private folder for another.
    if (!MakePrivateFolders(root) || !IsOwnPrivateFolder(root))
        root = StandardFolders().Temp;
    TempRoot = FromNativePath(root);
    const QString folder = MakePrivateTempFolder(root, QStringLiteral("Dir"));
    TempDirectory = folder.isEmpty() ? QString() : FromNativePath(folder);
    if (!TempDirectory.isEmpty() && !TempDirectory.endsWith(u'\\'))
        TempDirectory += u'\\';
}

QStringList TakeSettingsWarnings()
{
    return std::exchange(SettingsWarnings, {});
}

QString GetTempDirectory(bool create)
{
    if (!create || (!TempDirectory.isEmpty() && IsOwnClosedFolder(NativeOf(TempDirectory))))
        return TempDirectory;
    // Gone (the last run deleted it) or not ours alone: a folder is never made again under a name known
    // in advance, which another user could have taken meanwhile to receive the decoded copies.
    QString root = TempRoot.isEmpty() ? QString() : NativeOf(TempRoot);
    if (root.isEmpty() || !IsOwnPrivateFolder(root))
        root = StandardFolders().Temp;
    const QString folder = MakePrivateTempFolder(root, QStringLiteral("Dir"));
    TempDirectory = folder.isEmpty() ? QString() : FromNativePath(folder);
    if (!TempDirectory.isEmpty() && !TempDirectory.endsWith(u'\\'))
        TempDirectory += u'\\';
    return TempDirectory;
}

void DeleteTempDirectory()
{
    // What stands under the name now may not be the folder this process made: only that one goes.
    if (!TempDirectory.isEmpty() && IsOwnClosedFolder(NativeOf(TempDirectory)))
        DeleteDirectoryTree(TempDirectory);
}
