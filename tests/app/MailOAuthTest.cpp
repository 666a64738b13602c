/*
 * Exercises the OAuth2 part of the secure mail model against a token endpoint served on the
 * loopback address, so no real provider is reached. Each test fills the model through the fixture
 * and points the provider's endpoints at a FakeTokenEndpoint with UseEndpoint. It then calls
 * SetupOAuth before SslSmtpClientGetNewToken and, where the token arrives asynchronously, spins an
 * event loop in WaitToken until TokenDone. Log lines reach Lines through the LogMmo callback, and
 * the tests search them both for expected messages and for token text that must not appear.
 * SetEndpoints is called on the class, not on an object, so TearDown calls ResetEndpoints after
 * every test.
 */
#include "app/SecureMail.h"

#include "support/RecordingLauncher.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// A token endpoint on 127.0.0.1 that answers every request with one JSON text and keeps the bodies.
class FakeTokenEndpoint : public QObject
{
public:
    // The answer is serialised once and sent unchanged for every request.
    explicit FakeTokenEndpoint(const QJsonObject& answer) : Answer(QJsonDocument(answer).toJson())
    {
        // With no port given the system picks a free one, which Url reads back through serverPort,
        // so no fixed port is needed.
        Server.listen(QHostAddress::LocalHost);
        connect(&Server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = Server.nextPendingConnection();
            // A request may arrive in several chunks, so every readyRead goes to Read, which
            // buffers per socket until the whole request is in.
            connect(s, &QTcpSocket::readyRead, this, [this, s] { Read(s); });
        });
    }
    // Read never looks at the request line, so the /token path only has to make a well-formed URL.
    QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/token").arg(Server.serverPort())); }
    // Holds one entry per complete request, its form body parsed as a query; tests check the count
    // to prove exactly one token call was made.
    QList<QUrlQuery> Requests;

private:
    void Read(QTcpSocket* s)
    {
        // operator[] creates an empty buffer on a socket's first chunk.
        QByteArray& buffer = Buffers[s];
        buffer += s->readAll();
        // The headers end at the first blank line; until it has arrived there is nothing to parse.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        qsizetype length = 0;
        // Header names are matched without regard to case, and mid(15) skips the 15 characters of
        // "content-length:". For example, "Content-Length: 57\r" gives 57 once trimmed. Without
        // the header the body counts as empty.
        for (const QByteArray& line : buffer.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // The body starts after the four bytes of the blank line, so with end 100 and length 57 at
        // least 161 bytes must be buffered.
        if (buffer.size() < end + 4 + length)
            return;
        Requests << QUrlQuery(QString::fromUtf8(buffer.mid(end + 4, length)));
        // Connection: close plus the disconnect keeps the client from reusing the socket, so each
        // connection carries one request and one reply.
        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                 QByteArray::number(Answer.size()) + "\r\nConnection: close\r\n\r\n" + Answer);
        s->disconnectFromHost();
    }
    QTcpServer Server;
    QByteArray Answer;
    // Keyed by socket so that overlapping connections keep their partial requests apart.
    QHash<QTcpSocket*, QByteArray> Buffers;
};

// Builds a three-part, dot-separated token whose middle part is the compact JSON {"email": ...} in
// base64url without padding. The other two parts are fixed text, so what varies between tests is
// the email claim.
QString IdToken(const QString& email)
{
    const QByteArray payload = QJsonDocument(QJsonObject{{"email", email}}).toJson(QJsonDocument::Compact);
    return QStringLiteral("eyJhbGciOiJub25lIn0.%1.sig")
        .arg(QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));
}

// Returns true only if TokenDone fired within ms milliseconds. The timer quits the same loop and
// leaves done false. The lambda's context is the loop, so the connection ends with it before the
// captured locals go away.
bool WaitToken(cRestEmail& r, int ms = 10000)
{
    QEventLoop loop;
    bool done = false;
    QObject::connect(&r, &cRestEmail::TokenDone, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done;
}

class MailOAuth : public ::testing::Test
{
protected:
    // Gives every test a Gmail host and account with a client id and secret, so SetupOAuth finds a
    // provider unless a test changes these.
    void SetUp() override
    {
        Mdl.LogMmo = [this](const QString& line) { Lines << line; };
        Mdl.IcsRestEmail.ClientId = QStringLiteral("client-id-1");
        Mdl.IcsRestEmail.ClientSecret = QStringLiteral("client-secret-1");
        Mdl.SslSmtpClient.Host = QStringLiteral("smtp.gmail.com");
        Mdl.SslSmtpClient.UserName = QStringLiteral("me@gmail.com");
    }
    void TearDown() override { cRestEmail::ResetEndpoints(); }
    // Only the token URL is served. The authorize URL is a fixed loopback address that the tests
    // only read back from the launcher.
    void UseEndpoint(const FakeTokenEndpoint& e)
    {
        cRestEmail::SetEndpoints(cRestEmail::prGoogle,
                                 {QUrl(QStringLiteral("http://127.0.0.1:1/authorize")), e.Url(),
                                  QStringLiteral("https://mail.google.com/")});
    }
    QString Log() const { return Lines.join(u'\n'); }

    TSecureMailMdl Mdl;
    QStringList Lines;
};

} // namespace

// The provider is chosen by host name. The upper-case Gmail host gives prNone, so the match is
// case-sensitive. Lines is cleared per case so the refusal message is checked for that host alone.
TEST_F(MailOAuth, ProviderByServerName)
{
    const struct
    {
        QString Host;
        cRestEmail::cProvider Provider;
    } cases[] = {
        {QStringLiteral("smtp.gmail.com"), cRestEmail::prGoogle},
        {QStringLiteral("smtp.office365.com"), cRestEmail::prMicrosoft},
        {QStringLiteral("smtp-mail.outlook.com"), cRestEmail::prMicrosoft},
        {QStringLiteral("mail.example.com"), cRestEmail::prNone},
        {QStringLiteral("SMTP.GMAIL.COM"), cRestEmail::prNone},
    };
    for (const auto& c : cases) {
        Lines.clear();
        Mdl.SslSmtpClient.Host = c.Host;
        Mdl.SetupOAuth();
        EXPECT_EQ(Mdl.IcsRestEmail.Provider, c.Provider) << c.Host.toStdString();
        EXPECT_EQ(Lines.contains(QStringLiteral("Cannot use OAuth2 Authentication with this SMTP Server")),
                  c.Provider == cRestEmail::prNone);
    }
    // The Microsoft endpoints are checked as built in, since UseEndpoint only replaces Google's.
    EXPECT_EQ(cRestEmail::EndpointsOf(cRestEmail::prMicrosoft).Scope,
              QStringLiteral("https://outlook.office.com/SMTP.Send offline_access"));
    EXPECT_TRUE(cRestEmail::EndpointsOf(cRestEmail::prMicrosoft).Token.toString().contains(QStringLiteral("/consumers/")));
}

// Takes a password as the refresh token only when it is longer than 32 characters: 32 gives an
// empty RefreshToken and 33 the whole password.
TEST_F(MailOAuth, PasswordOver32CharactersIsTheRefreshToken)
{
    for (const int length : {32, 33}) {
        Mdl.SslSmtpClient.Password = QString(length, u'r');
        Mdl.SetupOAuth();
        EXPECT_EQ(Mdl.IcsRestEmail.RefreshToken, length > 32 ? Mdl.SslSmtpClient.Password : QString()) << length;
    }
}

// The failure is checked right after the call, without WaitToken, so it has to be logged before
// SslSmtpClientGetNewToken returns.
TEST_F(MailOAuth, NoClientIdIsLoggedAndFailsAtTheToken)
{
    Mdl.IcsRestEmail.ClientId.clear();
    Mdl.SetupOAuth();
    EXPECT_EQ(Lines, QStringList{QStringLiteral("OAuth2 authentication requires a client application account")});
    Mdl.SslSmtpClientGetNewToken();
    EXPECT_TRUE(Lines.contains(QStringLiteral("Failed to get OAuth2 Bearer Token"))) << Log().toStdString();
}

// A 40-character password is the refresh token. One POST must carry it with grant_type
// refresh_token, and the refresh token in the answer must replace the stored password.
TEST_F(MailOAuth, RefreshTokenGivesABearerTokenAndANewRefreshTokenIsKept)
{
    const QString refresh = QString(40, u'R');
    FakeTokenEndpoint endpoint({{"access_token", "access-1"},
                                {"expires_in", 3600},
                                {"token_type", "Bearer"},
                                {"refresh_token", "refresh-2"},
                                {"id_token", IdToken(QStringLiteral("me@gmail.com"))}});
    UseEndpoint(endpoint);
    Mdl.SslSmtpClient.Password = refresh;
    Mdl.SetupOAuth();
    Mdl.SslSmtpClientGetNewToken();
    ASSERT_TRUE(WaitToken(Mdl.IcsRestEmail)) << Log().toStdString();
    ASSERT_EQ(endpoint.Requests.size(), 1);
    EXPECT_EQ(endpoint.Requests[0].queryItemValue("grant_type"), "refresh_token");
    EXPECT_EQ(endpoint.Requests[0].queryItemValue("refresh_token"), refresh);
    EXPECT_EQ(endpoint.Requests[0].queryItemValue("client_id"), "client-id-1");
    EXPECT_EQ(Mdl.SslSmtpClient.OAuthToken, "access-1");
    EXPECT_TRUE(Mdl.SslSmtpClient.OAuthExpiry.isValid());
    EXPECT_TRUE(Lines.contains(QStringLiteral("Got New OAuth2 Bearer Token OK"))) << Log().toStdString();
    EXPECT_TRUE(Lines.contains(QStringLiteral("Saved OAuth2 Refresh Token")));
    EXPECT_EQ(Mdl.SslSmtpClient.Password, "refresh-2");
    // None of the three secrets may reach the log.
    EXPECT_FALSE(Log().contains(QStringLiteral("access-1")));
    EXPECT_FALSE(Log().contains(QStringLiteral("refresh-2")));
    EXPECT_FALSE(Log().contains(refresh));
}

// The id_token names another address than UserName, so TokenDone still fires but OAuthToken stays
// empty.
TEST_F(MailOAuth, TokenForAnotherAccountIsNotUsed)
{
    FakeTokenEndpoint endpoint({{"access_token", "access-1"},
                                {"expires_in", 3600},
                                {"id_token", IdToken(QStringLiteral("other@gmail.com"))}});
    UseEndpoint(endpoint);
    Mdl.SslSmtpClient.Password = QString(33, u'R');
    Mdl.SetupOAuth();
    Mdl.SslSmtpClientGetNewToken();
    ASSERT_TRUE(WaitToken(Mdl.IcsRestEmail));
    EXPECT_TRUE(Lines.contains(
        QStringLiteral("OAuth2 Token for Wrong Account, Expected: me@gmail.com, Got: other@gmail.com")))
        << Log().toStdString();
    EXPECT_TRUE(Mdl.SslSmtpClient.OAuthToken.isEmpty());
}

// A password of 32 characters or fewer gives no refresh token, so a browser login starts and the
// launcher records its URL. The test then plays the browser and checks that the SHA-256 of the
// code verifier, in base64url without padding, equals the code challenge sent at login.
TEST_F(MailOAuth, BrowserLoginUsesPkce)
{
    RecordingLauncher launcher;
    FakeTokenEndpoint endpoint({{"access_token", "access-9"}, {"expires_in", 3600}});
    UseEndpoint(endpoint);
    Mdl.SslSmtpClient.Password = QStringLiteral("short");
    Mdl.SetupOAuth();
    Mdl.SslSmtpClientGetNewToken();
    ASSERT_EQ(launcher.Opens.size(), 1);
    const QUrlQuery login(QUrl(launcher.Opens[0]).query());
    EXPECT_EQ(login.queryItemValue("client_id"), "client-id-1");
    EXPECT_EQ(login.queryItemValue("code_challenge_method"), "S256");
    const QUrl redirect(login.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    EXPECT_EQ(redirect.host(), "127.0.0.1");

    // The browser comes back with the code.
    QNetworkAccessManager browser;
    QUrl back = redirect;
    // The state goes back encoded exactly as it was sent. The code is sent as the%2Fcode to check
    // that the model decodes it to "the/code".
    back.setQuery(QStringLiteral("code=the%2Fcode&state=%1").arg(login.queryItemValue("state", QUrl::FullyEncoded)));
    // The reply is kept alive while WaitToken runs, because deleting a QNetworkReply aborts its
    // request.
    std::unique_ptr<QNetworkReply> reply(browser.get(QNetworkRequest(back)));
    ASSERT_TRUE(WaitToken(Mdl.IcsRestEmail)) << Log().toStdString();
    ASSERT_EQ(endpoint.Requests.size(), 1);
    const QUrlQuery token = endpoint.Requests[0];
    EXPECT_EQ(token.queryItemValue("grant_type"), "authorization_code");
    EXPECT_EQ(token.queryItemValue("code", QUrl::FullyDecoded), "the/code");
    EXPECT_EQ(token.queryItemValue("redirect_uri", QUrl::FullyDecoded), redirect.toString());
    const QByteArray verifier = token.queryItemValue("code_verifier").toLatin1();
    EXPECT_EQ(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
              login.queryItemValue("code_challenge").toLatin1());
    EXPECT_EQ(Mdl.SslSmtpClient.OAuthToken, "access-9");
}

// No password is set, so the browser login starts, but nobody visits the redirect. A 100 ms login
// timeout must end it with a failure well inside WaitToken's 10 s limit.
TEST_F(MailOAuth, LoginThatNeverEndsTimesOut)
{
    RecordingLauncher launcher;
    FakeTokenEndpoint endpoint({});
    UseEndpoint(endpoint);
    Mdl.SetupOAuth();
    Mdl.IcsRestEmail.LoginTimeoutMs = 100;
    Mdl.SslSmtpClientGetNewToken();
    ASSERT_TRUE(WaitToken(Mdl.IcsRestEmail));
    EXPECT_TRUE(Lines.contains(QStringLiteral("Failed to get OAuth2 Bearer Token"))) << Log().toStdString();
}
