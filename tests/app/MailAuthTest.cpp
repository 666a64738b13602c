#include "app/MailAuth.h"

#include <gtest/gtest.h>

TEST(MailAuth, CramMd5KnownAnswer)
{
    // The example exchange of the CRAM-MD5 definition.
    EXPECT_EQ(CramResponse(false, QStringLiteral("tim"), QStringLiteral("tanstaaftanstaaf"),
                           "<1896.697170952@postoffice.reston.mci.net>"),
              "tim b913a602c7eda7a495b4e6e7334d3890");
}

TEST(MailAuth, CramSha1IsHmacSha1)
{
    // HMAC-SHA1 test case 2 of RFC 2202: key "Jefe", data "what do ya want for nothing?".
    EXPECT_EQ(CramResponse(true, QStringLiteral("u"), QStringLiteral("Jefe"), "what do ya want for nothing?"),
              "u effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
}

TEST(MailAuth, NtlmV2KnownAnswers)
{
    // The NTLMv2 example of the NTLM protocol documentation: User, Domain, Password, server
    // challenge 0123456789abcdef, client challenge aa * 8, time 0, target info of Domain and Server.
    const QByteArray key = NtlmV2Hash(QStringLiteral("User"), QStringLiteral("Domain"), QStringLiteral("Password"));
    EXPECT_EQ(key.toHex(), "0c868a403bfd7a93a3001ef22ef02e3f");
    const QByteArray targetInfo = QByteArray::fromHex("02000c0044006f006d00610069006e00"
                                                      "01000c00530065007200760065007200" "00000000");
    const cNtlmV2Responses r =
        NtlmV2(key, QByteArray::fromHex("0123456789abcdef"), QByteArray(8, char(0xaa)), 0, targetInfo);
    EXPECT_EQ(r.NtChallengeResponse.left(16).toHex(), "68cd0ab851e51c96aabc927bebef6a1c");
    EXPECT_EQ(r.LmChallengeResponse.toHex(), "86c35097ac9cec102554764a57cccc19aaaaaaaaaaaaaaaa");
}

TEST(MailAuth, NtlmMessagesRoundTrip)
{
    const QByteArray negotiate = NtlmNegotiate();
    EXPECT_TRUE(negotiate.startsWith(QByteArray("NTLMSSP\0\1\0\0\0", 12)));
    // A challenge message as a server builds it.
    QByteArray challenge("NTLMSSP\0", 8);
    const QByteArray info = QByteArray::fromHex("02000c0044006f006d00610069006e0000000000");
    challenge += QByteArray::fromHex("02000000") + QByteArray::fromHex("0000000000000000") +
                 QByteArray::fromHex("05028a00") + QByteArray::fromHex("0123456789abcdef") + QByteArray(8, '\0');
    challenge += char(info.size()) + QByteArray(1, '\0') + char(info.size()) + QByteArray(1, '\0') +
                 QByteArray::fromHex("30000000");
    challenge += info;
    const cNtlmChallenge c = ParseNtlmChallenge(challenge);
    ASSERT_TRUE(c.Valid);
    EXPECT_EQ(c.ServerChallenge.toHex(), "0123456789abcdef");
    EXPECT_EQ(c.TargetInfo, info);
    const QByteArray auth = NtlmAuthenticate(c, QStringLiteral("Domain\\User"), QStringLiteral("Password"),
                                             QByteArray(8, char(0xaa)), 0);
    EXPECT_TRUE(auth.startsWith(QByteArray("NTLMSSP\0\3\0\0\0", 12)));
    EXPECT_TRUE(auth.contains(QByteArray::fromHex("5500730065007200"))); // "User" in UTF-16LE
    EXPECT_FALSE(ParseNtlmChallenge("garbage").Valid);
}
