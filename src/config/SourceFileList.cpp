/*
 * Backs the source dialog's two-column file list with a table model. Load splits each name into
 * name and type and builds their case-insensitive collation keys once. Arrange then fills Order, a
 * permutation of indices into Items that maps each shown row to its item, so Sort can reorder rows
 * without rebuilding the items. Every change of Items or Order sits inside a model reset, which
 * makes attached views read all rows again. FileListHeaderClick only updates the caller's three
 * flags, which the caller then passes to Sort.
 */
#include "config/SourceFileList.h"

#include "model/DisplayNames.h"
#include "model/Names.h"

#include <algorithm>

// Example: rows are sorted by name (nameSort true) and the Type header is clicked; no direction
// flips, nameSort becomes false, and typeDescending keeps its old value.
void FileListHeaderClick(int column, bool& nameSort, bool& nameDescending, bool& typeDescending)
{
    const bool nameColumn = column == fcName;
    if (nameColumn && nameSort)
        nameDescending = !nameDescending;
    else if (!nameColumn && !nameSort)
        typeDescending = !typeDescending;
    nameSort = nameColumn;
}

cSourceFileModel::cSourceFileModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Must be set before Load, because the sort keys are made from this collator and keys already
    // built would not follow a later change.
    Collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void cSourceFileModel::Load(const TMyStringList& names, bool nameSort, bool nameDescending,
                            bool typeDescending)
{
    beginResetModel();
    Items.clear();
    Items.reserve(static_cast<std::size_t>(names.Count()));
    QString filen;
    QString ext;
    for (int i = 0; i < names.Count(); ++i) {
        SplitFileExt(NormalizeFileMask(names[i]), filen, ext);
        Items.emplace_back(filen, ext, Collator);
    }
    Arrange(nameSort, nameDescending, typeDescending);
    endResetModel();
}

void cSourceFileModel::Clear()
{
    beginResetModel();
    Items.clear();
    Order.clear();
    endResetModel();
}

void cSourceFileModel::Sort(bool nameSort, bool nameDescending, bool typeDescending)
{
    beginResetModel();
    Arrange(nameSort, nameDescending, typeDescending);
    endResetModel();
}

void cSourceFileModel::Arrange(bool nameSort, bool nameDescending, bool typeDescending)
{
    // Order is rebuilt as the identity 0..n-1 and then sorted; Items itself never moves, so
    // Item(row) always goes through Order.
    Order.resize(Items.size());
    for (std::size_t i = 0; i < Order.size(); ++i)
        Order[i] = static_cast<int>(i);
    const auto compare = [this, nameSort](int a, int b) {
        const cSortItem& x = Items[static_cast<std::size_t>(a)];
        const cSortItem& y = Items[static_cast<std::size_t>(b)];
        // Ties on the active key fall back to the other key; stable_sort keeps load order for
        // items that are equal on both.
        int result = nameSort ? x.FilenKey.compare(y.FilenKey) : x.ExtKey.compare(y.ExtKey);
        if (result == 0)
            result = nameSort ? x.ExtKey.compare(y.ExtKey) : x.FilenKey.compare(y.FilenKey);
        return result < 0;
    };
    std::stable_sort(Order.begin(), Order.end(), compare);
    // The set flag of the active key shows it ascending; a cleared one descending.
    if (!(nameSort ? nameDescending : typeDescending))
        std::reverse(Order.begin(), Order.end());
}

int cSourceFileModel::RowOf(const QString& filen, const QString& ext) const
{
    // Searches the shown rows, so the result is a view row, and compares the raw texts rather than
    // the collation keys.
    for (int row = 0; row < static_cast<int>(Order.size()); ++row) {
        const cSortItem& item = Item(row);
        if (item.Filen.compare(filen, Qt::CaseInsensitive) == 0 &&
            item.Ext.compare(ext, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

int cSourceFileModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no item has children.
    return parent.isValid() ? 0 : static_cast<int>(Order.size());
}

int cSourceFileModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant cSourceFileModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    // As the name is on disk: the scan's "." of a name without an extension is no type, and a name
    // that begins with its only dot (".profile") is a name, whole, without a type.
    const cSortItem& item = Item(index.row());
    // An empty Filen marks a dot name, whose whole text is in Ext.
    const bool dotName = item.Filen.isEmpty();
    if (index.column() == fcName)
        return DisplayText(dotName ? item.Ext : item.Filen);
    return item.Ext == u'.' || dotName ? QString() : DisplayText(item.Ext);
}

Qt::ItemFlags cSourceFileModel::flags(const QModelIndex& index) const
{
    // Only real cells can be dragged; the invalid index, which stands for the empty area, gets no
    // drag flag.
    return QAbstractTableModel::flags(index) | (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

QVariant cSourceFileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Every section other than fcName is labelled Type.
    return section == fcName ? QStringLiteral("Name") : QStringLiteral("Type");
}
