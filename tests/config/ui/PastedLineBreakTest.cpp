/*
 * Checks that pasting clipboard text with both "\r\n" and "\n" line breaks into the single-line
 * text fields of the configuration dialogs keeps only the characters between the breaks. It also
 * checks that a pasted password is stored, written to a profile and read back without the break.
 * The fixture points drive D: at a temporary tree for both source and destination, and reports no
 * other windows. It also gives the applications dialog an editable combo box. AfterPaste finds a
 * field by object name, clears it and pastes the same text, so every case expects "ab".
 */
#include "config/ui/AppsDlg.h"
#include "config/ui/DestinationDlg.h"
#include "config/ui/OptionsDlg.h"
#include "config/ui/ProgrammDlg.h"
#include "config/ui/SourceDlg.h"

#include "model/Global.h"
#include "model/SettingsTestSupport.h"
#include "platform/WindowList.h"
#include "support/ScriptedUi.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// While it lives, this object is the registered window list and reports no other window titles;
// the destructor unregisters it so later code does not reach a destroyed object.
class cNoWindows : public cWindowList
{
public:
    cNoWindows() { SetWindowList(this); }
    ~cNoWindows() override { SetWindowList(nullptr); }
    QStringList OtherWindowTitles(bool /*visibleOnly*/) override { return {}; }
};

class PastedLineBreak : public ::testing::Test
{
protected:
    // The profile is reset before the drives are set, so both source and destination dialogs
    // resolve D: to the temporary tree's root.
    PastedLineBreak() : Drives({{QChar('D'), Tree.Root()}})
    {
        Parameters.InitProfile();
        Parameters.SrcDrive = QStringLiteral("D:");
        Parameters.DestDrive = QStringLiteral("D:");
        AppCbo.setEditable(true);
    }
    // Resets the profile again so the drive settings made here do not reach other tests.
    ~PastedLineBreak() override { Parameters.InitProfile(); }

    TempTree Tree;
    TempDrives Drives;
    cIniScope Ini;
    ScriptedUi Ui;
    cNoWindows Windows;
    // Passed to TAppsDlg by the apps case; the constructor makes it editable.
    QComboBox AppCbo;
};

// The field's text after "a", a line break and "b" are pasted into it, emptied first.
QString AfterPaste(QDialog& dialog, const char* field)
{
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>(QLatin1String(field));
    // A combo box's text is edited through its line edit, which Qt gives only to editable combos;
    // when neither kind is found, the returned message makes the expectation fail and names the
    // field.
    if (!edit)
        if (auto* combo = dialog.findChild<QComboBox*>(QLatin1String(field)))
            edit = combo->lineEdit();
    if (!edit)
        return QStringLiteral("no field ") + QLatin1String(field);
    // A field the dialog starts disabled is enabled so the paste reaches it.
    edit->setEnabled(true);
    edit->clear();
    // One Windows and one Unix line break, one between the letters and one trailing, so "ab" shows
    // that both kinds are dropped wherever they fall.
    QApplication::clipboard()->setText(QStringLiteral("a\r\nb\n"));
    edit->paste();
    return edit->text();
}

} // namespace

TEST_F(PastedLineBreak, EveryTextFieldTakesOneLine)
{
    const std::function<std::unique_ptr<QDialog>()> options = [] { return std::make_unique<TOptionsDlg>(); };
    const std::function<std::unique_ptr<QDialog>()> source = [] { return std::make_unique<TSourceDlg>(); };
    const std::function<std::unique_ptr<QDialog>()> medium = [] {
        return std::make_unique<TDiskDlg>(QStringLiteral("D:"));
    };
    const std::function<std::unique_ptr<QDialog>()> apps = [this] { return std::make_unique<TAppsDlg>(&AppCbo); };
    const std::function<std::unique_ptr<QDialog>()> program = [] { return std::make_unique<TProgrammDlg>(); };
    // Each case refers to one of the five openers above, which outlive the loop, and builds a
    // fresh dialog so no field carries text from an earlier case.
    const struct
    {
        const std::function<std::unique_ptr<QDialog>()>& Open;
        const char* Field;
    } cases[] = {
        {options, "FileA1Edt"},         {options, "File1B1Edt"},        {options, "File2B2Edt"},
        {options, "FileB5Edt"},         {options, "SrcUserNameEdt"},    {options, "SrcPasswordEdt"},
        {options, "DestUserNameEdt"},   {options, "DestPasswordEdt"},   {options, "AppCbo"},
        {options, "DirAesMnemonicEdt"}, {options, "DirAesKeyEdt"},      {options, "DirAesFileNameEdt"},
        {options, "DirAesTestFileEdt"}, {options, "AlternativeLabelEdt"}, {options, "BeforeCommandEdt"},
        {options, "AfterCommandEdt"},   {options, "ShortenPathsEdt"},   {source, "FileEdt"},
        {medium, "CheckLabelEdt"},      {apps, "SelectedEdt"},          {program, "ShowAEdt"},
        {program, "CompareBEdt"},
    };
    for (const auto& k : cases) {
        const std::unique_ptr<QDialog> dialog = k.Open();
        EXPECT_EQ(AfterPaste(*dialog, k.Field), "ab") << k.Field;
    }
}

TEST_F(PastedLineBreak, APastedPasswordIsSavedWithoutIt)
{
    {
        // The dialog lives only in this scope; clicking OK is what moves the field's text into the
        // global Parameters.
        TOptionsDlg d;
        d.show();
        auto* password = d.findChild<QLineEdit*>(QStringLiteral("SrcPasswordEdt"));
        QApplication::clipboard()->setText(QStringLiteral("secret\r\n"));
        password->paste();
        d.OKBtn->click();
    }
    EXPECT_EQ(Parameters.SrcPassword, "secret");
    // The profile is written to a file in the tree and read into a fresh cParameters, so the check
    // covers the saved form too.
    const QString path = ModelPath(Tree, QStringLiteral("Login.nrp"));
    ASSERT_TRUE(Parameters.Write(path));
    cParameters read;
    ASSERT_TRUE(read.Read(path));
    EXPECT_EQ(read.SrcPassword, "secret");
}
