// The page "Destination: Directory" of the profile options dialog: compression, encryption and where
// the key is kept.

#include "config/ui/OptionsDlg.h"

#include "engine/streams/Key.h"
#include "engine/transfer/KeyDisplay.h"
#include "engine/transfer/KeyParameters.h"
#include "engine/ui/KeyDisplayUi.h"
#include "model/Global.h"
#include "model/MessageBox.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "model/ui/SingleLineFields.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Overwrites every character of the string in place with one fixed value and keeps its length, so
// the text it held no longer stays in that buffer.
void Wipe(QString& s)
{
    s.fill(QChar(0xAA));
}

// The deleter of the pointer from TemporaryParameters: it overwrites the key, both passwords and
// TAK before freeing the object, so key material read from the controls does not outlive its use.
void WipeParameters(cParameters* p)
{
    Wipe(p->DirAesKey);
    Wipe(p->SrcPassword);
    Wipe(p->DestPassword);
    p->TAK.fill('\0');
    delete p;
}

// The key as "Read key file" shows it: a binary key as its bytes in hexadecimal, eight to a line, a
// text key as its text; while the key is hidden, one "*" per character or "** " per byte.
QString KeyFileText(const QString& display, const QString& key, bool binary, bool shown)
{
    // The binary form uses the key's length and the text form uses the display's length. For a
    // shown ten-byte binary key the result is eight two-digit lowercase hex values, each followed
    // by a space, then '\r', then the last two values with no final '\r'. Hidden, the same key
    // gives ten "** " entries with the break at the same place.
    QString text;
    if (binary) {
        for (qsizetype i = 0; i < key.size(); ++i) {
            // Only the low byte of each character is printed, padded to two digits; for example
            // 0x0A gives "0a ".
            text += shown ? QStringLiteral("%1 ").arg(key[i].unicode() & 0xFF, 2, 16, QLatin1Char('0'))
                          : QStringLiteral("** ");
            if (i % 8 == 7)
                text += QLatin1Char('\r');
        }
    } else {
        text = shown ? display : QString(display.size(), QLatin1Char('*'));
        text += QLatin1Char('\r');
    }
    return text;
}

} // namespace

void TOptionsDlg::MakeDirectoryPage()
{
    DirectoryPage = new QWidget;
    DirectoryPage->setObjectName(QStringLiteral("DirectoryPage"));
    QWidget* page = DirectoryPage;

    // Each control gets an object name because the option controls, the rules and the event filter
    // find it by that name; renaming one breaks those lookups.
    auto* mnemonic = new QLineEdit(page);
    mnemonic->setObjectName(QStringLiteral("DirAesMnemonicEdt"));
    auto* aesRow = new QHBoxLayout;
    aesRow->addWidget(Check(page, "DirAesChk"));
    aesRow->addWidget(Label(page, "DirAesLbl", QStringLiteral("with AES-256")));
    aesRow->addStretch(1);
    auto* mnemonicRow = new QHBoxLayout;
    mnemonicRow->addSpacing(20);
    auto* mnemonicLbl = Label(page, "DirAesMnemonicLbl", QStringLiteral("Mnemonic:"));
    mnemonicLbl->setBuddy(mnemonic);
    mnemonicRow->addWidget(mnemonicLbl);
    mnemonicRow->addWidget(mnemonic, 1);

    auto* storage = new QGroupBox(QStringLiteral(" Key storage "), page);
    storage->setObjectName(QStringLiteral("DirAesStorageGrp"));
    auto* key = new QLineEdit(storage);
    key->setObjectName(QStringLiteral("DirAesKeyEdt"));
    // The key edit starts in password mode; DirAesShow1Chk and F2 switch it between hidden and
    // plain text.
    LimitTyping(key, KeyTextMaxLength);
    key->setEchoMode(QLineEdit::Password);
    auto* bits = Label(storage, "DirAesKey2Lbl", {});
    bits->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The bit count beside the key is right-aligned, with room for four digits plus a space, so
    // the row does not shift as the count grows.
    bits->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999 ")));
    auto* fileName = FileEdit(storage, "DirAesFileNameEdt", FileNamesPop);
    // The lambda captures storage only to reach its style for the standard icons; the buttons have
    // an icon and tooltip and no caption.
    const auto iconButton = [storage](QWidget* parent, const char* name, QStyle::StandardPixmap pixmap,
                                      const QString& hint) {
        auto* b = MakeButton(parent, name, QString());
        b->setIcon(storage->style()->standardIcon(pixmap));
        b->setToolTip(hint);
        return b;
    };
    auto* browse = iconButton(storage, "DirAesBrowseBtn", QStyle::SP_DirOpenIcon,
                              QStringLiteral("Browse for key file ..."));
    auto* read = iconButton(storage, "DirAesReadBtn", QStyle::SP_FileDialogContentsView,
                            QStringLiteral("Read key file"));
    auto* grid = new QGridLayout(storage);
    grid->addWidget(Radio(storage, "DirAesStorage1Rdo"), 0, 0);
    auto* keyLbl = Label(storage, "DirAesKey1Lbl", QStringLiteral("Key:"));
    keyLbl->setBuddy(key);
    grid->addWidget(keyLbl, 0, 1);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(key, 1);
    keyRow->addWidget(bits);
    keyRow->addWidget(Label(storage, "DirAesKey3Lbl", QStringLiteral("bits")));
    grid->addLayout(keyRow, 0, 2);
    grid->addWidget(Label(storage, "DirAesCapsLockLbl", {}), 1, 2);
    // The three storage radios share the group box as their parent, which makes them one exclusive
    // set.
    grid->addWidget(Radio(storage, "DirAesStorage2Rdo"), 2, 0, 1, 2);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileName, 1);
    fileRow->addWidget(browse);
    fileRow->addWidget(read);
    grid->addLayout(fileRow, 2, 2);
    auto* fileOptions = new QHBoxLayout;
    fileOptions->addWidget(Check(storage, "DirAesBinaryChk"));
    fileOptions->addWidget(Check(storage, "DirAesEjectChk"));
    fileOptions->addStretch(1);
    grid->addLayout(fileOptions, 3, 2);
    grid->addWidget(Radio(storage, "DirAesStorage3Rdo"), 4, 0, 1, 2);
    grid->setColumnStretch(2, 1);

    auto* hashRow = new QHBoxLayout;
    hashRow->addWidget(Label(page, "DirAesHash1Lbl", QStringLiteral("Hash:")));
    auto* hash = Label(page, "DirAesHash2Lbl", {});
    hash->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("DDDD DDDD DDDD DDDD ")));
    hashRow->addWidget(hash);
    hashRow->addWidget(Check(page, "DirAesHashChk"));
    hashRow->addStretch(1);

    auto* testFile = FileEdit(page, "DirAesTestFileEdt", FileNamesPop);
    auto* testFileLbl = Label(page, "DirAesTestFileLbl", QStringLiteral("Test file:"));
    testFileLbl->setBuddy(testFile);
    auto* testBrowse = iconButton(page, "DirAesTestFile1Btn", QStyle::SP_DirOpenIcon,
                                  QStringLiteral("Browse for test file ..."));
    auto* decrypt = iconButton(page, "DirAesTestFile2Btn", QStyle::SP_FileDialogContentsView,
                               QStringLiteral("Decrypt test file (F3)"));
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(testFileLbl);
    testRow->addWidget(testFile, 1);
    testRow->addWidget(testBrowse);
    testRow->addWidget(decrypt);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Check(page, "DirZlibChk"));
    layout->addLayout(aesRow);
    // Only the compressed form carries a check of its own: encrypted alone, damage goes unnoticed.
    QLabel* damage = Label(page, "DirAesDamageLbl",
                           QStringLiteral("Only compression with encryption can tell a damaged file; encrypted "
                                          "files that are not compressed carry no check."));
    damage->setWordWrap(true);
    layout->addWidget(damage);
    layout->addLayout(mnemonicRow);
    layout->addWidget(storage);
    QCheckBox* show = Check(page, "DirAesShow1Chk");
    layout->addWidget(show);
    auto* remember = new QHBoxLayout;
    remember->addSpacing(20);
    remember->addWidget(Check(page, "DirAesShow2Chk"));
    layout->addLayout(remember);
    layout->addLayout(hashRow);
    layout->addLayout(testRow);
    layout->addStretch(1);

    // The connection uses key as its context object, so it ends when the edit is destroyed.
    connect(show, &QCheckBox::toggled, key,
            [key](bool shown) { key->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    connect(browse, &QPushButton::clicked, this, &TOptionsDlg::DirAesBrowseBtnClick);
    connect(read, &QPushButton::clicked, this, &TOptionsDlg::DirAesReadBtnClick);
    connect(testBrowse, &QPushButton::clicked, this, &TOptionsDlg::DirAesTestFile1BtnClick);
    connect(decrypt, &QPushButton::clicked, this, &TOptionsDlg::DirAesTestFile2BtnClick);
}

void TOptionsDlg::UpdateKeyColour()
{
    // Does nothing while the key edit does not exist. Otherwise the label beside the edit shows
    // the bit count computed from the current key text.
    if (auto* key = findChild<QLineEdit*>(QStringLiteral("DirAesKeyEdt")))
        ShowKeyBits(findChild<QLabel*>(QStringLiteral("DirAesKey2Lbl")), KeyTextBits(key->text()));
}

std::unique_ptr<cParameters, void (*)(cParameters*)> TOptionsDlg::TemporaryParameters()
{
    // The parameters are filled from the controls without wiping the key edit, so the dialog can
    // use them and still keep the key on screen. When the pointer goes out of scope,
    // WipeParameters clears them.
    std::unique_ptr<cParameters, void (*)(cParameters*)> p(new cParameters, WipeParameters);
    StoreParameters(*p, false);
    return p;
}

void TOptionsDlg::DirAesBrowseBtnClick()
{
    // A binary key file offers only "All files", while a text key also offers *.txt. The browse
    // starts in the program's folder when the field holds no valid path.
    const bool binary = Controls.Checked("DirAesBinaryChk");
    BrowseFile(findChild<QLineEdit*>(QStringLiteral("DirAesFileNameEdt")),
               {QStringLiteral("Key File"),
                binary ? QStringLiteral("All files (*.*)|*.*")
                       : QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*"),
                QStringLiteral("txt"), {}, {}},
               ProgramFolder());
}

void TOptionsDlg::DirAesReadBtnClick()
{
    const auto p = TemporaryParameters();
    QString display;
    QString key;
    // ReadKeyFile fills display and key from the file named in the current controls. An empty key
    // ends the method without a message.
    ReadKeyFile(*p, display, key);
    if (key.isEmpty())
        return;
    cMessageBox box;
    box.Id = QStringLiteral("ReadKeyFile");
    box.Caption = windowTitle();
    box.Type = mtInformation;
    box.Buttons = mbOKOnly;
    // The bit count is eight per character; for example, a 32-character key reads as "256 bits".
    // The hex or star form follows the Show check box, not the echo mode alone.
    box.Text = QStringLiteral("Key read from \"%1\":\r\r").arg(ExpandVariables(p->DirAesFileName)) +
               KeyFileText(display, key, p->DirAesBinary, Controls.Checked("DirAesShow1Chk")) +
               QString::number(key.size() * 8) + QStringLiteral(" bits");
    // Both strings are wiped before the box is shown, and the box text right after it closes, so
    // the key stays in memory only as long as the message needs it.
    Wipe(display);
    Wipe(key);
    Ui().ShowMessageBox(box);
    Wipe(box.Text);
}

void TOptionsDlg::DirAesTestFile1BtnClick()
{
    // With no valid path in the field, the browse starts where TestFileStart puts it for the
    // profile's destination drive and directory.
    BrowseFile(findChild<QLineEdit*>(QStringLiteral("DirAesTestFileEdt")),
               {QStringLiteral("Test File"), QStringLiteral("All files (*.*)|*.*"), {}, {}, {}},
               TestFileStart(QString(), Parameters.DestDrive, Parameters.DestDirectory));
}

void TOptionsDlg::DirAesTestFile2BtnClick()
{
    // Returns at once while the decrypt button is disabled, whichever way the slot was reached.
    if (!Controls.Enabled("DirAesTestFile2Btn"))
        return;
    const auto p = TemporaryParameters();
    DecryptTestFile(*p, p->DirAesTestFileName, windowTitle(), MyHelpContext);
}
