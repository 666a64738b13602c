#pragma once

#include "app/ScheduleEditing.h"
#include "model/ui/DialogFrame.h"

#include <QListWidget>
#include <QStyleOptionViewItem>

#include <cstdint>

class QLabel;
class QPainter;
class QToolButton;
class TMyStringList;
class TSchedulerDlg;

// The entry list: one row per entry, drawn by the dialog; a left click on a row's tick or weekday
// column changes the entry.
class TScheduleList : public QListWidget
{
    Q_OBJECT
public:
    explicit TScheduleList(TSchedulerDlg* owner);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Space switches the current entry on or off, 1 to 7 flip Monday to Sunday.
    void keyPressEvent(QKeyEvent* event) override;

private:
    TSchedulerDlg* Owner;
};

// The two clock faces, midnight to noon above noon to midnight, with a marker per entry that can be
// dragged around the dial.
//
// From the keyboard: the arrow keys move the selected entry a minute later (Up, Right) or earlier
// (Down, Left), Page Up and Page Down an hour; a time typed as digits ("930", "0930" or "9:30"; one or
// two digits are whole hours) is set with Enter, or at once with the fourth digit.
class TClockList : public QWidget
{
    Q_OBJECT
public:
    explicit TClockList(TSchedulerDlg* owner);

    // The digits typed so far.
    QString Typed;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TSchedulerDlg* Owner;
};

// "Scheduler": the weekly schedule of the open profile or batch file. The dialog edits its own copy of
// the entries; the file's schedule changes only at OK.
class TSchedulerDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TSchedulerDlg(QWidget* parent = nullptr);

    TScheduleList* ListBox;
    TClockList* ClockLst;
    QToolButton* PlusBtn;
    QToolButton* MinusBtn;
    QPushButton* FillBtn;
    QLabel* InfoLbl;

    TMyStringList* pScheduleds = nullptr;
    int Gap = ScheduleGap;
    int Margin = ScheduleMargin;
    int Marker = ScheduleMarker;
    int Radius = 100;
    cScheduleColumns Columns;
    bool Pressed = false;
    QPoint pt1;
    QPoint pt2;
    int OldItemIndex = -1;

    // The entries in list order.
    std::vector<std::uint32_t> Entries() const;
    std::uint32_t Entry(int row) const;
    void SetEntry(int row, std::uint32_t entry);
    // The selected entry whose marker is highlighted, -1 for none.
    int SelectedIndex() const;
    cClockGeometry Geometry() const;

    void PlusBtnClick();
    void MinusBtnClick();
    void ListBoxClick();
    void ListBoxMouseDown(QMouseEvent* event);
    void FillBtnClick();

    void DrawEntry(QPainter& painter, int row, const QRect& rect, unsigned mask, bool selected) const;
    void ClockLstDrawItem(QPainter& painter, int index, const QRect& rect) const;
    void DrawHand(QPainter& painter, int row, bool highlighted) const;
    void ClockLstMouseDown(QMouseEvent* event);
    void ClockLstMouseMove(QMouseEvent* event);
    void ClockLstMouseUp(QMouseEvent* event);
    // Sets the selected entry's minute of the day and moves it to its sorted place, still selected.
    void SetSelectedMinute(int minute);
    // Keeps the clock's spoken description on the selected entry's time.
    void DescribeClock();

    // The clock list's item that has the focus (0 or 1).
    int ClockItemIndex = 0;

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int AddEntry(std::uint32_t entry);
    void FormResize();
    void FormDestroy();
};

class QCheckBox;
class QComboBox;
class QTimeEdit;
class TNumberEdit;

// "Fill": adds a series of entries at a fixed interval.
class TFillDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TFillDlg(QWidget* parent = nullptr);

    QTimeEdit* FromTmp;
    QTimeEdit* UntilTmp;
    TNumberEdit* EveryEdt;
    QComboBox* EveryCbo;
    QCheckBox* DayChk[7];
    QPushButton* EveryBtn;

    void EveryEdtChange();
    void EveryCboChange();
    void EveryBtnClick();

    // What the dialog asks for: the minutes from and until, the step as typed, whether in hours, and the
    // weekday bits of the ticked boxes.
    int FromMinutes() const;
    int UntilMinutes() const;
    bool Hours() const;
    std::uint32_t Days() const;
};

// What a screen reader says for an entry: its time, whether it is switched off, the days it runs on and
// those it does not.
QString SpokenEntry(std::uint32_t entry);

// Shows the scheduler for the open file; True after OK.
bool OpenScheduler(QWidget* parent);
