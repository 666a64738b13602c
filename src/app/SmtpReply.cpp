/*
 * Queues a server's bytes, cuts them at each LF into lines, and ends a reply at the first line not
 * marked as going on. ReplyBytes counts a reply's bytes across ReadLine calls and is reset only
 * when a reply ends or by Clear.
 */
#include "app/SmtpReply.h"

void cSmtpReplyReader::Append(const QByteArray& bytes)
{
    Pending += bytes;
}

cSmtpReplyReader::cRead cSmtpReplyReader::ReadLine(QString* line)
{
    const qsizetype end = Pending.indexOf('\n');
    if (end < 0)
        return ReplyBytes + Pending.size() > MaxReplyBytes ? cRead::TooLong : cRead::NeedMore;
    ReplyBytes += end + 1;
    if (ReplyBytes > MaxReplyBytes)
        return cRead::TooLong;
    QByteArray raw = Pending.left(end);
    Pending.remove(0, end + 1);
    if (raw.endsWith('\r'))
        raw.chop(1);
    *line = QString::fromUtf8(raw);
    Lines << *line;
    if (line->size() >= 4 && (*line)[3] == u'-')
        return cRead::Line;
    // A reply code is three digits; "-12", "+25" or " 25" is none.
    int code = 0;
    for (qsizetype i = 0; i < 3; ++i) {
        const QChar c = i < line->size() ? line->at(i) : QChar();
        if (c < u'0' || c > u'9') {
            code = 0;
            break;
        }
        // Example: "250 OK" gives 2, 25, 250; "25" stops at the missing third character and gives
        // 0.
        code = code * 10 + (c.unicode() - u'0');
    }
    Done = {code, Lines};
    Lines.clear();
    ReplyBytes = 0;
    return cRead::Reply;
}

cSmtpReply cSmtpReplyReader::TakeReply()
{
    return std::exchange(Done, cSmtpReply());
}

void cSmtpReplyReader::Clear()
{
    Pending.clear();
    Lines.clear();
    ReplyBytes = 0;
    Done = {};
}

cEhloOffer EhloOfferOf(const QStringList& lines)
{
    cEhloOffer offer;
    // The first line greets; the keywords follow.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // mid(4) skips the code and its separator, so "250-AUTH PLAIN LOGIN" becomes "AUTH PLAIN
        // LOGIN", and mid(5) then adds PLAIN and LOGIN.
        const QString keyword = lines[i].mid(4).trimmed();
        if (keyword.compare(QStringLiteral("STARTTLS"), Qt::CaseInsensitive) == 0)
            offer.StartTls = true;
        if (keyword.startsWith(QStringLiteral("AUTH"), Qt::CaseInsensitive) && keyword.size() > 4 &&
            (keyword[4] == u' ' || keyword[4] == u'='))
            offer.Auth += keyword.mid(5).split(u' ', Qt::SkipEmptyParts);
    }
    return offer;
}
