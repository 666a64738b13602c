/*
 * Exercises ShowRunEventWindow, which reads a message file into a read-only, disabled text box of
 * a new window titled from the profile's file name, and keeps that window in one of the two shared
 * pointers RunStartedWnd and RunFinishedWnd. Passing the address of the other pointer makes the
 * new window replace that one, and ReleaseRunEventWindows drops both. The first argument chooses
 * between centring at CentredSize and using the Restore and Save placement callbacks carried in
 * cRunEventSetup.
 */
#include "engine/ui/RunEventWnd.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <sys/stat.h>

namespace {
class RunEventWndTest : public testing::Test
{
protected:
    // The window pointers outlive each test, so releasing them here keeps one test's windows out
    // of the next.
    void TearDown() override { ReleaseRunEventWindows(); }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = Dir.filePath(name);
        QFile f(path);
        // EXPECT rather than ASSERT, since gtest's fatal assertions only compile in functions
        // returning void; a failed open still returns the path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    cRunEventSetup Setup(int* restored = nullptr, int* saved = nullptr)
    {
        cRunEventSetup setup;
        setup.ProfileName = "C:\\Profiles\\Backup.nrp";
        setup.CentredSize = QSize(300, 100);
        // Restore sets a 250 by 120 geometry that differs from CentredSize, so the size after
        // showing tells which placement path ran.
        setup.Place.Restore = [restored](QWidget* w) {
            if (restored)
                ++*restored;
            w->setGeometry(20, 30, 250, 120);
        };
        setup.Place.Save = [saved](QWidget*) {
            if (saved)
                ++*saved;
        };
        return setup;
    }

    QTemporaryDir Dir;
};
} // namespace

TEST_F(RunEventWndTest, PlainAndRichMessageFiles)
{
    // The explicit length of 18 keeps the embedded zero bytes, which a plain C string would end
    // at.
    const QString plain = Write("started.txt", QByteArray("\xFF\xFE"
                                                          "B\0a\0c\0k\0u\0p\0 \0\xAC\x20",
                                                          18));
    ShowRunEventWindow(false, plain, nullptr, RunStartedWnd, Setup());
    ASSERT_TRUE(RunStartedWnd);
    EXPECT_EQ(RunStartedWnd->windowTitle(), "Backup.nrp - Nerolt 7");
    EXPECT_EQ(RunStartedWnd->MessageMmo->toPlainText(), QString("Backup \u20AC"));
    EXPECT_TRUE(RunStartedWnd->MessageMmo->isReadOnly());
    EXPECT_FALSE(RunStartedWnd->MessageMmo->isEnabled());

    const QString rich = Write("finished.rtf", "{\\rtf1\\ansi {\\b Done}\\par Gr\\'fc\\'dfe}");
    // Afterwards the pointer passed as the one to replace reads null, which is how the test sees
    // the started window is gone.
    ShowRunEventWindow(false, rich, &RunStartedWnd, RunFinishedWnd, Setup());
    EXPECT_FALSE(RunStartedWnd); // the finished window replaces the started one
    ASSERT_TRUE(RunFinishedWnd);
    EXPECT_EQ(RunFinishedWnd->MessageMmo->toPlainText(), QString("Done\nGr\u00FC\u00DFe"));

    // Bytes with no byte order mark that are not valid UTF-8 are still read, as a single-byte
    // encoding.
    const QString latin = Write("latin.txt", "Gr\xFC\xDF"
                                             "e");
    ShowRunEventWindow(false, latin, nullptr, RunStartedWnd, Setup());
    EXPECT_EQ(RunStartedWnd->MessageMmo->toPlainText(), QString("Gr\u00FC\u00DFe"));
}

TEST_F(RunEventWndTest, AMissingFileOpensAnEmptyWindow)
{
    ShowRunEventWindow(false, Dir.filePath("none.txt"), nullptr, RunStartedWnd, Setup());
    ASSERT_TRUE(RunStartedWnd);
    EXPECT_TRUE(RunStartedWnd->isVisible());
    EXPECT_TRUE(RunStartedWnd->MessageMmo->toPlainText().isEmpty());
}

// A FIFO (nobody writes to it: reading would wait for ever), a device without end and a file too big
// for a message all leave the window empty, at once.
TEST_F(RunEventWndTest, OnlyARegularFileOfAMessagesSizeIsRead)
{
    const QString fifo = Dir.filePath("pipe.txt");
    // Nothing opens the FIFO for writing, so a blocking read would never return; the window must
    // still appear at once.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile big(Dir.filePath("big.txt"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing makes a 64 MiB file without writing its bytes, larger than a message may be.
    ASSERT_TRUE(big.resize(64 * 1024 * 1024));
    big.close();
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), big.fileName()}) {
        ShowRunEventWindow(false, path, nullptr, RunStartedWnd, Setup());
        ASSERT_TRUE(RunStartedWnd) << path.toStdString();
        EXPECT_TRUE(RunStartedWnd->isVisible());
        EXPECT_TRUE(RunStartedWnd->MessageMmo->toPlainText().isEmpty()) << path.toStdString();
    }
}

TEST_F(RunEventWndTest, TheNextRunReleasesTheFinishedWindowBeforeItsStartedWindowShows)
{
    const QString file = Write("m.txt", "Message");
    ShowRunEventWindow(false, file, &RunStartedWnd, RunFinishedWnd, Setup());
    // QPointer turns null when its widget is destroyed, so it shows that Release deleted the
    // window rather than just hiding it.
    QPointer<TRunEventWnd> previous = RunFinishedWnd;
    ReleaseRunEventWindows();
    EXPECT_FALSE(previous);
    ShowRunEventWindow(false, file, nullptr, RunStartedWnd, Setup());
    EXPECT_TRUE(RunStartedWnd);
    EXPECT_FALSE(RunFinishedWnd);
}

TEST_F(RunEventWndTest, PlacementRestoredAndSavedUnlessCentred)
{
    const QString file = Write("m.txt", "Message");
    int restored = 0, saved = 0;
    ShowRunEventWindow(false, file, nullptr, RunStartedWnd, Setup(&restored, &saved));
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(RunStartedWnd->size(), QSize(250, 120));
    // Escape hides the window and triggers Save exactly once.
    QTest::keyClick(RunStartedWnd.data(), Qt::Key_Escape);
    EXPECT_FALSE(RunStartedWnd->isVisible());
    EXPECT_EQ(saved, 1);

    restored = saved = 0;
    // Centred: Restore is skipped, the size is CentredSize and the frame's horizontal centre lies
    // within a pixel of the available screen's.
    ShowRunEventWindow(true, file, nullptr, RunStartedWnd, Setup(&restored, &saved));
    EXPECT_EQ(restored, 0);
    EXPECT_EQ(RunStartedWnd->size(), QSize(300, 100));
    const QRect screen = RunStartedWnd->screen()->availableGeometry();
    EXPECT_NEAR(RunStartedWnd->frameGeometry().center().x(), screen.center().x(), 1);
    RunStartedWnd->close();
    // Closing a centred window saves nothing, so a centred show never overwrites the stored
    // placement.
    EXPECT_EQ(saved, 0);
}
