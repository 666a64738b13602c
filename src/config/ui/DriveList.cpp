/*
 * Draws and drives the two drive pickers over shared cDriveRows data. cDriveItemModel only reports
 * the row count and plain text, while PaintDriveRow does the drawing for both the list delegate
 * and the combo's closed field, with row heights from DriveRowHeight scaled by dpi. cDrivePicker
 * holds the popup, the selected drive string FSelection and the command handlers. After any change
 * to the rows it resets the model and calls the subclass's ShowRow to put the view back on a row
 * without firing RowChosen. Only SelectRow updates FSelection and fires OnChange. Init creates the
 * popup and reads the drives added by hand, and the destructor writes them back only after Init
 * ran.
 */
#include "config/ui/DriveList.h"

#include "config/ui/PickerPictures.h"
#include "model/ui/BusyCursor.h"
#include "platform/Clock.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {
// Height of a group caption band in pixels; unlike the row heights it is not scaled by dpi.
constexpr int BandHeight = 16;

int Scaled(int pixels, int dpi)
{
    // Integer arithmetic truncates: 48 pixels at 144 dpi gives 72, and 32 at 120 dpi gives 40.
    return pixels * dpi / 96;
}
} // namespace

// --- Model and drawing -----------------------------------------------------------------------------

cDriveItemModel::cDriveItemModel(cDriveRows& rows, QObject* parent) : QAbstractListModel(parent), Rows(rows)
{
}

int cDriveItemModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: no row has children.
    return parent.isValid() ? 0 : Rows.RowCount();
}

QVariant cDriveItemModel::data(const QModelIndex& index, int role) const
{
    // Guards a row past the end, as a view may ask before it has heard of a reset.
    if (!index.isValid() || index.row() >= Rows.RowCount())
        return {};
    const int row = index.row();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        // The browse row shows the same text as the Browse item of the popup.
        if (Rows.IsBrowseRow(row))
            return DriveListText(Rows.Language, 122);
        // A drive "D:" with label "Data" reads "D:   Data", with three spaces between.
        return Rows.Labels[row].isEmpty() ? Rows.Drives[row]
                                          : Rows.Drives[row] + QStringLiteral("   ") + Rows.Labels[row];
    }
    return {};
}

void cDriveItemModel::Reset()
{
    // The data already lives in cDriveRows, so the empty begin/end pair only tells the views to
    // re-read everything.
    beginResetModel();
    endResetModel();
}

int DriveRowHeight(const cDriveRows& rows, int row, int dpi)
{
    // At 120 dpi a tall row is 60 pixels and an ordinary one 40.
    return Scaled(rows.IsTallRow(row) ? 48 : 32, dpi);
}

void PaintDriveRow(QPainter& painter, const QRect& rect, const cDriveRows& rows, int row, bool selected,
                   bool focused, bool bands, const QPalette& palette)
{
    if (row < 0 || row >= rows.RowCount())
        return;
    painter.save();
    // Tallness is read from the rect's height, not from IsTallRow, so the same function serves the
    // combo's edit field.
    const bool tall = rect.height() >= 40;
    QRect body = rect;
    // In a list, a tall browse row is drawn as one full-width band instead of an ordinary row.
    if (bands && tall && rows.IsBrowseRow(row)) {
        painter.fillRect(rect, selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Mid));
        painter.setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Light));
        painter.drawText(rect, Qt::AlignCenter, DriveListText(rows.Language, 122));
        painter.restore();
        return;
    }
    if (bands && tall) {
        // A nonzero HeaderOf is the text number of the group caption. The top BandHeight pixels
        // become the caption band, and the row body starts below it.
        if (const int header = rows.HeaderOf(row)) {
            const QRect band(rect.left(), rect.top(), rect.width(), BandHeight);
            painter.fillRect(band, palette.color(QPalette::Mid));
            painter.setPen(palette.color(QPalette::Light));
            const QFont normal = painter.font();
            QFont small = normal;
            // The caption uses a font at 85% of the painter's size, and the normal font is
            // restored for the row text.
            small.setPointSizeF(small.pointSizeF() * 0.85);
            painter.setFont(small);
            painter.drawText(band, Qt::AlignCenter, DriveListText(rows.Language, header));
            painter.setFont(normal);
            body.setTop(rect.top() + BandHeight);
        }
    }
    painter.fillRect(body, selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    // A browse row that is short, or drawn without bands, is plain text indented past where the
    // icon column would be.
    if (rows.IsBrowseRow(row)) {
        painter.setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
        painter.drawText(body.adjusted(40, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         DriveListText(rows.Language, 122));
        painter.restore();
        return;
    }
    // The icon strip is sliced into cells of DriveCellWidth; DriveCellOf picks the cell from the
    // drive's object value, and the icon is centred vertically in the body.
    const int cell = DriveCellOf(int(rows.Drives.Objects(row)));
    const QPixmap icons = DrivesBitmap();
    painter.drawPixmap(QPoint(body.left() + 2, body.top() + (body.height() - DriveCellHeight) / 2), icons,
                       QRect(cell * DriveCellWidth, 0, DriveCellWidth, DriveCellHeight));
    const QRect text = body.adjusted(40, 0, -4, 0);
    QString name = rows.Drives[row];
    if (!rows.Labels[row].isEmpty())
        name += QStringLiteral("   ") + rows.Labels[row];
    painter.setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
    const QString system = rows.Systems[row];
    // Room for the file system name, plus an 8-pixel gap, is kept on the right. For example, a
    // text area 292 wide with a 40-pixel name leaves 244 for the elided drive name.
    const int systemWidth = system.isEmpty() ? 0 : painter.fontMetrics().horizontalAdvance(system) + 8;
    painter.drawText(text.adjusted(0, 0, -systemWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(name, Qt::ElideRight, text.width() - systemWidth));
    if (!system.isEmpty()) {
        painter.setPen(selected ? palette.color(QPalette::HighlightedText)
                                : palette.color(QPalette::Disabled, QPalette::Text));
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, system);
    }
    // A dotted rectangle marks the focused row inside the body, excluding any band.
    if (focused) {
        painter.setPen(QPen(palette.color(QPalette::Text), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(body.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

cDriveDelegate::cDriveDelegate(const cDriveRows& rows, QObject* parent)
    : QStyledItemDelegate(parent), Rows(rows)
{
}

void cDriveDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    PaintDriveRow(*painter, option.rect, Rows, index.row(), option.state & QStyle::State_Selected,
                  option.state & QStyle::State_HasFocus, true, option.palette);
}

QSize cDriveDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Without a widget, 96 dpi is assumed, and a rect with no width is given 200.
    const int dpi = option.widget ? option.widget->logicalDpiY() : 96;
    return QSize(option.rect.width() > 0 ? option.rect.width() : 200, DriveRowHeight(Rows, index.row(), dpi));
}

// --- Shared behaviour ------------------------------------------------------------------------------

cDrivePicker::cDrivePicker(QWidget* control) : Control(control), Model(new cDriveItemModel(*this, control))
{
}

cDrivePicker::~cDrivePicker()
{
    // Skipped before Init so a picker that never read the drives added by hand cannot overwrite
    // them with an empty set.
    if (Initialised)
        WriteManualDrives();
}

void cDrivePicker::Init()
{
    DrivesBitmap = ::DrivesBitmap();
    ResOfs = 20000 + 100 * int(Language);
    Control->setToolTip(DriveListText(Language, 101));
    // The popup is built only once; calling Init again only refreshes the texts.
    if (!Popup) {
        Popup = new QMenu(Control);
        Popup->setObjectName(QStringLiteral("Popup"));
        RefreshItm = Popup->addAction(QString());
        RefreshItm->setObjectName(QStringLiteral("RefreshItm"));
        BrowseItm = Popup->addAction(QString());
        BrowseItm->setObjectName(QStringLiteral("BrowseItm"));
        SeparatorItm = Popup->addSeparator();
        SeparatorItm->setObjectName(QStringLiteral("SeparatorItm"));
        ManualItm = Popup->addAction(QString());
        ManualItm->setObjectName(QStringLiteral("ManualItm"));
        // Control is the connection context, so the handlers are dropped when the control is
        // destroyed.
        QObject::connect(RefreshItm, &QAction::triggered, Control, [this] { RefreshItmClick(); });
        QObject::connect(BrowseItm, &QAction::triggered, Control, [this] { BrowseItmClick(); });
        QObject::connect(ManualItm, &QAction::triggered, Control, [this] { ManualItmClick(); });
        // Enabled each time the menu opens, only when there are drives added by hand to remove.
        QObject::connect(Popup, &QMenu::aboutToShow, Control,
                         [this] { ManualItm->setEnabled(!ManualDrives.IsEmpty()); });
    }
    RefreshItm->setText(DriveListText(Language, 121));
    BrowseItm->setText(DriveListText(Language, 122));
    ManualItm->setText(DriveListText(Language, 123));
    ReadManualDrives();
    Initialised = true;
    // The clock's local time decides whether the rows are rebuilt or the existing ones are shown.
    if (NeedsBuild(Clock().NowLocal()))
        Build();
    else
        RowsChanged();
    // Remembers the starting row so that choosing the browse row can put the view back on it.
    OldItemIndex = CurrentRow();
}

void cDrivePicker::Build()
{
    // The busy cursor lasts for the scope of the function, covering BuildList.
    const cBusyCursor busy;
    BuildList();
    RowsChanged();
}

void cDrivePicker::RowsChanged()
{
    // The row is looked up from the selected drive before the reset, so the selection keeps its
    // drive even if its row number moved. A drive no longer listed gives -1, and ShowRow then
    // clears the view.
    const int row = RowOf(FSelection);
    Model->Reset();
    ShowRow(row);
}

void cDrivePicker::SelectRow(int row)
{
    ShowRow(row);
    // Out-of-range rows and the browse row leave the selection empty; OnChange fires either way.
    FSelection = row >= 0 && row < RowCount() && !IsBrowseRow(row) ? Drives[row] : QString();
    OldItemIndex = row;
    if (OnChange)
        OnChange();
}

void cDrivePicker::SetSelection(const QString& drive)
{
    if (NoList)
        Build();
    int row = RowOf(drive);
    // Falls back to "C:"; if that is missing too, row is -1 and the selection is cleared.
    if (row < 0)
        row = RowOf(QStringLiteral("C:"));
    SelectRow(row);
}

QString cDrivePicker::SelectedOrC() const
{
    const int row = CurrentRow();
    if (row >= 0 && row < RowCount() && !IsBrowseRow(row))
        return Drives[row];
    return QStringLiteral("C:");
}

void cDrivePicker::RowChosen(int row)
{
    // The view is put back on the previous row before browsing, so the browse row never stays
    // current and a cancelled browse leaves the old drive selected.
    if (IsBrowseRow(row)) {
        ShowRow(OldItemIndex);
        BrowseItmClick();
        return;
    }
    SelectRow(row);
}

void cDrivePicker::AddDrive(const QString& drive)
{
    const int row = InsertManualDrive(drive);
    // A negative row means the drive could not be added; the model and selection are left alone.
    if (row < 0)
        return;
    Model->Reset();
    SelectRow(row);
}

void cDrivePicker::ShowDrive(const QString& drive)
{
    if (NoList)
        Build();
    const int before = RowCount();
    int row = ShowUnlistedDrive(drive);
    // ShowUnlistedDrive may add a row; the model is reset only when the row count changed.
    if (RowCount() != before)
        Model->Reset();
    if (row < 0)
        row = RowOf(QStringLiteral("C:"));
    SelectRow(row);
}

void cDrivePicker::RefreshItmClick()
{
    // Taken before the rebuild so that the same drive is selected again afterwards, or "C:" if it
    // is gone.
    const QString drive = SelectedOrC();
    Build();
    SetSelection(drive);
}

void cDrivePicker::BrowseItmClick()
{
    QString path;
    BrowseForNetworkDrive(Control->window(), path);
    if (!path.isEmpty())
        AddDrive(path);
}

void cDrivePicker::ManualItmClick()
{
    const QString drive = SelectedOrC();
    // Removing drives added by hand may remove the selected one, in which case SetSelection falls
    // back to "C:".
    RemoveManualDrives();
    Model->Reset();
    SetSelection(drive);
}

// --- The combo ---------------------------------------------------------------------------------------

TDriveCombo::TDriveCombo(QWidget* parent) : QComboBox(parent), cDrivePicker(this)
{
    setObjectName(QStringLiteral("DriveCbo"));
    setModel(Model);
    // Both views share the delegate's reference to this picker's rows, so they draw the same data
    // the model reports.
    setItemDelegate(new cDriveDelegate(*this, this));
    resize(336, 38);
    setMinimumHeight(38);
    // activated is emitted only for user choices, not for setCurrentIndex, so programmatic moves
    // never reach RowChosen.
    connect(this, &QComboBox::activated, this, [this](int row) { RowChosen(row); });
}

void TDriveCombo::ShowRow(int row)
{
    // Signals are blocked while the index changes, so listeners of the combo's own index signals
    // hear nothing of a programmatic move.
    const QSignalBlocker blocker(this);
    setCurrentIndex(row);
}

void TDriveCombo::paintEvent(QPaintEvent*)
{
    // The closed combo shows the selected drive as a row without bands.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are cleared so the style draws only the frame and button; the row is then
    // painted into the edit field with bands off.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    PaintDriveRow(painter, field, *this, currentIndex(), false, false, false, palette());
}

void TDriveCombo::contextMenuEvent(QContextMenuEvent* event)
{
    if (Popup)
        Popup->popup(event->globalPos());
}

// --- The list ----------------------------------------------------------------------------------------

TDriveList::TDriveList(QWidget* parent) : QListView(parent), cDrivePicker(this)
{
    setObjectName(QStringLiteral("DriveLst"));
    setModel(Model);
    setItemDelegate(new cDriveDelegate(*this, this));
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    resize(336, 196);
}

int TDriveList::CurrentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TDriveList::ShowRow(int row)
{
    // While Showing is set, currentChanged ignores the move, so a programmatic change never counts
    // as a user choice.
    Showing = true;
    if (row >= 0 && row < Model->rowCount()) {
        setCurrentIndex(Model->index(row));
        scrollTo(Model->index(row));
    } else {
        // A row out of range clears both the current index and the selection.
        setCurrentIndex(QModelIndex());
        clearSelection();
    }
    Showing = false;
}

void TDriveList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    // User moves by keyboard or mouse reach RowChosen. For the browse row, RowChosen calls
    // ShowRow, whose Showing flag keeps it from coming back here.
    if (!Showing && current.isValid())
        RowChosen(current.row());
}

void TDriveList::mousePressEvent(QMouseEvent* event)
{
    // A right click opens the popup without choosing a row.
    if (event->button() == Qt::RightButton)
        return;
    QListView::mousePressEvent(event);
}

void TDriveList::contextMenuEvent(QContextMenuEvent* event)
{
    // The popup exists only after Init; before then a right click shows nothing.
    if (Popup)
        Popup->popup(event->globalPos());
}
