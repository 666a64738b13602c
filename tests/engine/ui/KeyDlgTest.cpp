/*
 * Tests TKeyDlg, the dialog for entering the directory encryption key, against a cParameters that
 * the fixture resets for each test. As the key is typed, the dialog counts its bits and shows its
 * hash. OK is enabled only when the hash matches DirAesHash, or when no hash is stored. F2
 * switches between hidden and visible echo, and a Caps Lock hint follows the typed letters. On
 * accept the dialog writes the show and test-file settings back and marks the parameters dirty.
 * ShowKeyDialog runs the dialog modally and returns the key or nullopt. The last test encrypts a
 * real file with TransferFile and checks that F3 decodes a copy into TempDirectory and opens it.
 */
#include "engine/ui/KeyDlg.h"
#include "engine/streams/Key.h"
#include "engine/transfer/Transfer.h"
#include "model/Global.h"
#include "model/ui/AnswerCountdown.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedUi.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// 32 ASCII characters at 8 bits each give the 256 bits the dialog asks for.
const QString Key32 = QStringLiteral("0123456789abcdefghijklmnopqrstuv");

class KeyDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // DirAesHash 0 means no stored hash, so Hash2Lbl stays hidden and any full-length key
        // enables OK.
        P.ProfileName = "D:\\Profiles\\Daily.nrp";
        P.DirAesMnemonic = "the usual one";
        P.DirAesHash = 0;
        P.DirAesShow = false;
        P.DirAesTestFileName.clear();
        P.IsDirty = false;
    }
    cParameters P;
    ScriptedUi Ui;
};

// The bit count's green or red is read from the WindowText palette role.
QColor TextColor(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace

TEST_F(KeyDlgTest, ControlsAndCaptions)
{
    TKeyDlg dlg(P, 256);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Key - Daily.nrp - Nerolt 7");
    for (const char* name :
         {"InstructionsLbl", "Mnemonic1Lbl", "Mnemonic2Lbl", "Key1Lbl",     "KeyEdt",      "Key2Lbl",
          "Key3Lbl",         "Show1Chk",     "Show2Chk",     "Hash1Lbl",    "Hash2aLbl",   "Hash2Lbl",
          "Hash3aLbl",       "Hash3Lbl",     "TestFileLbl",  "TestFileEdt", "FileNamePop", "TestFile1Btn",
          "TestFile2Btn",    "CapsLockLbl",  "OKBtn",        "CancelBtn",   "HelpBtn"})
        EXPECT_NE(dlg.findChild<QObject*>(name), nullptr) << name;
    EXPECT_EQ(dlg.InstructionsLbl->text(), "Please enter the 256 bit key for encryption/decryption:");
    EXPECT_EQ(dlg.Mnemonic2Lbl->text(), "the usual one");
    EXPECT_EQ(dlg.Show1Chk->text(), "&Show key (F2)");
    EXPECT_EQ(dlg.CapsLockLbl->text(), "Caps Lock is on.");
    EXPECT_EQ(dlg.KeyEdt->maxLength(), 124);
    EXPECT_EQ(dlg.KeyEdt->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(dlg.Hash2Lbl->isVisible()) << "no stored hash";
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    EXPECT_EQ(dlg.MyHelpContext, "DirectoryOptions");
}

TEST_F(KeyDlgTest, BitsHashAndOk)
{
    P.DirAesHash = KeyHash(Key32);
    TKeyDlg dlg(P, 256);
    dlg.show();
    EXPECT_TRUE(dlg.Hash2Lbl->isVisible());
    EXPECT_EQ(dlg.Hash2Lbl->text(), HashToText(KeyHash(Key32)));

    // 15 'x' plus one character above 0xFF make 16 characters. The expected 256 bits means all 16
    // count as wide: 16 × 16.
    const QString wide = QString(15, 'x') + QChar(0x263A);
    struct
    {
        QString Key;
        QString Bits;
        bool Enough;
        bool Ok;
    } cases[] = {
        {Key32.left(31), "248 ", false, false},
        {Key32, "256 ", true, true},
        {Key32 + "wxyz", "288 ", true, true}, // the hash is taken of the first 32 characters
        {"another key, also 32 characters.", "256 ", true, false},
        {wide, "256 ", true, false}, // 16 wide characters are 256 bits
    };
    // The bit text ends with a space. Hash3 stays empty until there are enough bits. OK needs
    // enough bits and a matching hash.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key.toStdString());
        dlg.KeyEdt->setText(c.Key);
        EXPECT_EQ(dlg.Key2Lbl->text(), c.Bits);
        EXPECT_EQ(TextColor(dlg.Key2Lbl), c.Enough ? QColor(0x32, 0xCD, 0x32) : QColor(Qt::red));
        EXPECT_EQ(dlg.Hash3Lbl->text(), c.Enough ? HashToText(KeyHash(c.Key)) : QString());
        EXPECT_EQ(dlg.OKBtn->isEnabled(), c.Ok);
    }

    // Without a stored hash any key of full length goes through.
    P.DirAesHash = 0;
    // A fresh dialog reads P again, so the cleared hash now applies.
    TKeyDlg open(P, 256);
    open.KeyEdt->setText("another key, also 32 characters.");
    EXPECT_TRUE(open.OKBtn->isEnabled());
}

TEST_F(KeyDlgTest, ShowingTheKeyAndRememberingIt)
{
    TKeyDlg dlg(P, 256);
    dlg.show();
    EXPECT_FALSE(dlg.Show2Chk->isEnabled());
    // F2 in the key edit checks Show1Chk. The remember box Show2Chk can be used only while the key
    // is shown.
    QTest::keyClick(dlg.KeyEdt, Qt::Key_F2);
    EXPECT_TRUE(dlg.Show1Chk->isChecked());
    EXPECT_EQ(dlg.KeyEdt->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(dlg.Show2Chk->isEnabled());
    dlg.Show2Chk->setChecked(true);
    dlg.TestFileEdt->setText("D:\\test.bin");
    // accept copies Show2Chk into DirAesShow, stores the test file name and sets IsDirty.
    dlg.accept();
    EXPECT_TRUE(P.DirAesShow);
    EXPECT_EQ(P.DirAesTestFileName, "D:\\test.bin");
    EXPECT_TRUE(P.IsDirty);

    // Hiding the key again forgets "remember"; the setting then goes back to hidden.
    P.IsDirty = false;
    TKeyDlg again(P, 256);
    again.show();
    // DirAesShow, saved by the previous accept, opens this dialog with the key shown.
    EXPECT_TRUE(again.Show1Chk->isChecked());
    QTest::keyClick(again.KeyEdt, Qt::Key_F2);
    EXPECT_FALSE(again.Show2Chk->isChecked());
    EXPECT_EQ(again.KeyEdt->echoMode(), QLineEdit::Password);
    again.accept();
    EXPECT_FALSE(P.DirAesShow);
    EXPECT_TRUE(P.IsDirty);
}

TEST_F(KeyDlgTest, CapsLockHintFollowsTheTypedLetters)
{
    TKeyDlg dlg(P, 256);
    dlg.show();
    EXPECT_FALSE(dlg.CapsLockLbl->isVisible());
    // keyClick of A without modifiers sends "a", which shows Caps Lock is off.
    QTest::keyClick(dlg.KeyEdt, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(dlg.CapsLockLbl->isVisible());
    // Upper case without Shift means Caps Lock is on. Upper case with Shift means it is off. A
    // digit leaves the last state.
    dlg.UpdateCapsLock("A", false);
    EXPECT_TRUE(dlg.CapsLockLbl->isVisible());
    dlg.UpdateCapsLock("1", false);
    EXPECT_TRUE(dlg.CapsLockLbl->isVisible()) << "a digit tells nothing";
    dlg.UpdateCapsLock("A", true);
    EXPECT_FALSE(dlg.CapsLockLbl->isVisible());
}

TEST_F(KeyDlgTest, ShowKeyDialogReturnsTheTypedKeyAndWipesItsCopy)
{
    // The timer fires inside ShowKeyDialog's modal loop, where activeModalWidget is the key
    // dialog.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TKeyDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->KeyEdt->text(), "shown");
        dlg->KeyEdt->setText(Key32);
        dlg->OKBtn->click();
    });
    // The third argument prefills KeyEdt.
    EXPECT_EQ(ShowKeyDialog(P, 256, "shown"), std::optional<QString>(Key32));

    QTimer::singleShot(
        0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>("CancelBtn")->click(); });
    // Cancel returns nullopt even though a key is prefilled.
    EXPECT_EQ(ShowKeyDialog(P, 256, Key32), std::nullopt);

    // Nobody in front of it: the countdown closes it with Cancel, a key typed but not confirmed is
    // no key.
    QString counted;
    // The fifth argument is called with the dialog before it runs. Here it attaches a countdown
    // that rejects it, and the title already shows the countdown by then.
    EXPECT_EQ(ShowKeyDialog(P, 256, Key32, nullptr,
                            [&counted](QDialog& d) {
                                new cAnswerCountdown(&d, QDialog::Rejected, 2, 10);
                                counted = d.windowTitle();
                            }),
              std::nullopt);
    EXPECT_TRUE(counted.endsWith("(answered unattended in 2 s)")) << counted.toStdString();

    TKeyDlg dlg(P, 256);
    dlg.KeyEdt->setText(Key32);
    // WipeKey overwrites the edit's text, character for character, with QChar(0xAA).
    dlg.WipeKey();
    EXPECT_EQ(dlg.KeyEdt->text(), QString(32, QChar(0xAA)));
}

TEST_F(KeyDlgTest, TestDecryptionOpensTheDecodedCopy)
{
    TempTree tree;
    // Drive D is mapped to the temporary tree, so the drive-letter paths used below resolve inside
    // it.
    TempDrives drives({{'D', tree.Root()}});
    RecordingLauncher launcher;
    const QString savedTemp = TempDirectory;
    TempDirectory = "D:\\temp\\";
    QFile::setPermissions(tree.Folder("temp"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    P.DirAes = true;
    P.DirZlib = true;
    tree.File("plain.txt", "hello, key");
    std::int64_t size = 10;
    tree.Folder("dst");
    // The probe is compressed and encrypted with Key32. A result of 0 is checked as success, and
    // size is the 10 bytes of "hello, key".
    ASSERT_EQ(TransferFile("D:\\plain.txt", "D:\\dst\\probe.txt", size, ZlibCompress, AesEncrypt,
                           KeyTextToBytes(Key32), 256, false, false, true),
              0u);
    P.DirAesTestFileName = "D:\\dst\\probe.txt";

    TKeyDlg dlg(P, 256);
    dlg.show();
    // The test button stays disabled until a key is entered.
    EXPECT_FALSE(dlg.TestFile2Btn->isEnabled());
    dlg.KeyEdt->setText(Key32);
    EXPECT_TRUE(dlg.TestFile2Btn->isEnabled());
    // F3 in the key edit runs the same test decryption as TestFile2Btn.
    QTest::keyClick(dlg.KeyEdt, Qt::Key_F3);
    ASSERT_EQ(launcher.Opens.size(), 1);
    EXPECT_EQ(launcher.Opens[0], tree.Path("temp/probe.txt"));
    EXPECT_EQ(tree.Read("temp/probe.txt"), "hello, key");
    // TestFileStart gives the resolved path of the stored probe.
    EXPECT_EQ(dlg.TestFileStart(), tree.Path("dst/probe.txt"));

    // A wrong key: the decompression fails and says so; nothing is opened.
    P.TAK.clear();
    dlg.KeyEdt->setText("another key, also 32 characters.");
    dlg.TestFile2Btn->click();
    EXPECT_EQ(launcher.Opens.size(), 1);
    EXPECT_EQ(Ui.BoxIds(), QStringList{"DIRNOTRETRIEVED"});
    // TempDirectory is global and is put back for later tests.
    TempDirectory = savedTemp;
}
