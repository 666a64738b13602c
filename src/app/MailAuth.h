#pragma once

#include <QByteArray>
#include <QString>

// The answers of the SMTP authentication mechanisms, without any networking.

// CRAM-MD5 and CRAM-SHA1: "user" + blank + the hex HMAC of the server's challenge with the password.
QByteArray CramResponse(bool sha1, const QString& user, const QString& password, const QByteArray& challenge);
// XOAUTH2 and OAUTHBEARER (RFC 7628) initial responses, before base64.
QByteArray XOAuth2Response(const QString& user, const QString& token);
QByteArray OAuthBearerResponse(const QString& user, const QString& host, int port, const QString& token);

// NTLM with NTLMv2 responses.
QByteArray NtlmNegotiate();
struct cNtlmChallenge
{
    QByteArray ServerChallenge; // 8 bytes
    QByteArray TargetInfo;      // the AV pairs as the server sent them
    quint32 Flags = 0;
    bool Valid = false;
};
cNtlmChallenge ParseNtlmChallenge(const QByteArray& message);
// NTOWFv2: HMAC-MD5 of the upper-case user and the domain, keyed with MD4 of the password.
QByteArray NtlmV2Hash(const QString& user, const QString& domain, const QString& password);
struct cNtlmV2Responses
{
    QByteArray NtChallengeResponse;
    QByteArray LmChallengeResponse;
};
// Time: 100 ns since 1601 (the server's timestamp when it sent one); ClientChallenge: 8 bytes.
cNtlmV2Responses NtlmV2(const QByteArray& responseKey, const QByteArray& serverChallenge,
                        const QByteArray& clientChallenge, quint64 time, const QByteArray& targetInfo);
// The authenticate message for "DOMAIN\user" or "user".
QByteArray NtlmAuthenticate(const cNtlmChallenge& challenge, const QString& user, const QString& password,
                            const QByteArray& clientChallenge, quint64 time);

// Bytes for a challenge or a verifier, from the cryptographic generator.
QByteArray SecureRandomBytes(int count);
