/*
 * Asks for the key of an encrypted destination. It updates the bit count, the actual hash, OK and
 * the test button through KeyEdtChange on every edit, and it routes every key press through its
 * own event filter. showEvent loads the profile's mnemonic, show setting, test file and stored
 * hash from TheseParameters and remembers the old values. accept writes the show setting and the
 * test file back, and marks the parameters dirty only when either changed. ShowKeyDialog wraps it
 * modally, returns the typed text on OK and wipes the edit before the dialog goes; the destructor
 * wipes it once more.
 */
#include "engine/ui/KeyDlg.h"

#include "engine/streams/Key.h"
#include "engine/transfer/KeyDisplay.h"
#include "engine/ui/KeyDisplayUi.h"
#include "engine/transfer/Transfer.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RunWindow.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/Help.h"
#include "model/Messages.h"
#include "model/Names.h"
#include "model/Variables.h"
#include "model/ui/VariableMenu.h"
#include "model/ui/WindowPos.h"
#include "platform/NativePath.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// TheseParameters is held by reference, so the dialog must not outlive it; accept and
// TestFile2BtnClick write into it.
TKeyDlg::TKeyDlg(cParameters& theseParameters, int keySize, QWidget* parent)
    : QDialog(parent), TheseParameters(theseParameters), KeySize(keySize)
{
    setObjectName(QStringLiteral("KeyDlg"));
    setWindowTitle(RunWindowTitle(QStringLiteral("Key"), TheseParameters.ProfileName));

    InstructionsLbl = MakeLabel(this, "InstructionsLbl");
    Mnemonic1Lbl = MakeLabel(this, "Mnemonic1Lbl", QStringLiteral("Mnemonic:"));
    Mnemonic2Lbl = MakeLabel(this, "Mnemonic2Lbl");
    Mnemonic2Lbl->setWordWrap(true);
    Key1Lbl = MakeLabel(this, "Key1Lbl", QStringLiteral("&Key:"));
    Key1Lbl->setTextFormat(Qt::AutoText);
    KeyEdt = new QLineEdit(this);
    KeyEdt->setObjectName(QStringLiteral("KeyEdt"));
    KeyEdt->setMaxLength(KeyTextMaxLength);
    // Starts hidden; Show1ChkClick at the end of the constructor sets the echo mode the checkbox
    // asks for.
    KeyEdt->setEchoMode(QLineEdit::Password);
    Key1Lbl->setBuddy(KeyEdt);
    Key2Lbl = MakeLabel(this, "Key2Lbl");
    Key2Lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Key2Lbl->setMinimumWidth(40);
    Key3Lbl = MakeLabel(this, "Key3Lbl", QStringLiteral("bits"));
    Show1Chk = new QCheckBox(QStringLiteral("&Show key (F2)"), this);
    Show1Chk->setObjectName(QStringLiteral("Show1Chk"));
    Show2Chk = new QCheckBox(QStringLiteral("&Remember this setting"), this);
    Show2Chk->setObjectName(QStringLiteral("Show2Chk"));
    Hash1Lbl = MakeLabel(this, "Hash1Lbl", QStringLiteral("Hash:"));
    Hash2aLbl = MakeLabel(this, "Hash2aLbl", QStringLiteral("target"));
    Hash2Lbl = MakeLabel(this, "Hash2Lbl");
    Hash3aLbl = MakeLabel(this, "Hash3aLbl", QStringLiteral("actual"));
    Hash3Lbl = MakeLabel(this, "Hash3Lbl");
    TestFileLbl = MakeLabel(this, "TestFileLbl", QStringLiteral("Test file:"));
    TestFileEdt = new QLineEdit(this);
    TestFileEdt->setObjectName(QStringLiteral("TestFileEdt"));
    FileNamePop = AttachVariableMenu(TestFileEdt, AllVariableItems, QStringLiteral("FileName"));
    TestFile1Btn = MakeButton(this, "TestFile1Btn", QString());
    TestFile1Btn->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    TestFile2Btn = MakeButton(this, "TestFile2Btn", QString());
    TestFile2Btn->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    CapsLockLbl = MakeLabel(this, "CapsLockLbl", QStringLiteral("Caps Lock is on."));
    CapsLockLbl->hide();
    OKBtn = MakeButton(this, "OKBtn", QStringLiteral("OK"));
    OKBtn->setDefault(true);
    CancelBtn = MakeButton(this, "CancelBtn", QStringLiteral("Cancel"));
    HelpBtn = MakeButton(this, "HelpBtn", QStringLiteral("Help"));

    // The global Parameters holds the program-wide tooltip option, while TheseParameters is the
    // profile being run; with tooltips off, any tool tip the test file edit carries is cleared.
    if (Parameters.Programm.pTooltips) {
        TestFile1Btn->setToolTip(QStringLiteral("Browse for test file ..."));
        TestFile2Btn->setToolTip(QStringLiteral("Decrypt test file (F3)"));
    } else {
        TestFileEdt->setToolTip(QString());
    }
    // A stored hash of 0 means there is nothing to compare with: the target hash is hidden, and
    // KeyEdtChange then lets any key of full length through.
    if (TheseParameters.DirAesHash == 0)
        Hash2Lbl->hide();

    BuildLayout();

    connect(KeyEdt, &QLineEdit::textChanged, this, &TKeyDlg::KeyEdtChange);
    connect(TestFileEdt, &QLineEdit::textChanged, this, &TKeyDlg::UpdateTestButton);
    connect(Show1Chk, &QCheckBox::toggled, this, &TKeyDlg::Show1ChkClick);
    connect(TestFile1Btn, &QPushButton::clicked, this, &TKeyDlg::TestFile1BtnClick);
    connect(TestFile2Btn, &QPushButton::clicked, this, &TKeyDlg::TestFile2BtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TKeyDlg::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TKeyDlg::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpTopic(MyHelpContext); });

    // The dialog sees every key first (F1, F2, F3 and the caps lock hint), whichever control has the
    // focus.
    installEventFilter(this);
    // Only the children that exist at this point get the filter; OpenDlg, created later in
    // TestFile1BtnClick, is not filtered.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // Run once so the echo mode, Show2Chk, bit count, hash and buttons agree before the first
    // show; showEvent repeats this with the profile's values.
    Show1ChkClick();
    KeyEdtChange();
}

TKeyDlg::~TKeyDlg()
{
    // Wipes a second time, for dialogs that are destroyed without going through ShowKeyDialog.
    WipeKey();
}

void TKeyDlg::BuildLayout()
{
    auto* key = new QHBoxLayout;
    key->addWidget(KeyEdt, 1);
    key->addWidget(Key2Lbl);
    key->addWidget(Key3Lbl);

    auto* hash = new QHBoxLayout;
    hash->addWidget(Hash2aLbl);
    hash->addWidget(Hash2Lbl);
    hash->addSpacing(16);
    hash->addWidget(Hash3aLbl);
    hash->addWidget(Hash3Lbl);
    hash->addStretch(1);

    auto* testFile = new QHBoxLayout;
    testFile->addWidget(TestFileEdt, 1);
    testFile->addWidget(TestFile1Btn);
    testFile->addWidget(TestFile2Btn);

    auto* grid = new QGridLayout;
    grid->addWidget(Mnemonic1Lbl, 0, 0);
    grid->addWidget(Mnemonic2Lbl, 0, 1);
    grid->addWidget(Key1Lbl, 1, 0);
    grid->addLayout(key, 1, 1);
    grid->addWidget(Show1Chk, 2, 1);
    grid->addWidget(Show2Chk, 3, 1);
    grid->addWidget(Hash1Lbl, 4, 0);
    grid->addLayout(hash, 4, 1);
    grid->addWidget(TestFileLbl, 5, 0);
    grid->addLayout(testFile, 5, 1);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CapsLockLbl);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InstructionsLbl);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // A fixed width of 520 with the height the layout asks for; RestoreWindowPos in showEvent may
    // still change the geometry.
    resize(520, sizeHint().height());
}

int TKeyDlg::KeyBits() const
{
    return KeyTextBits(KeyEdt->text());
}

// Example: a key of fewer than KeySize bits gives hash 0, an empty actual hash and a disabled OK.
// A key of full length with a stored hash of 0 enables OK whatever its hash; with a nonzero stored
// hash, OK is enabled only when the two hashes are equal. UpdateTestButton comes last because it
// reads the new state of OK.
void TKeyDlg::KeyEdtChange()
{
    const QString text = KeyEdt->text();
    const int bits = KeyBits();
    const bool enough = bits >= KeySize;
    ShowKeyBits(Key2Lbl, bits);
    // The hash is computed only for a key of full length; a short key never gets one.
    const std::int64_t hash = enough ? KeyHash(text) : 0;
    Hash3Lbl->setText(enough ? KeyHashDisplay(text) : QString());
    const std::int64_t stored = TheseParameters.DirAesHash;
    OKBtn->setEnabled(enough && (stored == 0 || hash == stored));
    UpdateTestButton();
}

void TKeyDlg::UpdateTestButton()
{
    // A test decryption is allowed only with a key that OK would accept and a test file name that
    // is not empty.
    TestFile2Btn->setEnabled(OKBtn->isEnabled() && !TestFileEdt->text().isEmpty());
}

void TKeyDlg::Show1ChkClick()
{
    // Hiding the key also unchecks and disables the remember box, so the show setting can only be
    // stored while the key is shown.
    const bool show = Show1Chk->isChecked();
    KeyEdt->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    if (!show)
        Show2Chk->setChecked(false);
    Show2Chk->setEnabled(show);
}

void TKeyDlg::UpdateCapsLock(const QString& typed, bool shift)
{
    // Digits, blanks, control keys (whose text is empty) and letters without case are ignored, and
    // the hint stays as it was. Example: 'A' without Shift or 'a' with Shift shows the hint, while
    // 'a' without Shift hides it.
    if (typed.size() != 1 || !typed[0].isLetter() || typed[0].isUpper() == typed[0].isLower())
        return;
    CapsLockLbl->setVisible(typed[0].isUpper() != shift);
}

QString TKeyDlg::TestFileStart() const
{
    // The start is converted to the native form for the file dialog; TestFile1BtnClick converts
    // the chosen file back.
    return ToNativePath(
        ::TestFileStart(TestFileEdt->text(), TheseParameters.DestDrive, TheseParameters.DestDirectory));
}

void TKeyDlg::TestFile1BtnClick()
{
    const QString start = TestFileStart();
    // The file dialog is created once as a child of this dialog and reused on later browses.
    if (!OpenDlg) {
        OpenDlg = new QFileDialog(this, QStringLiteral("Test File"));
        OpenDlg->setObjectName(QStringLiteral("OpenDlg"));
        OpenDlg->setNameFilter(QStringLiteral("All files (*)"));
        OpenDlg->setFileMode(QFileDialog::ExistingFile);
    }
    const QFileInfo info(start);
    // If the start names a folder, browsing begins in it; otherwise it begins in the containing
    // folder with the file name preselected.
    OpenDlg->setDirectory(info.isDir() ? start : info.absolutePath());
    if (!info.isDir())
        OpenDlg->selectFile(info.fileName());
    if (OpenDlg->exec() == QDialog::Accepted && !OpenDlg->selectedFiles().isEmpty())
        TestFileEdt->setText(FromNativePath(OpenDlg->selectedFiles().constFirst()));
}

void TKeyDlg::TestFile2BtnClick()
{
    // F3 reaches this without a click, so the same rule that enables the button is checked here.
    if (!TestFile2Btn->isEnabled())
        return;
    // The typed key's bytes are put into TheseParameters.TAK, which DecryptTestFile is given
    // together with the test file's name.
    TheseParameters.TAK = KeyTextToBytes(KeyEdt->text());
    DecryptTestFile(TheseParameters, TestFileEdt->text(), RunWindowTitle({}, TheseParameters.ProfileName),
                    MyHelpContext);
}

void TKeyDlg::WipeKey()
{
    // Replaces the text with filler characters of the same count, so nothing of the typed key
    // remains in the edit.
    KeyEdt->setText(QString(KeyEdt->text().size(), QChar(0xAA)));
}

void TKeyDlg::accept()
{
    // Both boxes must be checked; since Show1ChkClick unchecks Show2Chk whenever the key is
    // hidden, a hidden key is never stored as shown.
    const bool show = Show2Chk->isChecked() && Show1Chk->isChecked();
    TheseParameters.DirAesShow = show;
    TheseParameters.DirAesTestFileName = TestFileEdt->text();
    // Compared with the values captured in showEvent, so confirming without changes leaves IsDirty
    // as it was.
    if (show != OldDirAesShow || TestFileEdt->text() != OldDirAesTestFileName)
        TheseParameters.IsDirty = true;
    QDialog::accept();
}

void TKeyDlg::showEvent(QShowEvent* event)
{
    InstructionsLbl->setText(
        QStringLiteral("Please enter the %1 bit key for encryption/decryption:").arg(KeySize));
    // The position is kept in the program-wide Parameters.KeyPos and is shared by every profile;
    // hideEvent saves it.
    RestoreWindowPos(this, Parameters.KeyPos, false);
    Mnemonic2Lbl->setText(TheseParameters.DirAesMnemonic);
    // setChecked emits toggled only on a change, so Show1ChkClick is called directly to apply the
    // echo mode even when the value is unchanged.
    Show1Chk->setChecked(TheseParameters.DirAesShow);
    Show1ChkClick();
    TestFileEdt->setText(TheseParameters.DirAesTestFileName);
    OldDirAesShow = TheseParameters.DirAesShow;
    OldDirAesTestFileName = TheseParameters.DirAesTestFileName;
    Hash2Lbl->setText(HashToText(TheseParameters.DirAesHash));
    // Refreshes the bit count, hashes and buttons for the stored hash just loaded and for any key
    // preset by ShowKeyDialog.
    KeyEdtChange();
    KeyEdt->setFocus();
    QDialog::showEvent(event);
}

void TKeyDlg::hideEvent(QHideEvent* event)
{
    SaveWindowPos(this, Parameters.KeyPos, false);
    QDialog::hideEvent(event);
}

bool TKeyDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Every key press feeds the Caps Lock hint, including function keys, whose empty text
    // UpdateCapsLock ignores.
    UpdateCapsLock(key->text(), key->modifiers() & Qt::ShiftModifier);
    switch (key->key()) {
    // F1, F2 and F3 are consumed for whichever control has the focus; F3 still goes through the
    // enabled check in TestFile2BtnClick.
    case Qt::Key_F1:
        ShowHelpTopic(MyHelpContext);
        return true;
    case Qt::Key_F2:
        Show1Chk->toggle();
        return true;
    case Qt::Key_F3:
        TestFile2BtnClick();
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

std::optional<QString> ShowKeyDialog(cParameters& parameters, int keySize, const QString& display,
                                     QWidget* parent, const std::function<void(QDialog&)>& beforeShow)
{
    TKeyDlg dialog(parameters, keySize, parent);
    // Presetting the text fires KeyEdtChange through textChanged, so bits, hash and OK reflect it
    // at once.
    dialog.KeyEdt->setText(display);
    if (beforeShow)
        beforeShow(dialog);
    std::optional<QString> typed;
    if (dialog.exec() == QDialog::Accepted)
        typed = dialog.KeyEdt->text();
    dialog.WipeKey();
    return typed;
}
