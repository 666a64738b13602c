/*
 * Tests the log viewer on logs written into a temporary tree and passed to it in the program's
 * path form. The tests cover the line counters, stepping between runs, errors and search hits with
 * wrap-around questions, the caption, reading and writing through chooser hooks, and the font and
 * last search kept in Parameters. Message and countdown boxes are captured by ScriptedUi, whose
 * answers must be queued before the call that asks. Caret positions are compared as 0-based block
 * numbers.
 */
#include "app/ui/ViewLogDlg.h"

#include "model/ui/FileDialogs.h"

#include "model/Global.h"
#include "model/Messages.h"
#include "platform/NativePath.h"
#include "platform/SecureFile.h"
#include "support/RunLogWriter.h"
#include "support/ScriptedUi.h"
#include "support/TempTree.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
class ViewLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only Parameters.Log is saved. The view-log font, search and position fields are set to
        // fixed values so that each dialog starts the same way.
        Saved = Parameters.Log;
        Parameters.ViewLogFntName = QStringLiteral("Courier New");
        Parameters.ViewLogFntSize = 9;
        Parameters.ViewLogFntStyle = 0;
        Parameters.ViewLogLastSearch.clear();
        Parameters.ViewLogPos = cWindowPos();
    }
    void TearDown() override
    {
        SetFileChooser({});
        SetFileChoosers({}, {});
        Parameters.Log = Saved;
    }

    QString Path(const QString& relative) const { return FromNativePath(Tree.Path(relative)); }

    // A log of three runs, an error line in the first and the last.
    QString ThreeRuns()
    {
        const QString log = Path(QStringLiteral("Three.log"));
        WriteRunLog(log, 3, 3, [](int run) { return run != 1; });
        return log;
    }

    // The numbers of the lines (from 0) that contain Text.
    static QList<int> LinesWith(const TViewLogDlg& dlg, const QString& text)
    {
        // Block numbers start at 0 and count the empty block after a final line break, so they
        // match Caret and CaretTo.
        QList<int> lines;
        for (QTextBlock b = dlg.Memo->document()->begin(); b.isValid(); b = b.next())
            if (b.text().contains(text))
                lines << b.blockNumber();
        return lines;
    }

    static void CaretTo(TViewLogDlg& dlg, int line)
    {
        QTextCursor cursor(dlg.Memo->document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        dlg.Memo->setTextCursor(cursor);
    }

    // The line the caret is on and whether that whole line is selected.
    static int Caret(const TViewLogDlg& dlg) { return dlg.Memo->textCursor().blockNumber(); }
    static bool WholeLineSelected(const TViewLogDlg& dlg)
    {
        const QTextCursor c = dlg.Memo->textCursor();
        // A whole line counts as selected when the caret is at its start and the anchor at its
        // end, before the separator. For a line "abc" at position 10 the block length is 4, so the
        // anchor must be 13 and the caret 10.
        return c.position() == c.block().position() && c.anchor() == c.block().position() + c.block().length() - 1;
    }

    TempTree Tree;
    ScriptedUi Ui;
    cLogParameters Saved;
};

TEST_F(ViewLog, OpensAtTheEndWithTheLineCounters)
{
    TViewLogDlg dlg(ThreeRuns());
    ASSERT_TRUE(dlg.CanShow);
    // A file ending in a line break yields one extra, empty block. With 40 lines there are 41
    // blocks, the caret lands in block 40, and the current label still reads 40.
    const int lines = dlg.Memo->document()->blockCount() - 1; // the file ends with a line break
    EXPECT_EQ(dlg.Total2Lbl->text(), QLocale().toString(lines));
    EXPECT_EQ(Caret(dlg), lines);
    // The caret after the final line break is on the last line, not on one more than there are.
    EXPECT_EQ(dlg.Current2Lbl->text(), QLocale().toString(lines));
    CaretTo(dlg, 4);
    // The current label is 1-based, so block 4 shows 5.
    EXPECT_EQ(dlg.Current2Lbl->text(), QStringLiteral("5"));
    EXPECT_EQ(dlg.SearchCbo->count(), 15);
    EXPECT_EQ(dlg.SearchCbo->itemText(14), QStringLiteral("kB/sec"));
}

TEST_F(ViewLog, RunAndErrorJumpBetweenBlocksAndWrapOnlyWhenAnswered)
{
    TViewLogDlg dlg(ThreeRuns());
    const QList<int> runs = LinesWith(dlg, QStringLiteral("--- BEGIN ---"));
    const QList<int> errors = LinesWith(dlg, QStringLiteral("ERROR"));
    ASSERT_EQ(runs.size(), 3);
    ASSERT_EQ(errors.size(), 2);

    // From inside the last run upwards: its own start, then the one before.
    CaretTo(dlg, runs[2] + 3);
    // false searches upwards and true searches downwards. From inside the last run, the first
    // upward step stops at that run's own start line, which comes back whole-line selected.
    dlg.RunBtnClick(false);
    EXPECT_EQ(Caret(dlg), runs[2]);
    EXPECT_TRUE(WholeLineSelected(dlg));
    dlg.RunBtnClick(false);
    EXPECT_EQ(Caret(dlg), runs[1]);
    EXPECT_TRUE(Ui.Boxes.empty());

    // At the first run the question comes; No leaves the caret where it is.
    CaretTo(dlg, runs[0]);
    Ui.AnswerNext(mrNo);
    dlg.RunBtnClick(false);
    ASSERT_EQ(Ui.Boxes.size(), 1u);
    EXPECT_EQ(Ui.Boxes[0].Text, dlg.t1);
    EXPECT_EQ(Ui.Boxes[0].Type, mtConfirmation);
    EXPECT_EQ(Ui.Boxes[0].HelpTopic, QStringLiteral("ViewLog"));
    EXPECT_EQ(Caret(dlg), runs[0]);
    // Yes goes on from the end.
    Ui.AnswerNext(mrYes);
    // After Yes the upward search continues from the bottom, so the last run's start is the first
    // one met.
    dlg.RunBtnClick(false);
    EXPECT_EQ(Caret(dlg), runs[2]);

    // Errors downwards from the top: the first run's, then the last run's, then round again.
    CaretTo(dlg, 0);
    dlg.ErrorBtnClick(true);
    EXPECT_EQ(Caret(dlg), errors[0]);
    dlg.ErrorBtnClick(true);
    EXPECT_EQ(Caret(dlg), errors[1]);
    Ui.AnswerNext(mrYes);
    dlg.ErrorBtnClick(true);
    EXPECT_EQ(Ui.Boxes.back().Text, dlg.t2);
    EXPECT_EQ(Caret(dlg), errors[0]);
    // No answer is queued for this question, and the caret is left on the first error.
    dlg.ErrorBtnClick(false);
    ASSERT_EQ(Ui.Boxes.back().Text, dlg.t1); // nothing above the first error
    EXPECT_EQ(Caret(dlg), errors[0]);
}

TEST_F(ViewLog, NothingFoundAfterTheWrapIsReported)
{
    const QString log = Path(QStringLiteral("Clean.log"));
    WriteRunLog(log, 1, 2);
    TViewLogDlg dlg(log);

    const struct
    {
        std::function<void()> Click;
        QString Message;
    } cases[] = {
        {[&] { dlg.ErrorBtnClick(true); }, QStringLiteral("No error found.")},
        {[&] {
             dlg.SearchCbo->setEditText(QStringLiteral("holiday-9"));
             dlg.SearchBtnClick(false);
         },
         QStringLiteral("\"holiday-9\" not found.")},
    };
    // Each case answers Yes to the wrap question. The search then goes round the whole log and
    // reports in a second, OK-only information box that nothing was found.
    for (const auto& c : cases) {
        Ui.Boxes.clear();
        Ui.AnswerNext(mrYes);
        c.Click();
        ASSERT_EQ(Ui.Boxes.size(), 2u) << c.Message.toStdString();
        EXPECT_EQ(Ui.Boxes[1].Text, c.Message);
        EXPECT_EQ(Ui.Boxes[1].Type, mtInformation);
        EXPECT_EQ(Ui.Boxes[1].Buttons, mbOKOnly);
    }

    // A log with no run at all.
    const QString other = Path(QStringLiteral("Other.txt"));
    Tree.File(QStringLiteral("Other.txt"), "one\ntwo\n");
    TViewLogDlg plain(other);
    Ui.Boxes.clear();
    Ui.AnswerNext(mrYes);
    plain.RunBtnClick(true);
    ASSERT_EQ(Ui.Boxes.size(), 2u);
    EXPECT_EQ(Ui.Boxes[1].Text, QStringLiteral("No run found."));
    // Answered No, the question is all there is.
    Ui.Boxes.clear();
    Ui.AnswerNext(mrNo);
    plain.RunBtnClick(true);
    EXPECT_EQ(Ui.Boxes.size(), 1u);
}

// Enter in the search field searches downwards and leaves the viewer open.
TEST_F(ViewLog, EnterInTheSearchFieldSearchesDownwards)
{
    TViewLogDlg dlg(ThreeRuns());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    CaretTo(dlg, 0);
    const QList<int> errors = LinesWith(dlg, QStringLiteral("ERROR"));
    ASSERT_GE(errors.size(), 2);
    dlg.SearchCbo->setEditText(QStringLiteral("ERROR"));
    dlg.SearchCbo->setFocus();
    // Return and keypad Enter in the combo's line edit both search downwards. Neither one closes
    // the dialog, whose result stays 0.
    QTest::keyClick(dlg.SearchCbo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Caret(dlg), errors[0]);
    EXPECT_TRUE(WholeLineSelected(dlg));
    QTest::keyClick(dlg.SearchCbo->lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Caret(dlg), errors[1]);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);
}

TEST_F(ViewLog, AnEmptySearchTextDisablesTheSearchButtons)
{
    TViewLogDlg dlg(ThreeRuns());
    dlg.SearchCbo->setEditText(QStringLiteral("File skipped"));
    EXPECT_TRUE(dlg.SearchUpBtn->isEnabled());
    EXPECT_TRUE(dlg.SearchDownBtn->isEnabled());
    dlg.SearchCbo->setEditText(QString());
    EXPECT_FALSE(dlg.SearchUpBtn->isEnabled());
    EXPECT_FALSE(dlg.SearchDownBtn->isEnabled());
    // Only the text search buttons follow the search text; the run buttons stay enabled.
    EXPECT_TRUE(dlg.RunUpBtn->isEnabled());
}

TEST_F(ViewLog, CaptionShowsSizeInKilobytesOrThatTheFileIsMissing)
{
    const QString log = Path(QStringLiteral("Big.log"));
    QByteArray line(99, 'x');
    line += '\n';
    // 99 characters plus a line break make 100 bytes, and 15360 such lines make 1,536,000 bytes.
    // Divided by 1024 that is 1500, shown in the caption as 1,500 kB.
    Tree.File(QStringLiteral("Big.log"), line.repeated(15360)); // 1,536,000 bytes
    TViewLogDlg dlg(log);
    EXPECT_TRUE(dlg.windowTitle().startsWith(QStringLiteral("View Log -   File: ") + log +
                                             QStringLiteral("   Size: 1,500 kB   Last Modified: ")))
        << dlg.windowTitle().toStdString();
    EXPECT_TRUE(dlg.windowTitle().endsWith(QStringLiteral(" - ") + ApplicationTitle()));

    QFile::remove(Tree.Path(QStringLiteral("Big.log")));
    // With the file gone, UpdateCaption switches to the "not found" form, without size or date.
    dlg.UpdateCaption();
    EXPECT_EQ(dlg.windowTitle(),
              QStringLiteral("View Log -   File ") + log + QStringLiteral(" not found - ") + ApplicationTitle());
}

TEST_F(ViewLog, AMissingLogIsReportedAndNotShown)
{
    Parameters.FileName = QStringLiteral("C:\\Jobs\\Daily.nrp");
    const QString log = Path(QStringLiteral("Gone.log"));
    TViewLogDlg dlg(log);
    // CanShow stays false and the failure goes to a single countdown box. The box shows the path
    // on its second line and a caption built from the current file's name.
    EXPECT_FALSE(dlg.CanShow);
    ASSERT_EQ(Ui.Countdowns.size(), 1u);
    EXPECT_EQ(Ui.Countdowns[0].Line1, QStringLiteral("Error reading"));
    EXPECT_EQ(Ui.Countdowns[0].Line2, log);
    EXPECT_FALSE(Ui.Countdowns[0].Line3.isEmpty());
    EXPECT_EQ(Ui.Countdowns[0].Caption, QStringLiteral("Daily.nrp - Nerolt 7"));
}

TEST_F(ViewLog, WriteThenReadGivesTheLogByteForByte)
{
    const QString log = ThreeRuns();
    const QString copy = Path(QStringLiteral("Copy.log"));
    TViewLogDlg dlg(log);
    const QString text = dlg.Memo->toPlainText();
    // WriteBtnClick takes its target from the second SetFileChoosers callback and ReadBtnClick
    // from SetFileChooser, so the write goes to the copy and the read comes back to the original.
    SetFileChoosers({}, [&](const QString&, const QString&, const QString&) { return copy; });
    SetFileChooser([&](const cFileChoice&) { return log; });
    dlg.WriteBtnClick();
    EXPECT_EQ(dlg.FileName, copy);
    EXPECT_TRUE(dlg.windowTitle().contains(copy));
    // The copy matches the original byte for byte, and the dialog then names the copy as its file.
    EXPECT_EQ(Tree.Read(QStringLiteral("Copy.log")), Tree.Read(QStringLiteral("Three.log")));

    dlg.Memo->setPlainText(QStringLiteral("changed"));
    dlg.ReadBtnClick();
    EXPECT_EQ(dlg.FileName, log);
    EXPECT_EQ(dlg.Memo->toPlainText(), text);
}

TEST_F(ViewLog, FailedReadOrWriteKeepsTextNameAndOldFile)
{
    const QString log = ThreeRuns();
    TViewLogDlg dlg(log);
    const QString text = dlg.Memo->toPlainText();

    const QString target = Path(QStringLiteral("Kept.log"));
    Tree.File(QStringLiteral("Kept.log"), "old");
    // Every save fails with this error code while the hook is set, so the hook is cleared right
    // after the write.
    SetSaveFaultHook([](const QString&) { return cErrorCode(112); });
    SetFileChoosers({}, [&](const QString&, const QString&, const QString&) { return target; });
    dlg.WriteBtnClick();
    SetSaveFaultHook({});
    ASSERT_EQ(Ui.Countdowns.size(), 1u);
    EXPECT_EQ(Ui.Countdowns[0].Line1, QStringLiteral("Error writing"));
    EXPECT_EQ(Ui.Countdowns[0].Line2, target);
    // The failed write leaves the existing file with its old contents and the dialog still on the
    // original log.
    EXPECT_EQ(Tree.Read(QStringLiteral("Kept.log")), QByteArray("old"));
    EXPECT_EQ(dlg.FileName, log);

    SetFileChooser([&](const cFileChoice&) { return Path(QStringLiteral("None.log")); });
    dlg.ReadBtnClick();
    ASSERT_EQ(Ui.Countdowns.size(), 2u);
    EXPECT_EQ(Ui.Countdowns[1].Line1, QStringLiteral("Error reading"));
    // Reading a missing file leaves the name and the shown text as they were.
    EXPECT_EQ(dlg.FileName, log);
    EXPECT_EQ(dlg.Memo->toPlainText(), text);
}

TEST_F(ViewLog, FontAndLastSearchAreRemembered)
{
    const QString log = ThreeRuns();
    Parameters.ViewLogFntStyle = fsItalic | fsUnderline;
    Parameters.ViewLogLastSearch = QStringLiteral("File deleted");
    {
        TViewLogDlg dlg(log);
        EXPECT_TRUE(dlg.Memo->font().italic());
        EXPECT_TRUE(dlg.Memo->font().underline());
        EXPECT_EQ(dlg.SearchCbo->currentText(), QStringLiteral("File deleted"));
    }
    // The style is applied at opening and is unchanged in Parameters after the dialog is destroyed
    // at the end of the block.
    EXPECT_EQ(Parameters.ViewLogFntStyle, fsItalic | fsUnderline);

    // Using the system's general font family makes the chosen family one that is present on this
    // machine.
    const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    {
        TViewLogDlg dlg(log);
        QTimer::singleShot(0, [&] {
            auto* fonts = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(fonts, nullptr);
            fonts->setCurrentFont(QFont(family, 14));
            fonts->accept();
        });
        dlg.FontBtnClick();
        EXPECT_EQ(dlg.Memo->font().pointSize(), 14);
        dlg.SearchCbo->setEditText(QStringLiteral("kB/sec"));
    }
    // The chosen font and the last search text are back in Parameters once the second dialog is
    // destroyed at the end of its block.
    EXPECT_EQ(Parameters.ViewLogFntName, family);
    EXPECT_EQ(Parameters.ViewLogFntSize, 14);
    EXPECT_EQ(Parameters.ViewLogLastSearch, QStringLiteral("kB/sec"));
}
} // namespace

TEST_F(ViewLog, TabAndCtrlTabLeaveTheLogForTheNextControl)
{
    TViewLogDlg dlg(ThreeRuns());
    dlg.show();
    // The window has to be active for focus and key clicks to reach the log.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    const QString text = dlg.Memo->toPlainText();
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        dlg.Memo->setFocus();
        QTest::keyClick(dlg.Memo, Qt::Key_Tab, modifiers);
        // Plain Tab and Ctrl+Tab both move focus from the log to FontBtn; the modifier is streamed
        // into any failure message.
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(dlg.FontBtn)) << int(modifiers);
    }
    dlg.Memo->setFocus();
    QTest::keyClick(dlg.Memo, Qt::Key_Backtab, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_NE(QApplication::focusWidget(), dlg.Memo);
    // Ctrl+Shift+Backtab also moves focus out of the log, and none of the three keys has changed
    // its text.
    EXPECT_EQ(dlg.Memo->toPlainText(), text);
}

