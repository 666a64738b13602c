/*
 * Checks the network-drive dialog against a fake browser whose tree holds one workgroup, the host
 * nas below it and the shares Backup and Media below that. Only a share enables OK, and its URI
 * comes back as an upper-case UNC path. BrowseForNetworkDrive empties the path on Cancel.
 */
#include "config/ui/NetworkDriveDlg.h"

#include "config/ui/DriveList.h"
#include "platform/NetworkBrowse.h"

#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
// Answers List from a fixed map: a known URI gives its children and true, any other gives an empty
// list and false.
class FakeNetwork : public cNetworkBrowser
{
public:
    bool List(const QString& uri, QStringList& children) override
    {
        children = Children.value(uri);
        return Children.contains(uri);
    }
    QMap<QString, QStringList> Children{{"smb://", {"smb://WORKGROUP/"}},
                                        {"smb://WORKGROUP/", {"smb://nas/"}},
                                        {"smb://nas/", {"smb://nas/Backup/", "smb://nas/Media/"}}};
};

TEST(NetworkDriveDlgTest, OnlyAShareCanBeChosenAndComesBackInUpperCase)
{
    FakeNetwork network;
    SetNetworkBrowser(&network);
    TNetworkDriveDlg dlg;
    EXPECT_EQ(dlg.PromptLbl->text(), "Please select a network drive:");
    QTreeWidgetItem* workgroup = dlg.NetworkTvw->topLevelItem(0);
    ASSERT_NE(workgroup, nullptr);
    EXPECT_EQ(workgroup->text(0), "WORKGROUP");
    dlg.NetworkTvw->setCurrentItem(workgroup);
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    dlg.NetworkTvw->expandItem(workgroup);
    QTreeWidgetItem* nas = workgroup->child(0);
    ASSERT_NE(nas, nullptr);
    dlg.NetworkTvw->expandItem(nas);
    ASSERT_EQ(nas->childCount(), 2);
    dlg.NetworkTvw->setCurrentItem(nas->child(0));
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    EXPECT_EQ(dlg.Chosen(), "\\\\NAS\\BACKUP");
    dlg.resize(360, 420);
    dlg.show();
    if (const QByteArray dir = qgetenv("NEROLT_SCREENSHOTS"); !dir.isEmpty())
        dlg.grab().save(QString::fromLocal8Bit(dir) + "/NetworkDriveDlg.png");
    dlg.hide();

    // Cancel gives nothing.
    QTimer::singleShot(0, [] {
        if (auto* open = qobject_cast<TNetworkDriveDlg*>(QApplication::activeModalWidget()))
            open->CancelBtn->click();
    });
    QString path = QStringLiteral("old");
    BrowseForNetworkDrive(nullptr, path);
    EXPECT_TRUE(path.isEmpty());
    // Unsets the browser, which points at this test's local object.
    SetNetworkBrowser(nullptr);
}
} // namespace
