#pragma once

#include "model/ui/DialogFrame.h"

#include <QStringList>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

// Shows a profile list after the preview changed it; the user may remove entries before taking it.
class TCurrentListDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TCurrentListDlg(QWidget* parent = nullptr);

    // Fills the labels and the list (entries in the order given: the profile keeps its lists sorted).
    void SetContents(const QString& countText, const QString& label, const QStringList& entries);
    // The entries as the user left them.
    QStringList Entries() const;
    // Whether the user removed entries.
    bool Removed() const { return FRemoved; }

    QLabel* CountLbl;
    QLabel* NameLbl;
    QListWidget* List;
    QPushButton* RemoveBtn;

    void RemoveBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FRemoved = false;
};

// Shows the dialog modally: the kept entries on OK, nothing on Cancel.
std::optional<QStringList> ShowCurrentListDialog(QWidget* parent, const QString& countText,
                                                 const QString& label, const QStringList& entries);
