/*
 * Shows a log file in a plain-text editor, with its total and current line numbers, and searches
 * it line by line for typed text, run-start marks and error marks, offering to wrap around at
 * either end. Read loads another text file and Write saves the shown text; after success either
 * one renames the file shown in the title. The font and the last search text come from Parameters
 * in the constructor and go back in the destructor, while the window position is restored on show
 * and saved on hide. A found line is selected with the caret at its start, so the next search
 * begins on the following line.
 */
#include "app/ui/ViewLogDlg.h"

#include "app/LogViewText.h"
#include "app/MainTexts.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RunWindow.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/Help.h"
#include "model/Messages.h"
#include "model/Names.h"
#include "model/Times.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "model/ui/BusyCursor.h"
#include "model/ui/FileDialogs.h"
#include "model/ui/ScreenFit.h"
#include "model/ui/WindowPos.h"
#include "platform/NativePath.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace {
const QString FileFilter = QStringLiteral(
    "Text and log files (*.txt, *.log)|*.txt;*.log|Text files (*.txt)|*.txt|Log files (*.log)|*.log|All "
    "files (*.*)|*.*");

// The phrases of the log that the search list offers.
const char* const LogPhrases[] = {
    "File copied forward",
    "File copied backward",
    "File skipped",
    "File deleted",
    "Directory created",
    "Directory deleted",
    "File renamed",
    "File compared",
    "Date-time stamps transferred forward",
    "Properties transferred forward",
    "Properties transferred backward",
    "Attributes transferred forward",
    "Error not confirmed",
    "Automatically retrying",
    "kB/sec",
};

// The Run and Error arrows find any line that contains these texts anywhere.
const QString RunMark = QStringLiteral("--- BEGIN ---");
const QString ErrorMark = QStringLiteral("ERROR");

QToolButton* MakeArrow(QWidget* parent, const char* name, bool up, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    button->setToolTip(hint);
    button->setAutoRaise(false);
    button->setFixedSize(26, 20);
    return button;
}

// Ctrl+Tab in the log moves the focus as Tab does, instead of typing a tab character.
class cControlTabMovesFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every other event goes on to the editor unchanged.
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
            !(key->modifiers() & Qt::ControlModifier))
            return false;
        // A copy without Control is sent to the same editor, where tabChangesFocus moves the
        // focus; the original is consumed, so no tab character is typed.
        QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier);
        QCoreApplication::sendEvent(watched, &plain);
        return true;
    }
};

// Enter in the search field searches downwards (the field's text stays as typed) instead of pressing the
// dialog's default button; in the open list it still takes the entry.
class cEnterSearches : public QObject
{
public:
    // Parented to the field, so it is deleted together with it.
    cEnterSearches(QComboBox* field, std::function<void()> search)
        : QObject(field), Field(field), Search(std::move(search))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // While the popup list is open, Enter passes through and picks the entry.
        if (event->type() != QEvent::KeyPress || Field->view()->isVisible())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only plain Return or Enter searches, with keypad Enter included; keys with modifiers go
        // on as usual.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        Search();
        return true;
    }

private:
    QComboBox* Field;
    std::function<void()> Search;
};

} // namespace

TViewLogDlg::TViewLogDlg(const QString& fileName, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ViewLogDlg"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // Lines are not wrapped, and both scroll bars are always shown so the text area keeps its
    // size.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The log is for reading: Tab goes on to the viewer's other controls.
    Memo->setTabChangesFocus(true);
    Memo->installEventFilter(new cControlTabMovesFocus(Memo));
    Memo->setAccessibleName(QStringLiteral("Log text"));

    FontBtn = MakeButton(this, "FontBtn", QStringLiteral("Font ..."));
    ReadBtn = MakeButton(this, "ReadBtn", QStringLiteral("Read ..."));
    WriteBtn = MakeButton(this, "WriteBtn", QStringLiteral("Write ..."));
    for (QPushButton* b : {FontBtn, ReadBtn, WriteBtn})
        b->setMinimumSize(80, 44);

    SearchLbl = MakeLabel(this, "SearchLbl", QStringLiteral("Search for:"));
    SearchCbo = new QComboBox(this);
    SearchCbo->setObjectName(QStringLiteral("SearchCbo"));
    SearchCbo->setEditable(true);
    SearchCbo->setInsertPolicy(QComboBox::NoInsert);
    SearchCbo->setMaxVisibleItems(20);
    SearchCbo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SearchCbo->setMinimumContentsLength(24);
    // Room for 24 characters where there is room; on a small screen the field gives way first.
    SearchCbo->setMinimumWidth(SearchCbo->minimumSizeHint().width() / 2);
    for (const char* phrase : LogPhrases)
        SearchCbo->addItem(QLatin1String(phrase));
    SearchLbl->setBuddy(SearchCbo);

    SearchUpBtn = MakeArrow(this, "SearchUpBtn", true, QStringLiteral("Search upwards"));
    SearchDownBtn = MakeArrow(this, "SearchDownBtn", false, QStringLiteral("Search downwards"));
    RunLbl = MakeLabel(this, "RunLbl", QStringLiteral("Run"));
    RunUpBtn = MakeArrow(this, "RunUpBtn", true, QStringLiteral("Previous run"));
    RunDownBtn = MakeArrow(this, "RunDownBtn", false, QStringLiteral("Next run"));
    ErrorLbl = MakeLabel(this, "ErrorLbl", QStringLiteral("Error"));
    ErrorUpBtn = MakeArrow(this, "ErrorUpBtn", true, QStringLiteral("Previous error"));
    ErrorDownBtn = MakeArrow(this, "ErrorDownBtn", false, QStringLiteral("Next error"));
    // Tooltips are removed when the program's tooltip option is off.
    if (!Parameters.Programm.pTooltips)
        for (QToolButton* b : {SearchUpBtn, SearchDownBtn, RunUpBtn, RunDownBtn, ErrorUpBtn, ErrorDownBtn})
            b->setToolTip({});

    Total1Lbl = MakeLabel(this, "Total1Lbl", QStringLiteral("Lines total:"));
    Total2Lbl = MakeLabel(this, "Total2Lbl", QStringLiteral("0"));
    Current1Lbl = MakeLabel(this, "Current1Lbl", QStringLiteral("Current line:"));
    Current2Lbl = MakeLabel(this, "Current2Lbl", QStringLiteral("1"));
    for (QLabel* l : {Total2Lbl, Current2Lbl}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each counter is wide enough for "0,000,000", so counts in the millions do not shift the
        // layout.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("0,000,000")));
    }

    CloseBtn = MakeButton(this, "CloseBtn", QStringLiteral("Close"));
    HelpBtn = MakeButton(this, "HelpBtn", QStringLiteral("Help"));

    MemoTmr = new QTimer(this);
    MemoTmr->setObjectName(QStringLiteral("MemoTmr"));
    MemoTmr->setInterval(100);

    // The bottom bar.
    auto* search = new QVBoxLayout;
    search->addWidget(SearchLbl);
    search->addWidget(SearchCbo);
    // Each column has a label, or a stretch when there is none, above its up and down arrows.
    const auto pair = [](QLabel* label, QToolButton* up, QToolButton* down) {
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        if (label) {
            label->setAlignment(Qt::AlignCenter);
            column->addWidget(label);
        } else {
            column->addStretch(1);
        }
        column->addWidget(up, 0, Qt::AlignHCenter);
        column->addWidget(down, 0, Qt::AlignHCenter);
        return column;
    };
    auto* counters = new QGridLayout;
    counters->addWidget(Total1Lbl, 0, 0);
    counters->addWidget(Total2Lbl, 0, 1);
    counters->addWidget(Current1Lbl, 1, 0);
    counters->addWidget(Current2Lbl, 1, 1);

    auto* bar = new QHBoxLayout;
    bar->addWidget(FontBtn);
    bar->addWidget(ReadBtn);
    bar->addWidget(WriteBtn);
    bar->addSpacing(6);
    bar->addLayout(search);
    bar->addLayout(pair(nullptr, SearchUpBtn, SearchDownBtn));
    bar->addSpacing(8);
    bar->addLayout(pair(RunLbl, RunUpBtn, RunDownBtn));
    bar->addLayout(pair(ErrorLbl, ErrorUpBtn, ErrorDownBtn));
    auto* closing = new QVBoxLayout;
    closing->setSpacing(2);
    closing->addWidget(CloseBtn);
    closing->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addLayout(bar);
    // On a screen too narrow for one row of tools the counters and the closing buttons take a second.
    QHBoxLayout* ends = bar;
    // With a minimum bar width of 900 and 1100 pixels of room, 900 plus 300 is more than 1100, so
    // the counters and closing buttons move to a second row.
    if (bar->minimumSize().width() + 300 > ClientRoom(this).width()) {
        bar->addStretch(1);
        ends = new QHBoxLayout;
        layout->addLayout(ends);
    } else {
        bar->addSpacing(6);
    }
    ends->addLayout(counters);
    ends->addStretch(1);
    ends->addSpacing(8);
    ends->addLayout(closing);

    // The minimum is 930x600 at 96 dpi and scales with it, giving 1395x900 at 144 dpi.
    const qreal scale = logicalDpiX() / 96.0;
    setMinimumSize(int(930 * scale), int(600 * scale));

    // Tab runs from the log through the bar from left to right, ending at Close and then Help.
    setTabOrder(Memo, FontBtn);
    setTabOrder(FontBtn, ReadBtn);
    setTabOrder(ReadBtn, WriteBtn);
    setTabOrder(WriteBtn, SearchCbo);
    setTabOrder(SearchCbo, SearchUpBtn);
    setTabOrder(SearchUpBtn, SearchDownBtn);
    setTabOrder(SearchDownBtn, RunUpBtn);
    setTabOrder(RunUpBtn, RunDownBtn);
    setTabOrder(RunDownBtn, ErrorUpBtn);
    setTabOrder(ErrorUpBtn, ErrorDownBtn);
    setTabOrder(ErrorDownBtn, CloseBtn);
    setTabOrder(CloseBtn, HelpBtn);

    connect(FontBtn, &QPushButton::clicked, this, &TViewLogDlg::FontBtnClick);
    connect(ReadBtn, &QPushButton::clicked, this, &TViewLogDlg::ReadBtnClick);
    connect(WriteBtn, &QPushButton::clicked, this, &TViewLogDlg::WriteBtnClick);
    connect(SearchCbo, &QComboBox::editTextChanged, this, &TViewLogDlg::SearchCboChange);
    connect(SearchUpBtn, &QToolButton::clicked, this, [this] { SearchBtnClick(false); });
    connect(SearchDownBtn, &QToolButton::clicked, this, [this] { SearchBtnClick(true); });
    // The filter goes on the combo box's line edit, which is where the key events arrive.
    SearchCbo->lineEdit()->installEventFilter(
        new cEnterSearches(SearchCbo, [this] { SearchBtnClick(true); }));
    connect(RunUpBtn, &QToolButton::clicked, this, [this] { RunBtnClick(false); });
    connect(RunDownBtn, &QToolButton::clicked, this, [this] { RunBtnClick(true); });
    connect(ErrorUpBtn, &QToolButton::clicked, this, [this] { ErrorBtnClick(false); });
    connect(ErrorDownBtn, &QToolButton::clicked, this, [this] { ErrorBtnClick(true); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpTopic(MyHelpContext); });
    InstallHelpKey(this, [this] { ShowHelpTopic(MyHelpContext); });
    connect(Memo, &QPlainTextEdit::textChanged, this, &TViewLogDlg::MemoChange);
    // A click or a key that moves the caret shows its line at once; the timer catches the rest.
    connect(Memo, &QPlainTextEdit::cursorPositionChanged, this, &TViewLogDlg::MemoTmrTimer);
    connect(MemoTmr, &QTimer::timeout, this, &TViewLogDlg::MemoTmrTimer);

    // Each \r starts a new line in the message; t1 is asked on upward searches and t2 on downward
    // ones.
    t1 = QStringLiteral("Beginning of file reached.\r\rDo you want to continue searching from the end?");
    t2 = QStringLiteral("End of file reached.\r\rDo you want to continue searching from the beginning?");

    const cParameters& p = Parameters;
    Font = QFont(p.ViewLogFntName);
    Font.setStyleHint(QFont::TypeWriter);
    // A stored size of zero or below falls back to 9 points.
    Font.setPointSize(p.ViewLogFntSize > 0 ? p.ViewLogFntSize : 9);
    Font.setBold(p.ViewLogFntStyle & fsBold);
    Font.setItalic(p.ViewLogFntStyle & fsItalic);
    Font.setUnderline(p.ViewLogFntStyle & fsUnderline);
    Font.setStrikeOut(p.ViewLogFntStyle & fsStrikeOut);
    SearchCbo->setEditText(p.ViewLogLastSearch);
    // The call is made directly, because setting text equal to the current text raises no change
    // signal.
    SearchCboChange();

    {
        cBusyCursor busy;
        FileName = fileName;
        UpdateCaption();
        // CanShow is false when the read fails, and that failure has already been reported.
        CanShow = Load(FileName, true);
        Memo->setFont(Font);
        // The caret starts at the end, so the newest lines are in view.
        Memo->moveCursor(QTextCursor::End);
        Memo->ensureCursorVisible();
        Memo->setFocus();
        MemoTmr->start();
    }
}

TViewLogDlg::~TViewLogDlg()
{
    cParameters& p = Parameters;
    p.ViewLogFntName = Font.family();
    // pointSize is -1 for a font sized in pixels, and that case falls back to 9 as well.
    p.ViewLogFntSize = Font.pointSize() > 0 ? Font.pointSize() : 9;
    p.ViewLogFntStyle =
        cFontStyles((Font.bold() ? fsBold : 0) | (Font.italic() ? fsItalic : 0) |
                    (Font.underline() ? fsUnderline : 0) | (Font.strikeOut() ? fsStrikeOut : 0));
    p.ViewLogLastSearch = SearchCbo->currentText();
}

void TViewLogDlg::showEvent(QShowEvent* event)
{
    // Only shows and hides made by the program move the window or store its position, not those
    // caused by the window system.
    if (!event->spontaneous()) {
        RestoreWindowPos(this, Parameters.ViewLogPos, true);
        Memo->setFocus();
        Memo->ensureCursorVisible();
    }
    QDialog::showEvent(event);
}

void TViewLogDlg::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        SaveWindowPos(this, Parameters.ViewLogPos, true);
    QDialog::hideEvent(event);
}

void TViewLogDlg::UpdateCaption()
{
    FileTime time;
    qint64 size = 0;
    QString caption;
    // The size is in kB with no decimals, so 3000 bytes shows as "3".
    if (GetFileTimeAndSize(FileName, time, size))
        caption = QStringLiteral("View Log -   File: ") + FileName + QStringLiteral("   Size: ") +
                  QLocale().toString(double(size) / 1024.0, 'f', 0) +
                  QStringLiteral(" kB   Last Modified: ") + FileTimeToText(time);
    else
        caption = QStringLiteral("View Log -   File ") + FileName + QStringLiteral(" not found");
    setWindowTitle(caption + QStringLiteral(" - ") + ApplicationTitle());
}

bool TViewLogDlg::Load(const QString& fileName, bool runLog)
{
    QString text;
    QString error;
    // On failure the editor keeps its previous text and false is returned.
    if (!ReadViewedText(fileName, text, error, runLog)) {
        ReportFailure(QStringLiteral("Error reading"), fileName, error);
        return false;
    }
    Memo->setPlainText(text);
    return true;
}

void TViewLogDlg::ReportFailure(const QString& what, const QString& fileName, const QString& error)
{
    cCountdownBox box;
    box.Caption = RunWindowTitle({}, Parameters.FileName);
    box.Line1 = what;
    box.Line2 = fileName;
    box.Line3 = error;
    Ui().ShowCountdownBox(box);
}

void TViewLogDlg::FontBtnClick()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, Font, this);
    if (!ok)
        return;
    Font = chosen;
    Memo->setFont(Font);
}

void TViewLogDlg::StartOf(QString& folder, QString& name) const
{
    // Variables are expanded; a name that is not a valid path falls back to the program's own
    // folder with no file name.
    const QString expanded = ExpandVariables(FileName);
    if (IsValidPathAndFileName(expanded)) {
        folder = FolderOf(expanded);
        name = NameWithoutFolder(expanded);
    } else {
        folder = FromNativePath(QCoreApplication::applicationDirPath());
        name.clear();
    }
}

void TViewLogDlg::ReadBtnClick()
{
    QString folder;
    QString name;
    StartOf(folder, name);
    const QString chosen =
        ChooseFile(this, {QStringLiteral("Read Log"), FileFilter, QStringLiteral("txt"), folder, name});
    if (chosen.isEmpty())
        return;
    cBusyCursor busy;
    // FileName and the title change only after success, so a failed read or write leaves the old
    // file named.
    if (!Load(chosen))
        return;
    FileName = chosen;
    UpdateCaption();
}

void TViewLogDlg::WriteBtnClick()
{
    QString folder;
    QString name;
    StartOf(folder, name);
    const QString chosen =
        ChooseSaveFile(this, FileFilter, QStringLiteral("txt"), folder, name, QStringLiteral("Write Log"));
    if (chosen.isEmpty())
        return;
    cBusyCursor busy;
    QString error;
    // What is written is the editor's current text.
    if (!WriteViewedText(chosen, Memo->document()->toRawText(), error)) {
        ReportFailure(QStringLiteral("Error writing"), chosen, error);
        return;
    }
    FileName = chosen;
    UpdateCaption();
}

int TViewLogDlg::LineCount() const
{
    const QTextDocument* document = Memo->document();
    // "a\nb\n" gives the blocks "a", "b" and an empty one, whose length of 1 counts only its
    // separator, so the count is 2. An empty document counts 0.
    int count = document->blockCount();
    // The empty block after a final line break is no line.
    if (document->lastBlock().length() <= 1)
        --count;
    return count;
}

void TViewLogDlg::MemoChange()
{
    Total2Lbl->setText(QLocale().toString(LineCount()));
}

void TViewLogDlg::MemoTmrTimer()
{
    // The caret after a final line break stands on no line of its own: it is on the last line.
    const int line = std::min(Memo->textCursor().blockNumber() + 1, std::max(1, LineCount()));
    Current2Lbl->setText(QLocale().toString(line));
}

void TViewLogDlg::SearchCboChange()
{
    // Empty text disables both arrows, and Enter then does nothing either, because SearchBtnClick
    // returns first.
    const bool any = !SearchCbo->currentText().isEmpty();
    SearchUpBtn->setEnabled(any);
    SearchDownBtn->setEnabled(any);
}

void TViewLogDlg::SearchBtnClick(bool down)
{
    const QString text = SearchCbo->currentText();
    if (text.isEmpty())
        return;
    Search(text, down, down ? t2 : t1, u'"' + text + QStringLiteral("\" not found."));
}

void TViewLogDlg::RunBtnClick(bool down)
{
    Search(RunMark, down, down ? t2 : t1, QStringLiteral("No run found."));
}

void TViewLogDlg::ErrorBtnClick(bool down)
{
    Search(ErrorMark, down, down ? t2 : t1, QStringLiteral("No error found."));
}

bool TViewLogDlg::FindFrom(const QString& text, int first, int step)
{
    // Block by block: a block's text is taken only while it is looked at.
    for (QTextBlock block = Memo->document()->findBlockByNumber(first); block.isValid();
         block = step > 0 ? block.next() : block.previous()) {
        if (!block.text().contains(text))
            continue;
        QTextCursor cursor(Memo->document());
        // The anchor sits at the end of the line's text, leaving out its separator, and the caret
        // at its start, so the whole line is selected.
        cursor.setPosition(block.position() + block.length() - 1);
        cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
        Memo->setTextCursor(cursor);
        Memo->ensureCursorVisible();
        return true;
    }
    return false;
}

int TViewLogDlg::Ask(const QString& id, const QString& text, int type, std::uint32_t buttons)
{
    cMessageBox box;
    box.Id = id;
    box.Caption = ApplicationTitle();
    box.Text = text;
    box.Type = cMsgDlgType(type);
    box.Buttons = buttons;
    box.HelpTopic = MyHelpContext;
    // A Yes/No question has No preset; any other box has OK preset.
    box.Preset = buttons == mbYesNo ? mrNo : mrOk;
    return Ui().ShowMessageBox(box);
}

void TViewLogDlg::Search(const QString& text, bool down, const QString& question, const QString& notFound)
{
    const int step = down ? 1 : -1;
    const int current = Memo->textCursor().blockNumber();
    // The wrapped search starts at the first line going down, or at the last line going up, and so
    // covers the whole document, the current line included.
    const int wrapped = down ? 0 : Memo->document()->blockCount() - 1;
    const QString id =
        down ? QStringLiteral("TViewLogDlg.SearchDown") : QStringLiteral("TViewLogDlg.SearchUp");
    // The question appears only after the first search fails, and "not found" only after a Yes
    // followed by a failed wrapped search.
    if (!FindFrom(text, current + step, step) && Ask(id, question, mtConfirmation, mbYesNo) == mrYes &&
        !FindFrom(text, wrapped, step))
        Ask(id, notFound, mtInformation, mbOKOnly);
    // The focus goes back to the editor so that the selection shows.
    Memo->setFocus();
}
