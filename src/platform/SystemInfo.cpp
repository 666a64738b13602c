/*
 * Builds the system description from an os-release file of KEY=value lines and from the kernel's
 * name and release as uname gives them. ReadOsRelease parses the lines into a map and strips
 * quotes with UnquoteValue. ReadSystemVersion then takes NAME, and VERSION or VERSION_ID, from
 * that map and uses the kernel text as given, so tests can supply both.
 */
#include "platform/SystemInfo.h"

#include <QFile>
#include <QMap>

#include <sys/utsname.h>

namespace {

// One value of an os-release line: shell-like quoting with "\" escapes inside double quotes.
QString UnquoteValue(const QString& raw)
{
    // A value counts as quoted only when it has at least two characters and opens and closes with
    // the same quote mark; for example "abc keeps its lone quote.
    if (raw.size() < 2 || (raw.front() != QLatin1Char('"') && raw.front() != QLatin1Char('\'')) ||
        raw.back() != raw.front()) {
        return raw;
    }
    const QString inner = raw.mid(1, raw.size() - 2);
    // Inside single quotes everything is literal, backslashes included.
    if (raw.front() == QLatin1Char('\'')) {
        return inner;
    }
    QString value;
    for (int i = 0; i < inner.size(); ++i) {
        // A backslash is dropped and the next character kept, so \" gives ". A backslash that is
        // the last character stays.
        if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size()) {
            ++i;
        }
        value += inner.at(i);
    }
    return value;
}

QMap<QString, QString> ReadOsRelease(const QString& path)
{
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return values;
    }
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Comments and lines with no key before "=" are skipped. A later line with the same key
        // replaces the earlier value.
        if (line.startsWith(QLatin1Char('#')) || eq <= 0) {
            continue;
        }
        values.insert(line.left(eq), UnquoteValue(line.mid(eq + 1)));
    }
    return values;
}

QString KernelText()
{
    utsname name{};
    if (::uname(&name) != 0) {
        return {};
    }
    // For example "Linux 6.1.0-18-amd64". A failed uname gives an empty build.
    return QString::fromUtf8(name.sysname) + QLatin1Char(' ') + QString::fromUtf8(name.release);
}

} // namespace

cSystemVersion ReadSystemVersion(const QString& osReleaseFile, const QString& kernel)
{
    const QMap<QString, QString> values = ReadOsRelease(osReleaseFile);
    cSystemVersion version;
    version.Product = values.value(QStringLiteral("NAME"), QStringLiteral("Linux"));
    version.Version = values.value(QStringLiteral("VERSION"), values.value(QStringLiteral("VERSION_ID")));
    version.Build = kernel;
    return version;
}

cSystemVersion ReadSystemVersion()
{
    const QString etc = QStringLiteral("/etc/os-release");
    // /etc/os-release is preferred whenever it exists.
    return ReadSystemVersion(QFile::exists(etc) ? etc : QStringLiteral("/usr/lib/os-release"), KernelText());
}

void GetWindowsVersion(QString& Product, QString& Version, QString& Build)
{
    const cSystemVersion version = ReadSystemVersion();
    Product = version.Product;
    Version = version.Version;
    Build = version.Build;
}
