#pragma once

#include "model/HelpTopics.h"

#include <QDialog>
#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;

// The built-in log viewer: the log in an editable text area, with jumps between runs and between error
// lines, a search for the log's phrases or any text, the font, and reading or writing another file.
class TViewLogDlg : public QDialog
{
    Q_OBJECT
public:
    // FileName: the log to show (expanded, in the program's path form). The dialog loads it at once;
    // CanShow tells whether that worked (a failure has been reported then).
    explicit TViewLogDlg(const QString& fileName, QWidget* parent = nullptr);
    ~TViewLogDlg() override;

    QPlainTextEdit* Memo;
    QPushButton* FontBtn;
    QPushButton* ReadBtn;
    QPushButton* WriteBtn;
    QLabel* SearchLbl;
    QComboBox* SearchCbo;
    QToolButton* SearchUpBtn;
    QToolButton* SearchDownBtn;
    QLabel* RunLbl;
    QToolButton* RunUpBtn;
    QToolButton* RunDownBtn;
    QLabel* ErrorLbl;
    QToolButton* ErrorUpBtn;
    QToolButton* ErrorDownBtn;
    QLabel* Total1Lbl;
    QLabel* Total2Lbl;
    QLabel* Current1Lbl;
    QLabel* Current2Lbl;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    QTimer* MemoTmr;

    QString FileName;
    bool CanShow = false;
    // The wrap-around questions upwards and downwards.
    QString t1;
    QString t2;
    // The font the text area shows and the font dialog starts with.
    QFont Font;
    const QString MyHelpContext = htViewLog;

    void UpdateCaption();
    void FontBtnClick();
    void ReadBtnClick();
    void WriteBtnClick();
    void SearchCboChange();
    // Down: the down button of the pair, else the up button.
    void SearchBtnClick(bool down);
    void RunBtnClick(bool down);
    void ErrorBtnClick(bool down);
    void MemoChange();
    void MemoTmrTimer();

    // The number of lines the text area holds (a line break at the very end starts no line).
    int LineCount() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Loads a file into the text area; false after the failure was reported. The run log is read only
    // as the log writer would open it (the user's own file, reached without a planted link).
    bool Load(const QString& fileName, bool runLog = false);
    void ReportFailure(const QString& what, const QString& fileName, const QString& error);
    // The folder and name the open and save dialogs start with.
    void StartOf(QString& folder, QString& name) const;
    // From the line after the caret's downwards (or before it upwards); at the end the question whether
    // to go on from the other end, and the not-found message when that finds nothing either.
    void Search(const QString& text, bool down, const QString& question, const QString& notFound);
    // Selects the first line from line First on (Step 1: downwards, -1: upwards) that contains Text,
    // caret at its start; false when none does.
    bool FindFrom(const QString& text, int first, int step);
    int Ask(const QString& id, const QString& text, int type, std::uint32_t buttons);
};
