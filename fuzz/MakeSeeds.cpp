/*
 * Builds the seed corpus in one pass: main sets Root, calls FuzzInit and then each generator in
 * turn, and every generator writes its seeds below Root through Put. Generators that use the
 * program's own writers first write into the scratch folder, under its native path or its program
 * path, and then copy the bytes into the corpus with ReadScratch. That is why FuzzInit has to run
 * before them. Settings points the global IniFile elsewhere and points it back before returning,
 * so the generators after it still use the settings file that FuzzInit opened.
 */
#include "FuzzSupport.h"

#include "engine/streams/AES.h"
#include "engine/scan/Snapshot.h"
#include "engine/streams/ZLibEx.h"
#include "model/Global.h"
#include "model/LogFiles.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>

// Writes the seed files of the fuzz targets into the folder given (fuzz/corpus), each made by the
// program's own writers where it has one, so that the fuzzers start from files as the program knows
// them. Targets that take options from the first input bytes get them in front of the file.

namespace {

// Set by main before any generator runs; every Put path is built from it.
QString Root;

// Creates missing parent folders and replaces any existing seed; unlike the scratch helpers it
// exits with status 1 instead of aborting.
void Put(const QString& relative, const QByteArray& bytes)
{
    const QString path = Root + u'/' + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

QByteArray Utf16Le(const QString& text)
{
    return EncodeText(text, cTextEncoding::Utf16Le);
}

// One leading byte, which the targets take off with TakeOption(input, 1).
QByteArray Option(std::uint8_t b)
{
    return QByteArray(1, char(b));
}

// The same object is written twice, so full.nrp holds the defaults of default.nrp plus the entries
// added after the first write.
void Profiles()
{
    auto p = std::make_unique<cParameters>();
    p->InitBatch();
    p->InitProfile();
    p->FillDefaultProfile();
    p->Write(ScratchModelPath(QStringLiteral("default.nrp")));
    Put(QStringLiteral("profile/default.nrp"), ReadScratch(QStringLiteral("default.nrp")));

    p->SearchDirectories.Add(QStringLiteral("\\Data\\"));
    p->ExcludeDirectories.Add(QStringLiteral("\\Data\\Cache*"));
    p->ExcludeFiles.Add(QStringLiteral("*.tmp"));
    p->DestDrive = QStringLiteral("%REMOVABLE_DRIVE_1%");
    p->DestPassword = QStringLiteral("s\u00E9cret");
    p->DirAes = true;
    p->DirAesKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    p->BeforeExecs.Add(QStringLiteral("mount?/mnt/backup"));
    p->BeforeExecs.AddObject(QString(), 15);
    p->Scheduleds.AddObject(QString(), static_cast<qint32>(0x80000000u | 600));
    p->Write(ScratchModelPath(QStringLiteral("full.nrp")));
    Put(QStringLiteral("profile/full.nrp"), ReadScratch(QStringLiteral("full.nrp")));

    // Each batch entry adds one drive, one folder and one profile, so the three lists stay the
    // same length.
    auto b = std::make_unique<cParameters>();
    b->InitBatch();
    b->FileType = ftBatch;
    b->Batch.bDrives.Add(QStringLiteral("C:"));
    b->Batch.bDirectories.Add(QStringLiteral("\\Profiles\\"));
    b->Batch.bProfiles.AddObject(QStringLiteral("Daily.nrp"), 0);
    b->Batch.bDrives.Add(QStringLiteral("E:"));
    b->Batch.bDirectories.Add(QStringLiteral("\\"));
    b->Batch.bProfiles.AddObject(QStringLiteral("Weekly.nrp"), 1);
    b->Write(ScratchModelPath(QStringLiteral("batch.nrb")));
    Put(QStringLiteral("profile/batch.nrb"), ReadScratch(QStringLiteral("batch.nrb")));
}

// The hand-written file mixes a comment, spaces around a key and value, an empty line and several
// sections, so the parser starts from forms a program-written file lacks.
void Settings()
{
    Put(QStringLiteral("ini/small.ini"), "; a comment\r\n[Options]\r\nTouchSrc=0\r\n  Retry = 3 \r\n"
                                         "DirAesHash=0123 4567 89AB CDEF\r\n\r\n[Main Window]\r\nLeft=-20\r\n"
                                         "Top=70000\r\n[Old Files]\r\nFile1=C:\\x.nrp\r\n");
    auto p = std::make_unique<cParameters>();
    // The settings of a fresh cParameters are written through the global IniFile, which is why it
    // is pointed at the scratch copy first and back at the usual settings file afterwards.
    IniFile.Open(ScratchPath(QStringLiteral("written.ini")));
    for (int mode = imProgramm; mode <= imMailCommWnd; ++mode)
        p->WriteIni(static_cast<cIniMode>(mode));
    Put(QStringLiteral("ini/written.ini"), ReadScratch(QStringLiteral("written.ini")));
    IniFile.Open(ScratchPath(QStringLiteral("Nerolt7.ini")));
}

void Texts()
{
    // The text includes a character outside the Basic Multilingual Plane, so the UTF-16 forms
    // carry a surrogate pair.
    const QString text =
        QStringLiteral("Line one\r\nZeile zwei: \u00E4\u00F6\u00FC \u20AC\r\n\U0001F600\r\n");
    Put(QStringLiteral("text/utf16le.txt"), EncodeText(text, cTextEncoding::Utf16Le));
    Put(QStringLiteral("text/utf16be.txt"), EncodeText(text, cTextEncoding::Utf16Be));
    Put(QStringLiteral("text/utf8bom.txt"), EncodeText(text, cTextEncoding::Utf8Bom));
    Put(QStringLiteral("text/utf8.txt"), EncodeText(text, cTextEncoding::Utf8));
    Put(QStringLiteral("text/cp1252.txt"), QByteArray("Caf\xE9 \x80 \x93quoted\x94\r\n"));
}

void Snapshots()
{
    const QStringList lines = {"2",
                               "\\Data\\",
                               "2",
                               "a.txt",
                               "b.doc",
                               "\\Backup\\Data\\",
                               "1",
                               "a.txt",
                               "\\Data\\Sub\\",
                               "0",
                               "\\Backup\\Data\\Sub\\",
                               "1",
                               "c.bin"};
    cSnapshot::Save(ScratchModelPath(QStringLiteral("two.lst")), lines);
    Put(QStringLiteral("snapshot/two-records.lst"), ReadScratch(QStringLiteral("two.lst")));
}

// The log holds two runs, each starting with the "--- BEGIN --- " line that LogFuzz's trimming
// keeps from; after the option byte come four little-endian bytes that TakeOption(input, 4) reads
// as the limit value 1.
void Logs()
{
    QByteArray log = Utf16LeBom;
    const QStringList lines = {"",
                               "--- BEGIN --- 46095 " + QString(129, u'-'),
                               "Profile: C:\\Daily.nrp",
                               "Copied C:\\Data\\a.txt",
                               "--- END " + QString(141, u'-'),
                               "",
                               "--- BEGIN --- 46096 " + QString(129, u'-'),
                               "Profile: C:\\Daily.nrp",
                               QString(300, u'x'),
                               "--- END " + QString(141, u'-')};
    for (const QString& line : lines)
        log += Utf16LeLine(line);
    // Unit 0 (runs), value 1: keep the last run.
    Put(QStringLiteral("log/two-runs-keep-one"), Option(0) + QByteArray("\x01\0\0\0", 4) + log);
    // Unit 2 (days), value 1.
    Put(QStringLiteral("log/two-runs-days"), Option(2) + QByteArray("\x01\0\0\0", 4) + log);
}

// Builds the layers the same way as DestinationFuzz's Encode, with the same key bytes and 256:
// data is compressed, then encrypted. The compressor is finished before the encrypter, so its last
// output still passes through encryption.
QByteArray Encoded(const QByteArray& plain, bool compressed, bool encrypted)
{
    TMemoryStream dest;
    {
        std::unique_ptr<TEncryptStream> encrypt;
        TStream* top = &dest;
        if (encrypted) {
            encrypt = std::make_unique<TEncryptStream>(
                *top, QByteArray("fuzz key 0123456789abcdef012345", 32), 256);
            top = encrypt.get();
        }
        std::unique_ptr<TZCompressionStream> deflate;
        if (compressed) {
            deflate = std::make_unique<TZCompressionStream>(*top);
            top = deflate.get();
        }
        QByteArray copy = plain;
        top->WriteBuffer(copy.data(), copy.size());
        if (deflate)
            deflate->Finish();
        if (encrypt)
            encrypt->Finish();
    }
    return QByteArray(reinterpret_cast<const char*>(dest.Bytes().data()), qsizetype(dest.Bytes().size()));
}

// The result is "ZL", then the high 32 bits and then the low 32 bits of the size, each
// little-endian, which is the layout CheckHeader reads back. Example: size 0x2328 gives "ZL" 00 00
// 00 00 28 23 00 00.
QByteArray ZlHeader(qint64 size)
{
    QByteArray header("ZL");
    const auto half = [&header](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header.append(char(v >> (8 * i)));
    };
    half(std::uint32_t(std::uint64_t(size) >> 32));
    half(std::uint32_t(size));
    return header;
}

// In DestinationFuzz, bit 1 selects encryption, and compression is on when bit 0 is set or bit 1
// is clear. The read sizes are ReadSizes[(option >> 2) % 8] and ReadSizes[(option >> 5) % 8].
// Example: the compressed seed's option 16 reads 1000 and then 1 byte at a time.
void Destinations()
{
    QByteArray plain;
    for (int i = 0; i < 200; ++i)
        plain += "line " + QByteArray::number(i) + " of a file to back up\r\n";
    // The first byte: bits 0-1 the layers (0 compressed, 2 encrypted, 3 both), then the read sizes.
    Put(QStringLiteral("destination/compressed"),
        Option(0 | 4 << 2) + ZlHeader(plain.size()) + Encoded(plain, true, false));
    // Option 2 | 4 | 160 = 166 reads 3 and 4096 bytes. There is no "ZL" header, so the whole file
    // is the encrypted body.
    Put(QStringLiteral("destination/encrypted"), Option(2 | 1 << 2 | 5 << 5) + Encoded(plain, false, true));
    // Option 15 reads 17 and 1 bytes.
    Put(QStringLiteral("destination/both"),
        Option(3 | 3 << 2) + ZlHeader(plain.size()) + Encoded(plain, true, true));
}

void Keys()
{
    QByteArray binary;
    // The char conversion wraps each i * 37 + 11 into a byte, giving 32 distinct bytes.
    for (int i = 0; i < 32; ++i)
        binary.append(char(i * 37 + 11));
    Put(QStringLiteral("key/binary.key"), Option(1) + binary);
    // The text before CR LF is exactly 32 characters, so the key is complete and the line end,
    // which KeyFuzz skips, adds nothing.
    Put(QStringLiteral("key/text.key"), Option(0) + QByteArray("correct horse battery staple 42!\r\n"));
    Put(QStringLiteral("key/utf16.key"),
        Option(0) + Utf16Le(QStringLiteral("\u263A key \u00E4\u00F6\u00FC 0123456789\r\n")));
    // Nine characters are fewer than 32, so KeyFuzz expects no key and exactly one report.
    Put(QStringLiteral("key/short.key"), Option(0) + QByteArray("too short\r\n"));
}

void Masks()
{
    // One mask per line; mid(2) drops the first two bytes of the encoded text.
    Put(QStringLiteral("masks/files"),
        Utf16Le(QStringLiteral("*.txt\nREADME.\n*.*\n?x?\nDaten*.DO?\nreport.TXT")).mid(2));
    Put(QStringLiteral("masks/directories"),
        Utf16Le(QStringLiteral("\\Data\\*\n\\Data\\Img*\n\\Data\\*cache\n\\Data\\*tmp*\n\\a\\?b?\n\\*"
                               "\\cache\\\n\\Data\\Img01\\"))
            .mid(2));
}

void Variables()
{
    // LOOP refers to itself, and A and B refer to each other, so expansion meets cycles.
    Put(QStringLiteral("variables/loop"),
        Utf16Le(QStringLiteral("LOOP=x%LOOP%\nA=%B%\nB=%A%\n%LOOP%-%A%")).mid(2));
    Put(QStringLiteral("variables/builtins"),
        Utf16Le(QStringLiteral("STICK=BACKUP\nALT=%STICK%\nDOC=C:\\Docs\\Report.txt\n"
                               "%MYDOCS_DRIVE%%MYDOCS_DIRECTORY%%YEAR%-%MONTH%\\%EXTRACT_FILENAME(DOC)%"
                               "%EXTRACT_EXTENSION(DOC)% %DRIVE_WITH_LABEL% %FIXED_DRIVE_1% %NETUSER% 100%"))
            .mid(2));
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument, the corpus folder, is accepted; anything else exits with 2 before
    // anything is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    // Must come first: the generators write through the scratch folder and the global IniFile that
    // it sets up.
    FuzzInit();
    Root = QString::fromLocal8Bit(argv[1]);
    Profiles();
    Settings();
    Texts();
    Snapshots();
    Logs();
    Destinations();
    Keys();
    Masks();
    Variables();
    return 0;
}
