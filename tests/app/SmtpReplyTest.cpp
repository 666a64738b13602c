#include "app/SmtpReply.h"

#include <gtest/gtest.h>

namespace {
// Everything the reader makes of the bytes, as "<code>:<lines joined by |>" per reply, "line" per
// line that goes on, and "too long".
QStringList ReadAll(const QByteArray& bytes)
{
    cSmtpReplyReader reader;
    reader.Append(bytes);
    QStringList out;
    for (;;) {
        QString line;
        switch (reader.ReadLine(&line)) {
        case cSmtpReplyReader::cRead::NeedMore:
            return out;
        case cSmtpReplyReader::cRead::TooLong:
            return out << QStringLiteral("too long");
        case cSmtpReplyReader::cRead::Line:
            break;
        case cSmtpReplyReader::cRead::Reply: {
            const cSmtpReply r = reader.TakeReply();
            out << QString::number(r.Code) + u':' + r.Lines.join(u'|');
            break;
        }
        }
    }
}
} // namespace

TEST(SmtpReply, RepliesFromBytes)
{
    const struct
    {
        QByteArray Bytes;
        QStringList Expected;
    } cases[] = {
        {"220 ready\r\n", {"220:220 ready"}},
        {"250-a\r\n250-b\r\n250 c\r\n354 go\r\n", {"250:250-a|250-b|250 c", "354:354 go"}},
        // A line without its end waits for the rest.
        {"250-a\r\n250 b", {}},
        {"250 bare LF\n", {"250:250 bare LF"}},
        // A reply code is three digits, nothing else.
        {"-25 x\r\n", {"0:-25 x"}},
        {"+25 x\r\n", {"0:+25 x"}},
        {" 25 x\r\n", {"0: 25 x"}},
        {"25\r\n", {"0:25"}},
        {"\r\n", {"0:"}},
        // A server that never ends its line, or its reply, is not waited for without end.
        {QByteArray(cSmtpReplyReader::MaxReplyBytes + 1, 'x'), {"too long"}},
        {QByteArray("250-") + QByteArray(cSmtpReplyReader::MaxReplyBytes / 2, 'x') + "\r\n250-" +
             QByteArray(cSmtpReplyReader::MaxReplyBytes / 2, 'x') + "\r\n",
         {"too long"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadAll(c.Bytes), c.Expected) << c.Bytes.left(40).constData();
}

TEST(SmtpReply, WhatEhloOffers)
{
    const cEhloOffer offer = EhloOfferOf({"250-mail.example.com greets you", "250-STARTTLS", "250-AUTH=LOGIN",
                                          "250-auth PLAIN  CRAM-MD5", "250-AUTHENTICATE X", "250 SIZE 1000"});
    EXPECT_TRUE(offer.StartTls);
    EXPECT_EQ(offer.Auth, QStringList({"LOGIN", "PLAIN", "CRAM-MD5"}));
    // The greeting line is no keyword.
    EXPECT_FALSE(EhloOfferOf({"250 STARTTLS"}).StartTls);
}
