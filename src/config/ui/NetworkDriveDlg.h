#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The network browser of the drive pickers: the workgroups, servers and shares the network shows, read
// level by level as the user opens them. Only a share can be chosen.
class TNetworkDriveDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TNetworkDriveDlg(QWidget* parent = nullptr);

    QLabel* PromptLbl;
    QTreeWidget* NetworkTvw;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // The chosen share in upper case ("\\SERVER\SHARE"); empty when none is selected.
    QString Chosen() const;

private:
    void ReadChildren(QTreeWidgetItem* parent, const QString& uri);
    void Expanding(QTreeWidgetItem* item);
};
