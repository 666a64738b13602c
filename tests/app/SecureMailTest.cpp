/*
 * Runs the mail client from start to end against local test SMTP servers. Each test fills
 * TSecureMailMdl from a cParameters through FillMailClient, starts the exchange with AllInOne and
 * waits for ExchangeEnded. It then reads what the model wrote to its LogMmo callback, the message
 * and envelope the server recorded, and the model's Sent and Failure results. The fixture makes
 * the test CA trusted through SSL_CERT_FILE, writes a small run log as the attachment, and sets
 * the sender, recipient and login. The cases cover each TLS mode with each login type, rejected
 * logins, a missing or tampered STARTTLS, bad certificates, dead servers, bad input, header
 * injection, a large attachment and OAuth without a token.
 */
#include "app/SecureMail.h"

#include "model/Global.h"
#include "platform/NativePath.h"
#include "support/MailServer.h"
#include "support/ScopedEnv.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns at once if the exchange has already ended, because a signal emitted before the
// connections below are made would be missed and the wait would last the full limit. Otherwise a
// nested event loop quits on ExchangeEnded or after ms milliseconds, and Ended is read again, so a
// time-out yields false.
bool WaitEnded(TSecureMailMdl& m, int ms = 20000)
{
    if (m.Ended())
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&m, &TSecureMailMdl::ExchangeEnded, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(ms);
    loop.exec();
    return m.Ended();
}

// The headers of a received message, unfolded, and its parts.
struct cReceived
{
    QByteArray Raw;
    // Cuts the header block up to the CRLF before the blank line and joins folded lines by turning
    // CRLF-space into a space. It then returns the first line that starts with the name plus
    // colon-space; splitting on LF leaves a CR at each line end, which trimmed drops. A missing
    // header gives an empty array.
    QByteArray Header(const QByteArray& name) const
    {
        const QByteArray head = Raw.left(Raw.indexOf("\r\n\r\n") + 2);
        QByteArray unfolded = head;
        unfolded.replace("\r\n ", " ");
        for (const QByteArray& line : unfolded.split('\n'))
            if (line.startsWith(name + ": "))
                return line.mid(name.size() + 2).trimmed();
        return {};
    }
    // Works on the unfolded headers, so a header name placed on a continuation line after
    // CRLF-space does not count: only the very start of the block or the text right after a LF
    // matches.
    bool HasHeaderLine(const QByteArray& start) const
    {
        const QByteArray head = Raw.left(Raw.indexOf("\r\n\r\n") + 2);
        return head.startsWith(start) || head.contains("\n" + start);
    }
    QByteArray Attachment() const
    {
        // The attachment body runs from the first blank line after the attachment's
        // Content-Disposition header to the next CRLF followed by two dashes, which is the
        // boundary line; that text is then decoded from base64.
        const qsizetype start = Raw.indexOf("\r\n\r\n", Raw.indexOf("Content-Disposition: attachment")) + 4;
        const qsizetype end = Raw.indexOf("\r\n--", start);
        return QByteArray::fromBase64(Raw.mid(start, end - start));
    }
};

QString DecodeHeader(const QByteArray& value)
{
    // Only what the client writes: encoded words of base64 UTF-8 and plain words.
    QByteArray out;
    for (const QByteArray& w : value.split(' ')) {
        // An encoded word is the ten-character prefix, the base64 text and the two closing
        // characters, hence mid(10, size - 12). Decoded words are appended without a blank, while
        // a plain word gets one blank before it unless it comes first.
        if (w.startsWith("=?utf-8?B?") && w.endsWith("?="))
            out += QByteArray::fromBase64(w.mid(10, w.size() - 12));
        else
            out += (out.isEmpty() ? "" : " ") + w;
    }
    return QString::fromUtf8(out);
}

class SecureMail : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The log starts with two non-ASCII bytes before the UTF-8 text, so the attachment must
        // carry raw bytes unchanged and not just ASCII.
        WriteLog(QByteArray("\xFF\xFE", 2) + QStringLiteral("Run log line\r\n").toUtf8());
        cLogParameters& log = P.Log;
        log.lSenderName = QStringLiteral("Backup Box");
        log.lSenderAddress = QStringLiteral("backup@example.com");
        log.lRecipient1Name = QStringLiteral("Admin");
        log.lRecipient1Address = QStringLiteral("admin@example.com");
        log.lSubject = QStringLiteral("Nerolt log");
        log.lServer = QStringLiteral("127.0.0.1");
        log.lUserName = TestMailUser;
        log.lPassword = TestMailPassword;
        // Every line the model logs is collected in Lines, which the tests search by prefix and
        // compare by index.
        Mdl.LogMmo = [this](const QString& line) { Lines << line; };
    }

    void WriteLog(const QByteArray& content)
    {
        LogContent = content;
        // The log file lives in the fixture's temporary directory, and LogFile keeps the path in
        // the form FromNativePath returns, which is what FillMailClient receives.
        QFile f(Dir.filePath(QStringLiteral("Run.log")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        LogFile = FromNativePath(f.fileName());
    }

    // Fills the client and runs one exchange; returns the error of the fill, empty when it went out.
    QString Send(int tls, int auth, quint16 port, bool withToken = true)
    {
        P.Log.lTls = tls;
        P.Log.lAuth = auth;
        P.Log.lPort = port;
        // FillMailClient checks the settings and loads the attachment before any connection. A
        // non-empty result is returned at once for the caller to compare, and ToHeader receives
        // the To header text it built.
        const QString fault = FillMailClient(Mdl, P, LogFile, &ToHeader);
        if (!fault.isEmpty())
            return fault;
        // Only the two OAuth modes need a token; passing withToken as false leaves OAuthToken
        // unset so the missing-token path can be tested.
        if (withToken && (auth == cSmtpClient::atXOAuth2 || auth == cSmtpClient::atOAuthBearer))
            Mdl.SslSmtpClient.OAuthToken = TestBearerToken;
        Mdl.AllInOne();
        // A time-out fails the test, but Send still returns an empty string, so the caller's own
        // checks still run on whatever the log holds.
        EXPECT_TRUE(WaitEnded(Mdl)) << Lines.join(u'\n').toStdString();
        return {};
    }

    // Returns the index of the first collected line at or after from that starts with the given
    // text, or -1 if none does. The order checks compare these indices.
    qsizetype IndexOf(const QString& start, qsizetype from = 0) const
    {
        for (qsizetype i = from; i < Lines.size(); ++i)
            if (Lines[i].startsWith(start))
                return i;
        return -1;
    }
    QString Log() const { return Lines.join(u'\n'); }

    // Trust is declared first, so SSL_CERT_FILE already names the test CA file before the model
    // and every other member are built.
    ScopedEnv Trust{"SSL_CERT_FILE", Certificates().CaFile.toLocal8Bit()};
    QTemporaryDir Dir;
    cParameters P;
    TSecureMailMdl Mdl;
    QStringList Lines;
    QString LogFile;
    QByteArray LogContent;
    QString ToHeader;
};

// Everything that would let a reader of the mail log sign in.
QStringList Secrets()
{
    // Besides the plain password and token, the list holds the base64 forms sent on the wire: the
    // user and the password alone as in LOGIN, NUL-separated as in PLAIN, and the user and bearer
    // token with 0x01 separators as in XOAUTH2. A log that echoes any client line in encoded form
    // therefore still fails the check.
    const QByteArray user = TestMailUser.toUtf8();
    const QByteArray pass = TestMailPassword.toUtf8();
    return {TestMailPassword,
            TestBearerToken,
            QString::fromLatin1(pass.toBase64()),
            QString::fromLatin1(user.toBase64()),
            QString::fromLatin1(('\0' + user + '\0' + pass).toBase64()),
            QString::fromLatin1(("user=" + user + "\001auth=Bearer " + TestBearerToken.toUtf8() + "\001\001").toBase64())};
}

} // namespace

TEST_F(SecureMail, DeliveryTable)
{
    ASSERT_TRUE(Certificates().Error.isEmpty()) << Certificates().Error.toStdString();
    // Each TLS mode gets its own server, and every login type is sent through it in turn, so the
    // message count grows by one per pass and message number sent is the one just sent.
    const std::pair<int, QString> modes[] = {{cSmtpClient::tlsNone, QStringLiteral("none")},
                                             {cSmtpClient::tlsImplicit, QStringLiteral("implicit")},
                                             {cSmtpClient::tlsStartTls, QStringLiteral("starttls")}};
    const int auths[] = {cSmtpClient::atNone,      cSmtpClient::atPlain,    cSmtpClient::atLogin,
                         cSmtpClient::atCramMD5,   cSmtpClient::atCramSha1, cSmtpClient::atXOAuth2,
                         cSmtpClient::atAutoSelect, cSmtpClient::atOAuthBearer};
    for (const auto& [tls, mode] : modes) {
        TestSmtpServer server(mode);
        ASSERT_TRUE(server.Error.isEmpty()) << server.Error.toStdString();
        int sent = 0;
        for (const int auth : auths) {
            SCOPED_TRACE(QStringLiteral("%1, auth %2").arg(mode).arg(auth).toStdString());
            Lines.clear();
            // Send returns empty when the settings passed the checks, so a non-empty string here
            // is a fill error and stops the test.
            ASSERT_EQ(Send(tls, auth, server.Port), QString());
            ASSERT_GE(IndexOf(QStringLiteral("Sending mail done.")), 0) << Log().toStdString();
            EXPECT_TRUE(Mdl.Sent());
            EXPECT_TRUE(Mdl.Failure().isEmpty()) << Mdl.Failure().toStdString();
            ASSERT_EQ(server.MessageCount(), ++sent);
            const cReceived m{server.Message(sent)};
            const QJsonObject envelope = server.Envelope(sent);
            EXPECT_EQ(envelope.value("from").toString(), "backup@example.com");
            EXPECT_EQ(envelope.value("to").toArray().size(), 1);
            EXPECT_EQ(envelope.value("to").toArray().at(0).toString(), "admin@example.com");
            // The server records whether the session was encrypted; only tlsNone may send in
            // clear.
            EXPECT_EQ(envelope.value("encrypted").toBool(), tls != cSmtpClient::tlsNone);
            if (auth != cSmtpClient::atNone) {
                EXPECT_EQ(envelope.value("login").toString(), TestMailUser);
            }
            EXPECT_EQ(m.Header("From"), "Backup Box <backup@example.com>");
            EXPECT_EQ(m.Header("To"), "Admin <admin@example.com>");
            EXPECT_EQ(m.Header("Subject"), "Nerolt log");
            EXPECT_FALSE(m.Header("Date").isEmpty());
            EXPECT_TRUE(m.Header("Message-ID").endsWith("@example.com>"));
            // The body text, two blank lines and the summary must appear in exactly this CRLF
            // layout.
            EXPECT_TRUE(m.Raw.contains("See attachment.\r\n\r\n\r\nSummary:"));
            EXPECT_TRUE(m.Raw.contains("filename=\"Run.log\""));
            // The attachment must decode to the very bytes written, including the two leading
            // non-ASCII bytes.
            EXPECT_EQ(m.Attachment(), LogContent);

            // The chain as the log shows it.
            EXPECT_GE(IndexOf(QStringLiteral("Connecting to SMTP server...")), 0);
            // Rq=0 is the connect request. The failure tests show that Rq=11 is the login step and
            // Rq=12 the step that fails when STARTTLS goes wrong.
            EXPECT_GE(IndexOf(QStringLiteral("RequestDone Rq=0 Error=0")), 0);
            if (tls == cSmtpClient::tlsStartTls) {
                const qsizetype ehlo = IndexOf(QStringLiteral(">EHLO"));
                const qsizetype starttls = IndexOf(QStringLiteral(">STARTTLS"));
                const qsizetype check = IndexOf(QStringLiteral("! Post connection check ok"));
                const qsizetype ehlo2 = IndexOf(QStringLiteral(">EHLO"), starttls);
                const qsizetype mail = IndexOf(QStringLiteral(">MAIL FROM:<backup@example.com>"));
                // With STARTTLS the order must be EHLO, STARTTLS, a passed certificate check, a
                // second EHLO searched from the STARTTLS line on, and only then MAIL FROM. The
                // second EHLO is needed because the capabilities heard before encryption came in
                // clear.
                EXPECT_TRUE(ehlo >= 0 && ehlo < starttls && starttls < check && check < ehlo2 && ehlo2 < mail)
                    << Log().toStdString();
            } else if (tls == cSmtpClient::tlsImplicit) {
                EXPECT_GE(IndexOf(QStringLiteral("! Post connection check ok")), 0);
            }
            if (auth == cSmtpClient::atNone && tls != cSmtpClient::tlsStartTls) {
                // Without login and without STARTTLS the client greets with HELO, while STARTTLS
                // needs EHLO to learn that the extension is offered.
                EXPECT_GE(IndexOf(QStringLiteral(">HELO")), 0);
            }
            if (auth != cSmtpClient::atNone) {
                EXPECT_GE(IndexOf(QStringLiteral("RequestDone Rq=11 Error=0")), 0);
            }
            if (auth == cSmtpClient::atAutoSelect) {
                // Auto selection against this server must pick CRAM-SHA1.
                EXPECT_GE(IndexOf(QStringLiteral(">AUTH CRAM-SHA1")), 0);
            }
            // No form of the credentials may appear in the log, whatever mechanism was used.
            for (const QString& secret : Secrets())
                EXPECT_FALSE(Log().contains(secret)) << secret.toStdString() << "\n" << Log().toStdString();
        }
    }
}

TEST_F(SecureMail, WrongPasswordStopsAtAuthentication)
{
    TestSmtpServer server(QStringLiteral("none"));
    ASSERT_TRUE(server.Error.isEmpty()) << server.Error.toStdString();
    P.Log.lPassword = QStringLiteral("not the password");
    // All three mechanisms carry the wrong password, so the server answers the login step, Rq=11,
    // with 535.
    for (const int auth : {int(cSmtpClient::atPlain), int(cSmtpClient::atLogin), int(cSmtpClient::atCramMD5)}) {
        Lines.clear();
        ASSERT_EQ(Send(cSmtpClient::tlsNone, auth, server.Port), QString());
        const qsizetype done = IndexOf(QStringLiteral("RequestDone Rq=11 Error=535"));
        ASSERT_GE(done, 0) << Log().toStdString();
        // The stop message must come right after the failed request, so the client goes no further
        // towards MAIL.
        EXPECT_EQ(Lines.value(done + 1), "Error, stopped sending mail");
        // The exchange knows that it failed, and why.
        EXPECT_FALSE(Mdl.Sent());
        EXPECT_TRUE(Mdl.Failure().startsWith(QStringLiteral("535"))) << Mdl.Failure().toStdString();
        EXPECT_LT(IndexOf(QStringLiteral(">MAIL")), 0);
        // Only the plain form of the wrong password is searched for here.
        EXPECT_FALSE(Log().contains(QStringLiteral("not the password")));
    }
    // The count covers all three attempts made against this one server.
    EXPECT_EQ(server.MessageCount(), 0);
}

TEST_F(SecureMail, StartTlsNotOfferedSendsNothingMore)
{
    // This server mode leaves STARTTLS out of its EHLO reply, and the client must give up at Rq=12
    // whether or not a login was asked for.
    TestSmtpServer server(QStringLiteral("nostarttls"));
    ASSERT_TRUE(server.Error.isEmpty()) << server.Error.toStdString();
    for (const int auth : {int(cSmtpClient::atNone), int(cSmtpClient::atLogin)}) {
        Lines.clear();
        ASSERT_EQ(Send(cSmtpClient::tlsStartTls, auth, server.Port), QString());
        const qsizetype done = IndexOf(QStringLiteral("RequestDone Rq=12 Error=STARTTLS not offered"));
        ASSERT_GE(done, 0) << Log().toStdString();
        EXPECT_EQ(Lines.value(done + 1), "Error, stopped sending mail");
        // Nothing went to the server after EHLO: no STARTTLS, no login, no mail.
        EXPECT_EQ(IndexOf(QStringLiteral(">"), IndexOf(QStringLiteral(">EHLO")) + 1), -1) << Log().toStdString();
    }
    EXPECT_EQ(server.MessageCount(), 0);
}

// A server (or a man in the middle) that puts more lines behind the 220 to STARTTLS, in clear: they
// must never count as the encrypted server's words.
TEST_F(SecureMail, BytesAfterTheReplyToStartTlsEndTheExchange)
{
    // A bare socket server plays the SMTP dialogue by hand. After STARTTLS it sends its 220
    // together with a fake EHLO reply in one write, so the extra lines reach the client with the
    // 220, before any handshake.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QByteArray received;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = server.nextPendingConnection();
        s->write("220 test ESMTP\r\n");
        // Each read is answered by looking only at its start, and all bytes received are kept so
        // the test can see afterwards what the client sent.
        QObject::connect(s, &QTcpSocket::readyRead, [s, &received] {
            const QByteArray in = s->readAll();
            received += in;
            if (in.startsWith("EHLO"))
                s->write("250-test\r\n250-STARTTLS\r\n250 AUTH PLAIN LOGIN\r\n");
            else if (in.startsWith("STARTTLS"))
                s->write("220 go ahead\r\n250-test\r\n250-AUTH INJECTED\r\n250 OK\r\n");
        });
    });
    // The client must end the STARTTLS step with the data error, log none of the injected text and
    // drop the connection.
    ASSERT_EQ(Send(cSmtpClient::tlsStartTls, cSmtpClient::atAutoSelect, server.serverPort()), QString());
    const qsizetype done = IndexOf(QStringLiteral("RequestDone Rq=12 Error=Data after the reply to STARTTLS"));
    ASSERT_GE(done, 0) << Log().toStdString();
    EXPECT_EQ(Lines.value(done + 1), "Error, stopped sending mail");
    EXPECT_FALSE(Log().contains(QStringLiteral("INJECTED"))) << Log().toStdString();
    EXPECT_FALSE(Mdl.SslSmtpClient.Connected());
    // Nothing went to the server after STARTTLS: no handshake, no login.
    EXPECT_TRUE(received.endsWith("STARTTLS\r\n")) << received.constData();
}

TEST_F(SecureMail, CertificateForAnotherNameDisconnects)
{
    for (const QString& mode : {QStringLiteral("implicit"), QStringLiteral("starttls")}) {
        TestSmtpServer server(mode, true);
        ASSERT_TRUE(server.Error.isEmpty()) << server.Error.toStdString();
        Lines.clear();
        ASSERT_EQ(Send(mode == "implicit" ? cSmtpClient::tlsImplicit : cSmtpClient::tlsStartTls,
                       cSmtpClient::atLogin, server.Port),
                  QString());
        const qsizetype failed = IndexOf(
            QStringLiteral("! Post connection check failed - Hostname \"127.0.0.1\" not found in peer certificate"));
        ASSERT_GE(failed, 0) << Log().toStdString();
        // The failing request is searched for from the check line on, so whatever its Rq, it must
        // come after the check and be followed by the stop line.
        const qsizetype done = IndexOf(QStringLiteral("RequestDone Rq="), failed);
        ASSERT_GT(done, failed);
        EXPECT_EQ(Lines.value(done + 1), "Error, stopped sending mail");
        // No AUTH was sent, so no credentials went to the server that failed the name check.
        EXPECT_LT(IndexOf(QStringLiteral(">AUTH")), 0);
        EXPECT_FALSE(Mdl.SslSmtpClient.Connected());
        EXPECT_EQ(server.MessageCount(), 0);
    }
}

TEST_F(SecureMail, UntrustedCertificateFails)
{
    // With SSL_CERT_FILE emptied for this test the test CA is no longer trusted, so the connect
    // request itself ends with 10053 and the post-connection check is never reached.
    ScopedEnv noTrust("SSL_CERT_FILE", QByteArray());
    TestSmtpServer server(QStringLiteral("implicit"));
    ASSERT_TRUE(server.Error.isEmpty()) << server.Error.toStdString();
    ASSERT_EQ(Send(cSmtpClient::tlsImplicit, cSmtpClient::atLogin, server.Port), QString());
    EXPECT_GE(IndexOf(QStringLiteral("TLS error: ")), 0) << Log().toStdString();
    EXPECT_GE(IndexOf(QStringLiteral("RequestDone Rq=0 Error=10053")), 0) << Log().toStdString();
    EXPECT_LT(IndexOf(QStringLiteral("! Post connection check")), 0);
    EXPECT_EQ(server.MessageCount(), 0);
}

TEST_F(SecureMail, RefusedAndSilentServers)
{
    // Listening on a port and then closing the probe yields a local port with no listener, so the
    // connection is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    ASSERT_EQ(Send(cSmtpClient::tlsNone, cSmtpClient::atNone, closedPort), QString());
    EXPECT_GE(IndexOf(QStringLiteral("RequestDone Rq=0 Error=10061")), 0) << Log().toStdString();
    EXPECT_GE(IndexOf(QStringLiteral("Error, stopped sending mail")), 0);

    // A server that accepts and never greets: the request's time-out ends the exchange.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    Lines.clear();
    // A short time-out keeps the silent-server case fast, and the request then ends with 10060.
    Mdl.SslSmtpClient.TimeoutMs = 200;
    ASSERT_EQ(Send(cSmtpClient::tlsNone, cSmtpClient::atNone, silent.serverPort()), QString());
    EXPECT_GE(IndexOf(QStringLiteral("RequestDone Rq=0 Error=10060")), 0) << Log().toStdString();
    EXPECT_GE(IndexOf(QStringLiteral("Error, stopped sending mail")), 0);
}

TEST_F(SecureMail, BadInputStopsBeforeConnecting)
{
    // Each case changes one setting on a copy of the fixture's settings and expects
    // FillMailClient's exact message. The rules cover an empty server, sender or recipient, and
    // line breaks, commas, blanks or non-ASCII characters in an address.
    const struct
    {
        std::function<void(cLogParameters&)> Change;
        QString Expected;
    } cases[] = {
        {[](cLogParameters& l) { l.lServer.clear(); }, QStringLiteral("No SMTP server given.")},
        {[](cLogParameters& l) { l.lSenderAddress.clear(); }, QStringLiteral("No sender address given.")},
        {[](cLogParameters& l) { l.lRecipient1Address.clear(); }, QStringLiteral("No recipient address given.")},
        {[](cLogParameters& l) { l.lRecipient1Address = QStringLiteral("a@b.c>\r\nRCPT TO:<evil@x.y"); },
         QStringLiteral("The first recipient's address contains a line break or NUL.")},
        {[](cLogParameters& l) { l.lSenderAddress = QStringLiteral("a@b.c, evil@x.y"); },
         QStringLiteral("The sender's address contains \",\".")},
        {[](cLogParameters& l) { l.lRecipient2Address = QStringLiteral("x <y@z.w>"); },
         QStringLiteral("The second recipient's address contains a blank.")},
        {[](cLogParameters& l) { l.lRecipient1Address = QStringLiteral("jürgen@b.c"); },
         QStringLiteral("The first recipient's address contains a character other than plain ASCII.")},
    };
    for (const auto& c : cases) {
        cParameters p;
        p.Log = P.Log;
        c.Change(p.Log);
        EXPECT_EQ(FillMailClient(Mdl, p, LogFile, nullptr), c.Expected);
    }
    // A missing attachment file is reported as well, and Lines stays empty, so none of these
    // checks logged anything.
    EXPECT_TRUE(FillMailClient(Mdl, P, LogFile + QStringLiteral(".missing"), nullptr).contains("cannot be read"));
    EXPECT_TRUE(Lines.isEmpty());
}

TEST_F(SecureMail, SettingsOutOfRangeTakeSafeDefaults)
{
    // Values outside the known ranges fall back to implicit TLS, LOGIN and port 465 instead of
    // failing the fill.
    P.Log.lTls = 7;
    P.Log.lAuth = -1;
    P.Log.lPort = 70000;
    ASSERT_EQ(FillMailClient(Mdl, P, LogFile, nullptr), QString());
    EXPECT_EQ(Mdl.SslSmtpClient.Tls, cSmtpClient::tlsImplicit);
    EXPECT_EQ(Mdl.SslSmtpClient.AuthType, cSmtpClient::atLogin);
    EXPECT_EQ(Mdl.SslSmtpClient.Port, 465);
}

TEST_F(SecureMail, NamesCannotInjectHeadersAndRecipientsFollowTheSettings)
{
    TestSmtpServer server(QStringLiteral("none"));
    ASSERT_TRUE(server.Error.isEmpty()) << server.Error.toStdString();
    // An empty sender name gives a bare address in From. The recipient name and the subject carry
    // CRLF followed by a Bcc line, which must become neither a header nor an extra envelope
    // recipient.
    P.Log.lSenderName.clear();
    P.Log.lRecipient1Name = QStringLiteral("Jürgen Weiß\r\nBcc: spy@example.com");
    P.Log.lRecipient2Name = QStringLiteral("Nobody");
    P.Log.lSubject = QStringLiteral("Log\r\nBcc: spy@example.com");
    ASSERT_EQ(Send(cSmtpClient::tlsNone, cSmtpClient::atNone, server.Port), QString());
    ASSERT_EQ(server.MessageCount(), 1);
    cReceived m{server.Message(1)};
    EXPECT_FALSE(m.HasHeaderLine("Bcc:"));
    EXPECT_EQ(server.Envelope(1).value("to").toArray().size(), 1);
    EXPECT_EQ(m.Header("From"), "backup@example.com");
    // The CR and LF are dropped from the name, which joins the Bcc text onto it. Being non-ASCII,
    // the name goes out as encoded words, and ToHeader holds the same text before encoding.
    EXPECT_EQ(DecodeHeader(m.Header("To")), QStringLiteral("Jürgen WeißBcc: spy@example.com <admin@example.com>"));
    EXPECT_EQ(ToHeader, QStringLiteral("Jürgen WeißBcc: spy@example.com <admin@example.com>"));

    // With a second address both go out, and the To header names both.
    Lines.clear();
    // Once a second address is set, both recipients get the mail in the order of the settings.
    P.Log.lRecipient2Address = QStringLiteral("nobody@example.com");
    ASSERT_EQ(Send(cSmtpClient::tlsNone, cSmtpClient::atNone, server.Port), QString());
    ASSERT_EQ(server.MessageCount(), 2);
    const QJsonArray to = server.Envelope(2).value("to").toArray();
    ASSERT_EQ(to.size(), 2);
    EXPECT_EQ(to.at(1).toString(), "nobody@example.com");
    EXPECT_TRUE(ToHeader.endsWith(QStringLiteral(", Nobody <nobody@example.com>")));
    EXPECT_TRUE(cReceived{server.Message(2)}.Header("To").endsWith(", Nobody <nobody@example.com>"));
}

TEST_F(SecureMail, LargeLogWithDotLinesArrivesWhole)
{
    QByteArray content;
    // Builds a little over 3 MiB of log, with a lone dot line and a double-dot line at every third
    // step; it is sent over STARTTLS with PLAIN and must decode to exactly these bytes.
    for (int i = 0; content.size() < 3 * 1024 * 1024; ++i)
        content += i % 3 ? QByteArray("line ") + QByteArray::number(i) + "\r\n" : QByteArray(".\r\n..dot\r\n");
    WriteLog(content);
    TestSmtpServer server(QStringLiteral("starttls"));
    ASSERT_TRUE(server.Error.isEmpty()) << server.Error.toStdString();
    ASSERT_EQ(Send(cSmtpClient::tlsStartTls, cSmtpClient::atPlain, server.Port), QString());
    ASSERT_EQ(server.MessageCount(), 1) << Log().toStdString();
    EXPECT_EQ(cReceived{server.Message(1)}.Attachment(), content);
}

TEST_F(SecureMail, OAuthWithoutClientIdFailsAtAuthentication)
{
    TestSmtpServer server(QStringLiteral("none"));
    ASSERT_TRUE(server.Error.isEmpty()) << server.Error.toStdString();
    // With withToken false the token stays empty. The first log line asks for a client application
    // account, the login step fails for lack of a bearer token, and the exchange stops with
    // nothing sent.
    ASSERT_EQ(Send(cSmtpClient::tlsNone, cSmtpClient::atXOAuth2, server.Port, false), QString());
    EXPECT_EQ(Lines.value(0), "OAuth2 authentication requires a client application account");
    const qsizetype failed = IndexOf(QStringLiteral("Failed to get OAuth2 Bearer Token"));
    ASSERT_GE(failed, 0) << Log().toStdString();
    EXPECT_EQ(Lines.value(failed + 1), "RequestDone Rq=11 Error=No OAuth2 bearer token");
    EXPECT_EQ(Lines.value(failed + 2), "Error, stopped sending mail");
    EXPECT_EQ(server.MessageCount(), 0);
}
