#pragma once

#include "engine/ui/RunWindow.h"
#include "model/Ui.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// The three check dialogs of a run (paths too long, files changed on both sides, size differences):
// the affected files, and the run's own preview settings for them. OK stores the choices into the data
// and goes on; Cancel stores nothing and ends the run.
class TCheckDlg : public QDialog
{
    Q_OBJECT
public:
    // Kind: which of the three; Data: the list, the text and the run's settings the dialog shows and
    // changes (on OK only).
    TCheckDlg(cCheckDialog kind, cCheckDialogData& data, const QString& profileName,
              const cWindowPlace& place, QWidget* parent = nullptr);

    QLabel* InfoLbl;
    QListWidget* FilesLst;
    QLabel* PreviewEImg;
    QLabel* PreviewDImg;
    QLabel* PreviewLbl;
    QCheckBox* PreviewChk;
    QLabel* FilterEImg;
    QLabel* FilterDImg;
    QLabel* FilterLbl;
    QCheckBox* FilterChk;
    // Only in the dialogs with a default action (else null).
    QLabel* DefaultLbl = nullptr;
    QComboBox* DefaultCbo = nullptr;
    QLabel* BottomLbl;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    QString MyHelpContext;

    void PreviewChkClick();

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    cCheckDialogData& Data;
    cWindowPlace Place;
};

// The check dialog of Data.Kind, with its remembered place where it has one.
std::unique_ptr<TCheckDlg> CreateCheckDialog(cCheckDialogData& data, const QString& profileName,
                                             const cWindowPlace& place, QWidget* parent = nullptr);

// Paths too long: no default action, centred on the screen.
class TPathTooLongDlg : public TCheckDlg
{
    Q_OBJECT
public:
    TPathTooLongDlg(cCheckDialogData& data, const QString& profileName, QWidget* parent = nullptr);
};

class TDoubleModificationsDlg : public TCheckDlg
{
    Q_OBJECT
public:
    TDoubleModificationsDlg(cCheckDialogData& data, const QString& profileName, const cWindowPlace& place,
                            QWidget* parent = nullptr);
};

class TSizeDifferencesDlg : public TCheckDlg
{
    Q_OBJECT
public:
    TSizeDifferencesDlg(cCheckDialogData& data, const QString& profileName, const cWindowPlace& place,
                        QWidget* parent = nullptr);
};
