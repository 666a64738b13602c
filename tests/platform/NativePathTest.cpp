#include "platform/NativePath.h"
#include "platform/DriveTable.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace {

QString M(char16_t c)
{
    return QString(QChar(char16_t(MappedCharBase + c)));
}

// D: is /home, E: a stick, a Samba share mounted at /mnt/nas, and a GIO share.
class NativePathTest : public ::testing::Test
{
protected:
    NativePathTest()
        : Table(std::make_unique<cMountInfoText>(
              "27 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
              "29 27 8:3 / /home rw - ext4 /dev/sda3 rw\n"
              "31 27 8:17 / /media/ann/STICK rw - vfat /dev/sdb1 rw\n"
              "33 27 0:40 / /mnt/nas rw - cifs //nas/photos rw\n",
              QHash<QString, cDeviceFacts>{{"/dev/sda3", {"uuid-home", "", false}},
                                           {"/dev/sdb1", {"uuid-stick", "", true}}},
              Gvfs.Root()))
    {
        Gvfs.Folder("smb-share:server=srv,share=docs");
        Table.SetAssignments({{QChar('D'), "uuid-home", ""}, {QChar('E'), "uuid-stick", ""}});
        SetDriveTable(&Table);
    }
    ~NativePathTest() override { SetDriveTable(nullptr); }

    TempTree Gvfs;
    cDriveTable Table;
};

} // namespace

TEST(NativeName, ReservedCharactersAndTrailingDotsBothWays)
{
    const struct
    {
        QString Native;
        QString Model;
    } cases[] = {
        {"plain.txt", "plain.txt"},
        {"a:b", "a" + M(':') + "b"},
        {"back\\slash", "back" + M('\\') + "slash"},
        {"x*?\"<>|", "x" + M('*') + M('?') + M('"') + M('<') + M('>') + M('|')},
        {"name.", "name" + M('.')},
        {"name ", "name" + M(' ')},
        {"name. .", "name" + M('.') + M(' ') + M('.')},
        {"in.ner sp.ace", "in.ner sp.ace"},
        {"...", M('.') + M('.') + M('.')},
        {QString::fromUtf8("Grüße"), QString::fromUtf8("Grüße")},
    };
    for (const auto& c : cases) {
        bool exact = false;
        EXPECT_EQ(NativeNameToModel(c.Native, &exact), c.Model) << c.Native.toStdString();
        EXPECT_TRUE(exact);
        EXPECT_EQ(ModelNameToNative(c.Model), c.Native) << c.Native.toStdString();
    }
}

TEST(NativeName, ModelDotsAndSpacesAtTheEndAreDropped)
{
    // the scan's synthetic "." of a name without extension never reaches the file system
    EXPECT_EQ(ModelNameToNative(u"README."), "README");
    EXPECT_EQ(ModelNameToNative(QString("README" + M('.') + ".")), "README.");
    EXPECT_EQ(ModelNameToNative(u"name . "), "name");
    EXPECT_EQ(ModelNameToNative(u". ."), "");
    EXPECT_FALSE(IsUsableModelName(u"..."));
    EXPECT_FALSE(IsUsableModelName(u".."));
    EXPECT_FALSE(IsUsableModelName(u"a\\b"));
    EXPECT_TRUE(IsUsableModelName(QString(M('.') + M('.') + M('.')))); // the native name "..."
    EXPECT_FALSE(IsUsableModelName(QString(M('.') + M('.'))));         // would be the parent folder
    // "/" cannot be a native name character: its private form stays as it is
    EXPECT_EQ(ModelNameToNative(QString("a" + M('/') + "b")), QString("a" + M('/') + "b"));
}

TEST(NativeName, NamesThatHoldThePrivateCharactersAreNotExact)
{
    bool exact = true;
    NativeNameToModel(QString("a" + M(':') + "b"), &exact);
    EXPECT_FALSE(exact);
    NativeNameToModel(QString("a" + M('.')), &exact);
    EXPECT_FALSE(exact);
    NativeNameToModel(QString(M('.') + "a"), &exact); // inner: comes back unchanged
    EXPECT_TRUE(exact);
}

// Each byte that is not part of valid UTF-8 is carried by its own character and comes back as that byte;
// valid UTF-8 around it is text as usual.
TEST(NativeName, BytesThatAreNotUtf8ComeBackByteForByte)
{
    const struct
    {
        QByteArray Bytes;
        QString Text;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xe9.txt", "caf" + M(0xE9) + ".txt"},                   // Latin-1
        {"Gr\xc3\xbc\xdf", QString::fromUtf8("Grü") + M(0xDF)},      // valid, then a stray byte
        {"\xc3", M(0xC3)},                                           // a sequence cut short
        {"\xe2\x82x", M(0xE2) + M(0x82) + "x"},                      // cut before another character
        {"\xc0\xaf", M(0xC0) + M(0xAF)},                             // overlong "/"
        {"\xed\xa0\x80", M(0xED) + M(0xA0) + M(0x80)},               // a surrogate
        {"\xf4\x90\x80\x80", M(0xF4) + M(0x90) + M(0x80) + M(0x80)}, // above U+10FFFF
        {"\xf0\x9f\x98\x80\xff", QString::fromUtf8("\xf0\x9f\x98\x80") + M(0xFF)},
        {"/home/\xff/a:b", "/home/" + M(0xFF) + "/a:b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes.toHex().toStdString());
        bool exact = false;
        EXPECT_EQ(NativePathFromBytes(c.Bytes, &exact), c.Text);
        EXPECT_TRUE(exact);
        EXPECT_EQ(NativePathBytes(c.Text), c.Bytes);
    }
    // The model carries such a name as it is, next to the nine characters' mapping.
    const QString odd = "a" + M(0xFF) + ":";
    bool exact = false;
    const QString model = NativeNameToModel(odd, &exact);
    EXPECT_EQ(model, QString("a" + M(0xFF) + M(':')));
    EXPECT_TRUE(exact);
    EXPECT_EQ(NativePathBytes(ModelNameToNative(model)), QByteArray("a\xff:"));
    // Valid UTF-8 that holds a carrier could not be told from the byte: it is not exact.
    EXPECT_EQ(NativePathFromBytes("x\xef\x83\xbf", &exact), QString("x" + M(0xFF)));
    EXPECT_FALSE(exact);
}

TEST_F(NativePathTest, ToNative)
{
    const struct
    {
        const char* Model;
        QString Native;
    } cases[] = {
        {"C:\\home\\u\\f.txt", "/home/u/f.txt"},
        {"c:\\", "/"},
        {"D:\\Photos\\2024\\a.jpg", "/home/Photos/2024/a.jpg"},
        {"D:\\Photos\\", "/home/Photos/"},
        {"D:", "/home"},
        {"D:x.txt", "/home/x.txt"},
        {"E:/a//b\\.\\c", "/media/ann/STICK/a/b/c"},
        {"E:\\a\\..\\..\\..\\b", "/media/ann/STICK/b"},
        {"D:\\a\\ \\..\\b\\", "/home/a/b/"},
        {"D:\\README.", "/home/README"},
        {"\\\\nas\\photos\\x\\y.txt", "/mnt/nas/x/y.txt"},
        {"\\\\NAS\\PHOTOS", "/mnt/nas"},
        {"\\\\?\\UNC\\nas\\photos\\x", "/mnt/nas/x"},
        {"\\\\?\\D:\\x", "/home/x"},
        {"\\\\srv\\docs\\r.txt", Gvfs.Path("smb-share:server=srv,share=docs/r.txt")},
    };
    for (const auto& c : cases) {
        cErrorCode error = 99;
        EXPECT_EQ(ToNativePath(c.Model, &error), c.Native) << c.Model;
        EXPECT_EQ(error, ec::Success) << c.Model;
    }
    EXPECT_EQ(ToNativePath(QString("C:\\tmp\\a" + M(':') + "b" + M('\\') + "c\\name" + M('.'))),
              "/tmp/a:b\\c/name.");
    EXPECT_EQ(ToNativePath(QString("C:\\tmp\\trail" + M(' '))), "/tmp/trail ");
}

TEST_F(NativePathTest, ToNativeRefusals)
{
    const struct
    {
        const char* Model;
        cErrorCode Error;
    } cases[] = {
        {"Q:\\x", ec::PathNotFound},
        {"\\\\nohost\\share\\x", ec::BadNetPath},
        {"relative\\x", ec::BadPathName},
        {"\\rooted", ec::BadPathName},
        {"\\\\server", ec::BadPathName},
        {"D:\\...\\x", ec::InvalidName},
        {"", ec::BadPathName},
    };
    for (const auto& c : cases) {
        cErrorCode error = 0;
        EXPECT_EQ(ToNativePath(c.Model, &error), "") << c.Model;
        EXPECT_EQ(error, c.Error) << c.Model;
    }
}

// The folder part of recent paths is remembered below the drive: the same folder on another drive, a
// folder that cannot be used, "." and ".." at the end and a drive that moves must all still come out
// right, however often and in whatever order they come.
TEST_F(NativePathTest, RecentFoldersGiveTheSameAnswers)
{
    const struct
    {
        const char* Model;
        QString Native;
        cErrorCode Error;
    } cases[] = {
        {"D:\\Photos\\a.jpg", "/home/Photos/a.jpg", ec::Success},
        {"E:\\Photos\\a.jpg", "/media/ann/STICK/Photos/a.jpg", ec::Success},
        {"D:\\Photos\\b.jpg", "/home/Photos/b.jpg", ec::Success},
        {"D:\\...\\x", "", ec::InvalidName},
        {"D:\\...\\y", "", ec::InvalidName},
        {"D:\\ok\\...", "", ec::InvalidName},
        {"D:\\a\\b\\..", "/home/a", ec::Success},
        {"D:\\a\\b\\.", "/home/a/b", ec::Success},
        {"D:\\a\\b\\c", "/home/a/b/c", ec::Success},
        {"D:\\a\\..\\b\\c", "/home/b/c", ec::Success},
        {"D:\\one\\f", "/home/one/f", ec::Success},
        {"D:\\two\\f", "/home/two/f", ec::Success},
        {"D:\\three\\f", "/home/three/f", ec::Success},
        {"D:\\four\\f", "/home/four/f", ec::Success},
        {"D:\\five\\f", "/home/five/f", ec::Success},
    };
    for (int round = 0; round < 3; ++round) {
        for (const auto& c : cases) {
            cErrorCode error = 99;
            EXPECT_EQ(ToNativePath(c.Model, &error), c.Native) << c.Model << " round " << round;
            EXPECT_EQ(error, c.Error) << c.Model << " round " << round;
        }
    }
    // D: now stands for the stick: the remembered folder must not keep the old root.
    EXPECT_EQ(ToNativePath("D:\\Photos\\a.jpg"), "/home/Photos/a.jpg");
    Table.SetAssignments({{QChar('D'), "uuid-stick", ""}});
    EXPECT_EQ(ToNativePath("D:\\Photos\\a.jpg"), "/media/ann/STICK/Photos/a.jpg");
}

TEST_F(NativePathTest, FromNative)
{
    const struct
    {
        QString Native;
        QString Model;
    } cases[] = {
        {"/etc/fstab", "C:\\etc\\fstab"},
        {"/", "C:\\"},
        {"/home/u/f.txt", "D:\\u\\f.txt"},
        {"/home", "D:\\"},
        {"/home/", "D:\\"},
        {"/media/ann/STICK/dir/", "E:\\dir\\"},
        {"/media/ann/STICKY/x", "C:\\media\\ann\\STICKY\\x"},
        {"/mnt/nas//x/./y/../z", "F:\\x\\z"}, // the share has a letter too
        {"/tmp/a:b/name.", "C:\\tmp\\a" + M(':') + "b\\name" + M('.')},
        {Gvfs.Path("smb-share:server=srv,share=docs/r.txt"), "\\\\srv\\docs\\r.txt"},
    };
    for (const auto& c : cases) {
        bool exact = false;
        EXPECT_EQ(FromNativePath(c.Native, &exact), c.Model) << c.Native.toStdString();
        EXPECT_TRUE(exact);
    }
    EXPECT_EQ(FromNativePath("relative/x"), "");
    bool exact = true;
    FromNativePath(QString("/tmp/x" + M('|')), &exact);
    EXPECT_FALSE(exact);
}

TEST_F(NativePathTest, RoundTripOfOddNames)
{
    for (const QString& native : {QString("/home/ann/a:b/c\\d/e. "), QString("/media/ann/STICK/x?.../y")}) {
        const QString model = FromNativePath(native);
        EXPECT_EQ(ToNativePath(model), native) << model.toStdString();
    }
}
