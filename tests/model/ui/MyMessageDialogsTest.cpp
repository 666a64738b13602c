/*
 * Tests the message box built by CreateMessageDialog, CreateMessageDialogDefBtn and the blocking
 * MyMessageDlg calls: button order and captions, plain text, the answers given by Enter, Esc and
 * the close box, help, copying with Ctrl+C, and freeing the box after a modal call. Box shows a
 * confirmation box with a chosen button set and an optional default, Shown returns the form it was
 * given once it is on screen, and PressInNextModal queues a key for a box that a blocking call is
 * about to open.
 */
#include "model/ui/MyMessageDialogs.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

std::unique_ptr<TMessageForm> Shown(std::unique_ptr<TMessageForm> form)
{
    form->show();
    return form;
}

std::unique_ptr<TMessageForm> Box(cMsgDlgButtons buttons, std::optional<cMsgDlgBtn> def = std::nullopt,
                                  const QString& text = QStringLiteral("Text"))
{
    return Shown(def ? CreateMessageDialogDefBtn("Caption", text, mtConfirmation, def, buttons)
                     : CreateMessageDialog("Caption", text, mtConfirmation, buttons));
}

// Sorting by x gives screen order whatever order findChildren returns; each entry reads as
// objectName=caption.
QStringList ButtonNamesLeftToRight(const TMessageForm& form)
{
    auto buttons = form.findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    QStringList names;
    for (auto* b : buttons)
        names << b->objectName() + "=" + b->text();
    return names;
}

// Answers the next modal box with a key, once it is open.
void PressInNextModal(Qt::Key key)
{
    // A zero-delay timer fires only once the blocking call below has started its event loop, so by
    // then the modal box exists; a failed ASSERT here ends only the lambda.
    QTimer::singleShot(0, [key] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, key);
    });
}

} // namespace

TEST(MyMessageDlg, ButtonsInFixedOrderWithTheirCaptions)
{
    // The mask used here gives eleven buttons, listed left to right in one fixed order with their
    // accelerators.
    auto form = Box(cMsgDlgButtons(0x7FF));
    EXPECT_EQ(ButtonNamesLeftToRight(*form),
              (QStringList{"Yes=&Yes", "No=&No", "OK=OK", "Cancel=Cancel", "Abort=&Abort", "Retry=&Retry",
                           "Ignore=&Ignore", "All=&All", "NoToAll=N&o to All", "YesToAll=Yes to &All",
                           "Help=&Help"}));
    EXPECT_EQ(form->windowTitle(), "Caption");
    // Asking for a caption of a button value that has none throws rather than returning an empty
    // string.
    EXPECT_THROW(GetButtonCaption(cMsgDlgBtn(11)), std::invalid_argument);
}

TEST(MyMessageDlg, TextIsPlainAndAmpersandsStay)
{
    auto form = Box(mbOKOnly, std::nullopt, "Save & exit <b>now</b>\rsecond line");
    auto* message = form->findChild<QLabel*>("Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    // Markup and "&" stay literal, and the carriage return becomes a newline.
    EXPECT_EQ(message->text(), "Save & exit <b>now</b>\nsecond line");
    EXPECT_EQ(message->buddy(), nullptr); // no buddy: an "&" underlines nothing
}

TEST(MyMessageDlg, EnterAnswersTheDefaultButton)
{
    struct Case
    {
        cMsgDlgButtons Buttons;
        std::optional<cMsgDlgBtn> Default;
        int Expected;
    };
    const Case cases[] = {
        {mbYesNoHelp, std::nullopt, mrYes}, // OK is absent: Yes
        {mbYesNoHelp, mbNo, mrNo},          // as the share-of-deletions question asks
        {mbOKCancel, std::nullopt, mrOk},
        {mbYesNoCancelHelp, mbCancel, mrCancel},
    };
    for (const auto& c : cases) {
        auto form = Box(c.Buttons, c.Default);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // As typed: the key goes to the focused control, which is the default button.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(form->result(), c.Expected) << c.Buttons;
        EXPECT_FALSE(form->isVisible());
    }
}

TEST(MyMessageDlg, NoDefaultWhenTheRuleFindsNone)
{
    // Cancel and Help alone give no default button, whereas a set with Yes makes Yes the default.
    auto form = CreateMessageDialog("Caption", "Text", mtError, mbCancelHelp);
    EXPECT_EQ(form->DefaultButton(), nullptr);
    for (auto* b : form->findChildren<QPushButton*>())
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
    auto withYes = CreateMessageDialog("Caption", "Text", mtError, mbYesNoHelp);
    ASSERT_NE(withYes->DefaultButton(), nullptr);
    EXPECT_EQ(withYes->DefaultButton()->objectName(), "Yes");
}

TEST(MyMessageDlg, EscAndCloseBoxAnswerTheCancelButton)
{
    struct Case
    {
        cMsgDlgButtons Buttons;
        int Esc;
        int Close;
    };
    // Esc and the close box answer differently only with OK alone: Esc gives OK, closing gives
    // Cancel.
    const Case cases[] = {
        {mbYesNoHelp, mrNo, mrNo}, // closing a Yes/No question counts as No
        {mbCancelHelp, mrCancel, mrCancel},
        {mbYesNoCancelHelp, mrCancel, mrCancel},
        {mbOKOnly, mrOk, mrCancel},
    };
    for (const auto& c : cases) {
        auto esc = Box(c.Buttons);
        QTest::keyClick(esc.get(), Qt::Key_Escape);
        EXPECT_EQ(esc->result(), c.Esc) << "Esc " << c.Buttons;
        EXPECT_FALSE(esc->isVisible());
        auto closed = Box(c.Buttons);
        closed->close();
        EXPECT_EQ(closed->result(), c.Close) << "close " << c.Buttons;
        EXPECT_FALSE(closed->isVisible());
    }
    // Without a cancel button Esc does nothing; the close box still answers Cancel.
    auto retry = Box(ButtonBit(mbAbort) | ButtonBit(mbRetry) | ButtonBit(mbIgnore));
    QTest::keyClick(retry.get(), Qt::Key_Escape);
    EXPECT_TRUE(retry->isVisible());
    retry->close();
    EXPECT_EQ(retry->result(), mrCancel);
}

TEST(MyMessageDlg, HelpCallsTheHelpProcedureAndStaysOpen)
{
    auto form = Box(mbOKHelp);
    QStringList topics;
    form->HelpTopic = QStringLiteral("Terms");
    form->HelpProc = [&](const QString& t) { topics << t; };
    QTest::mouseClick(form->findChild<QPushButton*>("Help"), Qt::LeftButton);
    EXPECT_EQ(topics, QStringList{"Terms"});
    EXPECT_TRUE(form->isVisible());
}

TEST(MyMessageDlg, HelpWithoutATopicLeadsNowhere)
{
    // The help's own boxes have no topic: their Help must not start the help again.
    auto form = Box(mbOKHelp);
    QStringList topics;
    form->HelpProc = [&](const QString& t) { topics << t; };
    QTest::mouseClick(form->findChild<QPushButton*>("Help"), Qt::LeftButton);
    EXPECT_TRUE(topics.isEmpty());
}

TEST(MyMessageDlg, CtrlCCopiesTheBoxAsText)
{
    auto form = Shown(CreateMessageDialog("C", "T & more", mtConfirmation, mbYesNo));
    QApplication::clipboard()->clear();
    QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
    // The copy frames caption, text and buttons with lines of 27 dashes; button captions lose
    // their "&" and each is followed by three blanks.
    const QString line(27, '-');
    EXPECT_EQ(QApplication::clipboard()->text(),
              line + "\nC\n" + line + "\nT & more\n" + line + "\nYes   No   \n" + line + "\n");
    EXPECT_TRUE(form->isVisible());
}

TEST(MyMessageDlg, ModalCallReturnsTheAnswerAndFreesTheBox)
{
    PressInNextModal(Qt::Key_Escape);
    // Esc on a Yes/No/Help box answers No.
    EXPECT_EQ(MyMessageDlg("Caption", "Overwrite?", mtConfirmation, mbYesNoHelp, "Profile", nullptr), mrNo);
    PressInNextModal(Qt::Key_Return);
    // Return answers the given default No instead of Yes.
    EXPECT_EQ(MyMessageDlgDefBtn("Caption", "Delete?", mtWarning, mbYesNoHelp, "PERCENTAGE", nullptr, mbNo),
              mrNo);
    // No message form remains among the top-level widgets, so each modal call deleted its box
    // before returning.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TMessageForm*>(w), nullptr);
}
