#include "model/ui/AnswerCountdown.h"

#include <QDialog>

#include <gtest/gtest.h>

// A question nobody answers counts down in its caption and closes itself with the unattended answer; one
// the user answers in time keeps the user's answer.
TEST(AnswerCountdown, ClosesWithTheUnattendedAnswerWhenNobodyAnswers)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Jobs.nrb - Nerolt 7"));
    auto* countdown = new cAnswerCountdown(&dialog, 7, 3, 10);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Jobs.nrb - Nerolt 7 (answered unattended in 3 s)"));
    countdown->Tick();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Jobs.nrb - Nerolt 7 (answered unattended in 2 s)"));
    EXPECT_EQ(dialog.exec(), 7);

    QDialog answered;
    new cAnswerCountdown(&answered, 7, 30, 1000);
    QMetaObject::invokeMethod(&answered, [&] { answered.done(6); }, Qt::QueuedConnection);
    EXPECT_EQ(answered.exec(), 6);
}
