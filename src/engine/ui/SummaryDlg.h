#pragma once

#include "model/HelpTopics.h"
#include "model/Ui.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

// The summary after a run: one row per run counter (a label and its value), the rows the profile's
// options make meaningless left out without gaps, "Count this run as a success" when there were errors,
// and a button that shows the run log.
class TSummaryDlg : public QDialog
{
    Q_OBJECT
public:
    // ViewLog: the main window's command that shows the run log.
    TSummaryDlg(const cSummary& summary, const QString& profileName, std::function<void()> viewLog,
                QWidget* parent = nullptr);

    static constexpr int RowCount = 15;
    // Row n (0-based) is the counter's label and value, named after the counter ("Errors1Lbl",
    // "Errors2Lbl").
    std::array<QLabel*, RowCount> CaptionLbls{};
    std::array<QLabel*, RowCount> ValueLbls{};
    QCheckBox* SuccessChk;
    QPushButton* OKBtn;
    QPushButton* LogBtn;
    QPushButton* HelpBtn;

    const QString MyHelpContext = htChecks;

    // Whether "Count this run as a success" is ticked.
    bool CountAsSuccess() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> ViewLog;
};
