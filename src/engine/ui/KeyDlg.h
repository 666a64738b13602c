#pragma once

#include "model/HelpTopics.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class cParameters;

// The key dialog: asks for the key of an encrypted destination at each run. It shows how many bits
// the typed key has and its key hash next to the profile's, lets OK through only for a key of full
// length whose hash matches the stored one, and can decrypt a test file with the typed key so the user
// sees whether it is right.
class TKeyDlg : public QDialog
{
    Q_OBJECT
public:
    TKeyDlg(cParameters& theseParameters, int keySize, QWidget* parent = nullptr);
    ~TKeyDlg() override;

    QLabel* InstructionsLbl;
    QLabel* Mnemonic1Lbl;
    QLabel* Mnemonic2Lbl;
    QLabel* Key1Lbl;
    QLineEdit* KeyEdt;
    QLabel* Key2Lbl;
    QLabel* Key3Lbl;
    QCheckBox* Show1Chk;
    QCheckBox* Show2Chk;
    QLabel* Hash1Lbl;
    QLabel* Hash2aLbl;
    QLabel* Hash2Lbl;
    QLabel* Hash3aLbl;
    QLabel* Hash3Lbl;
    QLabel* TestFileLbl;
    QLineEdit* TestFileEdt;
    QMenu* FileNamePop;
    QPushButton* TestFile1Btn;
    QPushButton* TestFile2Btn;
    QLabel* CapsLockLbl;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    QFileDialog* OpenDlg = nullptr;

    cParameters& TheseParameters;
    int KeySize;
    bool OldDirAesShow = false;
    QString OldDirAesTestFileName;
    QString MyHelpContext = htDirectoryOptions;

    // The key's bits as typed: 16 per character of a wide text, else 8.
    int KeyBits() const;
    // Where browsing for a test file starts (native): the expanded test file when it is a valid path
    // and file name, else the expanded destination drive and directory.
    QString TestFileStart() const;
    // Decrypts the test file with the typed key and opens the decoded copy (TestFile2Btn, F3).
    void TestFile2BtnClick();
    void TestFile1BtnClick();
    void Show1ChkClick();
    // Every change of the key.
    void KeyEdtChange();
    // The caps lock hint as the last letter typed tells it: a capital without Shift or a small letter
    // with Shift means Caps Lock is on.
    void UpdateCapsLock(const QString& typed, bool shift);

    // Replaces the key text by as many U+00AA characters as it holds.
    void WipeKey();

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void UpdateTestButton();
};

// Shows the key dialog modally; the typed text on OK, nothing on Cancel. The dialog's own copy of
// the key is wiped before it goes. beforeShow gets the dialog before it shows (a countdown to the
// unattended answer, Cancel, where nobody may be in front of it).
std::optional<QString> ShowKeyDialog(cParameters& parameters, int keySize, const QString& display,
                                     QWidget* parent = nullptr,
                                     const std::function<void(QDialog&)>& beforeShow = {});
