#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The message of the log e-mail in MIME form: UTF-8 text as quoted-printable (7 bits, lines of at most
// 76 characters), headers folded with non-ASCII words encoded, the attachments in base64. Every line
// ends in CR LF; lines that start with "." are doubled for the DATA phase of SMTP.

struct cMailAddress
{
    QString Name;
    QString Address;
};

// The text of one run's message.
struct cMailMessage
{
    cMailAddress From;
    QList<cMailAddress> To;
    QString Subject;
    QStringList Text;
    QStringList Attachments; // native paths
    QDateTime Date;
    QByteArray MessageId;    // without the angle brackets
};

// Quoted-printable of the text as UTF-8; line breaks become CR LF.
QByteArray QuotedPrintable(const QString& text);
// "Name: value" folded to lines of at most 76 characters (continuation lines begin with a blank);
// value is already in its wire form. The result ends in CR LF.
QByteArray FoldHeader(const QByteArray& name, const QList<QByteArray>& words, const QByteArray& separator);
// The words of a free text for a header: plain ASCII words, or encoded words (RFC 2047) for text
// beyond printable ASCII. CR, LF and other control characters never reach the header.
QList<QByteArray> HeaderTextWords(const QString& text);
// A mailbox: the address alone, or the display name (quoted or encoded as needed) and the address.
QList<QByteArray> MailboxWords(const cMailAddress& mailbox);
// The date as a mail header wants it ("Mon, 14 Dec 2026 19:50:00 +0100").
QByteArray MailDate(const QDateTime& date);
// CR, LF and NUL taken out: what a name or subject may keep.
QString OneLine(const QString& s);
// The reason an address cannot go into an SMTP command, empty when it can.
QString AddressFault(const QString& address);

// Produces the message for DATA piece by piece, so that a large attachment is never held whole.
class cMailStream
{
public:
    explicit cMailStream(const cMailMessage& message);
    ~cMailStream();

    // Opens the attachments; False with Error set when one cannot be read.
    bool Open();
    // The next piece (at least some bytes unless the message has ended), at most about MaxBytes.
    QByteArray Next(qint64 maxBytes);
    bool AtEnd() const { return Stage == cStage::Done; }
    QString Error;

private:
    enum class cStage
    {
        Head,
        AttachmentHead,
        AttachmentBody,
        Tail,
        Done,
    };
    QByteArray AttachmentHead(const QString& path) const;

    cMailMessage Message;
    QByteArray Boundary;
    cStage Stage = cStage::Head;
    int Current = 0;
    std::unique_ptr<QFile> File;
};
