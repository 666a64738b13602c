#include "engine/streams/Key.h"

#include "support/QtPrinters.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <QFile>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString Key32 = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
const QChar Omega(0x03A9); // wide

// The check value from its definition, with OpenSSL directly: SHA-1 of the bytes, first 8 bytes
// big-endian.
std::int64_t Sha1Head(const QByteArray& bytes)
{
    unsigned char digest[20];
    unsigned int length = 0;
    EVP_Digest(bytes.constData(), static_cast<std::size_t>(bytes.size()), digest, &length, EVP_sha1(),
               nullptr);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | digest[i];
    return static_cast<std::int64_t>(v);
}

TEST(KeyText, WideCharsToBytesAndKeyBytes)
{
    EXPECT_FALSE(HasWideChars(QString::fromUtf8("caf\u00e9\u00ff")));
    EXPECT_TRUE(HasWideChars(QString("abc") + Omega));
    EXPECT_EQ(WideCharsToBytes(QString("A") + Omega), QString::fromUtf16(u"A\u0000\u00A9\u0003", 4));

    // 32 narrow characters are their bytes; 40 use the first 32.
    EXPECT_EQ(KeyTextToBytes(Key32), Key32.toLatin1());
    EXPECT_EQ(KeyTextToBytes(Key32 + "extra..."), Key32.toLatin1());
    EXPECT_EQ(KeyTextToBytes(QString::fromUtf8("\u00e9")), QByteArray("\xE9"));

    // 16 characters, one of them wide: 256 bits, low byte then high byte of each unit.
    const QString wide = QString("abcdefghijklmno") + Omega;
    QByteArray expected;
    for (QChar c : wide)
        expected.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    EXPECT_EQ(KeyTextToBytes(wide), expected);
    EXPECT_EQ(KeyTextToBytes(wide + "more"), expected);
}

TEST(KeyHash, FromTheDefinition)
{
    // Pinned value (SHA-1 of the 32 ASCII bytes).
    EXPECT_EQ(HashToText(KeyHash(Key32)), "4D85 7D24 08B0 0C3D");
    EXPECT_EQ(KeyHash(Key32), Sha1Head(Key32.toLatin1()));
    // Narrow: the first 32 characters only.
    EXPECT_EQ(KeyHash(Key32 + "ignored"), KeyHash(Key32));
    // Wide: the first 16 characters through the ANSI code page ("\u20ac" is 80, others "?").
    const QString wide = QString::fromUtf8("\u20ac") + Omega + "23456789ABCDEF" + "tail";
    EXPECT_EQ(KeyHash(wide), Sha1Head(QByteArray("\x80?23456789ABCDEF")));
    // Not the key bytes: the hash is taken from the text.
    EXPECT_NE(KeyHash(wide), Sha1Head(KeyTextToBytes(wide)));
}

TEST(KeyHash, TextForm)
{
    EXPECT_EQ(HashToText(0), "0000 0000 0000 0000");
    EXPECT_EQ(HashToText(-1), "FFFF FFFF FFFF FFFF");
    EXPECT_EQ(HashToText(0x0123456789ABCDEF), "0123 4567 89AB CDEF");

    EXPECT_EQ(TextToHash("FFFF FFFF FFFF FFFF"), -1);
    EXPECT_EQ(TextToHash("0123 4567 89ab cdef"), 0x0123456789ABCDEF);
    EXPECT_EQ(TextToHash("FFFF FFFF FFFF FFF"), 0);   // 18 characters
    EXPECT_EQ(TextToHash("FFFF FFFF FFFF FFFF "), 0); // 20
    EXPECT_EQ(TextToHash("ZZZZ ZZZZ 0000 0001"), 1);  // a half that is not hexadecimal reads as 0
    EXPECT_EQ(TextToHash("0000 0001 0000 00G0"), std::int64_t(1) << 32);
    // Characters 5, 10 and 15 are dropped whatever they are.
    EXPECT_EQ(TextToHash("1234-5678-9ABC-DEF0"), 0x123456789ABCDEF0);
    const std::int64_t h = KeyHash(Key32);
    EXPECT_EQ(TextToHash(HashToText(h)), h);
}

TEST(KeyFile, Utf16BomTest)
{
    TempTree tree;
    TempDrives drives({{'K', tree.Root()}});
    tree.File("u.txt", QByteArray("\xFF\xFE"
                                  "a\0",
                                  4));
    tree.File("a.txt", "\xFE\xFF");
    tree.File("one.txt", "\xFF");
    EXPECT_TRUE(HasUtf16Bom("K:\\u.txt"));
    EXPECT_FALSE(HasUtf16Bom("K:\\a.txt"));
    EXPECT_FALSE(HasUtf16Bom("K:\\one.txt"));
    EXPECT_FALSE(HasUtf16Bom("K:\\missing.txt"));
    EXPECT_FALSE(HasUtf16Bom("Q:\\u.txt")); // no such drive
}

QByteArray Utf16File(const QString& text)
{
    QByteArray b("\xFF\xFE");
    for (QChar c : text)
        b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return b;
}

TEST(KeyFile, ParsesEachKind)
{
    // Binary: every byte counts, also 0, LF and CR.
    QByteArray binary;
    for (int i = 0; i < 40; ++i)
        binary.append(char(i * 7));
    binary[3] = '\0';
    binary[4] = '\n';
    binary[5] = '\r';
    cKeyFileText k = ParseKeyFile(binary, true);
    EXPECT_TRUE(k.Display.isEmpty());
    ASSERT_EQ(k.Key.size(), 32);
    EXPECT_EQ(KeyTextToBytes(k.Key), binary.left(32));

    // UTF-16 with 16 plain ASCII units and a line break: each byte followed by a zero byte.
    k = ParseKeyFile(Utf16File("ABCDEFGHIJKLMNOP\r\nrest"), false);
    EXPECT_EQ(k.Display, "ABCDEFGHIJKLMNOP");
    ASSERT_EQ(k.Key.size(), 32);
    EXPECT_EQ(k.Key, WideCharsToBytes("ABCDEFGHIJKLMNOP"));
    // Line breaks before and between are skipped too; only the 48 bytes after the mark count.
    k = ParseKeyFile(Utf16File("\r\nABCD\r\nEFGH\nIJKLMNOP"), false);
    EXPECT_EQ(k.Display, "ABCDEFGHIJKLMNOP");
    k = ParseKeyFile(Utf16File("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nABCDEFGHIJKLMNOP"), false);
    EXPECT_EQ(k.Display, "ABCDEFGH");

    // Other text: CR LF after the key, a key split over lines, bytes 80..9F as their 1252 characters.
    k = ParseKeyFile(Key32.toLatin1() + "\r\n", false);
    EXPECT_EQ(k.Key, Key32);
    EXPECT_EQ(k.Display, Key32);
    k = ParseKeyFile("0123456789ABCDEF\r\n0123456789ABCDEF\r\n", false);
    EXPECT_EQ(k.Key, Key32);
    k = ParseKeyFile(QByteArray("\x80") + Key32.toLatin1(), false);
    EXPECT_EQ(k.Display.at(0), QChar(0x20AC));
    EXPECT_EQ(k.Key.size(), 32);
}

// Records what the key routines ask of the program, answers from a script.
class FakeEnvironment : public cKeyEnvironment
{
public:
    QString ExpandFileName(const QString& FileName) override
    {
        ++Expansions;
        return FileName.isEmpty() ? FileName : Folder + "/" + FileName;
    }
    cErrorCode ReadFileHead(const QString& FileName, int MaxBytes, QByteArray& Bytes) override
    {
        if (BeforeRead)
            BeforeRead();
        QFile f(FileName);
        if (!f.open(QIODevice::ReadOnly))
            return ec::FileNotFound;
        Bytes = f.read(MaxBytes);
        return 0;
    }
    bool Running() override { return IsRunning; }
    bool Problem3Message() override { return Messages; }
    void LogKeyNotRead(int KeyBits, const QString&, int BitsFound, cErrorCode Code) override
    {
        Log.push_back(QString("DIRKEYNOTREAD %1 %2 %3").arg(KeyBits).arg(BitsFound).arg(Code));
    }
    bool AskRetryKeyNotRead(int KeyBits, const QString&, int BitsFound, cErrorCode Code) override
    {
        Shown.push_back(QString("DIRKEYNOTREAD %1 %2 %3").arg(KeyBits).arg(BitsFound).arg(Code));
        return RetryAnswers-- > 0;
    }
    void EjectKeyFileDrive(const QString& FileName) override { Ejected.push_back(FileName); }
    void ReportKeyRequired(int KeyBits) override { Log.push_back(QString("DIRKEY %1").arg(KeyBits)); }
    void ReportKeyNotMatching(int KeyBits) override { Log.push_back(QString("DIRKEYMISMATCH %1").arg(KeyBits)); }
    std::optional<QString> AskForKey(const QString& Display) override
    {
        DialogShownWith.push_back(Display);
        return Typed;
    }

    QString Folder;
    int Expansions = 0;
    bool IsRunning = true;
    bool Messages = true;
    int RetryAnswers = 0;
    std::function<void()> BeforeRead;
    std::optional<QString> Typed;
    std::vector<QString> Log;
    std::vector<QString> Shown;
    std::vector<QString> Ejected;
    std::vector<QString> DialogShownWith;
};

class KeyFileReading : public ::testing::Test
{
protected:
    KeyFileReading() { Env.Folder = Tree.Root(); }
    cKeySettings FileSettings(const QString& name, bool binary = false)
    {
        cKeySettings s;
        s.DirAesStorage = 1;
        s.DirAesFileName = name;
        s.DirAesBinary = binary;
        return s;
    }
    TempTree Tree;
    FakeEnvironment Env;
    QString Display, Key;
};

TEST_F(KeyFileReading, ReadsEachKind)
{
    Tree.File("k.bin", QByteArray(32, '\x0D') + "more");
    ReadKeyFile(FileSettings("k.bin", true), Env, Display, Key);
    EXPECT_EQ(KeyTextToBytes(Key), QByteArray(32, '\x0D'));
    EXPECT_TRUE(Display.isEmpty());

    Tree.File("k16.txt", Utf16File(QString("ABCDEFGHIJKLMNO") + Omega + "\r\n"));
    ReadKeyFile(FileSettings("k16.txt"), Env, Display, Key);
    EXPECT_EQ(Display, QString("ABCDEFGHIJKLMNO") + Omega);
    EXPECT_EQ(Key.size(), 32);

    Tree.File("k.txt", Key32.toLatin1() + "\r\n");
    ReadKeyFile(FileSettings("k.txt"), Env, Display, Key);
    EXPECT_EQ(Key, Key32);
    EXPECT_TRUE(Env.Log.empty());
    EXPECT_TRUE(Env.Shown.empty());
    EXPECT_TRUE(Env.Ejected.empty());
}

TEST_F(KeyFileReading, TooShortFileIsReportedWithTheBitsFound)
{
    Tree.File("short.bin", QByteArray(20, 'x'));
    ReadKeyFile(FileSettings("short.bin", true), Env, Display, Key);
    EXPECT_TRUE(Key.isEmpty());
    EXPECT_TRUE(Display.isEmpty());
    EXPECT_EQ(Env.Log, std::vector<QString>{"DIRKEYNOTREAD 256 160 12601"});
    EXPECT_EQ(Env.Shown, std::vector<QString>{"DIRKEYNOTREAD 256 160 12601"});

    // Outside a run the message is shown but nothing is logged.
    Env.Log.clear();
    Env.IsRunning = false;
    ReadKeyFile(FileSettings("short.bin", true), Env, Display, Key);
    EXPECT_TRUE(Env.Log.empty());
    EXPECT_EQ(Env.Shown.size(), 2u);
}

TEST_F(KeyFileReading, ReadFailureCarriesItsCodeAndRetryReadsAgain)
{
    Env.RetryAnswers = 1;
    Env.BeforeRead = [&] {
        if (Env.Expansions == 2) // the user put the medium in before answering Yes
            Tree.File("late.txt", Key32.toLatin1());
    };
    cKeySettings s = FileSettings("late.txt");
    s.DirAesEject = true;
    ReadKeyFile(s, Env, Display, Key);
    EXPECT_EQ(Env.Shown, std::vector<QString>{"DIRKEYNOTREAD 256 0 2"});
    EXPECT_EQ(Env.Expansions, 2);
    EXPECT_EQ(Key, Key32);
    EXPECT_EQ(Env.Ejected, std::vector<QString>{Tree.Root() + "/late.txt"});

    // Giving up still ejects.
    Env.Ejected.clear();
    ReadKeyFile(FileSettings("none.txt"), Env, Display, Key);
    EXPECT_TRUE(Key.isEmpty());
    EXPECT_TRUE(Env.Ejected.empty());
    s.DirAesFileName = "none.txt";
    ReadKeyFile(s, Env, Display, Key);
    EXPECT_EQ(Env.Ejected.size(), 1u);
}

class EncryptionKey : public KeyFileReading
{
protected:
    cKeySettings ProfileKey(const QString& key, std::int64_t hash = 0)
    {
        cKeySettings s;
        s.DirAesStorage = 0;
        s.DirAesKey = key;
        s.DirAesHash = hash;
        return s;
    }
    QByteArray TAK;
};

TEST_F(EncryptionKey, FromTheProfile)
{
    EXPECT_FALSE(GetEncryptionKey(ProfileKey(Key32 + "12345678"), TAK, Env));
    EXPECT_EQ(TAK, Key32.toLatin1());
    EXPECT_TRUE(Env.Log.empty());

    // A key already there is kept and nothing is asked.
    EXPECT_FALSE(GetEncryptionKey(ProfileKey("other"), TAK, Env));
    EXPECT_EQ(TAK, Key32.toLatin1());

    TAK.clear();
    const QString wide = QString("abcdefghijklmno") + Omega;
    EXPECT_FALSE(GetEncryptionKey(ProfileKey(wide, KeyHash(wide)), TAK, Env));
    EXPECT_EQ(TAK, KeyTextToBytes(wide));
}

// Whatever bytes a text key file holds (but 0, LF and CR), they are the key bytes.
TEST_F(EncryptionKey, TextKeyFileBytesAreTheKeyBytes)
{
    QByteArray bytes;
    for (int b = 0x80; b < 0xA0; ++b)
        bytes.append(char(b));
    Tree.File("k.txt", bytes);
    EXPECT_FALSE(GetEncryptionKey(FileSettings("k.txt"), TAK, Env));
    EXPECT_EQ(TAK, bytes);
}

TEST_F(EncryptionKey, ShortKeyAsksWhenItMay)
{
    // Typed in the dialog, prefilled with the short key.
    Env.Typed = Key32;
    EXPECT_FALSE(GetEncryptionKey(ProfileKey("short"), TAK, Env));
    EXPECT_EQ(TAK, Key32.toLatin1());
    EXPECT_EQ(Env.Log, std::vector<QString>{"DIRKEY 256"});
    EXPECT_EQ(Env.DialogShownWith, std::vector<QString>{"short"});

    // Cancelled: True, and no key.
    TAK.clear();
    Env.Typed.reset();
    EXPECT_TRUE(GetEncryptionKey(ProfileKey("short"), TAK, Env));
    EXPECT_TRUE(TAK.isEmpty());

    // Messages off, or no run in progress: not asked.
    Env.Typed = Key32;
    Env.DialogShownWith.clear();
    Env.Messages = false;
    EXPECT_TRUE(GetEncryptionKey(ProfileKey("short"), TAK, Env));
    Env.Messages = true;
    Env.IsRunning = false;
    cKeySettings typedEachRun;
    typedEachRun.DirAesStorage = 2;
    EXPECT_TRUE(GetEncryptionKey(typedEachRun, TAK, Env));
    EXPECT_TRUE(Env.DialogShownWith.empty());
    EXPECT_TRUE(TAK.isEmpty());
}

TEST_F(EncryptionKey, BinaryKeyFileTooShortIsNotAskedFor)
{
    Tree.File("short.bin", QByteArray(20, 'x'));
    Env.Typed = Key32;
    EXPECT_TRUE(GetEncryptionKey(FileSettings("short.bin", true), TAK, Env));
    EXPECT_TRUE(Env.DialogShownWith.empty());
    EXPECT_TRUE(TAK.isEmpty());

    // A text key file may be typed instead.
    Tree.File("short.txt", "0123456789");
    EXPECT_FALSE(GetEncryptionKey(FileSettings("short.txt"), TAK, Env));
    EXPECT_EQ(Env.DialogShownWith, std::vector<QString>{QString()}); // the reader empties both on failure
    EXPECT_EQ(TAK, Key32.toLatin1());
}

TEST_F(EncryptionKey, UnknownKeyNeverBecomesTheRunsKey)
{
    const std::int64_t stored = KeyHash(Key32);
    const QString other = QString(Key32).replace('0', 'X');

    // From the profile: the dialog is offered with the key as it stands.
    EXPECT_TRUE(GetEncryptionKey(ProfileKey(other, stored), TAK, Env));
    EXPECT_TRUE(TAK.isEmpty());
    EXPECT_EQ(Env.DialogShownWith, std::vector<QString>{other});
    // Reported as a key that does not match, not as a missing one.
    EXPECT_EQ(Env.Log, std::vector<QString>{"DIRKEYMISMATCH 256"});

    // The right key typed there is taken; a wrong one is not.
    Env.Typed = other;
    EXPECT_TRUE(GetEncryptionKey(ProfileKey(other, stored), TAK, Env));
    EXPECT_TRUE(TAK.isEmpty());
    Env.Typed = Key32;
    EXPECT_FALSE(GetEncryptionKey(ProfileKey(other, stored), TAK, Env));
    EXPECT_EQ(TAK, Key32.toLatin1());

    // From a binary key file: no dialog, no key.
    TAK.clear();
    Tree.File("k.bin", other.toLatin1());
    cKeySettings s = FileSettings("k.bin", true);
    s.DirAesHash = stored;
    EXPECT_TRUE(GetEncryptionKey(s, TAK, Env));
    EXPECT_TRUE(TAK.isEmpty());
    s.DirAesHash = KeyHash(other);
    EXPECT_FALSE(GetEncryptionKey(s, TAK, Env));
    EXPECT_EQ(TAK, other.toLatin1());
}

} // namespace
