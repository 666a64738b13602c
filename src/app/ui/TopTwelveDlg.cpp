/*
 * Edits the twelve Top 12 rows, each a description and a file, and provides a swap window that
 * exchanges rows. The main dialog fills its fields from Parameters and records in LastIndex which
 * row's field last took the focus, using an event filter. Browse, Current file and Test act on
 * that row. OK writes every row back to Parameters in done. The swap window reaches the fields
 * through the global TopTwelveDlg pointer, which the main dialog sets in its constructor and
 * clears in its destructor; each use of the pointer checks it for null.
 */
#include "app/ui/TopTwelveDlg.h"

#include "app/MainTexts.h"
#include "app/TopTwelve.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/Names.h"
#include "model/Variables.h"
#include "model/ui/FileDialogs.h"
#include "model/ui/ScreenFit.h"

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

TTopTwelveDlg* TopTwelveDlg = nullptr;
// The value is static, so every swap window shares it; zero skips the pause altogether.
int TTopTwelveSwapDlg::SwapPauseMs = 300;

namespace {
const QString FileFilter =
    QStringLiteral("Files, batch files (*.nrp, *.nrb)|*.nrp;*.nrb|Files (*.nrp)|*.nrp|Batch "
                   "files (*.nrb)|*.nrb|All files (*.*)|*.*");
// The caret after any text the fields can sensibly hold.
constexpr int CaretAtEnd = 260;

QLabel* MakeLabel(QWidget* parent, const QString& text, QWidget* buddy = nullptr, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    if (buddy)
        label->setBuddy(buddy);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// A field keeps one line: a pasted line break is dropped, so that the settings file can hold the text.
void KeepOneLine(QLineEdit* edit)
{
    // The caret moves back by the number of line breaks dropped before it. For "ab\ncd" with the
    // caret at 5, the left part loses one character, so the caret goes to 4. The setText call
    // raises textChanged again, but the text then has no breaks and the lambda returns at once.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        const QString line = WithoutLineBreaks(text);
        if (line == text)
            return;
        const int caret =
            edit->cursorPosition() - int(text.left(edit->cursorPosition()).size() -
                                         WithoutLineBreaks(text.left(edit->cursorPosition())).size());
        edit->setText(line);
        edit->setCursorPosition(caret);
    });
}
} // namespace

TTopTwelveDlg::TTopTwelveDlg(QWidget* parent) : TDialogFrame(parent, QStringLiteral("Top 12"), htTop12)
{
    setObjectName(QStringLiteral("TopTwelveDlg"));
    // The pointer is registered so that the swap window can reach these fields.
    TopTwelveDlg = this;
    // A single menu is shared by all twelve file fields.
    FilePop = MakeSharedVariableMenu(this, AllVariableItems, Edit, QStringLiteral("File"));

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(0);
    for (int n = 1; n <= 12; ++n) {
        // Parameters holds rows at indexes 0 to 11, while the field arrays use 1 to 12.
        auto* description = new QLineEdit(Parameters.TopDescription[std::size_t(n - 1)], this);
        description->setObjectName(QStringLiteral("Description%1Edt").arg(n));
        // Tags 1 to 12 mark descriptions and 13 to 24 mark files; eventFilter decodes them back to
        // rows.
        description->setProperty("Tag", n);
        // The fields take the room the window has: on a small or scaled screen they narrow rather
        // than push their labels under one another.
        description->setMinimumWidth(120);
        description->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont bold = description->font();
        bold.setBold(true);
        description->setFont(bold);
        auto* file = new QLineEdit(Parameters.TopFile[std::size_t(n - 1)], this);
        file->setObjectName(QStringLiteral("File%1Edt").arg(n));
        file->setProperty("Tag", 12 + n);
        file->setMinimumWidth(130);
        file->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        AttachSharedMenu(file, FilePop, Edit);
        KeepOneLine(description);
        KeepOneLine(file);
        // The filter watches focus-in events to update LastIndex.
        description->installEventFilter(this);
        file->installEventFilter(this);
        // Typing happens in the focused field, which is in row LastIndex, so Test follows whether
        // that file field is empty.
        connect(file, &QLineEdit::textChanged, this, &TTopTwelveDlg::FileEdtChange);
        // Twelve rows of the same fields: each name carries its key.
        description->setAccessibleName(QStringLiteral("F%1 description").arg(n));
        file->setAccessibleName(QStringLiteral("F%1 file").arg(n));
        // A native path typed or pasted takes the program's form as the field is left, so that the
        // user sees what is stored.
        connect(file, &QLineEdit::editingFinished, file, [file] {
            const QString stored = TopTwelveFileOf(file->text());
            if (stored != file->text())
                file->setText(stored);
        });
        // Each field goes in at index n, and index 0 stays null.
        DescriptionEdts[std::size_t(n)] = description;
        FileEdts[std::size_t(n)] = file;

        const int row = n - 1;
        // Rows 40 pixels apart where the window has its height; closer where the screen is low.
        grid->setRowStretch(row, 1);
        // Each row is at least its field height plus 2 pixels, and equal stretch shares out any
        // spare height evenly.
        grid->setRowMinimumHeight(row, description->sizeHint().height() + 2);
        grid->addWidget(MakeLabel(this, QStringLiteral("F%1").arg(n), nullptr, true), row, 0);
        grid->addWidget(MakeLabel(this, QStringLiteral("Description:"), description), row, 1);
        grid->addWidget(description, row, 2);
        grid->addWidget(MakeLabel(this, QStringLiteral("File:"), file), row, 3);
        grid->addWidget(file, row, 4);
    }
    grid->setColumnMinimumWidth(0, 30);
    // Spare width goes to the description and file columns in the ratio 292 to 308.
    grid->setColumnStretch(2, 292);
    grid->setColumnStretch(4, 308);

    BrowseBtn = MakeButton(this, "BrowseBtn", QStringLiteral("Browse ..."));
    CurrentBtn = MakeButton(this, "CurrentBtn", QStringLiteral("Current file"));
    TestBtn = MakeButton(this, "TestBtn", QStringLiteral("Test"));
    SwapBtn = MakeButton(this, "SwapBtn", QStringLiteral("Swap ..."));
    const cOkCancelHelp ok = AddOkCancelHelp();
    OKBtn->setDefault(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BrowseBtn, CurrentBtn, TestBtn, SwapBtn})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addLayout(ok.Row);

    auto* all = new QVBoxLayout(this);
    all->addLayout(grid, 1);
    all->addLayout(buttons);

    connect(BrowseBtn, &QPushButton::clicked, this, &TTopTwelveDlg::BrowseBtnClick);
    connect(CurrentBtn, &QPushButton::clicked, this, &TTopTwelveDlg::CurrentBtnClick);
    connect(TestBtn, &QPushButton::clicked, this, &TTopTwelveDlg::TestBtnClick);
    connect(SwapBtn, &QPushButton::clicked, this, &TTopTwelveDlg::SwapBtnClick);

    // No row has had the focus yet, so every button tied to a row starts disabled; the window is
    // fixed at 792x544.
    LastIndex = -1;
    BrowseBtn->setEnabled(false);
    TestBtn->setEnabled(false);
    CurrentBtn->setEnabled(false);
    setFixedSize(792, 544);
}

TTopTwelveDlg::~TTopTwelveDlg()
{
    if (TopTwelveDlg == this)
        TopTwelveDlg = nullptr;
}

bool TTopTwelveDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Objects without a Tag read as 0 and fall through both ranges.
        const int tag = watched->property("Tag").toInt();
        if (tag >= 1 && tag <= 12)
            DescriptionEdtEnter(tag);
        else if (tag >= 13 && tag <= 24)
            FileEdtEnter(tag - 12);
    }
    // The event is always passed on and never consumed.
    return TDialogFrame::eventFilter(watched, event);
}

void TTopTwelveDlg::keyPressEvent(QKeyEvent* event)
{
    // F1 opens the help whatever modifier keys are held.
    if (event->key() == Qt::Key_F1) {
        ShowHelp();
        return;
    }
    TDialogFrame::keyPressEvent(event);
}

void TTopTwelveDlg::DescriptionEdtEnter(int row)
{
    LastIndex = row;
    // Browse and Current file only make sense for a file field; Test still reflects the file in
    // this row.
    BrowseBtn->setEnabled(false);
    CurrentBtn->setEnabled(false);
    FileEdtChange();
}

void TTopTwelveDlg::FileEdtEnter(int row)
{
    LastIndex = row;
    Edit.Remember(FileEdts[std::size_t(row)]);
    BrowseBtn->setEnabled(true);
    // Current file stays disabled while Parameters.IsNew is set.
    CurrentBtn->setEnabled(!Parameters.IsNew);
    FileEdtChange();
}

void TTopTwelveDlg::FileEdtChange()
{
    // While LastIndex is -1, Test keeps its current state.
    if (LastIndex != -1)
        TestBtn->setEnabled(!FileEdts[std::size_t(LastIndex)]->text().isEmpty());
}

void TTopTwelveDlg::FocusFileField()
{
    // Requires LastIndex to be 1 to 12; each caller returns early on -1.
    QLineEdit* file = FileEdts[std::size_t(LastIndex)];
    file->setFocus();
    // The caret goes to the end of the text, but no further than 260, so a 300-character text puts
    // it at 260.
    file->setCursorPosition(std::min(CaretAtEnd, int(file->text().size())));
}

void TTopTwelveDlg::TakeFile(const QString& fileName)
{
    // setText raises textChanged, which updates Test through FileEdtChange.
    FileEdts[std::size_t(LastIndex)]->setText(fileName);
    QLineEdit* description = DescriptionEdts[std::size_t(LastIndex)];
    // A description that is already there is kept.
    if (description->text().isEmpty())
        description->setText(TopTwelveDescriptionOf(fileName));
}

void TTopTwelveDlg::BrowseBtnClick()
{
    if (LastIndex == -1)
        return;
    // Variables are expanded so the file dialog opens in the real folder; an invalid path gives
    // neither a start folder nor a name.
    const QString s = ExpandVariables(FileEdts[std::size_t(LastIndex)]->text());
    const bool valid = IsValidPathAndFileName(s);
    const QString picked =
        ChooseFile(this, {QStringLiteral("File or Batch File"), FileFilter, QStringLiteral("nrp"),
                          valid ? FolderOf(s) : QString(), valid ? NameWithoutFolder(s) : QString()});
    if (!picked.isEmpty())
        TakeFile(picked);
    // The focus returns to the file field whether or not a file was picked.
    FocusFileField();
}

void TTopTwelveDlg::CurrentBtnClick()
{
    if (LastIndex == -1)
        return;
    TakeFile(Parameters.FileName);
    FocusFileField();
}

void TTopTwelveDlg::TestBtnClick()
{
    if (LastIndex == -1)
        return;
    // The row's text, with variables expanded, is opened through its file association.
    OpenWithAssociation(MessageOptionsOf(Parameters), windowTitle(),
                        ExpandVariables(FileEdts[std::size_t(LastIndex)]->text()), false, QString());
}

void TTopTwelveDlg::SwapBtnClick()
{
    TTopTwelveSwapDlg swap(this);
    // adjustSize sets the final size before frameGeometry is read. The swap window's bottom is
    // then aligned with this dialog's bottom: a frame at top 100 that is 544 high, with a window
    // 60 high, gives a top of 584.
    swap.adjustSize();
    const QRect frame = frameGeometry();
    const QRect own = swap.frameGeometry();
    swap.move(frame.left(), frame.top() + frame.height() - own.height());
    // Swaps change these fields directly, so they reach Parameters only if this dialog is then
    // accepted.
    swap.exec();
}

void TTopTwelveDlg::done(int result)
{
    if (result == QDialog::Accepted) {
        // Only OK copies rows 1 to 12 into indexes 0 to 11. Files are converted here as well, so a
        // field whose editingFinished never ran is stored in the same form.
        for (std::size_t n = 1; n <= 12; ++n) {
            Parameters.TopDescription[n - 1] = DescriptionEdts[n]->text();
            Parameters.TopFile[n - 1] = TopTwelveFileOf(FileEdts[n]->text());
        }
    }
    TDialogFrame::done(result);
}

bool OpenTopTwelve(QWidget* parent)
{
    // The dialog lives on the stack, so its destructor clears TopTwelveDlg once exec returns.
    TTopTwelveDlg dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

// --- TTopTwelveSwapDlg -------------------------------------------------------------------------------

TTopTwelveSwapDlg::TTopTwelveSwapDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Highlight(255, 255, 60)
{
    // The flags give a tool window with a title but no close button, so Esc is the way to close
    // it.
    setObjectName(QStringLiteral("TopTwelveSwapDlg"));
    setWindowTitle(QStringLiteral("Swap"));
    InfoLbl =
        new QLabel(QStringLiteral("Press two keys F1 to F12 to swap them. Repeat the steps for more swaps. "
                                  "Press ESC when you are done."),
                   this);
    InfoLbl->setObjectName(QStringLiteral("InfoLbl"));
    InfoLbl->setAlignment(Qt::AlignCenter);
    // On a narrow screen the text takes two lines.
    InfoLbl->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(InfoLbl);
    // The width is 792, or the screen's room if that is less. The height fits the wrapped text
    // plus 8 pixels of margin and is at least 25, so text 17 high gives 25.
    const int width = std::min(792, ClientRoom(this).width());
    setFixedSize(width, std::max(25, InfoLbl->heightForWidth(width - 8) + 8));
    ResetSwap();
}

void TTopTwelveSwapDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Cut narrower still (a screen smaller than the one it was made for), the text keeps its lines.
    const int height = std::max(25, InfoLbl->heightForWidth(event->size().width() - 8) + 8);
    // setFixedHeight is only called when the height actually differs, so the resize it causes does
    // not set it again and again.
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

void TTopTwelveSwapDlg::ResetSwap()
{
    Key1 = -1;
    Key2 = -1;
    Started = false;
}

void TTopTwelveSwapDlg::MarkRow(int row, bool marked)
{
    // Calls with no Top 12 dialog or a row outside 1 to 12 do nothing, so -1 is harmless.
    if (!TopTwelveDlg || row < 1 || row > 12)
        return;
    for (QLineEdit* field :
         {TopTwelveDlg->DescriptionEdts[std::size_t(row)], TopTwelveDlg->FileEdts[std::size_t(row)]}) {
        QPalette pal = field->palette();
        // Unmarking restores the application's default Base colour for that field.
        pal.setColor(QPalette::Base, marked ? Highlight : QApplication::palette(field).color(QPalette::Base));
        field->setPalette(pal);
    }
}

void TTopTwelveSwapDlg::keyPressEvent(QKeyEvent* event)
{
    // The Esc character closes the window also with a modifier key held.
    if (event->key() == Qt::Key_Escape || event->text() == QStringLiteral("\x1b")) {
        reject();
        return;
    }
    // A key held with Shift, Ctrl or Alt is ignored.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return;
    if (event->key() < Qt::Key_F1 || event->key() > Qt::Key_F12)
        return;
    // Qt's F1 to F12 key codes are consecutive, so F1 gives 1 and F12 gives 12.
    const int n = event->key() - Qt::Key_F1 + 1;
    // The first key only marks its row and waits for the second.
    if (!Started) {
        Key1 = n;
        MarkRow(n, true);
        Started = true;
        return;
    }
    Key2 = n;
    MarkRow(n, true);
    // processEvents paints the second mark before the pause. The pause runs a local loop that
    // leaves user input queued, so keys pressed meanwhile are handled afterwards.
    QApplication::processEvents();
    if (SwapPauseMs > 0) {
        QEventLoop pause;
        QTimer::singleShot(SwapPauseMs, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Pressing the same key twice only unmarks the row.
    if (Key1 != Key2 && TopTwelveDlg) {
        for (auto* fields : {&TopTwelveDlg->DescriptionEdts, &TopTwelveDlg->FileEdts}) {
            QLineEdit* a = (*fields)[std::size_t(Key1)];
            QLineEdit* b = (*fields)[std::size_t(Key2)];
            const QString text = a->text();
            a->setText(b->text());
            b->setText(text);
        }
    }
    // Both rows are unmarked and the state is reset, ready for the next pair.
    MarkRow(Key1, false);
    MarkRow(Key2, false);
    QApplication::processEvents();
    ResetSwap();
}

void TTopTwelveSwapDlg::done(int result)
{
    // Closing after a single key unmarks the row that is waiting; the second row is always
    // unmarked within the same key handler.
    if (Key1 != -1)
        MarkRow(Key1, false);
    QDialog::done(result);
}
