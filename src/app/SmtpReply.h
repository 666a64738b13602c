#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The reading of an SMTP server's replies, apart from the socket: bytes in, lines and whole replies
// out. A line "250-..." goes on, the first line whose fourth character is not "-" ends the reply.

// One whole reply: the code of its last line (0 when that line starts with no number) and its lines.
struct cSmtpReply
{
    int Code = 0;
    QStringList Lines;
};

class cSmtpReplyReader
{
public:
    // A reply (all its lines and the end of a line still open) is never longer than this: a server
    // that sends more is broken or hostile, and nothing it says is waited for any more.
    static constexpr qsizetype MaxReplyBytes = 64 * 1024;

    enum class cRead
    {
        NeedMore, // no whole line is left
        Line,     // a line that goes on the reply
        Reply,    // a line that ended a reply; TakeReply gives it
        TooLong,  // the reply passed MaxReplyBytes
    };

    void Append(const QByteArray& bytes);
    // Reads the next line (without its CR LF) into *line.
    cRead ReadLine(QString* line);
    // The reply the last ReadLine ended.
    cSmtpReply TakeReply();
    // Bytes or lines that belong to no whole reply yet.
    bool HasPending() const { return !Pending.isEmpty() || !Lines.isEmpty(); }
    void Clear();

private:
    QByteArray Pending;
    QStringList Lines;
    qsizetype ReplyBytes = 0;
    cSmtpReply Done;
};

// What a server offers in the keyword lines of its reply to EHLO.
struct cEhloOffer
{
    bool StartTls = false;
    QStringList Auth;
};
cEhloOffer EhloOfferOf(const QStringList& lines);
