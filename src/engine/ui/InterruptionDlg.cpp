/*
 * Shows the question for an interrupted copy or compare: the pair, a hint and eight buttons, five
 * of which end the dialog with their cInterruptionAnswer as its result code. After each show the
 * program asks for, all buttons stay disabled until the timer runs out after lockMs, and Esc maps
 * to Quit only once they are enabled. Fill loads an interruption and calls Reflow, which
 * resizeEvent also calls. Reflow moves the second half of the buttons into a second row when one
 * row does not fit, lets the hint grow for long text, and fixes the height to match.
 */
#include "engine/ui/InterruptionDlg.h"

#include "engine/ui/Controls.h"
#include "model/DisplayNames.h"
#include "model/ExternalPrograms.h"
#include "model/Help.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QTimer>

namespace {
// The designed layout: ClientHeight is ButtonsTop + ButtonRowHeight + 9, that is 200 + 34 + 9 =
// 243, and Reflow keeps the 9 below the buttons.
constexpr int ClientWidth = 782;
constexpr int ClientHeight = 243;
constexpr int Margin = 8;
constexpr int HintHeight = 34;
constexpr int BevelTop = 186;
constexpr int ButtonsTop = 200;
constexpr int ButtonRowHeight = 34;
constexpr int ButtonSpacing = 4;

QPushButton* AddButton(QWidget* parent, QLayout* row, const char* name, const QString& caption)
{
    QPushButton* button = MakeButton(parent, name, caption);
    row->addWidget(button);
    return button;
}
} // namespace

TInterruptionDlg::TInterruptionDlg(const cMessageOptions& options, bool showTwo, const cWindowPlace& place,
                                   QWidget* parent, int lockMs)
    : QDialog(parent), Options(options), ShowTwo(showTwo), Place(place)
{
    setObjectName(QStringLiteral("InterruptionDlg"));
    setWindowTitle(RunWindowTitle(QStringLiteral("Interruption"), Options.ProfileName));
    setFixedSize(ClientWidth, ClientHeight);

    Line1Lbl = MakeLabel(this, "Line1Lbl", {8, 8, 200, 16});
    Line3Lbl = MakeLabel(this, "Line3Lbl", {8, 68, 200, 16});
    MakePairLabels(this);
    Line5Lbl = MakeLabel(this, "Line5Lbl", {8, 128, 200, 16}, QStringLiteral("interrupted:"));
    HintLbl = MakeLabel(this, "HintLbl", {8, 146, 766, HintHeight}, {}, Qt::AlignLeft | Qt::AlignTop);
    HintLbl->setWordWrap(true);
    Bevel = new QFrame(this);
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel->setGeometry(8, BevelTop, 766, 2);

    // Two rows of buttons where one row does not fit the window (a narrow screen, a large scale).
    ButtonRows = new QWidget(this);
    ButtonRows->setObjectName(QStringLiteral("ButtonRows"));
    auto* rows = new QVBoxLayout(ButtonRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(ButtonSpacing);
    FirstRow = new QHBoxLayout;
    SecondRow = new QHBoxLayout;
    for (QHBoxLayout* row : {FirstRow, SecondRow}) {
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(ButtonSpacing);
        rows->addLayout(row);
    }
    // All buttons start in the first row; Reflow moves half of them when the width calls for two
    // rows.
    QLayout* row = FirstRow;
    RetryBtn = AddButton(this, row, "RetryBtn", QStringLiteral("Retry"));
    NextFileBtn = AddButton(this, row, "NextFileBtn", QStringLiteral("Next file"));
    NextFolderBtn = AddButton(this, row, "NextFolderBtn", QStringLiteral("Next folder"));
    EndBtn = AddButton(this, row, "EndBtn", QStringLiteral("End of copying"));
    DeleteBtn = AddButton(this, row, "DeleteBtn", QStringLiteral("Delete"));
    QuitBtn = AddButton(this, row, "QuitBtn", QStringLiteral("Quit"));
    ShowDirectoryBtn = AddButton(this, row, "ShowDirectoryBtn", QStringLiteral("Directories"));
    HelpBtn = AddButton(this, row, "HelpBtn", QStringLiteral("Help"));
    RetryBtn->setDefault(true);
    ButtonRows->setGeometry(Margin, ButtonsTop, ClientWidth - 2 * Margin, ButtonRowHeight);

    // Delete, Directories and Help are not in this list: Delete asks first, and the other two
    // leave the dialog open.
    const std::pair<QPushButton*, cInterruptionAnswer> answers[] = {
        {RetryBtn, irRetry}, {NextFileBtn, irNextFile}, {NextFolderBtn, irNextFolder},
        {EndBtn, irEnd},     {QuitBtn, irQuit},
    };
    for (const auto& [button, answer] : answers)
        connect(button, &QPushButton::clicked, this, [this, answer = answer] { done(answer); });
    connect(DeleteBtn, &QPushButton::clicked, this, &TInterruptionDlg::DeleteBtnClick);
    connect(ShowDirectoryBtn, &QPushButton::clicked, this, &TInterruptionDlg::ShowDirectoryBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpTopic(MyHelpContext); });
    InstallHelpKey(this, [this] { ShowHelpTopic(MyHelpContext); });

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(lockMs);
    connect(Timer, &QTimer::timeout, this, &TInterruptionDlg::TimerTimer);
    // An empty interruption sets the texts and runs Reflow once, so the buttons are placed before
    // the first Fill with real data.
    Fill({});
}

// Preferred widths plus one gap between each pair of neighbours; starting at minus one gap gives n
// - 1 gaps. For example, eight 80-pixel buttons need -4 + 8 × 84 = 668.
int TInterruptionDlg::OneRowWidth() const
{
    int width = -ButtonSpacing;
    for (QPushButton* button : Buttons())
        width += button->sizeHint().width() + ButtonSpacing;
    return width;
}

void TInterruptionDlg::Reflow(int width)
{
    // With the 668 of that example, any width below 668 + 16 = 684 gives two rows. The buttons
    // from index size/2 on, that is Delete, Quit, Directories and Help, are moved.
    const bool two = width < OneRowWidth() + 2 * Margin;
    const QList<QPushButton*> buttons = Buttons();
    for (qsizetype i = buttons.size() / 2; i < buttons.size(); ++i) {
        QLayout* from = two ? static_cast<QLayout*>(FirstRow) : SecondRow;
        // Only buttons still in the source row are moved, so a repeated call with the same outcome
        // changes nothing and keeps the order.
        if (from->indexOf(buttons[i]) >= 0) {
            from->removeWidget(buttons[i]);
            (two ? SecondRow : FirstRow)->addWidget(buttons[i]);
        }
    }
    PlacePairLabels(width);
    const int inner = qMin(width, ClientWidth) - 2 * Margin;
    // A long hint on a narrow window takes more lines; the bevel and the buttons move down for them.
    const int hintHeight = qMax(HintHeight, HintLbl->heightForWidth(inner));
    const int below = hintHeight - HintHeight;
    HintLbl->setFixedSize(inner, hintHeight);
    Bevel->setGeometry(Margin, BevelTop + below, inner, Bevel->height());
    const int rowsHeight = two ? 2 * ButtonRowHeight + ButtonSpacing : ButtonRowHeight;
    ButtonRows->setGeometry(Margin, ButtonsTop + below, inner, rowsHeight);
    // Everything from ButtonsTop down plus the 9 below the rows. One row and a short hint give 200
    // + 34 + 9 = 243; two rows give 200 + 72 + 9 = 281.
    const int height = ButtonsTop + below + rowsHeight + ClientHeight - ButtonsTop - ButtonRowHeight;
    // setFixedHeight resizes the window and so runs Reflow again; comparing first means that
    // second run does not set the height once more.
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

void TInterruptionDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Reflow(event->size().width());
}

QList<QPushButton*> TInterruptionDlg::Buttons() const
{
    // The order of the single row; the first four stay in the first row when it splits.
    return {RetryBtn, NextFileBtn, NextFolderBtn, EndBtn, DeleteBtn, QuitBtn, ShowDirectoryBtn, HelpBtn};
}

// The pair is kept for Delete and Directories. Reflow runs because a new hint can change the
// height.
void TInterruptionDlg::Fill(const cInterruption& interruption)
{
    WorkMode = interruption.WorkMode;
    Pair = interruption.Pair;
    const bool comparing = WorkMode == wmVerify;
    Line1Lbl->setText(comparing ? QStringLiteral("Comparing") : QStringLiteral("Copying"));
    Line3Lbl->setText(QStringLiteral("to"));
    EndBtn->setText(comparing ? QStringLiteral("End of comparing") : QStringLiteral("End of copying"));
    ShowPair(Pair);
    HintLbl->setText(interruption.Hint);
    Reflow(width());
}

void TInterruptionDlg::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        if (Place.Restore)
            Place.Restore(this);
        // Every show the program asks for locks all buttons again, including Help, until
        // TimerTimer runs.
        for (QPushButton* button : Buttons())
            button->setEnabled(false);
        Timer->start();
    }
    QDialog::showEvent(event);
}

void TInterruptionDlg::TimerTimer()
{
    // Stopping makes each show one lock period; showEvent starts the timer again.
    Timer->stop();
    for (QPushButton* button : Buttons())
        button->setEnabled(true);
    RetryBtn->setFocus();
}

void TInterruptionDlg::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous() && Place.Save)
        Place.Save(this);
    QDialog::hideEvent(event);
}

void TInterruptionDlg::reject()
{
    // Esc and the close box mean Quit, but not before the buttons can be used.
    if (QuitBtn->isEnabled())
        done(irQuit);
}

QString TInterruptionDlg::FromPath() const
{
    return Pair.From.Dir + Pair.From.File;
}

QString TInterruptionDlg::ToPath() const
{
    return Pair.To.Dir + Pair.To.File;
}

void TInterruptionDlg::DeleteBtnClick()
{
    // The confirmation names the files in full, whatever the labels had to leave out.
    cMessageBox box;
    box.Id = QStringLiteral("TInterruptionDlg.DeleteBtnClick");
    box.Caption = RunWindowTitle({}, Options.ProfileName);
    const QString from = DisplayName(FromPath());
    box.Text = WorkMode == wmVerify ? QStringLiteral("Delete this file?\r\r") + from
                                    : QStringLiteral("Delete this file pair?\r\r") + from +
                                          QStringLiteral("\r") + DisplayName(ToPath());
    box.Type = mtConfirmation;
    box.Buttons = mbYesNo;
    box.HelpTopic = MyHelpContext;
    box.Preset = mrNo;
    if (Ui().ShowMessageBox(box) == mrYes)
        done(irDelete);
}

void TInterruptionDlg::ShowDirectoryBtnClick()
{
    const QString caption = RunWindowTitle({}, Options.ProfileName);
    // With ShowTwo the two folders open as two separate views, To first and then From; otherwise
    // both open in one view.
    if (ShowTwo) {
        ShowDirectory(Options, caption, Pair.To.Dir, false);
        ShowDirectory(Options, caption, Pair.From.Dir, false);
    } else {
        ShowTwoDirectories(Options, caption, Pair.From.Dir, Pair.To.Dir, false);
    }
}
