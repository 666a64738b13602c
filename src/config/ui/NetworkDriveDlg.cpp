#include "config/ui/NetworkDriveDlg.h"

#include "config/ui/DriveList.h"
#include "model/Messages.h"
#include "model/ui/BusyCursor.h"
#include "model/ui/DialogButtons.h"
#include "platform/NetworkBrowse.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// UriRole holds an item's URI; ReadRole marks items whose children have already been read.
constexpr int UriRole = Qt::UserRole;
constexpr int ReadRole = Qt::UserRole + 1;

// When set, BrowseForNetworkDrive returns this function's result instead of showing the dialog.
std::function<QString(QWidget*)> Chooser;

// The last component of a location, for the tree's text.
QString NameOf(const QString& uri)
{
    const QString unc = NetworkUriToUnc(uri);
    if (!unc.isEmpty())
        return unc.mid(unc.lastIndexOf(u'\\') + 1);
    QString name = uri.mid(uri.indexOf(QStringLiteral("://")) + 3);
    while (name.endsWith(u'/'))
        name.chop(1);
    return QUrl::fromPercentEncoding(name.toUtf8());
}
} // namespace

TNetworkDriveDlg::TNetworkDriveDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NetworkDriveDlg"));
    setWindowTitle(ApplicationTitle());
    PromptLbl = new QLabel(QStringLiteral("Please select a network drive:"), this);
    PromptLbl->setObjectName(QStringLiteral("PromptLbl"));
    NetworkTvw = new QTreeWidget(this);
    NetworkTvw->setObjectName(QStringLiteral("NetworkTvw"));
    NetworkTvw->setHeaderHidden(true);
    NetworkTvw->setColumnCount(1);
    OKBtn = MakeButton(this, "OKBtn", QStringLiteral("OK"));
    CancelBtn = MakeButton(this, "CancelBtn", QStringLiteral("Cancel"));
    OKBtn->setDefault(true);
    // OK stays disabled until the current item yields a non-empty Chosen.
    OKBtn->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PromptLbl);
    layout->addWidget(NetworkTvw, 1);
    layout->addLayout(buttons);
    resize(360, 420);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(NetworkTvw, &QTreeWidget::itemExpanded, this, &TNetworkDriveDlg::Expanding);
    connect(NetworkTvw, &QTreeWidget::currentItemChanged, this,
            [this] { OKBtn->setEnabled(!Chosen().isEmpty()); });
    connect(NetworkTvw, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!Chosen().isEmpty())
            accept();
    });
    // The top level is read synchronously while the dialog is built.
    ReadChildren(nullptr, QStringLiteral("smb://"));
}

void TNetworkDriveDlg::ReadChildren(QTreeWidgetItem* parent, const QString& uri)
{
    const cBusyCursor busy;
    QStringList children;
    NetworkBrowser().List(uri, children);
    for (const QString& child : children) {
        const cNetworkKind kind = KindOfNetworkUri(child);
        // Other kinds are skipped, and so are shares with no UNC form, since Chosen could return
        // nothing for them.
        if (kind == cNetworkKind::Other || (kind == cNetworkKind::Share && NetworkUriToUnc(child).isEmpty()))
            continue;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(NetworkTvw);
        item->setText(0, NameOf(child));
        item->setData(0, UriRole, child);
        // Containers show an expand arrow before their children are read, so itemExpanded can fire
        // and Expanding loads them.
        if (kind == cNetworkKind::Container)
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        else
            item->setData(0, Qt::ToolTipRole, NetworkUriToUnc(child));
    }
}

void TNetworkDriveDlg::Expanding(QTreeWidgetItem* item)
{
    // ReadRole is set before reading, so a second expand does not add the children again. A
    // container that turns out empty loses its arrow.
    if (item->data(0, ReadRole).toBool())
        return;
    item->setData(0, ReadRole, true);
    ReadChildren(item, item->data(0, UriRole).toString());
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

QString TNetworkDriveDlg::Chosen() const
{
    const QTreeWidgetItem* item = NetworkTvw->currentItem();
    // Empty when there is no current item or its URI has no UNC form.
    return item ? NetworkUriToUnc(item->data(0, UriRole).toString()).toUpper() : QString();
}

void BrowseForNetworkDrive(QWidget* owner, QString& path)
{
    // The path is cleared first, so a cancelled dialog leaves it empty.
    path.clear();
    if (Chooser) {
        path = Chooser(owner);
        return;
    }
    TNetworkDriveDlg dialog(owner);
    if (dialog.exec() == QDialog::Accepted)
        path = dialog.Chosen();
}

void SetNetworkDriveChooser(std::function<QString(QWidget* owner)> chooser)
{
    Chooser = std::move(chooser);
}
