/*
 * Builds the client side of SMTP authentication as bytes. CRAM, XOAUTH2 and OAUTHBEARER answers
 * are single strings, while NTLM takes three steps. NtlmNegotiate opens, and ParseNtlmChallenge
 * reads the server's reply into a cNtlmChallenge. NtlmAuthenticate then derives the key with
 * NtlmV2Hash, builds the responses with NtlmV2 and packs them into the authenticate message. The
 * little-endian writers Put16, Put32 and Put64 lay out every binary field.
 */
#include "app/MailAuth.h"

#include <openssl/rand.h>

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QtEndian>

namespace {

// Eight bytes including the trailing NUL, which a plain char* constructor would drop.
const QByteArray NtlmSignature("NTLMSSP\0", 8);
constexpr quint32 NegotiateUnicode = 0x00000001;
constexpr quint32 RequestTarget = 0x00000004;
constexpr quint32 NegotiateNtlm = 0x00000200;
constexpr quint32 AlwaysSign = 0x00008000;
constexpr quint32 ExtendedSessionSecurity = 0x00080000;
constexpr quint32 NegotiateTargetInfo = 0x00800000;
constexpr quint32 Negotiate128 = 0x20000000;
constexpr quint32 Negotiate56 = 0x80000000;

// Writes each UTF-16 code unit low byte first, so "Ab" becomes 41 00 62 00; a surrogate pair is
// written as its two units.
QByteArray Utf16Le(const QString& s)
{
    QByteArray out;
    out.reserve(s.size() * 2);
    for (const QChar c : s) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

void Put16(QByteArray& b, quint16 v)
{
    char d[2];
    qToLittleEndian(v, d);
    b.append(d, 2);
}

void Put32(QByteArray& b, quint32 v)
{
    char d[4];
    qToLittleEndian(v, d);
    b.append(d, 4);
}

void Put64(QByteArray& b, quint64 v)
{
    char d[8];
    qToLittleEndian(v, d);
    b.append(d, 8);
}

QByteArray HmacMd5(const QByteArray& key, const QByteArray& data)
{
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Md5);
}

} // namespace

QByteArray CramResponse(bool sha1, const QString& user, const QString& password, const QByteArray& challenge)
{
    const QByteArray mac = QMessageAuthenticationCode::hash(
        challenge, password.toUtf8(), sha1 ? QCryptographicHash::Sha1 : QCryptographicHash::Md5);
    // The digest goes out as lower-case hex after a single blank.
    return user.toUtf8() + ' ' + mac.toHex();
}

QByteArray XOAuth2Response(const QString& user, const QString& token)
{
    // Fields are separated by the \001 byte, and the answer ends with two of them.
    return "user=" + user.toUtf8() + "\001auth=Bearer " + token.toUtf8() + "\001\001";
}

QByteArray OAuthBearerResponse(const QString& user, const QString& host, int port, const QString& token)
{
    // The authorisation identity's "," and "=" are escaped as the GS2 header asks.
    QByteArray authzid = user.toUtf8();
    // '=' is replaced before ',' so that the '=' of an inserted "=2C" is not escaped a second
    // time.
    authzid.replace("=", "=3D").replace(",", "=2C");
    return "n,a=" + authzid + ",\001host=" + host.toUtf8() + "\001port=" + QByteArray::number(port) +
           "\001auth=Bearer " + token.toUtf8() + "\001\001";
}

QByteArray NtlmNegotiate()
{
    QByteArray m = NtlmSignature;
    // Message type 1, then the flags, then two empty buffer descriptors (length, maximum length,
    // offset): 32 bytes in all.
    Put32(m, 1);
    Put32(m, NegotiateUnicode | RequestTarget | NegotiateNtlm | AlwaysSign | ExtendedSessionSecurity |
                 NegotiateTargetInfo | Negotiate128 | Negotiate56);
    // Empty domain and workstation fields.
    Put16(m, 0);
    Put16(m, 0);
    Put32(m, 0);
    Put16(m, 0);
    Put16(m, 0);
    Put32(m, 0);
    return m;
}

cNtlmChallenge ParseNtlmChallenge(const QByteArray& m)
{
    cNtlmChallenge c;
    // Fewer than 32 bytes, another signature or a type other than 2 leaves Valid false and every
    // field empty.
    if (m.size() < 32 || !m.startsWith(NtlmSignature) || qFromLittleEndian<quint32>(m.constData() + 8) != 2)
        return c;
    c.Flags = qFromLittleEndian<quint32>(m.constData() + 20);
    c.ServerChallenge = m.mid(24, 8);
    // Target info is taken only when its descriptor at bytes 40 to 47 exists and points inside the
    // message; otherwise it stays empty and the challenge is still valid.
    if (m.size() >= 48) {
        const quint16 length = qFromLittleEndian<quint16>(m.constData() + 40);
        const quint32 offset = qFromLittleEndian<quint32>(m.constData() + 44);
        if (qint64(offset) + length <= m.size())
            c.TargetInfo = m.mid(offset, length);
    }
    c.Valid = true;
    return c;
}

QByteArray NtlmV2Hash(const QString& user, const QString& domain, const QString& password)
{
    // The NT hash is MD4 of the UTF-16LE password; only the user part is upper-cased, and the
    // domain keeps its case.
    const QByteArray ntHash = QCryptographicHash::hash(Utf16Le(password), QCryptographicHash::Md4);
    return HmacMd5(ntHash, Utf16Le(user.toUpper() + domain));
}

cNtlmV2Responses NtlmV2(const QByteArray& responseKey, const QByteArray& serverChallenge,
                        const QByteArray& clientChallenge, quint64 time, const QByteArray& targetInfo)
{
    // The client blob is two version bytes, six zeros, the 8-byte time, the client challenge, four
    // zeros, the AV pairs and four closing zeros.
    QByteArray temp;
    temp += char(1);
    temp += char(1);
    temp += QByteArray(6, '\0');
    Put64(temp, time);
    temp += clientChallenge;
    temp += QByteArray(4, '\0');
    temp += targetInfo;
    temp += QByteArray(4, '\0');
    // The proof is HMAC-MD5 over the server challenge and the blob; the NT response is the 16-byte
    // proof followed by the blob.
    const QByteArray proof = HmacMd5(responseKey, serverChallenge + temp);
    cNtlmV2Responses r;
    r.NtChallengeResponse = proof + temp;
    // LMv2 is HMAC-MD5 of both challenges followed by the client challenge: 24 bytes when the
    // client challenge has 8.
    r.LmChallengeResponse = HmacMd5(responseKey, serverChallenge + clientChallenge) + clientChallenge;
    return r;
}

namespace {

// The server's timestamp (MsvAvTimestamp) in its AV pairs, 0 when there is none.
quint64 TargetTimestamp(const QByteArray& info)
{
    // Walks pairs of a 4-byte id/length head plus their value; it stops and returns 0 at id 0 or
    // at a pair that would run past the end.
    qsizetype i = 0;
    while (i + 4 <= info.size()) {
        const quint16 id = qFromLittleEndian<quint16>(info.constData() + i);
        const quint16 length = qFromLittleEndian<quint16>(info.constData() + i + 2);
        if (id == 0 || i + 4 + length > info.size())
            break;
        if (id == 7 && length == 8)
            return qFromLittleEndian<quint64>(info.constData() + i + 4);
        i += 4 + length;
    }
    return 0;
}

} // namespace

QByteArray NtlmAuthenticate(const cNtlmChallenge& challenge, const QString& account, const QString& password,
                            const QByteArray& clientChallenge, quint64 time)
{
    QString domain;
    QString user = account;
    // Only the first backslash splits: "CORP\joe" gives domain CORP and user joe; without a
    // backslash the domain is empty.
    const qsizetype slash = account.indexOf(u'\\');
    if (slash >= 0) {
        domain = account.left(slash);
        user = account.mid(slash + 1);
    }
    const quint64 serverTime = TargetTimestamp(challenge.TargetInfo);
    // The server's timestamp, when there is one, replaces the caller's time in the blob.
    const cNtlmV2Responses r = NtlmV2(NtlmV2Hash(user, domain, password), challenge.ServerChallenge,
                                      clientChallenge, serverTime ? serverTime : time, challenge.TargetInfo);
    // With a server timestamp the LM response is left empty (zeros).
    const QByteArray lm = serverTime ? QByteArray(24, '\0') : r.LmChallengeResponse;
    const QByteArray domainBytes = Utf16Le(domain);
    const QByteArray userBytes = Utf16Le(user);
    const QByteArray workstation = Utf16Le(QStringLiteral("WORKSTATION"));
    QByteArray m = NtlmSignature;
    Put32(m, 3);
    // The payload begins after the fixed part: 8-byte signature + 4-byte type + six 8-byte
    // descriptors + 4-byte flags = 64.
    quint32 offset = 64;
    // Descriptors and payload follow the same order: LM, NT, domain, user, workstation and an
    // empty session key.
    const QByteArray fields[] = {lm, r.NtChallengeResponse, domainBytes, userBytes, workstation, QByteArray()};
    for (const QByteArray& f : fields) {
        Put16(m, quint16(f.size()));
        Put16(m, quint16(f.size()));
        Put32(m, offset);
        // Each offset is the previous one plus the previous field's size; sizes are written as
        // 16-bit values.
        offset += quint32(f.size());
    }
    Put32(m, NegotiateUnicode | RequestTarget | NegotiateNtlm | AlwaysSign | ExtendedSessionSecurity |
                 NegotiateTargetInfo | Negotiate128 | Negotiate56);
    for (const QByteArray& f : fields)
        m += f;
    return m;
}

QByteArray SecureRandomBytes(int count)
{
    QByteArray bytes(count, '\0');
    // A failing generator ends the program rather than returning bytes that did not come from it.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        qFatal("No random bytes from the system");
    return bytes;
}
