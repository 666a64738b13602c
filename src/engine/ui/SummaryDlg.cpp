/*
 * Builds a fixed-size window that lists the run counters from a static row table. Each row pairs a
 * caption with a pointer to a cRunCounters member, a group number and a predicate on the cSummary.
 * The constructor walks the table once, from top to bottom. It makes two labels for every row,
 * hides the rows whose predicate fails, and places the visible ones with an empty line between
 * groups. It then adds the success check box only when there were errors, and puts the three
 * buttons in one row beneath. CountAsSuccess reads the check box once the window has closed.
 */
#include "engine/ui/SummaryDlg.h"

#include "engine/ui/RunWindow.h"
#include "model/Help.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace {
// One line of the summary: the value is read through the member pointer, and the predicate decides
// from the summary's flags whether the line appears at all.
struct cSummaryRow
{
    const char* Name; // the counter's name
    const char* Caption;
    int Group; // rows of one group stand together; groups are parted by an empty line
    int cRunCounters::*Counter;
    bool (*Shown)(const cSummary&);
};

bool Always(const cSummary&)
{
    return true;
}

// Rows are placed in this order, and a gap is added only where Group differs from that of the last
// shown row, so one group's rows must stand next to each other. The constructor treats the last
// entry as the errors row, and every one of the RowCount entries must be filled, since each Name
// and Caption is read.
const cSummaryRow Rows[TSummaryDlg::RowCount] = {
    {"DirsSearched", "Directory pairs searched:", 0, &cRunCounters::DirsSearched, Always},
    {"FilesExamined", "File pairs examined:", 0, &cRunCounters::FilesExamined, Always},
    {"HiddenLeftOut", "Hidden or system files left out:", 0, &cRunCounters::HiddenLeftOut,
     [](const cSummary& s) { return s.Counters.HiddenLeftOut > 0; }},
    {"FilesForward", "Files copied forward:", 1, &cRunCounters::FilesForward, Always},
    {"FilesBackward", "Files copied backward:", 1, &cRunCounters::FilesBackward, Always},
    {"FilesSkipped", "File pairs skipped:", 1, &cRunCounters::FilesSkipped, Always},
    {"FilesDeleted", "Single files deleted:", 1, &cRunCounters::FilesDeleted, Always},
    {"DirsCreated", "Directories created:", 2, &cRunCounters::DirsCreated,
     [](const cSummary& s) { return s.ShowDirsCreated; }},
    {"DirsDeleted", "Empty directories deleted:", 2, &cRunCounters::DirsDeleted,
     [](const cSummary& s) { return s.ShowDirsDeleted; }},
    {"FilesVerified", "File pairs compared successfully:", 3, &cRunCounters::FilesVerified,
     [](const cSummary& s) { return s.ShowVerified; }},
    {"PropsForward", "Properties transferred forward:", 4, &cRunCounters::PropsForward,
     [](const cSummary& s) { return s.ShowProperties; }},
    {"PropsBackward", "Properties transferred backward:", 4, &cRunCounters::PropsBackward,
     [](const cSummary& s) { return s.ShowProperties; }},
    {"ErrorsNotConfirmed", "Errors not confirmed:", 5, &cRunCounters::ErrorsNotConfirmed,
     [](const cSummary& s) { return s.ShowNotConfirmed; }},
    {"AutoRetries", "Automatic retries:", 5, &cRunCounters::AutoRetries,
     [](const cSummary& s) { return s.ShowAutoRetries; }},
    {"Errors", "Errors:", 6, &cRunCounters::Errors, Always},
};

constexpr int Margin = 16;
constexpr int CaptionWidth = 220;
constexpr int ValueWidth = 100;
constexpr int ButtonWidth = 100;
constexpr int ButtonHeight = 28;
constexpr int ButtonGap = 8;
// 2*16 + 3*100 + 2*8 = 348: the window is exactly as wide as the three buttons with their gaps and
// both margins.
constexpr int ClientWidth = 2 * Margin + 3 * ButtonWidth + 2 * ButtonGap;

// Plain text keeps captions and numbers from being read as rich text, and every label is centred
// vertically within its line.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}
} // namespace

TSummaryDlg::TSummaryDlg(const cSummary& summary, const QString& profileName, std::function<void()> viewLog,
                         QWidget* parent)
    : QDialog(parent), ViewLog(std::move(viewLog))
{
    setObjectName(QStringLiteral("SummaryDlg"));
    setWindowTitle(RunWindowTitle(QStringLiteral("Summary"), profileName));
    // Rows stand 16 pixels apart, or a font's height where that is more.
    const int line = std::max(16, fontMetrics().height());

    int y = Margin;
    // -1 means no row is shown yet, so the first visible row gets no gap above it.
    int group = -1;
    QStringList spoken;
    if (summary.Canceled) {
        // The counters of a cancelled run are not those of a whole one: said first, seen and heard.
        QLabel* canceled = MakeLabel(this, QStringLiteral("CanceledLbl"), QStringLiteral("Canceled"), Qt::AlignLeft);
        QFont bold = canceled->font();
        bold.setBold(true);
        canceled->setFont(bold);
        canceled->setGeometry(Margin, y, ClientWidth - 2 * Margin, line);
        spoken << canceled->text();
        // Two lines: the notice's own line and an empty line after it.
        y += 2 * line;
    }
    for (int i = 0; i < RowCount; ++i) {
        const cSummaryRow& row = Rows[i];
        const QString name = QLatin1String(row.Name);
        CaptionLbls[i] = MakeLabel(this, name + "1Lbl", QLatin1String(row.Caption), Qt::AlignLeft);
        // Labels are made even for rows that will be hidden, so CaptionLbls and ValueLbls never
        // hold a null entry.
        const int value = summary.Counters.*row.Counter;
        // The default locale adds its group separators, e.g. 12345 becomes "12,345" in an English
        // locale.
        ValueLbls[i] = MakeLabel(this, name + "2Lbl", QLocale().toString(value), Qt::AlignRight);
        if (!row.Shown(summary)) {
            // Left out with the space it would take; a group with no row left takes no empty line.
            CaptionLbls[i]->hide();
            ValueLbls[i]->hide();
            continue;
        }
        // A screen reader reads a number with its caption: the caption labels the number, and the
        // window's description is the whole table (short captions such as "Errors:" are not read on
        // their own when the window appears).
        const QString both = QLatin1String(row.Caption) + QLatin1Char(' ') + ValueLbls[i]->text();
        CaptionLbls[i]->setBuddy(ValueLbls[i]);
        ValueLbls[i]->setAccessibleName(both);
        spoken << both;
        // With shown groups 0, 0, 1 a gap goes before the group-1 row only; a hidden row leaves
        // group unchanged, so a fully hidden group adds no gap.
        if (group >= 0 && row.Group != group)
            y += line;
        group = row.Group;
        CaptionLbls[i]->setGeometry(Margin, y, CaptionWidth, line);
        ValueLbls[i]->setGeometry(ClientWidth - Margin - ValueWidth, y, ValueWidth, line);
        y += line;
    }
    setAccessibleDescription(spoken.join(QLatin1Char('\n')));
    // The last table row is Errors.
    QLabel* errors = ValueLbls[RowCount - 1];
    if (summary.Counters.Errors > 0) {
        // Red behind the number only, with a little room on either side.
        const int width = errors->fontMetrics().horizontalAdvance(errors->text()) + 8;
        // geometry().right() is x + width - 1, so the right edge stays where it was: a label at x
        // 232 and width 100 has right 331, and a text 20 wide gives width 28 at x 304.
        errors->setGeometry(errors->geometry().right() + 1 - width, errors->y(), width, errors->height());
        errors->setAlignment(Qt::AlignCenter);
        errors->setAutoFillBackground(true);
        QPalette red = errors->palette();
        red.setColor(QPalette::Window, Qt::red);
        errors->setPalette(red);
    }
    // An empty line between the table and what follows.
    y += line;

    SuccessChk = new QCheckBox(QStringLiteral("Count this run as a success"), this);
    SuccessChk->setObjectName(QStringLiteral("SuccessChk"));
    // When there are no errors the box stays hidden and CountAsSuccess returns false whatever its
    // state.
    if (summary.Counters.Errors > 0) {
        SuccessChk->setGeometry(Margin, y, ClientWidth - 2 * Margin, line);
        y += 2 * line;
    } else {
        SuccessChk->hide();
    }

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    LogBtn = new QPushButton(QStringLiteral("View &log"), this);
    HelpBtn = new QPushButton(QStringLiteral("Help"), this);
    // Buttons run from the left margin, each 108 pixels after the one before.
    int x = Margin;
    for (auto [button, name] : {std::pair{OKBtn, "OKBtn"}, {LogBtn, "LogBtn"}, {HelpBtn, "HelpBtn"}}) {
        button->setObjectName(QLatin1String(name));
        button->setGeometry(x, y, ButtonWidth, ButtonHeight);
        x += ButtonWidth + ButtonGap;
    }
    OKBtn->setDefault(true);
    LogBtn->setEnabled(summary.LogAvailable);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(LogBtn, &QPushButton::clicked, this, [this] {
        // viewLog may be empty, and then the button does nothing.
        if (ViewLog)
            ViewLog();
    });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpTopic(MyHelpContext); });
    InstallHelpKey(this, [this] { ShowHelpTopic(MyHelpContext); });
    // The height follows from the last y, so it grows with the notice, the shown rows and the
    // check box.
    setFixedSize(ClientWidth, y + ButtonHeight + Margin);
}

bool TSummaryDlg::CountAsSuccess() const
{
    return !SuccessChk->isHidden() && SuccessChk->isChecked();
}

void TSummaryDlg::showEvent(QShowEvent* event)
{
    // Only a show made by the program centres the window; a spontaneous show event from the window
    // system leaves it where the user put it.
    if (!event->spontaneous())
        CentreOnScreen(this);
    QDialog::showEvent(event);
}
