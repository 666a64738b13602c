#include "model/RunStateFiles.h"

#include "model/Global.h"

#include <QCryptographicHash>

QString RunStateDirectory()
{
    if (SettingsDirectory.isEmpty())
        return QString();
    QString d = SettingsDirectory;
    if (!d.endsWith(QChar('\\')))
        d += QChar('\\');
    return d + QStringLiteral("Run state\\");
}

QString RunStateStem(const cParameters& p)
{
    if (p.IsNew || p.ProfileName.isEmpty())
        return QStringLiteral("Unsaved profile");
    QString base = p.ProfileName.mid(p.ProfileName.lastIndexOf(QChar('\\')) + 1);
    const QByteArray digest =
        QCryptographicHash::hash(p.ProfileName.toLower().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return base + QChar('-') + QString::fromLatin1(digest);
}

QString RunStateFileName(const cParameters& p, const QString& extension)
{
    const QString d = RunStateDirectory();
    return d.isEmpty() ? QString() : d + RunStateStem(p) + extension;
}
