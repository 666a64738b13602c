/*
 * Gives the default system answers behind the built-in variables: host name, login user, folder
 * paths, environment values and conversion of native paths. Each method asks the system afresh on
 * every call.
 */
#include "model/Variables.h"

#include "platform/Folders.h"
#include "platform/NativePath.h"
#include "platform/SystemFolders.h"

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QSysInfo>

QString cVariableSources::ComputerName() const
{
    return QSysInfo::machineHostName();
}

QString cVariableSources::UserName() const
{
    return LoginUserName();
}

QString cVariableSources::Folder(cVariableFolder folder) const
{
    // The "common" folders share the per-user answers: Documents and CommonDocuments give the same
    // path, as do Desktop and CommonDesktop.
    switch (folder) {
    case cVariableFolder::Documents:
    case cVariableFolder::CommonDocuments:
        return StandardFolders().Documents;
    case cVariableFolder::Desktop:
    case cVariableFolder::CommonDesktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case cVariableFolder::CommonAppData:
        // The same folder that stands for the common application data of the settings.
        return StandardFolders().UserData;
    case cVariableFolder::System:
        return SystemFolder();
    case cVariableFolder::Programs:
        return ProgramsFolder();
    case cVariableFolder::ProgramFile:
        return ProgramFilePath();
    }
    // Reached only for a value outside the listed enumerators.
    return QString();
}

QString cVariableSources::Environment(const QString& name, Qt::CaseSensitivity cs) const
{
    if (cs == Qt::CaseSensitive) {
        const QByteArray key = name.toLocal8Bit();
        // Checking that the name is set first lets an unset name give null, while a set one gives
        // a non-null text.
        if (!qEnvironmentVariableIsSet(key.constData()))
            return QString();
        const QString value = qEnvironmentVariable(key.constData());
        // Set but empty is still set: give an empty text that is not null.
        return value.isNull() ? QStringLiteral("") : value;
    }
    // Case-insensitive lookup scans every key; when several names differ only in case, the first
    // match in keys() order wins.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& key : environment.keys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return environment.value(key);
    }
    return QString();
}

QString cVariableSources::ModelPath(const QString& nativePath) const
{
    return FromNativePath(nativePath);
}
