/*
 * Drives one SMTP session as a state machine. Each public request calls Start, which records the
 * request and arms the time-out; it then sets Step and sends one command. OnReadyRead assembles
 * replies through the reply reader, and OnReply acts on each one according to Step. OnReply ends
 * the request with Finish or Fail, which emit RequestDone once and return Step to Idle. Every
 * Connect makes a fresh socket, and the socket's signals feed reading, Pump, the TLS handlers and
 * the error handlers. The body is streamed from cMailStream under a write window, and the trusted
 * certificates can be gathered on a worker thread while the event loop keeps running.
 */
#include "app/SmtpClient.h"

#include "app/MailAuth.h"

#include <QHostInfo>
#include <QNetworkProxy>
#include <QSslCipher>

#include <chrono>
#include <mutex>

namespace {

// The socket's own buffer is kept this full while the message goes out: the file is read and
// encoded only as fast as the network takes it.
constexpr qint64 SendWindow = 512 * 1024;
// Pump asks the stream for at most this much at a time. With full pieces, an empty socket buffer
// takes four before the window is reached.
constexpr qint64 PieceSize = 128 * 1024;

QByteArray Base64(const QByteArray& b)
{
    return b.toBase64();
}

int SocketErrorCode(QAbstractSocket::SocketError e)
{
    // Turns Qt socket errors into the Windows-sockets numbers of cError, so RequestDone carries
    // one numbering. Every TLS or operation failure becomes errAborted, and any unlisted error
    // becomes errNetwork.
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
        return cSmtpClient::errRefused;
    case QAbstractSocket::RemoteHostClosedError:
        return cSmtpClient::errReset;
    case QAbstractSocket::HostNotFoundError:
        return cSmtpClient::errHostNotFound;
    case QAbstractSocket::SocketTimeoutError:
        return cSmtpClient::errTimedOut;
    case QAbstractSocket::NetworkError:
        return cSmtpClient::errNetUnreachable;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
    case QAbstractSocket::OperationError:
        return cSmtpClient::errAborted;
    default:
        return cSmtpClient::errNetwork;
    }
}

} // namespace

int AutoSelectedAuth(const QStringList& offered)
{
    const std::pair<const char*, int> order[] = {{"CRAM-SHA1", cSmtpClient::atCramSha1},
                                                 {"CRAM-MD5", cSmtpClient::atCramMD5},
                                                 {"LOGIN", cSmtpClient::atLogin},
                                                 {"PLAIN", cSmtpClient::atPlain}};
    // Names are matched case-insensitively in this fixed order. Example: an offer of "plain login"
    // gives atLogin, because LOGIN comes before PLAIN. An empty offer falls through to atLogin as
    // well.
    for (const auto& [name, type] : order)
        if (offered.contains(QLatin1String(name), Qt::CaseInsensitive))
            return type;
    return cSmtpClient::atLogin;
}

QSslConfiguration MailSslConfiguration()
{
    // Building the list of trusted certificates takes a good part of a second: it is made once for
    // each value of the two variables.
    static std::mutex lock;
    // These statics hold the last configuration built and the variable values it came from. The
    // mutex guards them because Connect runs this function on a worker thread through std::async.
    static QString cachedFile;
    static QString cachedDir;
    static QSslConfiguration cached;
    const QString file = qEnvironmentVariable("SSL_CERT_FILE");
    const QString dirs = qEnvironmentVariable("SSL_CERT_DIR");
    std::lock_guard<std::mutex> guard(lock);
    // The configuration is rebuilt only when nothing was built yet or either variable changed
    // since the last build.
    if (!cached.isNull() && file == cachedFile && dirs == cachedDir)
        return cached;
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setProtocol(QSsl::TlsV1_2OrLater);
    c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    QList<QSslCertificate> trusted = QSslConfiguration::systemCaCertificates();
    // A private CA is trusted the way OpenSSL's own tools trust it.
    if (!file.isEmpty())
        trusted += QSslCertificate::fromPath(file, QSsl::Pem);
    // The directory variable is a colon-separated list, and each directory's files are matched by
    // wildcard. Empty segments are skipped: "/a::/b" gives two directories.
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts))
        trusted += QSslCertificate::fromPath(dir + QStringLiteral("/*"), QSsl::Pem,
                                             QSslCertificate::PatternSyntax::Wildcard);
    c.setCaCertificates(trusted);
    cached = c;
    cachedFile = file;
    cachedDir = dirs;
    return c;
}

cSmtpClient::cSmtpClient(QObject* parent) : QObject(parent)
{
    // The worker's future is polled every 5 ms rather than waited on, so the window keeps being
    // served. When the future is ready, its result is kept in Prepared.
    PreparePoll.setInterval(5);
    connect(&PreparePoll, &QTimer::timeout, this, [this] {
        if (!Preparing.valid() ||
            Preparing.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        PreparePoll.stop();
        Prepared = Preparing.get();
        // An abort or time-out may have ended the request meanwhile.
        if (Step == cStep::Preparing && Request == smtpConnect)
            ContinueConnect();
    });
    // Each ArmTimer restarts this single-shot timer, so the limit applies to silence since the
    // last progress (a reply, a recipient, a written piece), not to the whole request.
    Timer.setSingleShot(true);
    connect(&Timer, &QTimer::timeout, this, [this] {
        emit Display(QStringLiteral("Timeout: no answer from the server"));
        LastError = QStringLiteral("Timeout");
        // Finish runs before the abort. Any error signal the abort raises then finds no request
        // under way and does not report a second time.
        Finish(errTimedOut);
        if (Socket)
            Socket->abort();
    });
}

cSmtpClient::~cSmtpClient()
{
    if (Socket) {
        // The socket is disconnected first, so its abort calls no handler of the object being
        // destroyed.
        Socket->disconnect(this);
        Socket->abort();
    }
}

bool cSmtpClient::Connected() const
{
    return Socket && Socket->state() == QAbstractSocket::ConnectedState;
}

void cSmtpClient::ArmTimer()
{
    Timer.start(TimeoutMs);
}

QByteArray cSmtpClient::Domain() const
{
    QByteArray d;
    // Only ASCII letters, digits, dots and dashes are kept: "my_pc.lan" gives "mypc.lan". A name
    // with none of them gives "localhost".
    for (const QChar c : QHostInfo::localHostName())
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            d += char(c.unicode());
        else if (c == u'.' || c == u'-')
            d += char(c.unicode());
    return d.isEmpty() ? QByteArray("localhost") : d;
}

void cSmtpClient::Start(int request)
{
    Request = request;
    LastError.clear();
    ArmTimer();
}

void cSmtpClient::Finish(int error)
{
    Timer.stop();
    const int done = Request;
    // Request is cleared before the signal, so a RequestDone handler may start the next request at
    // once. When no request is under way, nothing is emitted, which makes a later Finish or Fail
    // harmless.
    Request = -1;
    Step = cStep::Idle;
    if (done >= 0)
        emit RequestDone(done, error);
}

void cSmtpClient::Fail(int error, const QString& text)
{
    LastError = text;
    // Any failure releases the message stream, so a later Pump finds no body to send.
    Stream.reset();
    Finish(error);
}

void cSmtpClient::Send(const QByteArray& line, const QString& shown)
{
    // A command on a closed socket ends the request with errProtocol and writes nothing.
    if (!Connected()) {
        Fail(errProtocol, QStringLiteral("Not connected"));
        return;
    }
    // The log receives the shown text, which hides secrets, never the line itself.
    emit Command(shown);
    Socket->write(line + "\r\n");
}

void cSmtpClient::SendPlain(const QByteArray& line)
{
    Send(line, QString::fromLatin1(line));
}

void cSmtpClient::SendNextRecipient()
{
    // The index advances after each use. OnReply sends the next recipient on every positive reply
    // until all have been named.
    SendPlain("RCPT TO:<" + Message.To[NextRecipient++].Address.toLatin1() + ">");
}

void cSmtpClient::NewSocket()
{
    if (Socket) {
        Socket->disconnect(this);
        Socket->abort();
        // The old socket is deleted later rather than at once, since this can run while it is
        // still inside one of its own signals.
        Socket.release()->deleteLater();
    }
    Socket = std::make_unique<QSslSocket>();
    // An explicit SslConfiguration takes precedence; otherwise the configuration Connect prepared
    // is used.
    Socket->setSslConfiguration(SslConfiguration.isNull() ? Prepared : SslConfiguration);
    Socket->setProxy(QNetworkProxy::NoProxy);
    // The reply buffer, the server's offer and the TLS state belong to one connection. They are
    // reset so nothing from an earlier session counts.
    Reader.Clear();
    ServerAuth.clear();
    ServerStartTls = false;
    HostMismatch = false;
    Encrypted = false;
    QSslSocket* s = Socket.get();
    connect(s, &QSslSocket::readyRead, this, &cSmtpClient::OnReadyRead);
    // Both written signals drive Pump, so the body keeps flowing whether the connection is plain
    // or encrypted.
    connect(s, &QSslSocket::bytesWritten, this, &cSmtpClient::Pump);
    connect(s, &QSslSocket::encryptedBytesWritten, this, &cSmtpClient::Pump);
    connect(s, &QSslSocket::errorOccurred, this, &cSmtpClient::OnSocketError);
    connect(s, &QSslSocket::sslErrors, this, &cSmtpClient::OnSslErrors);
    connect(s, &QSslSocket::encrypted, this, &cSmtpClient::OnEncrypted);
    connect(s, &QSslSocket::disconnected, this, &cSmtpClient::OnDisconnected);
}

void cSmtpClient::Connect()
{
    Start(smtpConnect);
    // With a configuration supplied there are no certificates to gather, and the connection starts
    // at once.
    if (!SslConfiguration.isNull()) {
        ContinueConnect();
        return;
    }
    // The trusted certificates are gathered beside the event loop, which goes on serving the window.
    Step = cStep::Preparing;
    Preparing = std::async(std::launch::async, MailSslConfiguration);
    PreparePoll.start();
}

void cSmtpClient::ContinueConnect()
{
    NewSocket();
    Step = cStep::Greeting;
    emit Display(QStringLiteral("Connecting to %1:%2").arg(Host).arg(Port));
    // With implicit TLS the handshake comes before the greeting, which is then read encrypted.
    // Both paths force IPv4.
    if (Tls == tlsImplicit)
        Socket->connectToHostEncrypted(Host, Port, Host, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
    else
        Socket->connectToHost(Host, Port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

void cSmtpClient::Helo()
{
    Start(smtpHelo);
    Step = cStep::Reply;
    SendPlain("HELO " + Domain());
}

void cSmtpClient::Ehlo()
{
    Start(smtpEhlo);
    Step = cStep::EhloReply;
    SendPlain("EHLO " + Domain());
}

void cSmtpClient::StartTls()
{
    Start(smtpStartTls);
    // STARTTLS is sent only when the last EHLO offered it; otherwise the request fails without
    // contacting the server.
    if (!ServerStartTls) {
        Fail(errProtocol, QStringLiteral("STARTTLS not offered by the server"));
        return;
    }
    Step = cStep::TlsReply;
    SendPlain("STARTTLS");
}

void cSmtpClient::MailFrom()
{
    Start(smtpMailFrom);
    Step = cStep::Reply;
    SendPlain("MAIL FROM:<" + Message.From.Address.toLatin1() + ">");
}

void cSmtpClient::RcptTo()
{
    Start(smtpRcptTo);
    // An empty recipient list fails at once, before any RCPT TO goes out.
    if (Message.To.isEmpty()) {
        Fail(errProtocol, QStringLiteral("No recipient"));
        return;
    }
    Step = cStep::Reply;
    NextRecipient = 0;
    SendNextRecipient();
}

void cSmtpClient::Data()
{
    Start(smtpData);
    Stream = std::make_unique<cMailStream>(Message);
    // The message is opened before DATA, so an unreadable message fails before the server enters
    // data mode.
    if (!Stream->Open()) {
        Fail(errProtocol, Stream->Error);
        return;
    }
    Step = cStep::DataGo;
    SendPlain("DATA");
}

void cSmtpClient::Quit()
{
    Start(smtpQuit);
    Step = cStep::QuitReply;
    SendPlain("QUIT");
}

void cSmtpClient::Abort()
{
    // Only a request under way ends, with errAborted; otherwise the connection is simply dropped.
    if (Request >= 0)
        Fail(errAborted, QStringLiteral("Connection aborted"));
    // Inside the socket's own TLS error signal the socket gives up by itself.
    if (Socket && !InSslErrors)
        Socket->abort();
}

void cSmtpClient::Auth()
{
    Start(smtpAuth);
    int mechanism = AuthType;
    // The automatic choice uses the offer of the last EHLO. A successful STARTTLS clears that
    // offer, so without a new EHLO the choice falls to LOGIN.
    if (mechanism == atAutoSelect)
        mechanism = AutoSelectedAuth(ServerAuth);
    // atNone ends the request successfully without sending anything.
    if (mechanism == atNone) {
        Finish(0);
        return;
    }
    StartAuth(mechanism);
}

void cSmtpClient::StartAuth(int mechanism)
{
    Mechanism = mechanism;
    AuthRound = 0;
    Step = cStep::AuthStep;
    switch (mechanism) {
    case atPlain:
        // PLAIN puts the credentials in the opening command itself; the log shows only the
        // mechanism.
        Send("AUTH PLAIN " + Base64('\0' + UserName.toUtf8() + '\0' + Password.toUtf8()),
             QStringLiteral("AUTH PLAIN ***"));
        break;
    case atCramMD5:
        SendPlain("AUTH CRAM-MD5");
        break;
    case atCramSha1:
        SendPlain("AUTH CRAM-SHA1");
        break;
    case atNtlm:
        Send("AUTH NTLM " + Base64(NtlmNegotiate()), QStringLiteral("AUTH NTLM ***"));
        break;
    case atXOAuth2:
    case atOAuthBearer:
        // A token is fetched when there is none or its expiry has passed. An invalid expiry counts
        // as never expiring.
        if (OAuthToken.isEmpty() || (OAuthExpiry.isValid() && OAuthExpiry <= QDateTime::currentDateTimeUtc())) {
            // A browser sign-in may take its time: the request's own time-out waits for it.
            Timer.stop();
            Step = cStep::Token;
            emit GetNewToken();
            return;
        }
        SendAuthToken();
        break;
    // atLogin and any unlisted value.
    default:
        SendPlain("AUTH LOGIN");
        break;
    }
}

void cSmtpClient::SetNewToken(const QString& token, const QDateTime& expiry)
{
    OAuthToken = token;
    OAuthExpiry = expiry;
    // A token that arrives after the request ended or moved on is only stored for the next
    // sign-in.
    if (Step != cStep::Token || Request != smtpAuth)
        return;
    // The timer was stopped while the token was awaited, so it is re-armed before continuing.
    ArmTimer();
    Step = cStep::AuthStep;
    if (token.isEmpty()) {
        Fail(errProtocol, QStringLiteral("No OAuth2 bearer token"));
        return;
    }
    SendAuthToken();
}

void cSmtpClient::SendAuthToken()
{
    if (Mechanism == atXOAuth2)
        Send("AUTH XOAUTH2 " + Base64(XOAuth2Response(UserName, OAuthToken)), QStringLiteral("AUTH XOAUTH2 ***"));
    else
        Send("AUTH OAUTHBEARER " + Base64(OAuthBearerResponse(UserName, Host, Port, OAuthToken)),
             QStringLiteral("AUTH OAUTHBEARER ***"));
}

void cSmtpClient::OnAuthReply(int code, const QString& text)
{
    if (code == 235) {
        Finish(0);
        return;
    }
    // Any reply other than 235 or 334 ends the request, with the server's code as the error.
    if (code != 334) {
        Fail(code, text);
        return;
    }
    // The challenge follows the three-digit code and a space; mid(4) drops both before decoding.
    const QByteArray challenge = QByteArray::fromBase64(text.mid(4).trimmed().toLatin1());
    // The round counts the 334 replies of this authentication, starting at 0.
    const int round = AuthRound++;
    switch (Mechanism) {
    case atLogin:
        // For LOGIN, the first 334 receives the user name and the second the password. A third is
        // a protocol error.
        if (round == 0)
            Send(Base64(UserName.toUtf8()), QStringLiteral("***"));
        else if (round == 1)
            Send(Base64(Password.toUtf8()), QStringLiteral("***"));
        else
            Fail(errProtocol, text);
        return;
    case atPlain:
        // PLAIN has already sent its credentials, so a 334 here receives them again.
        Send(Base64('\0' + UserName.toUtf8() + '\0' + Password.toUtf8()), QStringLiteral("***"));
        return;
    case atCramMD5:
    case atCramSha1:
        // CRAM answers exactly one challenge; a second 334 fails.
        if (round == 0)
            Send(Base64(CramResponse(Mechanism == atCramSha1, UserName, Password, challenge)), QStringLiteral("***"));
        else
            Fail(errProtocol, text);
        return;
    case atNtlm: {
        const cNtlmChallenge c = ParseNtlmChallenge(challenge);
        if (round != 0 || !c.Valid) {
            Fail(errProtocol, QStringLiteral("Invalid NTLM challenge"));
            return;
        }
        // A fresh 8-byte client challenge is drawn for each authentication.
        const QByteArray clientChallenge = SecureRandomBytes(8);
        // 100 ns since 1601.
        const quint64 now = quint64(QDateTime::currentMSecsSinceEpoch()) * 10000 + 116444736000000000ULL;
        Send(Base64(NtlmAuthenticate(c, UserName, Password, clientChallenge, now)), QStringLiteral("***"));
        return;
    }
    case atXOAuth2:
        // The server explains a refused token and waits for an empty line before its final reply.
        Send(QByteArray(), QString());
        return;
    case atOAuthBearer:
        // A 334 here carries the server's refusal. A fixed one-byte answer lets the server finish
        // with its final code.
        Send(Base64("\001"), QStringLiteral("***"));
        return;
    default:
        Fail(code, text);
        return;
    }
}

void cSmtpClient::OnReadyRead()
{
    // The guarded pointer detects a socket deleted by a handler during the loop.
    const QPointer<QSslSocket> socket = Socket.get();
    if (!socket)
        return;
    Reader.Append(socket->readAll());
    for (;;) {
        QString line;
        const cSmtpReplyReader::cRead read = Reader.ReadLine(&line);
        if (read == cSmtpReplyReader::cRead::NeedMore)
            return;
        if (read == cSmtpReplyReader::cRead::TooLong) {
            Reader.Clear();
            Drop(QStringLiteral("Reply of the server too long"));
            return;
        }
        emit Response(line);
        // Continuation lines of a multi-line reply are only shown; a complete reply is handled
        // below.
        if (read == cSmtpReplyReader::cRead::Line)
            continue;
        const cSmtpReply reply = Reader.TakeReply();
        OnReply(reply.Code, reply.Lines);
        // A handler may have dropped or replaced the connection.
        if (!socket || socket != Socket.get() || !socket->isOpen())
            return;
    }
}

void cSmtpClient::Drop(const QString& text)
{
    // Outside a request, the reason is kept only for ErrorMessage.
    if (Request >= 0)
        Fail(errProtocol, text);
    else
        LastError = text;
    emit Display(text);
    if (Socket && !InSslErrors)
        Socket->abort();
}

void cSmtpClient::OnReply(int code, const QStringList& lines)
{
    // The last reply line is the reason passed on. A zero code is reported as errProtocol, so a
    // failure never reaches RequestDone as 0.
    const QString text = lines.isEmpty() ? QString() : lines.last();
    const bool positive = code >= 200 && code < 300;
    switch (Step) {
    case cStep::Greeting:
        // Implicit TLS: the greeting counts once the handshake has ended.
        if (code == 220)
            Finish(0);
        else
            Fail(code ? code : errProtocol, text);
        break;
    case cStep::Reply:
        if (!positive) {
            Fail(code ? code : errProtocol, text);
        } else if (Request == smtpRcptTo && NextRecipient < Message.To.size()) {
            ArmTimer();
            SendNextRecipient();
        } else {
            Finish(0);
        }
        break;
    case cStep::EhloReply:
        if (!positive) {
            Fail(code ? code : errProtocol, text);
            break;
        }
        {
            // The EHLO lines give the offered mechanisms and whether STARTTLS is available.
            const cEhloOffer offer = EhloOfferOf(lines);
            ServerAuth = offer.Auth;
            ServerStartTls = offer.StartTls;
        }
        Finish(0);
        break;
    case cStep::TlsReply:
        if (code != 220) {
            Fail(code ? code : errProtocol, text);
            break;
        }
        // Nothing that came in clear may be read as the encrypted server's words: a man in the middle
        // can put lines behind the 220 (a login method, a reply) that would otherwise count.
        if (Reader.HasPending() || Socket->bytesAvailable() > 0) {
            Reader.Clear();
            Drop(QStringLiteral("Data after the reply to STARTTLS"));
            break;
        }
        Reader.Clear();
        // The request stays open through the handshake; OnEncrypted finishes it.
        Step = cStep::Handshake;
        ArmTimer();
        Socket->startClientEncryption();
        break;
    case cStep::AuthStep:
        // Every step of authentication re-arms the time-out.
        ArmTimer();
        OnAuthReply(code, text);
        break;
    case cStep::DataGo:
        if (code != 354) {
            Fail(code ? code : errProtocol, text);
            break;
        }
        // Only 354 opens the body; Pump then sends it.
        Step = cStep::DataBody;
        Pump();
        break;
    case cStep::DataEnd:
        // The stream is released whatever the final reply is.
        Stream.reset();
        if (positive)
            Finish(0);
        else
            Fail(code ? code : errProtocol, text);
        break;
    case cStep::QuitReply:
        if (!positive) {
            Fail(code ? code : errProtocol, text);
            break;
        }
        // QUIT is done when the connection has closed, so that the next send starts afresh.
        Step = cStep::Closing;
        // Request stays smtpQuit, and OnDisconnected finishes it once the server closes.
        Socket->disconnectFromHost();
        break;
    default:
        // An unasked reply (a server that gives up on an idle connection).
        break;
    }
}

void cSmtpClient::Pump()
{
    // Pump runs on every written signal but acts only while the body is being sent.
    if (Step != cStep::DataBody || !Socket || !Stream)
        return;
    ArmTimer();
    // The window counts both plain and encrypted bytes still waiting to be written.
    while (Socket->bytesToWrite() + Socket->encryptedBytesToWrite() < SendWindow && !Stream->AtEnd()) {
        const QByteArray piece = Stream->Next(PieceSize);
        if (!Stream->Error.isEmpty()) {
            // A message with a broken attachment must never end as if it were whole.
            const QString error = Stream->Error;
            Fail(errProtocol, error);
            if (Socket)
                Socket->abort();
            return;
        }
        Socket->write(piece);
    }
    // The terminating dot goes out only after the last piece; DataEnd then waits for the final
    // reply.
    if (Stream->AtEnd()) {
        Step = cStep::DataEnd;
        emit Command(QStringLiteral("."));
        Socket->write(".\r\n");
    }
}

void cSmtpClient::OnEncrypted()
{
    Encrypted = true;
    const QSslCipher cipher = Socket->sessionCipher();
    emit Display(QStringLiteral("TLS handshake done: %1, %2").arg(cipher.protocolString(), cipher.name()));
    // Success always reports that the name matches, since a mismatch would have raised TLS errors.
    emit SslHandshakeDone(0, true);
    // With implicit TLS the request is smtpConnect in Greeting, so nothing happens here and the
    // greeting ends the Connect.
    if (Step == cStep::Handshake && Request == smtpStartTls) {
        // Capabilities from before TLS are no longer valid.
        ServerAuth.clear();
        ServerStartTls = false;
        Finish(0);
    }
}

void cSmtpClient::OnSslErrors(const QList<QSslError>& errors)
{
    // Only a non-empty list made up entirely of host-name mismatches gives 0 with false; any other
    // error gives errAborted.
    bool onlyName = !errors.isEmpty();
    for (const QSslError& e : errors) {
        emit Display(QStringLiteral("TLS error: %1").arg(e.errorString()));
        if (e.error() != QSslError::HostNameMismatch)
            onlyName = false;
    }
    // The errors are never ignored: the socket gives up after this signal.
    InSslErrors = true;
    if (onlyName)
        emit SslHandshakeDone(0, false);
    else
        emit SslHandshakeDone(errAborted, false);
    InSslErrors = false;
}

void cSmtpClient::OnSocketError(QAbstractSocket::SocketError error)
{
    if (!Socket)
        return;
    // A close by the server between requests, or after QUIT, is not an error.
    if (error == QAbstractSocket::RemoteHostClosedError && (Request < 0 || Step == cStep::Closing))
        return;
    const QString text = Socket->errorString();
    // A remote close is not displayed, but it still fails an open request with errReset.
    if (error != QAbstractSocket::RemoteHostClosedError)
        emit Display(QStringLiteral("Socket error: %1").arg(text));
    if (Request >= 0)
        Fail(SocketErrorCode(error), text);
}

void cSmtpClient::OnDisconnected()
{
    // Finish clears Request, so the closing QUIT ends successfully and the next check passes over
    // it. Any other open request ends with errReset, and SessionClosed is emitted in every case.
    if (Request == smtpQuit && Step == cStep::Closing)
        Finish(0);
    if (Request >= 0)
        Fail(errReset, QStringLiteral("Connection closed by the server"));
    emit SessionClosed();
}
