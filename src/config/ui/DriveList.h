#pragma once

#include "config/DriveList.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

class QAction;
class QMenu;

// The drive pickers: TDriveCombo (a drop-down list) and TDriveList (a list box), twins over one row
// model (cDriveRows). The dialogs set the properties, call Init, set and read Selection and hear of
// the user's choice through OnChange. A popup menu offers "Refresh list", "Browse network..." and
// "Remove added by hand". The drives added by hand are written to the settings file when the control
// goes (only when it was initialised, so that a control that never read them cannot wipe them).

// The rows as an item model for the views.
class cDriveItemModel : public QAbstractListModel
{
public:
    cDriveItemModel(cDriveRows& rows, QObject* parent);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The rows changed as a whole.
    void Reset();

private:
    cDriveRows& Rows;
};

// Draws one row: the bands and the browse row (when Bands), or the drive's icon, name, label and file
// system.
void PaintDriveRow(QPainter& painter, const QRect& rect, const cDriveRows& rows, int row, bool selected,
                   bool focused, bool bands, const QPalette& palette);
// The height of a row at the given dots per inch (32, or 48 for the first of a group and the browse
// row, at 96 dpi).
int DriveRowHeight(const cDriveRows& rows, int row, int dpi);

class cDriveDelegate : public QStyledItemDelegate
{
public:
    cDriveDelegate(const cDriveRows& rows, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const cDriveRows& Rows;
};

// What the two controls share beside the rows: popup, selection, commands.
class cDrivePicker : public cDriveRows
{
public:
    ~cDrivePicker() override;

    QMenu* Popup = nullptr;
    QAction* RefreshItm = nullptr;
    QAction* BrowseItm = nullptr;
    QAction* SeparatorItm = nullptr;
    QAction* ManualItm = nullptr;
    QPixmap DrivesBitmap;
    int OldItemIndex = -1;
    // Fired when a drive is selected (by the user, Selection or a command).
    std::function<void()> OnChange;

    // After the properties are set: texts, popup, the drives added by hand, the list when needed.
    void Init();
    // The selected drive ("X:" or "\\server\share"), empty when none.
    QString Selection() const { return FSelection; }
    // Selects the drive's row (building the list first when needed), or "C:" when it is not listed.
    void SetSelection(const QString& drive);
    // Adds a drive by hand and selects it; a name that cannot be added changes nothing.
    void AddDrive(const QString& drive);
    // Selects a drive, showing it in a row that is not saved when it is not listed (see
    // ShowUnlistedDrive); a name that cannot be shown selects "C:".
    void ShowDrive(const QString& drive);

    void RefreshItmClick();
    void BrowseItmClick();
    void ManualItmClick();

protected:
    explicit cDrivePicker(QWidget* control);
    virtual int CurrentRow() const = 0;
    // Puts the view on a row without firing the user's change handling.
    virtual void ShowRow(int row) = 0;
    // The user chose a row.
    void RowChosen(int row);
    // The rows changed: the model is told and the view's current row kept in step.
    void RowsChanged();
    // Builds the rows under the hourglass.
    void Build();

    QWidget* Control;
    cDriveItemModel* Model;

private:
    void SelectRow(int row);
    QString SelectedOrC() const;

    QString FSelection;
    bool Initialised = false;
};

class TDriveCombo : public QComboBox, public cDrivePicker
{
    Q_OBJECT
public:
    explicit TDriveCombo(QWidget* parent = nullptr);

protected:
    int CurrentRow() const override { return currentIndex(); }
    void ShowRow(int row) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class TDriveList : public QListView, public cDrivePicker
{
    Q_OBJECT
public:
    explicit TDriveList(QWidget* parent = nullptr);

protected:
    int CurrentRow() const override;
    void ShowRow(int row) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool Showing = false;
};

// Lets the user pick a share from the network, titled "Please select a network drive:"; only shares
// can be chosen. Path receives the share in upper case ("\\SERVER\SHARE"), or stays empty on Cancel.
void BrowseForNetworkDrive(QWidget* owner, QString& path);
// Tests answer the network browser instead of a user; an empty function restores the dialog.
void SetNetworkDriveChooser(std::function<QString(QWidget* owner)> chooser);
