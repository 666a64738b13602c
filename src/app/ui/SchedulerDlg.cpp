/*
 * Edits a schedule: a list of 32-bit entries, each a minute of the day plus day bits and an off
 * bit, kept on the list items under EntryRole and shown on two clock faces, one for each half of
 * the day (face = minute / 720). The list and the clock widget pass their mouse and key events to
 * TSchedulerDlg, which holds the state they share: the selected row (the current row, and only
 * while it is selected), the drag of a hand (Pressed, pt1, pt2), the face with the focus and the
 * face radius. Any change of an entry's minute that is final removes the item and inserts it
 * again, so the list stays sorted by minute. Only an accepted dialog writes the entries back to
 * the schedule of the open file; TFillDlg adds a series of entries at once.
 */
#include "app/ui/SchedulerDlg.h"

#include "app/Scheduler.h"
#include "app/ui/SchedulerClockAccessible.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/MyStringList.h"
#include "model/ui/AccessibleNames.h"
#include "model/ui/NumberEdit.h"
#include "model/ui/ToldChanges.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The item's data slot holding the whole entry word; the item's text holds only the minute.
const int EntryRole = Qt::UserRole;
// Outline colour of the day boxes and of the time box.
const QColor Silver(192, 192, 192);

// A 14 x 14 picture: a tick for an entry switched on, a cross for one switched off.
QPixmap TickPicture(bool on)
{
    QPixmap picture(14, 14);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    if (on) {
        p.setPen(QPen(QColor(0, 140, 0), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Three points make the tick: down to the lower middle, then up to the upper right.
        p.drawPolyline(QPolygonF({QPointF(2.5, 7.5), QPointF(5.5, 10.5), QPointF(11.5, 3.5)}));
    } else {
        p.setPen(QPen(QColor(190, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 3.5), QPointF(3.5, 10.5));
    }
    return picture;
}

// The pictures of the plus and minus buttons, in the given colour.
QPixmap PlusMinusPixmap(bool plus, const QColor& colour)
{
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // A horizontal bar 14 x 4 at the middle of the 20 x 20 picture; the plus adds the matching
    // vertical bar.
    p.drawRect(3, 8, 14, 4);
    if (plus)
        p.drawRect(8, 3, 4, 14);
    return picture;
}

QIcon PlusMinusPicture(bool plus)
{
    QIcon icon(PlusMinusPixmap(plus, plus ? QColor(0, 140, 0) : QColor(190, 0, 0)));
    // The disabled picture is grey, so that Minus looks disabled while nothing is selected.
    icon.addPixmap(PlusMinusPixmap(plus, QColor(160, 160, 160)), QIcon::Disabled);
    return icon;
}

QToolButton* MakePlusMinus(QWidget* parent, const char* name, bool plus, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(PlusMinusPicture(plus));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(hint);
    return button;
}

QFont FixedPitchFont(int points, bool bold)
{
    // Courier New is asked for first; the other families and the TypeWriter hint give a
    // fixed-pitch face where it is missing.
    QFont font(QStringLiteral("Courier New"), points, bold ? QFont::Bold : QFont::Normal);
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

class cEntryDelegate : public QStyledItemDelegate
{
public:
    cEntryDelegate(const TSchedulerDlg* owner, QObject* parent) : QStyledItemDelegate(parent), Owner(owner) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Every row is drawn by the dialog with all columns; the style's own drawing is not used.
        Owner->DrawEntry(*painter, index.row(), option.rect, AllColumns,
                         option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Every row has the same size, which is what setUniformItemSizes in the constructor
        // assumes; the width runs to the right edge of column 7, as the list's fixed width does.
        return QSize(Owner->Columns.Left(7) + Owner->Columns.Width(7), ScheduleRowHeight);
    }

private:
    const TSchedulerDlg* Owner;
};

// An entry of the list: its text is the minute as "%04d" (the list's sort key); screen readers get
// the time, whether it is on and which days are on and off.
class cEntryItem : public QListWidgetItem
{
public:
    using QListWidgetItem::QListWidgetItem;
    QVariant data(int role) const override
    {
        // Only the accessible text is built here, from the entry word at each request, so a
        // toggled day is read at once without anything being written to the item.
        if (role != Qt::AccessibleTextRole)
            return QListWidgetItem::data(role);
        return SpokenEntry(QListWidgetItem::data(EntryRole).toUInt());
    }
};

// Screen readers hear an entry's new state: the row reads it, and what the key or click changed is
// said at once ("Wednesday off", "switched on").
void TellEntryChanged(QListWidget* list, int row, std::uint32_t entry, int column)
{
    // NameChanged on the row makes a screen reader read the row again; TellItemChange then says
    // only what changed.
    QAccessibleEvent changed(list, QAccessible::NameChanged);
    changed.setChild(row);
    QAccessible::updateAccessibility(&changed);
    QString words;
    // Column ColumnTick is the on/off mark; columns 1 to 7 are days, and QLocale numbers days from
    // Monday = 1.
    if (column == ColumnTick)
        words = entry & scOff ? QStringLiteral("switched off") : QStringLiteral("switched on");
    else
        words = QLocale().dayName(column, QLocale::LongFormat) +
                (entry & ColumnDay(column) ? QStringLiteral(" on") : QStringLiteral(" off"));
    TellItemChange(list, list->model()->index(row, 0), words);
}

// Parses a typed time: one or two digits are whole hours, three or four are hours and minutes; a
// colon may separate them. -1 when it is no time of day.
int TypedMinutes(QString typed)
{
    // Examples: "9" gives 540; "930" gives hours "9" and minutes "30", 570; "12:5" gives 725;
    // "1260" gives 60 minutes and so -1; ":30" fails because the empty hours do not convert.
    int hours = 0;
    int minutes = 0;
    if (const qsizetype colon = typed.indexOf(u':'); colon >= 0) {
        bool hoursOk = false;
        bool minutesOk = false;
        hours = typed.left(colon).toInt(&hoursOk);
        minutes = typed.mid(colon + 1).toInt(&minutesOk);
        // A trailing colon, as in "12:", is no time.
        if (!hoursOk || !minutesOk || colon + 1 == typed.size())
            return -1;
    } else if (typed.size() <= 2) {
        hours = typed.toInt();
    } else {
        hours = typed.left(typed.size() - 2).toInt();
        minutes = typed.right(2).toInt();
    }
    // The empty string reaches this line with hours 0, since toInt of it returns 0 without its
    // result being checked, and is refused here.
    if (typed.isEmpty() || hours > 23 || minutes > 59)
        return -1;
    return hours * 60 + minutes;
}

} // namespace

QString SpokenEntry(std::uint32_t entry)
{
    // For example: the time, then ", switched off" when the off bit is set, then ", on Monday,
    // Tuesday" and ", not on" with the other days; a list that is empty is left out.
    QStringList on;
    QStringList off;
    for (int column = 1; column <= 7; ++column)
        (entry & ColumnDay(column) ? on : off) << QLocale().dayName(column, QLocale::LongFormat);
    QString text = EntryTimeText(entry) + (entry & scOff ? QStringLiteral(", switched off") : QString());
    if (!on.isEmpty())
        text += QStringLiteral(", on ") + on.join(QStringLiteral(", "));
    if (!off.isEmpty())
        text += QStringLiteral(", not on ") + off.join(QStringLiteral(", "));
    return text;
}

// --- The entry list and the clock list ---------------------------------------------------------------

TScheduleList::TScheduleList(TSchedulerDlg* owner) : QListWidget(owner), Owner(owner)
{
}

void TScheduleList::mousePressEvent(QMouseEvent* event)
{
    // The base class runs first, so that the click has selected its row before its column is
    // toggled.
    QListWidget::mousePressEvent(event);
    Owner->ListBoxMouseDown(event);
}

void TScheduleList::keyPressEvent(QKeyEvent* event)
{
    const int row = currentRow();
    // The keypad modifier is ignored, so that the keypad's digits act like those of the top row.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    int column = -1;
    if (plain && event->key() == Qt::Key_Space)
        column = ColumnTick;
    else if (plain && event->key() >= Qt::Key_1 && event->key() <= Qt::Key_7)
        column = event->key() - Qt::Key_0;
    // Any other key, or one with no current row, is the list's ordinary navigation.
    if (column < 0 || row < 0) {
        QListWidget::keyPressEvent(event);
        return;
    }
    // The current row is toggled even when it is not selected; only its row is drawn again, and
    // the clock, whose hands depend on the entries.
    Owner->SetEntry(row, ToggleColumn(Owner->Entry(row), column));
    viewport()->update(visualItemRect(item(row)));
    Owner->ClockLst->update();
    TellEntryChanged(this, row, Owner->Entry(row), column);
}

TClockList::TClockList(TSchedulerDlg* owner) : QWidget(owner), Owner(owner)
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent paints every pixel itself, which is why the area below the faces is filled.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TClockList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Each face is h high and the two are stacked: face 0 from y = 0, face 1 from y = h.
    const int h = 2 * Owner->Geometry().C();
    for (int item = 0; item < 2; ++item)
        Owner->ClockLstDrawItem(painter, item, QRect(0, item * h, width(), h));
    // Below the faces: the window colour.
    painter.fillRect(QRect(0, 2 * h, width(), std::max(0, height() - 2 * h)),
                     palette().color(QPalette::Base));
    if (!Typed.isEmpty()) {
        // What is being typed, at the top left of the face that has the focus.
        painter.setPen(palette().color(QPalette::Text));
        // The underscore stands for the cursor at the end of the typed text.
        painter.drawText(QRect(4, Owner->ClockItemIndex * h + 2, width() - 8, fontMetrics().height()),
                         Qt::AlignLeft | Qt::AlignVCenter, Typed + QLatin1Char('_'));
    }
    if (Owner->Pressed) {
        // The rubber-band line of a drag.
        QPen pen(palette().color(QPalette::Text), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.drawLine(Owner->pt1, Owner->pt2);
    }
}

void TClockList::mousePressEvent(QMouseEvent* event)
{
    Owner->ClockLstMouseDown(event);
}

void TClockList::keyPressEvent(QKeyEvent* event)
{
    // -1 when the current row is not selected: then the keys change nothing but the typed text.
    const int row = Owner->SelectedIndex();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    int step = 0;
    if (plain && (key == Qt::Key_Up || key == Qt::Key_Right))
        step = 1;
    else if (plain && (key == Qt::Key_Down || key == Qt::Key_Left))
        step = -1;
    else if (plain && key == Qt::Key_PageUp)
        step = 60;
    else if (plain && key == Qt::Key_PageDown)
        step = -60;
    if (step != 0) {
        Typed.clear();
        if (row >= 0) {
            // Steps wrap round the day: 0:30 with Page Down gives (30 - 60 + 1440) % 1440 = 1410,
            // 23:30; 23:59 with Up gives 0.
            const int minute = int(Owner->Entry(row) & scMinuteMask) % 1440;
            Owner->SetSelectedMinute((minute + step + 1440) % 1440);
        }
        update();
        return;
    }
    const QString text = event->text();
    // At most five characters, enough for "12:30".
    if (plain && text.size() == 1 && (text.front().isDigit() || text.front() == u':') && Typed.size() < 5) {
        Typed += text;
        // Colons do not count: "0930" and "12:30" both have four digits and are set at once;
        // "0930" gives 9 hours and 30 minutes, 570.
        const qsizetype digits = Typed.size() - Typed.count(u':');
        // Without a selected row the digits stay and wait for Enter, which then beeps.
        if (digits == 4 && row >= 0) {
            // Four digits are a whole time.
            const int minute = TypedMinutes(Typed);
            Typed.clear();
            if (minute >= 0)
                Owner->SetSelectedMinute(minute);
            else
                QApplication::beep();
        }
        update();
        return;
    }
    if (plain && key == Qt::Key_Backspace && !Typed.isEmpty()) {
        Typed.chop(1);
        update();
        return;
    }
    // Return and Enter are taken only while something is typed; otherwise they reach the dialog
    // and its default button.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !Typed.isEmpty()) {
        // Enter sets what was typed and does not close the dialog.
        const int minute = TypedMinutes(Typed);
        Typed.clear();
        if (minute >= 0 && row >= 0)
            Owner->SetSelectedMinute(minute);
        else
            QApplication::beep();
        update();
        return;
    }
    // Escape drops what is typed instead of closing the dialog, but only while something is typed.
    if (key == Qt::Key_Escape && !Typed.isEmpty()) {
        Typed.clear();
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TClockList::focusOutEvent(QFocusEvent* event)
{
    // A half-typed time is dropped when the focus leaves, so it is never set later by surprise.
    Typed.clear();
    QWidget::focusOutEvent(event);
    update();
}

void TClockList::mouseMoveEvent(QMouseEvent* event)
{
    Owner->ClockLstMouseMove(event);
}

void TClockList::mouseReleaseEvent(QMouseEvent* event)
{
    Owner->ClockLstMouseUp(event);
}

// --- TSchedulerDlg -----------------------------------------------------------------------------------


TSchedulerDlg::TSchedulerDlg(QWidget* parent) : TDialogFrame(parent, QStringLiteral("Scheduler"), htScheduler)
{
    // Runs before the clock widget is made, so that its accessible interface comes from the
    // installed factory.
    InstallClockAccessibility();
    setObjectName(QStringLiteral("SchedulerDlg"));
    setMinimumSize(692, 600);

    PlusBtn = MakePlusMinus(this, "PlusBtn", true, QStringLiteral("Add an entry"));
    MinusBtn = MakePlusMinus(this, "MinusBtn", false, QStringLiteral("Remove the selected entries"));
    MinusBtn->setEnabled(false);

    const QString bullet = QStringLiteral("\u2022 ");
    InfoLbl = new QLabel(
        bullet + QStringLiteral("Add an entry with the Plus button.") + QLatin1Char('\n') + bullet +
            QStringLiteral("Adjust the time on the clock faces.") + QLatin1Char('\n') + bullet +
            QStringLiteral("Select the days of the week directly in the list.") + QLatin1Char('\n') + bullet +
            QStringLiteral("Switch an entry on or off with the tick mark.") + QLatin1Char('\n') + bullet +
            QStringLiteral("Remove an entry with the Minus button."),
        this);
    InfoLbl->setObjectName(QStringLiteral("InfoLbl"));

    ListBox = new TScheduleList(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox->setItemDelegate(new cEntryDelegate(this, ListBox));
    ListBox->setUniformItemSizes(true);
    // Columns, frames on both sides, the vertical scroll bar and 2 pixels: rows never need to
    // scroll sideways.
    ListBox->setFixedWidth(Columns.Left(7) + Columns.Width(7) + 2 * ListBox->frameWidth() +
                           ListBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
    // Every change of the selection, by mouse, key or code, goes through ListBoxClick.
    connect(ListBox, &QListWidget::itemSelectionChanged, this, &TSchedulerDlg::ListBoxClick);

    ClockLst = new TClockList(this);
    ClockLst->setObjectName(QStringLiteral("ClockLst"));
    // Neither has a caption of its own on the screen; the instructions above say what they are.
    ListBox->setAccessibleName(QStringLiteral("Entries"));
    ClockLst->setAccessibleName(QStringLiteral("Time of the selected entry"));
    // Room for two faces stacked, each twice as high as it is wide.
    ClockLst->setMinimumSize(2 * (60 + Margin), 4 * (60 + Margin));

    FillBtn = MakeButton(this, "FillBtn", QStringLiteral("&Fill ..."));
    // Only the row of buttons is used here.
    const cOkCancelHelp row = AddOkCancelHelp();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PlusBtn);
    buttons->addWidget(MinusBtn);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(InfoLbl);
    left->addLayout(buttons);
    left->addWidget(ListBox, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(ClockLst, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(FillBtn);
    bottom->addStretch();
    bottom->addLayout(row.Row);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(bottom);

    connect(PlusBtn, &QToolButton::clicked, this, &TSchedulerDlg::PlusBtnClick);
    connect(MinusBtn, &QToolButton::clicked, this, &TSchedulerDlg::MinusBtnClick);
    connect(FillBtn, &QPushButton::clicked, this, &TSchedulerDlg::FillBtnClick);
    // The dialog sees these keys before its controls.
    auto* insert = new QShortcut(QKeySequence(Qt::Key_Insert), this);
    connect(insert, &QShortcut::activated, this, [this] {
        // Insert acts just as the Plus button does, and only when Plus is enabled.
        if (PlusBtn->isEnabled())
            PlusBtnClick();
    });
    auto* remove = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    connect(remove, &QShortcut::activated, this, [this] {
        // In the list, Delete acts on the entry with the focus when none is selected, as Space and 1
        // to 7 do.
        if (ListBox->hasFocus() && ListBox->selectedItems().isEmpty() && ListBox->currentItem())
            ListBox->currentItem()->setSelected(true);
        // Selecting the item above runs ListBoxClick through itemSelectionChanged, which enables
        // Minus before this check.
        if (MinusBtn->isEnabled())
            MinusBtnClick();
    });

    // The schedule the dialog edits: that of the open profile or batch file, none without a file.
    pScheduleds = const_cast<TMyStringList*>(ScheduleOf(Parameters));
    if (pScheduleds) {
        // Each entry is the object of a string of the list; AddEntry sorts, so the stored order
        // does not matter.
        for (int i = 0; i < pScheduleds->Count(); ++i)
            AddEntry(std::uint32_t(pScheduleds->Objects(i)));
    }
    // No drag is going on, and no row was selected before.
    Pressed = false;
    OldItemIndex = -1;
    resize(minimumSize());
}

int TSchedulerDlg::AddEntry(std::uint32_t entry)
{
    // The row where the entry belongs among those already listed; the text is the minute with four
    // digits, e.g. 570 gives "0570".
    const int row = SortedPosition(Entries(), entry);
    auto* item = new cEntryItem(QString::asprintf("%04d", int(entry & scMinuteMask)));
    item->setData(EntryRole, entry);
    ListBox->insertItem(row, item);
    return row;
}

std::vector<std::uint32_t> TSchedulerDlg::Entries() const
{
    std::vector<std::uint32_t> entries;
    for (int i = 0; i < ListBox->count(); ++i)
        entries.push_back(Entry(i));
    return entries;
}

std::uint32_t TSchedulerDlg::Entry(int row) const
{
    // The row must exist: item(row) gives no item otherwise.
    return ListBox->item(row)->data(EntryRole).toUInt();
}

void TSchedulerDlg::SetEntry(int row, std::uint32_t entry)
{
    ListBox->item(row)->setData(EntryRole, entry);
}

int TSchedulerDlg::SelectedIndex() const
{
    const int row = ListBox->currentRow();
    // With extended selection the current row may have been deselected (Ctrl+click); it then
    // counts as no selection.
    return row >= 0 && ListBox->item(row)->isSelected() ? row : -1;
}

cClockGeometry TSchedulerDlg::Geometry() const
{
    cClockGeometry g;
    // A copy of the present sizes, taken at each call, so that it follows FormResize.
    g.Radius = Radius;
    g.Margin = Margin;
    g.Marker = Marker;
    return g;
}

void TSchedulerDlg::resizeEvent(QResizeEvent* event)
{
    TDialogFrame::resizeEvent(event);
    FormResize();
}

void TSchedulerDlg::FormResize()
{
    // The layout has placed the clock list; the faces follow its size.
    if (auto* l = layout())
        l->activate();
    Radius = ClockRadius(ClockLst->width(), ClockLst->height(), Margin);
    ClockLst->update();
}

void TSchedulerDlg::keyPressEvent(QKeyEvent* event)
{
    TDialogFrame::keyPressEvent(event);
}

void TSchedulerDlg::PlusBtnClick()
{
    const int row = AddEntry(scNewEntry);
    // The new entry becomes the only selected one, and its time is shown on the clock.
    ListBox->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    ClockLst->update();
    ListBoxClick();
    // The new entry's days are set with 1 to 7 right away.
    ListBox->setFocus();
}

void TSchedulerDlg::MinusBtnClick()
{
    int lowest = -1;
    // Rows are removed from the end, so the rows still to be checked keep their numbers; lowest
    // ends as the smallest row removed.
    for (int row = ListBox->count() - 1; row >= 0; --row) {
        if (ListBox->item(row)->isSelected()) {
            delete ListBox->takeItem(row);
            lowest = row;
        }
    }
    if (lowest >= 0 && ListBox->count() > 0)
        ListBox->setCurrentRow(std::min(lowest, ListBox->count() - 1), QItemSelectionModel::ClearAndSelect);
    // The old selection is gone with its item.
    OldItemIndex = -1;
    ListBoxClick();
    ClockLst->update();
    ListBox->setFocus();
}

void TSchedulerDlg::ListBoxClick()
{
    OldItemIndex = SelectedIndex();
    MinusBtn->setEnabled(!ListBox->selectedItems().isEmpty());
    ClockLst->update();
    DescribeClock();
}

void TSchedulerDlg::DescribeClock()
{
    // Only the time is told: a screen reader reads it as the clock's new value.
    const int row = SelectedIndex();
    // The value is the minute, or no value without a selected row.
    QAccessibleValueChangeEvent changed(ClockLst,
                                        row >= 0 ? QVariant(int(Entry(row) & scMinuteMask)) : QVariant());
    QAccessible::updateAccessibility(&changed);
}

void TSchedulerDlg::SetSelectedMinute(int minute)
{
    const int row = SelectedIndex();
    if (row < 0)
        return;
    // The day and off bits are kept and the minute replaced; callers pass 0 to 1439.
    const std::uint32_t entry = (Entry(row) & ~scMinuteMask) | std::uint32_t(minute);
    {
        // The entry moves to its place behind the clock: a screen reader hears only the new time, not
        // a list item removed, added and selected (which it would take for the focus).
        const cUntoldChanges untold;
        delete ListBox->takeItem(row);
        const int place = AddEntry(entry);
        ListBox->setCurrentRow(place, QItemSelectionModel::ClearAndSelect);
        ListBox->scrollToItem(ListBox->item(place));
    }
    // The focus moves to the face of the new time: 780 (13:00) gives face 1.
    ClockItemIndex = minute / 720;
    ListBoxClick();
    ClockLst->update();
}

void TSchedulerDlg::ListBoxMouseDown(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QListWidgetItem* item = ListBox->itemAt(event->position().toPoint());
    if (!item)
        return;
    const int row = ListBox->row(item);
    // The position is in viewport coordinates; the horizontal scroll is added to give the position
    // within the row's columns.
    const int column =
        Columns.ColumnAt(event->position().toPoint().x() + ListBox->horizontalScrollBar()->value());
    // A click between or beyond the columns changes nothing.
    if (column < 0)
        return;
    SetEntry(row, ToggleColumn(Entry(row), column));
    ListBox->viewport()->update(ListBox->visualItemRect(item));
    ClockLst->update();
    TellEntryChanged(ListBox, row, Entry(row), column);
}

void TSchedulerDlg::DrawEntry(QPainter& painter, int row, const QRect& rect, unsigned mask,
                              bool selected) const
{
    const std::uint32_t entry = Entry(row);
    const QPalette& pal = ListBox->palette();
    const QColor back = pal.color(selected ? QPalette::Highlight : QPalette::Base);
    const QColor text = pal.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter.save();
    // Bit (1u << column) of mask selects a column; all columns together also fill the whole row,
    // the gaps included.
    if (mask == AllColumns)
        painter.fillRect(rect, back);
    auto columnRect = [&](int column) {
        return QRect(rect.left() + Columns.Left(column), rect.top(), Columns.Width(column), rect.height());
    };
    if (mask & (1u << ColumnTick)) {
        const QRect r = columnRect(ColumnTick);
        painter.fillRect(r, back);
        // The tick when the off bit is clear, the cross when it is set.
        const QPixmap picture = TickPicture((entry & scOff) == 0);
        // The 14-pixel picture is centred in the row's height.
        painter.drawPixmap(r.left() + Gap / 2, r.top() + (r.height() - 14) / 2, picture);
    }
    for (int column = 1; column <= 7; ++column) {
        if ((mask & (1u << column)) == 0)
            continue;
        const QRect r = columnRect(column);
        painter.fillRect(r, back);
        const QRect box = r.adjusted(Gap / 2, 4, -Gap / 2 - 1, -4 - 1);
        painter.setPen(Silver);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        // A day that is off keeps its name, in grey, so that each box says which day it is.
        painter.setPen(entry & ColumnDay(column) ? text : pal.color(QPalette::Disabled, QPalette::Text));
        painter.drawText(box, Qt::AlignCenter, QLocale().dayName(column, QLocale::ShortFormat));
    }
    if (mask & (1u << ColumnTime)) {
        const QRect r = columnRect(ColumnTime);
        painter.fillRect(r, back);
        const QRect box = r.adjusted(0, 3, -1, -3 - 1);
        painter.setPen(Silver);
        painter.setBrush(Qt::black);
        painter.drawRect(box);
        painter.setFont(FixedPitchFont(10, true));
        painter.setPen(Qt::white);
        // The trailing space keeps the digits off the right edge of the box.
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, EntryTimeText(entry) + QLatin1Char(' '));
    }
    painter.restore();
}

void TSchedulerDlg::ClockLstDrawItem(QPainter& painter, int index, const QRect& rect) const
{
    const cClockGeometry g = Geometry();
    const QPalette& pal = ClockLst->palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect, pal.color(QPalette::Base));
    const QPoint centre = g.Centre(index);
    // The dial, its upper-left rim lit.
    painter.setPen(pal.color(QPalette::Dark));
    painter.setBrush(pal.color(QPalette::Button));
    // The whole disc first; the lit arc then goes over its rim.
    painter.drawEllipse(centre, Radius, Radius);
    painter.setPen(QPen(pal.color(QPalette::Light), 1));
    // Angles are in sixteenths of a degree: from 45 degrees, 180 degrees round, the upper left
    // half of the rim.
    painter.drawArc(QRect(centre.x() - Radius, centre.y() - Radius, 2 * Radius, 2 * Radius), 45 * 16,
                    180 * 16);
    // 48 tick marks.
    painter.setPen(pal.color(QPalette::Text));
    for (int i = 0; i < 48; ++i) {
        // Marks 7.5 degrees apart; every 16th is the longest (15 pixels), every 4th middle (10),
        // the rest 5.
        const int length = i % 16 == 0 ? 15 : i % 4 == 0 ? 10 : 5;
        const double degrees = i * 7.5;
        painter.drawLine(g.PointAt(index, degrees, Radius), g.PointAt(index, degrees, Radius - length));
    }
    // The hour labels.
    QFont font = painter.font();
    font.setPointSize(8);
    painter.setFont(font);
    const QFontMetrics fm(font);
    // The second face adds 12 to each hour: its labels are 15, 18, 21 and 12.
    const int offset = index * 12;
    const struct
    {
        int Hour;
        double Degrees;
        Qt::Alignment Align;
    } labels[] = {{3, 0, Qt::AlignRight | Qt::AlignVCenter},
                  {6, 90, Qt::AlignBottom | Qt::AlignHCenter},
                  {9, 180, Qt::AlignLeft | Qt::AlignVCenter},
                  {0, 270, Qt::AlignTop | Qt::AlignHCenter}};
    for (const auto& l : labels) {
        const QString text = QLocale().toString(QTime(l.Hour + offset, 0), QLocale::ShortFormat);
        const QPoint p = g.PointAt(index, l.Degrees, Radius - 18);
        const int w = fm.horizontalAdvance(text) + 2;
        const int h = fm.height();
        QRect box(0, 0, w, h);
        // The box is anchored at the point 18 pixels inside the rim, on the side facing the
        // centre, so that the label stays inside the dial.
        if (l.Align & Qt::AlignRight)
            box.moveTopRight(QPoint(p.x(), p.y() - h / 2));
        else if (l.Align & Qt::AlignLeft)
            box.moveTopLeft(QPoint(p.x(), p.y() - h / 2));
        else if (l.Align & Qt::AlignBottom)
            box.moveBottomLeft(QPoint(p.x() - w / 2, p.y()));
        else
            box.moveTopLeft(QPoint(p.x() - w / 2, p.y()));
        painter.drawText(box, Qt::AlignCenter, text);
    }
    // The markers of the entries on this face.
    const int selected = SelectedIndex();
    for (int row = 0; row < ListBox->count(); ++row) {
        const std::uint32_t entry = Entry(row);
        // A face shows the hands of only those entries whose minute falls in its half of the day
        // and for which EntryIsSound holds; the selected one is highlighted.
        if (EntryIsSound(entry) && int(entry & scMinuteMask) / 720 == index)
            DrawHand(painter, row, row == selected);
    }
    // The dotted frame marks the face that typing and the focus refer to.
    if (ClockLst->hasFocus() && ClockItemIndex == index) {
        QPen pen(pal.color(QPalette::Text), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

void TSchedulerDlg::DrawHand(QPainter& painter, int row, bool highlighted) const
{
    // A triangle; its points come from the geometry for the entry's minute.
    const std::array<QPoint, 3> t = Geometry().GetHandPoints(int(Entry(row) & scMinuteMask));
    const QColor colour = ClockLst->palette().color(highlighted ? QPalette::Highlight : QPalette::Mid);
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawPolygon(t.data(), 3);
}

void TSchedulerDlg::ClockLstMouseDown(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const cClockGeometry g = Geometry();
    // The face under the click takes the focus mark even when no hand is hit.
    ClockItemIndex = g.FaceAt(at);
    // The first hand in list order that contains the point is taken; entries for which
    // EntryIsSound fails cannot be grabbed.
    for (int row = 0; row < ListBox->count(); ++row) {
        const std::uint32_t entry = Entry(row);
        if (!EntryIsSound(entry) || !g.HandContains(int(entry & scMinuteMask), at))
            continue;
        ListBox->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        ListBoxClick();
        // The rubber band runs from the centre of the face to the tip of the hand.
        pt1 = g.Centre(g.FaceAt(at));
        pt2 = g.MinutesToPoint(int(entry & scMinuteMask));
        Pressed = true;
        ClockLst->update();
        return;
    }
    ClockLst->update();
}

void TSchedulerDlg::ClockLstMouseMove(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = SelectedIndex();
    // Moves count only while a hand is dragged, a row is selected and the cursor is inside the
    // widget.
    if (!Pressed || row < 0 || !ClockLst->rect().contains(at))
        return;
    const cClockGeometry g = Geometry();
    pt1 = g.Centre(g.FaceAt(at));
    pt2 = at;
    // During the drag only the entry word changes: the item's text, the list's sort key, keeps the
    // old minute and the list is not sorted again until the button is released.
    SetEntry(row, (Entry(row) & ~scMinuteMask) | std::uint32_t(g.PointToMinutes(at)));
    ListBox->viewport()->update(ListBox->visualItemRect(ListBox->item(row)));
    ClockLst->update();
}

void TSchedulerDlg::ClockLstMouseUp(QMouseEvent*)
{
    if (!Pressed)
        return;
    Pressed = false;
    const int row = SelectedIndex();
    if (row >= 0) {
        const std::uint32_t entry = Entry(row);
        // Inserting again sorts the entry into place and gives it the text of its new minute.
        delete ListBox->takeItem(row);
        const int place = AddEntry(entry);
        ListBox->setCurrentRow(place, QItemSelectionModel::ClearAndSelect);
        ListBoxClick();
    }
    ClockLst->update();
}

void TSchedulerDlg::FillBtnClick()
{
    TFillDlg fill(this);
    if (fill.exec() != QDialog::Accepted)
        return;
    // The step is taken from the text of the number field.
    const int step = FillStep(fill.EveryEdt->Text());
    for (const std::uint32_t entry :
         FillEntries(fill.FromMinutes(), fill.UntilMinutes(), step, fill.Hours(), fill.Days()))
        AddEntry(entry);
    ClockLst->update();
    ListBoxClick();
}

void TSchedulerDlg::done(int result)
{
    // Only an accepted dialog writes the entries; cancel leaves the schedule as it was.
    if (result == QDialog::Accepted)
        FormDestroy();
    TDialogFrame::done(result);
}

void TSchedulerDlg::FormDestroy()
{
    if (pScheduleds) {
        // The schedule is cleared and refilled in list order, each entry as the object of an empty
        // string.
        pScheduleds->Clear();
        for (const std::uint32_t entry : Entries())
            pScheduleds->AddObject(QString(), qint64(entry));
    }
    // Set even when there is no schedule to write to.
    Parameters.IsDirty = true;
}

bool OpenScheduler(QWidget* parent)
{
    TSchedulerDlg dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

// --- TFillDlg ----------------------------------------------------------------------------------------

TFillDlg::TFillDlg(QWidget* parent) : TDialogFrame(parent, QStringLiteral("Fill"), htScheduler)
{
    setObjectName(QStringLiteral("FillDlg"));
    auto* info = new QLabel(QStringLiteral("Add the following entries to the scheduler:"), this);
    info->setObjectName(QStringLiteral("InfoLbl"));
    // Whole minutes: the short time format without seconds.
    const QString timeFormat = QLocale().timeFormat(QLocale::ShortFormat).remove(QStringLiteral(":ss"));
    FromTmp = new QTimeEdit(QTime(0, 0), this);
    FromTmp->setObjectName(QStringLiteral("FromTmp"));
    FromTmp->setDisplayFormat(timeFormat);
    UntilTmp = new QTimeEdit(QTime(0, 0), this);
    UntilTmp->setObjectName(QStringLiteral("UntilTmp"));
    UntilTmp->setDisplayFormat(timeFormat);
    EveryEdt = new TNumberEdit(this, 1, 1439, 1, 4);
    EveryEdt->setObjectName(QStringLiteral("EveryEdt"));
    EveryEdt->SetValue(1);
    EveryEdt->setMinimumWidth(70);
    EveryCbo = new QComboBox(this);
    EveryCbo->setObjectName(QStringLiteral("EveryCbo"));
    EveryCbo->addItems({QStringLiteral("minute"), QStringLiteral("hour")});
    EveryCbo->setCurrentIndex(0);
    EveryCbo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    EveryCbo->setMinimumContentsLength(8);

    // "on" labels the days as a group, not Monday alone: its key goes to the first day.
    auto* dayGroup = new QWidget(this);
    dayGroup->setObjectName(QStringLiteral("DaysPnl"));
    auto* days = new QGridLayout(dayGroup);
    days->setContentsMargins(0, 0, 0, 0);
    for (int n = 0; n < 7; ++n) {
        DayChk[n] = new QCheckBox(QLocale().dayName(n + 1, QLocale::LongFormat), dayGroup);
        DayChk[n]->setObjectName(QStringLiteral("Day%1Chk").arg(n + 1));
        // Monday to Thursday fill the first column and Friday to Sunday rows 0 to 2 of the second;
        // EveryBtn takes the free cell below Sunday.
        days->addWidget(DayChk[n], n % 4, n / 4);
    }
    EveryBtn = MakeButton(this, "EveryBtn", QStringLiteral("Every &day"));
    days->addWidget(EveryBtn, 3, 1);

    auto* grid = new QGridLayout;
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("&from"), FromTmp), 0, 0);
    grid->addWidget(FromTmp, 0, 1);
    grid->addWidget(label(QStringLiteral("&until"), UntilTmp), 1, 0);
    grid->addWidget(UntilTmp, 1, 1);
    grid->addWidget(label(QStringLiteral("e&very"), EveryEdt), 2, 0);
    auto* every = new QHBoxLayout;
    every->addWidget(EveryEdt);
    every->addWidget(EveryCbo);
    EveryCbo->setAccessibleName(QStringLiteral("every, unit"));
    every->addStretch();
    grid->addLayout(every, 2, 1);
    // The buddy of "&on" is the group; its proxy passes the focus to Monday.
    dayGroup->setFocusProxy(DayChk[0]);
    auto* on = label(QStringLiteral("&on"), dayGroup);
    grid->addWidget(on, 3, 0, Qt::AlignTop);
    grid->addWidget(dayGroup, 3, 1);
    grid->setColumnStretch(1, 1);

    auto* all = new QVBoxLayout(this);
    all->addWidget(info);
    all->addLayout(grid);
    all->addStretch();
    all->addLayout(AddOkCancelHelp().Row);

    connect(EveryEdt, &TNumberEdit::Changed, this, &TFillDlg::EveryEdtChange);
    connect(EveryCbo, &QComboBox::activated, this, &TFillDlg::EveryCboChange);
    connect(EveryBtn, &QPushButton::clicked, this, &TFillDlg::EveryBtnClick);
    // The dialog keeps the size its layout asks for.
    setFixedSize(sizeHint());
}

void TFillDlg::EveryEdtChange()
{
    const bool one = EveryEdt->Value() == 1;
    const QString minute = one ? QStringLiteral("minute") : QStringLiteral("minutes");
    const QString hour = one ? QStringLiteral("hour") : QStringLiteral("hours");
    // The texts are swapped only when the plural changes; the blocker keeps the combo box from
    // sending signals meanwhile.
    if (EveryCbo->itemText(0) != minute) {
        const QSignalBlocker blocker(EveryCbo);
        EveryCbo->setItemText(0, minute);
        EveryCbo->setItemText(1, hour);
    }
}

void TFillDlg::EveryCboChange()
{
    // At most 23 hours or 1439 minutes; a larger value is lowered, e.g. 90 becomes 23 when hours
    // are chosen.
    const int maximum = Hours() ? 23 : 1439;
    EveryEdt->SetRange(1, maximum);
    if (EveryEdt->Value() > maximum)
        EveryEdt->SetValue(maximum);
}

void TFillDlg::EveryBtnClick()
{
    for (QCheckBox* box : DayChk)
        box->setChecked(true);
}

int TFillDlg::FromMinutes() const
{
    const QTime t = FromTmp->time();
    // Whole minutes of the day: seconds are ignored.
    return t.hour() * 60 + t.minute();
}

int TFillDlg::UntilMinutes() const
{
    const QTime t = UntilTmp->time();
    return t.hour() * 60 + t.minute();
}

std::uint32_t TFillDlg::Days() const
{
    std::uint32_t days = 0;
    for (int n = 0; n < 7; ++n) {
        if (DayChk[n]->isChecked())
            days |= scWeekday(n);
    }
    return days;
}

bool TFillDlg::Hours() const
{
    // Index 1 is the hour item.
    return EveryCbo->currentIndex() == 1;
}
