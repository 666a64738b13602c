/*
 * Checks the pieces that build an outgoing mail: quoted-printable bodies, encoded and folded
 * headers, mailbox words, address checks, dates, and cMailStream. cMailStream yields the whole
 * message in chunks, with the files attached. Local helpers decode the output as a mail reader
 * would, so tests compare decoded results with the input instead of with fixed encodings.
 * ExpectWireLines checks that every produced block keeps its lines within the line limit and in
 * 7-bit ASCII. A stream must be opened before Next is called up to AtEnd. Open fails, with Error
 * naming the path, when an attachment is missing or reached through a link.
 */
#include "app/MailMime.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Decodes quoted-printable as a mail reader would.
QByteArray DecodeQp(const QByteArray& qp)
{
    QByteArray out;
    for (qsizetype i = 0; i < qp.size(); ++i) {
        // = before CR LF is a soft break: both are skipped and the two lines are joined.
        if (qp[i] == '=' && i + 2 < qp.size() && qp[i + 1] == '\r' && qp[i + 2] == '\n') {
            i += 2;
        } else if (qp[i] == '=' && i + 2 < qp.size()) {
            // =XX gives one byte from its two hex digits. The bounds check makes sure both digits
            // are present.
            out += char(QByteArray::fromHex(qp.mid(i + 1, 2))[0]);
            i += 2;
        } else if (qp[i] == '\r' && i + 1 < qp.size() && qp[i + 1] == '\n') {
            // A hard CR LF becomes \n, to match the expected text built from the input.
            out += '\n';
            ++i;
        } else {
            out += qp[i];
        }
    }
    return out;
}

// Only utf-8 B words are decoded: the 10-byte prefix and the 2-byte ?= suffix are cut, and the
// base64 between them is decoded. Plain words are joined with one blank. Decoded bytes are
// collected before conversion, so a character split across two words comes back whole.
QString DecodeWords(const QList<QByteArray>& words)
{
    QByteArray utf8;
    for (const QByteArray& w : words) {
        if (w.startsWith("=?utf-8?B?"))
            utf8 += QByteArray::fromBase64(w.mid(10, w.size() - 12));
        else
            utf8 += (utf8.isEmpty() ? "" : " ") + w;
    }
    return QString::fromUtf8(utf8);
}

void ExpectWireLines(const QByteArray& block)
{
    // Splitting on \n leaves each line's CR in place, which is why the limit is 77 and not 76.
    for (const QByteArray& line : block.split('\n')) {
        EXPECT_LE(line.size(), 77) << line.constData(); // 76 and the CR
        for (const char c : line)
            EXPECT_TRUE(quint8(c) < 0x80) << line.constData();
    }
}

} // namespace

TEST(MailMime, QuotedPrintableKeepsTextAndLineLimits)
{
    const QString cases[] = {
        QStringLiteral("Summary:\nFiles copied forward:        1,234"),
        QStringLiteral("trailing blank \nand tab\t\nend "),
        QStringLiteral("Grüße, naïve café – ") + QString(200, u'é') + QStringLiteral(" = equal"),
        QString(300, u'x'),
        QStringLiteral(".a line with a dot\n.\n"),
    };
    for (const QString& text : cases) {
        const QByteArray qp = QuotedPrintable(text);
        ExpectWireLines(qp);
        // The encoder is expected to end the body with a line end, so one is added when the input
        // lacks it.
        QByteArray expected = text.toUtf8();
        if (!expected.endsWith('\n'))
            expected += '\n';
        EXPECT_EQ(DecodeQp(qp), expected) << text.toStdString();
        // No line may end in a blank: it would be lost on the way.
        for (const QByteArray& line : qp.split('\n'))
            EXPECT_FALSE(line.endsWith(" \r") || line.endsWith("\t\r")) << line.constData();
    }
}

TEST(MailMime, HeaderWordsEncodeNonAsciiAndDropLineBreaks)
{
    // The CR LF would start a new header line. The test expects it dropped, so Bcc stays part of
    // the subject text.
    const QString subject = QStringLiteral("Log of Müller's run\r\nBcc: victim@example.com");
    const QList<QByteArray> words = HeaderTextWords(subject);
    EXPECT_EQ(DecodeWords(words), QStringLiteral("Log of Müller's runBcc: victim@example.com"));
    const QByteArray header = FoldHeader("Subject", words, {});
    // The folded header must also keep the line limit and stay ASCII.
    ExpectWireLines(header);
    // The header stays one header: continuation lines begin with a blank.
    const QList<QByteArray> lines = header.trimmed().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(' '));

    const QByteArray plain = FoldHeader("Subject", HeaderTextWords(QStringLiteral("Nerolt log\nTo: x")), {});
    // ASCII text stays unencoded, and the line break is simply dropped, joining the two parts.
    EXPECT_EQ(plain, "Subject: Nerolt logTo: x\r\n");
}

TEST(MailMime, MailboxesQuoteOrEncodeTheirNames)
{
    // Without a name the address stands bare; with a name it goes in angle brackets.
    EXPECT_EQ(MailboxWords({QString(), QStringLiteral("a@b.c")}), QList<QByteArray>{"a@b.c"});
    EXPECT_EQ(MailboxWords({QStringLiteral("Smith, John"), QStringLiteral("a@b.c")}),
              (QList<QByteArray>{"\"Smith, John\"", "<a@b.c>"}));
    EXPECT_EQ(MailboxWords({QStringLiteral("Ann \"Q\" Lee"), QStringLiteral("a@b.c")}),
              (QList<QByteArray>{"\"Ann \\\"Q\\\" Lee\"", "<a@b.c>"}));
    const QList<QByteArray> encoded = MailboxWords({QStringLiteral("Jürgen Weiß"), QStringLiteral("j@b.c")});
    ASSERT_EQ(encoded.size(), 2);
    // A name with non-ASCII letters becomes one encoded word that decodes back to it.
    EXPECT_TRUE(encoded[0].startsWith("=?utf-8?B?"));
    EXPECT_EQ(DecodeWords({encoded[0]}), QStringLiteral("Jürgen Weiß"));
}

TEST(MailMime, AddressFaults)
{
    const struct
    {
        QString Address;
        bool Fault;
    } cases[] = {
        {QStringLiteral("user@example.com"), false},
        {QStringLiteral("first.last+tag@sub.example.org"), false},
        {QStringLiteral("a@b.c>\r\nRCPT TO:<x@y.z"), true},
        {QStringLiteral("a@b.c\nDATA"), true},
        {QStringLiteral("a b@c.d"), true},
        {QStringLiteral("a@b.c, x@y.z"), true},
        {QStringLiteral("a@b.c,x@y.z"), true},
        {QStringLiteral("<a@b.c>"), true},
        {QStringLiteral("jürgen@b.c"), true},
        {QStringLiteral("a@b.c") + QChar(0), true},
    };
    // AddressFault returns an empty string for an acceptable address. Line breaks, blanks, commas,
    // angle brackets, non-ASCII letters and a NUL each give a message.
    for (const auto& c : cases)
        EXPECT_EQ(!AddressFault(c.Address).isEmpty(), c.Fault) << c.Address.toStdString();
}

TEST(MailMime, MailDateIsInEnglishWithItsOffset)
{
    const QDateTime t(QDate(2026, 12, 14), QTime(19, 5, 7), Qt::OffsetFromUTC, 3600);
    // Day and month names are English, the day has no leading zero, and the offset is written as
    // +hhmm.
    EXPECT_EQ(MailDate(t), "Mon, 14 Dec 2026 19:05:07 +0100");
    const QDateTime w(QDate(2026, 7, 4), QTime(1, 2, 3), Qt::OffsetFromUTC, -(4 * 3600 + 30 * 60));
    // A negative offset of 4 h 30 min is written -0430.
    EXPECT_EQ(MailDate(w), "Sat, 4 Jul 2026 01:02:03 -0430");
}

TEST(MailMime, StreamAttachesTheFileInBase64AndStuffsDots)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ärger.log"));
    QByteArray content;
    for (int i = 0; i < 5000; ++i)
        content += QByteArray::number(i) + (i % 7 ? "\r\n" : "\r\n.\r\n");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    cMailMessage m;
    m.From = {QStringLiteral("Backup"), QStringLiteral("b@example.com")};
    m.To = {{QString(), QStringLiteral("r@example.com")}};
    m.Subject = QStringLiteral("Log");
    // The first text line starts with a dot, so the stream must double that dot.
    m.Text = {QStringLiteral(".starts with a dot"), QStringLiteral("x")};
    m.Attachments = {path};
    m.Date = QDateTime::currentDateTime();
    m.MessageId = "id@example.com";
    cMailStream s(m);
    ASSERT_TRUE(s.Open());
    QByteArray wire;
    // Chunks are joined first, so no check depends on where a chunk ends.
    while (!s.AtEnd())
        wire += s.Next(1000);
    ExpectWireLines(wire);
    EXPECT_TRUE(wire.contains("\r\n..starts with a dot\r\n"));
    // The non-ASCII file name goes out as a percent-encoded utf-8 filename* parameter.
    EXPECT_TRUE(wire.contains("filename*=utf-8''%C3%84rger.log"));
    // The base64 lines between the attachment's head and the closing boundary give the file back.
    const qsizetype start = wire.indexOf("\r\n\r\n", wire.indexOf("Content-Disposition")) + 4;
    const qsizetype end = wire.indexOf("\r\n--", start);
    EXPECT_EQ(QByteArray::fromBase64(wire.mid(start, end - start)), content);
}

TEST(MailMime, StreamRefusesAMissingAttachment)
{
    cMailMessage m;
    m.Attachments = {QStringLiteral("/nonexistent/Run.log")};
    cMailStream s(m);
    // Open fails, and Error holds the missing path.
    EXPECT_FALSE(s.Open());
    EXPECT_TRUE(s.Error.contains(QStringLiteral("/nonexistent/Run.log")));
}

// A link or a file of another name planted at the log's name is not followed: the mail would carry
// whatever file it leads to.
TEST(MailMime, StreamRefusesALinkAtTheAttachmentsName)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("private");
    }
    const QString log = dir.filePath(QStringLiteral("Run.log"));
    const QString linked = dir.filePath(QStringLiteral("Linked.log"));
    // log is a symbolic link to secret and linked is a hard link to it, and each must be refused
    // by Open.
    ASSERT_TRUE(QFile::link(secret, log));
    ASSERT_EQ(::link(secret.toLocal8Bit().constData(), linked.toLocal8Bit().constData()), 0);
    for (const QString& path : {log, linked}) {
        cMailMessage m;
        m.Attachments = {path};
        cMailStream s(m);
        EXPECT_FALSE(s.Open()) << path.toStdString();
        EXPECT_TRUE(s.Error.contains(path)) << s.Error.toStdString();
    }
}
