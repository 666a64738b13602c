#pragma once

#include <QString>
#include <QStringList>

// Browsing the network for shares: the stand-in for enumerating the network's disk resources level by
// level. Here it is GIO's SMB browsing: "gio list -u smb://" lists the workgroups (or servers), a
// workgroup lists its servers, a server its shares. A location with one component after "smb://"
// (a workgroup or a server) is a container; one with two (smb://server/share) is a share.
class cNetworkBrowser
{
public:
    virtual ~cNetworkBrowser() = default;
    // The locations directly inside uri ("smb://" for the top); False when the listing failed or did
    // not finish in time (then Children holds nothing).
    virtual bool List(const QString& uri, QStringList& children) = 0;
};

// The GIO implementation: runs "gio list -u <uri>", each call limited to TimeoutMs.
class cGioNetworkBrowser : public cNetworkBrowser
{
public:
    explicit cGioNetworkBrowser(QString program = QStringLiteral("gio"), int timeoutMs = 5000);
    bool List(const QString& uri, QStringList& children) override;

private:
    QString Program;
    int TimeoutMs;
};

// The browser in use. Never null; GIO unless a test installed another.
cNetworkBrowser& NetworkBrowser();
// Installs a browser (not owned); nullptr restores GIO.
void SetNetworkBrowser(cNetworkBrowser* browser);

// What a location is.
enum class cNetworkKind
{
    Other,
    Container, // smb://workgroup or smb://server
    Share,     // smb://server/share
};
cNetworkKind KindOfNetworkUri(const QString& uri);
// A share location as a UNC path ("smb://server/share" -> "\\server\share"); empty for anything else.
QString NetworkUriToUnc(const QString& uri);

// The shares found by walking the containers from the top: the top (level 0) is listed when DrillDepth
// is above 0, and a container found at level n is listed when n + 1 is below DrillDepth. A listing that
// fails ends that level only; the shares of the others are kept. In the order found.
QStringList EnumerateNetworkShares(int drillDepth, cNetworkBrowser& browser);
