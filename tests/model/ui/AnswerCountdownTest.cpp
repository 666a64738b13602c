#include "model/ui/AnswerCountdown.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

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

// Someone working in the window (a key, a click in one of its controls) stops the countdown for good:
// the caption is the window's own again and the window waits for its answer. Input elsewhere does not.
TEST(AnswerCountdown, AKeyOrAClickInTheWindowStopsIt)
{
    struct Case
    {
        const char* Name;
        std::function<void(QWidget* inside)> Act;
    };
    const Case cases[] = {
        {"key", [](QWidget* inside) { QTest::keyClick(inside, Qt::Key_Down); }},
        {"click", [](QWidget* inside) { QTest::mouseClick(inside, Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Job.nrp - Nerolt 7"));
        auto* inside = new QLineEdit(&dialog);
        QWidget outside;
        auto* countdown = new cAnswerCountdown(&dialog, 7, 3, 10);
        QTest::keyClick(&outside, Qt::Key_Down);
        EXPECT_TRUE(countdown->Counting());
        c.Act(inside);
        EXPECT_FALSE(countdown->Counting());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Job.nrp - Nerolt 7"));
        // Long past the countdown's end the window still waits for its answer.
        QTimer::singleShot(200, &dialog, [&] { dialog.done(6); });
        EXPECT_EQ(dialog.exec(), 6);
    }
}
