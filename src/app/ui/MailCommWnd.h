#pragma once

#include "model/HelpTopics.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The "Mail Log" window: every line of the log e-mail's exchange as it happens, "Write ..." to keep
// them in a text file, and a countdown after which the window closes by itself.
class TMailCommWnd : public QWidget
{
    Q_OBJECT
public:
    // ProfileName: for the caption; LogFileName: the run's log (program form), where "Write ..." starts.
    TMailCommWnd(const QString& profileName, const QString& logFileName, QWidget* owner = nullptr);
    ~TMailCommWnd() override;

    QPlainTextEdit* Mmo;
    QPushButton* WriteBtn;
    QLabel* CountLbl;
    QPushButton* CloseBtn;
    QTimer* Timer;
    // Seconds left.
    int Count = 300;
    const QString MyHelpContext = htLog;

    // Appends a line and scrolls to it.
    void AddLine(const QString& line);
    void WriteBtnClick();
    // One second of the countdown.
    void TimerTimer();
    void CloseBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString LogFileName;
};

// The current "Mail Log" window, or none.
extern QPointer<TMailCommWnd> MailCommWnd;
