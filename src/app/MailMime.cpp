/*
 * Builds an outgoing log mail as SMTP DATA bytes. The free functions put names, subjects and text
 * into wire form: a quoted-printable body, encoded words and folded headers. cMailStream strings
 * these together. Open checks that each attachment can be opened. Next is then called repeatedly
 * and moves through the head, one header and body per attachment, and the closing boundary,
 * holding at most one file open. Heads are dot-stuffed; base64 lines cannot start with a dot, so
 * body pieces are not.
 */
#include "app/MailMime.h"

#include "model/ErrorText.h"
#include "platform/FileDescriptor.h"
#include "platform/GuardedPath.h"

#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <fcntl.h>

namespace {

// The line length limit, not counting CR LF.
constexpr int MaxLine = 76;

// The run's log, opened as the user's own file with one name: never through a link or another user's
// file planted at its name, which would send that file away instead.
bool OpenAttachment(const QString& path, QFile& file, QString& error)
{
    cFd fd(-1);
    cErrorCode code = OpenTrustedFile(path, O_RDONLY, cFileTrust{}, fd);
    // A descriptor that QFile refuses to take is reported as access denied.
    if (code == 0 && !file.open(fd.Get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        code = ec::AccessDenied;
    if (code != 0) {
        error = QStringLiteral("Cannot read %1: %2").arg(path, ErrorCodeToText(code));
        return false;
    }
    // Reached only once QFile has opened the descriptor with AutoCloseHandle; on every failure
    // path fd is left untouched.
    fd.Release();
    return true;
}
const QByteArray Crlf("\r\n");

bool IsPrintableAscii(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// Doubles a leading dot on every line of a block of CR LF lines.
QByteArray DotStuffed(const QByteArray& block)
{
    QByteArray out;
    out.reserve(block.size() + 16);
    // lineStart is set after each LF, and the block's first byte counts as a line start, so
    // "a\r\n.b" becomes "a\r\n..b".
    bool lineStart = true;
    for (const char c : block) {
        if (lineStart && c == '.')
            out += '.';
        out += c;
        lineStart = c == '\n';
    }
    return out;
}

// Splits UTF-8 text into pieces of at most MaxBytes without cutting a character.
QList<QByteArray> Utf8Pieces(const QByteArray& utf8, int maxBytes)
{
    QList<QByteArray> pieces;
    qsizetype start = 0;
    while (start < utf8.size()) {
        qsizetype end = std::min(utf8.size(), start + maxBytes);
        // Steps end back over continuation bytes (10xxxxxx) so that a piece ends before a lead
        // byte; end > start + 1 keeps every piece at least one byte long.
        while (end < utf8.size() && end > start + 1 && (quint8(utf8[end]) & 0xC0) == 0x80)
            --end;
        pieces << utf8.mid(start, end - start);
        start = end;
    }
    return pieces;
}

QByteArray EncodedWord(const QByteArray& utf8)
{
    return "=?utf-8?B?" + utf8.toBase64() + "?=";
}

// An address as it goes into a header or a command: printable ASCII only.
QByteArray AsciiOf(const QString& s)
{
    QByteArray out;
    for (const QChar c : s)
        if (c.unicode() > 0x20 && c.unicode() < 0x7F)
            out += char(c.unicode());
    return out;
}

QByteArray QuotedName(const QString& name)
{
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    bool needsQuotes = false;
    for (const QChar c : name)
        if (specials.contains(c))
            needsQuotes = true;
    // A name such as Smith, J. needs quotes; inside them, each quote or backslash gets a backslash
    // in front.
    if (!needsQuotes)
        return name.toLatin1();
    QByteArray out("\"");
    for (const QChar c : name) {
        if (c == u'"' || c == u'\\')
            out += '\\';
        out += char(c.unicode());
    }
    return out + '"';
}

QByteArray Base64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Room for the base64 text plus one CR LF per 76-character line; the last, shorter line gets
    // one too.
    out.reserve(b64.size() + b64.size() / MaxLine * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += MaxLine) {
        out += QByteArrayView(b64).sliced(i, std::min<qsizetype>(MaxLine, b64.size() - i));
        out += Crlf;
    }
    return out;
}

} // namespace

QString OneLine(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (c != u'\r' && c != u'\n' && c != QChar(0))
            out += c;
    return out;
}

// Checks in order: line breaks and NUL first, then each character for a blank, an angle bracket or
// comma, or non-ASCII; the first hit names the fault.
QString AddressFault(const QString& address)
{
    if (address.contains(u'\r') || address.contains(u'\n') || address.contains(QChar(0)))
        return QStringLiteral("a line break or NUL");
    for (const QChar c : address) {
        if (c.isSpace())
            return QStringLiteral("a blank");
        if (c == u'<' || c == u'>' || c == u',')
            return QStringLiteral("\"%1\"").arg(c);
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return QStringLiteral("a character other than plain ASCII");
    }
    return {};
}

QByteArray QuotedPrintable(const QString& text)
{
    QString normal = text;
    // Line ends are normalised first, so each one becomes exactly one CR LF in the output.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(u'\r', u'\n');
    const QByteArray utf8 = normal.toUtf8();
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    QByteArray line;
    // Ends the current line with '=', so the reader joins it with the next.
    auto flushSoft = [&] {
        out += line + "=" + Crlf;
        line.clear();
    };
    auto endLine = [&] {
        // Blanks at the end of a line would be lost on the way.
        if (!line.isEmpty() && (line.back() == ' ' || line.back() == '\t')) {
            const char last = line.back();
            line.chop(1);
            // Encoding the final blank turns one byte into three, which may need a soft break
            // first to keep the line within 75 characters.
            if (line.size() + 3 > MaxLine - 1)
                flushSoft();
            line += '=';
            line += hex[quint8(last) >> 4];
            line += hex[quint8(last) & 15];
        }
        out += line + Crlf;
        line.clear();
    };
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const quint8 c = quint8(utf8[i]);
        if (c == '\n') {
            endLine();
            continue;
        }
        QByteArray piece;
        // Printable ASCII except '=', plus blank and tab, pass as they are; every other byte
        // becomes =XX, so 'é' (C3 A9) gives "=C3=A9".
        if ((c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t') {
            piece = QByteArray(1, char(c));
        } else {
            piece = QByteArray("=") + hex[c >> 4] + hex[c & 15];
        }
        // A soft break costs one "=" at the end of the line.
        if (line.size() + piece.size() > MaxLine - 1)
            flushSoft();
        line += piece;
    }
    // Text that does not end in a line break still gets a final CR LF; empty text gives an empty
    // result.
    if (!line.isEmpty())
        endLine();
    return out;
}

QList<QByteArray> HeaderTextWords(const QString& raw)
{
    const QString text = OneLine(raw);
    QList<QByteArray> words;
    // Printable-ASCII text is split on blanks, so a run of blanks collapses into the single blank
    // that FoldHeader puts between words.
    if (IsPrintableAscii(text)) {
        for (const QString& w : text.split(u' ', Qt::SkipEmptyParts)) {
            // A plain word that looks like an encoded word would be decoded by the reader.
            if (w.startsWith(QStringLiteral("=?")))
                words << EncodedWord(w.toUtf8());
            else
                words << w.toLatin1();
        }
        return words;
    }
    // Encoded words hold up to 36 bytes each, so that a folded line stays within 76 characters.
    for (const QByteArray& piece : Utf8Pieces(text.toUtf8(), 36))
        words << EncodedWord(piece);
    return words;
}

QList<QByteArray> MailboxWords(const cMailAddress& mailbox)
{
    const QByteArray address = "<" + AsciiOf(mailbox.Address) + ">";
    const QString name = OneLine(mailbox.Name).trimmed();
    // Without a display name, the bare address is used, with no angle brackets.
    if (name.isEmpty())
        return {AsciiOf(mailbox.Address)};
    QList<QByteArray> words;
    if (IsPrintableAscii(name))
        words << QuotedName(name);
    else
        words = HeaderTextWords(name);
    words << address;
    return words;
}

QByteArray FoldHeader(const QByteArray& name, const QList<QByteArray>& words, const QByteArray& separator)
{
    QByteArray out = name + ":";
    qsizetype lineLength = out.size();
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QByteArray& w = words[i];
        // Only a word equal to separator, and not the first word, attaches without a blank; with
        // an empty separator, every word gets one.
        const QByteArray sep = (i > 0 && w == separator) ? QByteArray() : QByteArray(" ");
        if (sep.isEmpty()) {
            // A list separator sticks to the word before it.
            out += w;
            lineLength += w.size();
            continue;
        }
        // Breaks before a word that would pass 76 characters, but never right after the name, so
        // an overlong first word stays on the name's line; the new line starts with the blank
        // added below.
        if (lineLength + 1 + w.size() > MaxLine && lineLength > name.size() + 1) {
            out += Crlf;
            lineLength = 0;
        }
        out += ' ' + w;
        lineLength += 1 + w.size();
    }
    return out + Crlf;
}

QByteArray MailDate(const QDateTime& date)
{
    // The C locale keeps day and month names in English whatever the user's locale is.
    const QLocale c = QLocale::c();
    // The offset in minutes: +5400 s gives 90, written as +0130, and -3600 s gives -0100.
    const int offset = date.offsetFromUtc() / 60;
    const int a = std::abs(offset);
    return (c.toString(date, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) +
            QStringLiteral("%1%2%3")
                .arg(QChar(offset < 0 ? u'-' : u'+'))
                .arg(a / 60, 2, 10, QLatin1Char('0'))
                .arg(a % 60, 2, 10, QLatin1Char('0')))
        .toLatin1();
}

cMailStream::cMailStream(const cMailMessage& message) : Message(message)
{
    // Quoted-printable writes '=' only as "=3D" or before a line break, and base64 has no '_', so
    // the encoded parts never contain "=_" and thus never the boundary.
    Boundary = "=_Part_" + QUuid::createUuid().toByteArray(QUuid::Id128);
}

cMailStream::~cMailStream() = default;

bool cMailStream::Open()
{
    // Each attachment is opened and closed again at once, only to report an unreadable one before
    // sending starts; Next opens it anew.
    for (const QString& path : Message.Attachments) {
        QFile f;
        if (!OpenAttachment(path, f, Error))
            return false;
    }
    return true;
}

QByteArray cMailStream::AttachmentHead(const QString& path) const
{
    const QString fileName = OneLine(QFileInfo(path).fileName());
    QByteArray name;
    QByteArray fileNameParameter;
    if (IsPrintableAscii(fileName) && !fileName.contains(u'"') && !fileName.contains(u'\\')) {
        name = "name=\"" + fileName.toLatin1() + "\"";
        fileNameParameter = "filename=\"" + fileName.toLatin1() + "\"";
    } else {
        name = "name=\"" + EncodedWord(fileName.toUtf8()) + "\"";
        fileNameParameter = "filename*=utf-8''" + fileName.toUtf8().toPercentEncoding();
    }
    return "--" + Boundary + Crlf + FoldHeader("Content-Type", {"application/octet-stream;", name}, {}) +
           "Content-Transfer-Encoding: base64" + Crlf +
           FoldHeader("Content-Disposition", {"attachment;", fileNameParameter}, {}) + Crlf;
}

QByteArray cMailStream::Next(qint64 maxBytes)
{
    switch (Stage) {
    case cStage::Head: {
        QList<QByteArray> to;
        // Addresses are joined by "," words, which FoldHeader keeps on the word before them.
        for (qsizetype i = 0; i < Message.To.size(); ++i) {
            if (i > 0)
                to << ",";
            to << MailboxWords(Message.To[i]);
        }
        QByteArray head = "Date: " + MailDate(Message.Date) + Crlf + FoldHeader("From", MailboxWords(Message.From), {}) +
                          FoldHeader("To", to, ",") + FoldHeader("Subject", HeaderTextWords(Message.Subject), {}) +
                          "Message-ID: <" + Message.MessageId + ">" + Crlf + "MIME-Version: 1.0" + Crlf +
                          "Content-Type: multipart/mixed;" + Crlf + " boundary=\"" + Boundary + "\"" + Crlf + Crlf +
                          "This is a multi-part message in MIME format." + Crlf + Crlf + "--" + Boundary + Crlf +
                          "Content-Type: text/plain; charset=utf-8" + Crlf +
                          "Content-Transfer-Encoding: quoted-printable" + Crlf + Crlf +
                          QuotedPrintable(Message.Text.join(u'\n')) + Crlf;
        // Current is reset here so that the attachment stages begin at the first attachment.
        Stage = Message.Attachments.isEmpty() ? cStage::Tail : cStage::AttachmentHead;
        Current = 0;
        return DotStuffed(head);
    }
    case cStage::AttachmentHead: {
        const QString path = Message.Attachments[Current];
        File = std::make_unique<QFile>();
        // If the file cannot be opened now, its head is still sent, its body is left empty and
        // Error is set.
        if (!OpenAttachment(path, *File, Error))
            File.reset();
        Stage = cStage::AttachmentBody;
        return DotStuffed(AttachmentHead(path));
    }
    case cStage::AttachmentBody: {
        // 57 bytes make one line of 76 base64 characters.
        const qint64 lines = std::max<qint64>(1, maxBytes / 78);
        QByteArray data = File ? File->read(lines * 57) : QByteArray();
        QByteArray out = Base64Lines(data);
        // A short read marks the end of the file; a file whose size is an exact multiple ends one
        // call later, with an empty read.
        if (!File || data.size() < lines * 57) {
            File.reset();
            out += Crlf;
            ++Current;
            // After the last attachment, only the closing boundary remains.
            Stage = Current < Message.Attachments.size() ? cStage::AttachmentHead : cStage::Tail;
        }
        return out;
    }
    case cStage::Tail:
        Stage = cStage::Done;
        return "--" + Boundary + "--" + Crlf;
    case cStage::Done:
        break;
    }
    return {};
}
