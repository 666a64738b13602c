#include "model/Global.h"
#include "model/Help.h"
#include "model/Messages.h"
#include "model/Variables.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

// Built from a checkout, the manual lies beside the program; installed, it lies in the data folder
// ("/usr/bin" and "/usr/share/nerolt7"); a missing one is reported where the program's folder is.
TEST(ManualPath, BesideTheProgramThenInstalledThenBeside)
{
    TempTree tree;
    const QString bin = tree.Folder("usr/bin");
    EXPECT_EQ(ManualPathFor(bin), bin + "/Nerolt7.pdf");

    const QString installed = tree.File("usr/share/nerolt7/Nerolt7.pdf", "%PDF");
    EXPECT_EQ(ManualPathFor(bin), installed);

    const QString beside = tree.File("usr/bin/Nerolt7.pdf", "%PDF");
    EXPECT_EQ(ManualPathFor(bin), beside);
}

// The default sounds are named beside the program ("%NEROLT_DIRECTORY%Sounds\..."); an installed
// program finds them in its data folder.
TEST(ShippedFiles, SoundsBesideTheProgramOrInTheDataFolder)
{
    TempTree tree;
    const QString bin = tree.Folder("usr/bin");
    const QString installed = tree.File("usr/share/nerolt7/Sounds/Run started.wav", "RIFF");
    EXPECT_EQ(ShippedFilePathFor(bin, "Sounds/Run started.wav"), installed);
    EXPECT_EQ(ShippedFilePathFor(bin, "Sounds/Preview.wav"), bin + "/Sounds/Preview.wav");
}

// Every sound a new profile names is built with the program and is a wave file a player takes.
TEST(ShippedFiles, EveryDefaultSoundExistsAndIsAWave)
{
    cParameters p;
    p.InitProfile();
    for (const QString* file : {&p.Problem1File, &p.Problem2File, &p.Problem3File, &p.Problem4File, &p.Event1File1,
                                &p.Event2File1, &p.Event3File, &p.Event4File, &p.Event5File}) {
        const QString native = ShippedFilePath(NativeFileName(ExpandVariables(*file)));
        QFile f(native);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << native.toStdString();
        const QByteArray head = f.read(36);
        EXPECT_TRUE(head.startsWith("RIFF") && head.mid(8, 8) == "WAVEfmt ") << native.toStdString();
        EXPECT_EQ(head.mid(20, 2), QByteArray("\x01\x00", 2)) << "PCM: " << native.toStdString();
        EXPECT_GT(f.size(), 1000) << native.toStdString();
    }
}
