#pragma once

#include "model/MyStringList.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QCollatorSortKey>
#include <QString>

#include <vector>

// One file of the source dialog's file list: the name without its extension and the extension with its
// dot ("." for a name without one, as the normalised mask has it), with their collation keys, made once
// per filling so that sorting compares keys and never calls the collator.
class cSortItem
{
public:
    cSortItem(const QString& filen, const QString& ext, const QCollator& collator)
        : Filen(filen), Ext(ext), FilenKey(collator.sortKey(filen)), ExtKey(collator.sortKey(ext))
    {
    }
    QString Filen;
    QString Ext;
    QCollatorSortKey FilenKey;
    QCollatorSortKey ExtKey;
};

// Column 0 of the file list.
constexpr int fcName = 0;
constexpr int fcType = 1;

// A click on a column header: the active key's column toggles its direction, then the clicked column's
// key becomes the active one (a key that becomes active again keeps its direction).
void FileListHeaderClick(int column, bool& nameSort, bool& nameDescending, bool& typeDescending);

// The rows of the source dialog's file list ("Name" and "Type"). The order follows the three sort
// flags: by name (then type) or by type (then name), in the user's locale ignoring letter case; a set
// direction flag shows the key ascending.
class cSourceFileModel : public QAbstractTableModel
{
public:
    explicit cSourceFileModel(QObject* parent = nullptr);

    // Takes the file names: each normalised as a mask and split into name and type. Then sorts.
    void Load(const TMyStringList& names, bool nameSort, bool nameDescending, bool typeDescending);
    void Clear();
    // Orders the rows again without changing them.
    void Sort(bool nameSort, bool nameDescending, bool typeDescending);

    const cSortItem& Item(int row) const { return Items[Order[static_cast<std::size_t>(row)]]; }
    // The first row whose name and type equal these ignoring case; -1 when none.
    int RowOf(const QString& filen, const QString& ext) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Rows can be dragged onto the mask lists.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void Arrange(bool nameSort, bool nameDescending, bool typeDescending);

    QCollator Collator;
    std::vector<cSortItem> Items;
    std::vector<int> Order;
};
