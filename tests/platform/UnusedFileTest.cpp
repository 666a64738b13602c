#include "platform/UnusedFile.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// A file is removed only when nobody has it open: a copy still being written (by this or another
// process) is never pulled away.
TEST(UnusedFile, RemovedOnlyWhenNobodyHasItOpen)
{
    struct cCase
    {
        const char* Name;
        QIODevice::OpenMode HeldOpen; // NotOpen: nobody holds it
        bool Removed;
    };
    const cCase cases[] = {
        {"closed", QIODevice::NotOpen, true},
        {"being written", QIODevice::WriteOnly | QIODevice::Append, false},
        {"being read", QIODevice::ReadOnly, false},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TempTree tree;
        const QString path = tree.File("Cpy0123ABCD.tmp", "content");
        QFile holder(path);
        if (c.HeldOpen != QIODevice::NotOpen) {
            ASSERT_TRUE(holder.open(c.HeldOpen));
        }
        bool removed = !c.Removed;
        EXPECT_EQ(RemoveFileIfUnused(path, removed), 0u);
        EXPECT_EQ(removed, c.Removed);
        EXPECT_EQ(tree.Exists("Cpy0123ABCD.tmp"), !c.Removed);
    }
}

TEST(UnusedFile, OnlyRegularFiles)
{
    TempTree tree;
    tree.File("real", "x");
    const QString link = tree.Symlink("link", tree.Path("real"));
    const QString fifo = tree.Fifo("fifo");
    for (const QString& path : {link, fifo, tree.Folder("dir"), tree.Path("missing")}) {
        bool removed = true;
        EXPECT_EQ(RemoveFileIfUnused(path, removed), 0u) << path.toStdString();
        EXPECT_FALSE(removed) << path.toStdString();
    }
    EXPECT_TRUE(tree.Exists("link") && tree.Exists("fifo") && tree.Exists("dir") && tree.Exists("real"));
}

// Another process (an indexer, a virus scanner) opening the file while the lease is held waits until
// it ends; the kernel's notice to the holder must not end the program.
TEST(UnusedFile, AnotherOpenerWaitsForTheLeaseAndTheProgramLivesOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempTree tree;
    const QByteArray path = QFile::encodeName(tree.File("Cpy0123ABCD.tmp", "content"));
    // The death test runs this test again in a process of its own, with a tree of its own that no
    // destructor removes after _exit.
    const std::string root = QFile::encodeName(tree.Root()).toStdString();
    const auto leave = [&root](int code) {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        ::_exit(code);
    };
    EXPECT_EXIT(
        {
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            int opener = -1;
            {
                const cWriteLease lease(fd);
                if (!lease.Held())
                    leave(2);
                opener = ::fork();
                if (opener == 0) {
                    ::close(fd);
                    ::_exit(::open(path.constData(), O_RDWR) >= 0 ? 0 : 1);
                }
                // The opener waits in its open: the lease is being broken, and the notice was sent.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (::fcntl(fd, F_GETLEASE) == F_WRLCK && std::chrono::steady_clock::now() < until)
                    ::sched_yield();
                if (::fcntl(fd, F_GETLEASE) == F_WRLCK)
                    leave(3);
            }
            int status = 0;
            ::waitpid(opener, &status, 0);
            leave(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}
