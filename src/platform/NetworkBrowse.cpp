#include "platform/NetworkBrowse.h"

#include <QProcess>
#include <QUrl>

namespace {
// Set by SetNetworkBrowser and not owned; while it is null, NetworkBrowser hands out its own GIO
// browser.
cNetworkBrowser* Installed = nullptr;

const QString SmbScheme = QStringLiteral("smb://");

// The path components of an smb location, decoded.
QStringList Components(const QString& uri)
{
    if (!uri.startsWith(SmbScheme, Qt::CaseInsensitive))
        return {};
    // Splitting before decoding keeps an encoded "/" (%2F) inside its own component. Empty parts
    // from doubled or trailing slashes are dropped.
    QStringList parts = uri.mid(SmbScheme.size()).split(u'/', Qt::SkipEmptyParts);
    for (QString& part : parts)
        part = QUrl::fromPercentEncoding(part.toUtf8());
    return parts;
}

void Walk(const QString& uri, int level, int drillDepth, cNetworkBrowser& browser, QStringList& shares)
{
    // A failed listing returns at once, so only the shares under this location are lost, and the
    // caller's loop goes on. With drillDepth 2, the top (level 0) and the containers it lists
    // (level 1) are listed, but containers found at level 1 are not.
    QStringList children;
    if (!browser.List(uri, children))
        return;
    for (const QString& child : children) {
        switch (KindOfNetworkUri(child)) {
        case cNetworkKind::Share:
            if (const QString unc = NetworkUriToUnc(child); !unc.isEmpty())
                shares << unc;
            break;
        case cNetworkKind::Container:
            if (level + 1 < drillDepth)
                Walk(child, level + 1, drillDepth, browser, shares);
            break;
        case cNetworkKind::Other:
            break;
        }
    }
}
} // namespace

cGioNetworkBrowser::cGioNetworkBrowser(QString program, int timeoutMs)
    : Program(std::move(program)), TimeoutMs(timeoutMs)
{
}

bool cGioNetworkBrowser::List(const QString& uri, QStringList& children)
{
    children.clear();
    QProcess gio;
    gio.setProcessChannelMode(QProcess::SeparateChannels);
    // Input comes from the null device, so the tool never waits on the console.
    gio.setStandardInputFile(QProcess::nullDevice());
    gio.start(Program, {QStringLiteral("list"), QStringLiteral("-u"), uri});
    if (!gio.waitForStarted())
        return false;
    // On timeout the process is killed and then waited on again, so it ends before QProcess is
    // destroyed; children stays empty.
    if (!gio.waitForFinished(TimeoutMs)) {
        gio.kill();
        gio.waitForFinished();
        return false;
    }
    if (gio.exitStatus() != QProcess::NormalExit || gio.exitCode() != 0)
        return false;
    const QStringList lines = QString::fromUtf8(gio.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QString location = line.trimmed();
        if (!location.isEmpty())
            children << location;
    }
    return true;
}

cNetworkBrowser& NetworkBrowser()
{
    static cGioNetworkBrowser gio;
    return Installed ? *Installed : gio;
}

void SetNetworkBrowser(cNetworkBrowser* browser)
{
    Installed = browser;
}

cNetworkKind KindOfNetworkUri(const QString& uri)
{
    const QStringList parts = Components(uri);
    if (parts.size() == 1)
        return cNetworkKind::Container;
    if (parts.size() == 2)
        return cNetworkKind::Share;
    return cNetworkKind::Other;
}

QString NetworkUriToUnc(const QString& uri)
{
    const QStringList parts = Components(uri);
    // A name holding a backslash would read as another level of the path.
    if (parts.size() != 2 || parts[0].contains(u'\\') || parts[1].contains(u'\\'))
        return QString();
    return QStringLiteral("\\\\") + parts[0] + u'\\' + parts[1];
}

QStringList EnumerateNetworkShares(int drillDepth, cNetworkBrowser& browser)
{
    QStringList shares;
    // A depth of 0 or less lists nothing, not even the top, and never calls the browser.
    if (drillDepth > 0)
        Walk(SmbScheme, 0, drillDepth, browser, shares);
    return shares;
}
