#pragma once

#include "app/MailMime.h"
#include "app/SmtpReply.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>
#include <QTimer>

#include <future>
#include <memory>

// The SMTP client of the log e-mail: one request at a time, each ending in RequestDone with the
// request's number and an error code (0, an SMTP reply code, or a socket error in the numbering of
// Windows sockets). Everything happens in signals of the main thread; nothing waits.
class cSmtpClient : public QObject
{
    Q_OBJECT
public:
    enum cRequest : int
    {
        smtpConnect = 0,
        smtpHelo = 1,
        smtpMailFrom = 2,
        smtpRcptTo = 4,
        smtpData = 5,
        smtpQuit = 6,
        smtpEhlo = 10,
        smtpAuth = 11,
        smtpStartTls = 12,
    };
    enum cTls : int
    {
        tlsNone = 0,
        tlsImplicit = 1,
        tlsStartTls = 2,
    };
    enum cAuthType : int
    {
        atNone = 0,
        atPlain = 1,
        atLogin = 2,
        atCramMD5 = 3,
        atCramSha1 = 4,
        atNtlm = 5,
        atAutoSelect = 6,
        atXOAuth2 = 7,
        atOAuthBearer = 8,
    };
    // Socket errors (Windows sockets numbering) and the client's own.
    enum cError : int
    {
        errProtocol = 1,          // the client cannot go on (the text says why)
        errAborted = 10053,       // the connection was abandoned (a TLS failure, Abort)
        errReset = 10054,         // the server closed the connection
        errTimedOut = 10060,      // no answer in time
        errRefused = 10061,       // nobody listens
        errNetUnreachable = 10051,
        errHostUnreachable = 10065,
        errHostNotFound = 11001,
        errNetwork = 10050,
    };

    explicit cSmtpClient(QObject* parent = nullptr);
    ~cSmtpClient() override;

    // --- Settings of a send ---
    QString Host;
    quint16 Port = 465;
    int Tls = tlsImplicit;
    QString UserName;
    QString Password;
    int AuthType = atLogin;
    cMailMessage Message;
    QString OAuthToken;
    QDateTime OAuthExpiry;
    // How long a request may wait for the server.
    int TimeoutMs = 15000;
    // The trust and protocol settings of TLS.
    QSslConfiguration SslConfiguration;

    // --- Requests; each ends in RequestDone ---
    void Connect();
    void Helo();
    void Ehlo();
    void StartTls();
    void Auth();
    void MailFrom();
    void RcptTo();
    void Data();
    void Quit();
    // Drops the connection at once; a request under way ends with errAborted.
    void Abort();

    // The answer to GetNewToken: the token (empty when none came) and its expiry.
    void SetNewToken(const QString& token, const QDateTime& expiry);

    bool Connected() const;
    // The reply or reason of the last error.
    QString ErrorMessage() const { return LastError; }
    // The mechanisms the server offered after EHLO.
    QStringList AuthTypesSupported() const { return ServerAuth; }
    bool StartTlsOffered() const { return ServerStartTls; }

signals:
    // A command as it went to the server, secrets replaced by "***".
    void Command(const QString& text);
    // A reply line of the server.
    void Response(const QString& text);
    // What else the client has to say.
    void Display(const QString& text);
    void RequestDone(int request, int error);
    // After a TLS handshake: 0 and whether the certificate names the host, or an error code.
    void SslHandshakeDone(int error, bool hostNameMatches);
    // The client needs a bearer token; the answer comes through SetNewToken.
    void GetNewToken();
    // The connection has closed.
    void SessionClosed();

private:
    enum class cStep
    {
        Idle,
        Preparing, // gathering the trusted certificates
        Greeting,
        Reply,     // one command, one reply
        EhloReply,
        TlsReply,  // STARTTLS: then the handshake
        Handshake,
        AuthStep,
        DataGo,    // waiting for 354
        DataBody,  // sending the message
        DataEnd,   // waiting for the final reply
        QuitReply,
        Closing,   // QUIT answered, waiting for the connection to close
        Token,     // waiting for a bearer token
    };

    void Start(int request);
    void ContinueConnect();
    void Finish(int error);
    void Fail(int error, const QString& text);
    // A server that breaks the protocol: ends the request under way and the connection.
    void Drop(const QString& text);
    void Send(const QByteArray& line, const QString& shown);
    // A command that holds no secret: logged as it goes.
    void SendPlain(const QByteArray& line);
    void SendNextRecipient();
    void OnReadyRead();
    void OnReply(int code, const QStringList& lines);
    void OnAuthReply(int code, const QString& text);
    void StartAuth(int mechanism);
    void SendAuthToken();
    void Pump();
    void OnSocketError(QAbstractSocket::SocketError error);
    void OnSslErrors(const QList<QSslError>& errors);
    void OnEncrypted();
    void OnDisconnected();
    void NewSocket();
    void ArmTimer();
    QByteArray Domain() const;

    std::unique_ptr<QSslSocket> Socket;
    QTimer Timer;
    int Request = -1;
    cStep Step = cStep::Idle;
    cSmtpReplyReader Reader;
    QString LastError;
    QStringList ServerAuth;
    bool ServerStartTls = false;
    bool HostMismatch = false;
    bool InSslErrors = false;
    bool Encrypted = false;
    // Authentication under way.
    int Mechanism = atNone;
    int AuthRound = 0;
    QByteArray NtlmClientChallenge;
    // RCPT TO: the next recipient to name.
    int NextRecipient = 0;
    std::unique_ptr<cMailStream> Stream;
    std::future<QSslConfiguration> Preparing;
    QTimer PreparePoll;
    QSslConfiguration Prepared;
};

// The mechanism for the automatic choice: the first of CRAM-SHA1, CRAM-MD5, LOGIN and PLAIN the
// server offers; LOGIN when it names none of them.
int AutoSelectedAuth(const QStringList& offered);
// The certificates named by SSL_CERT_FILE and SSL_CERT_DIR added to the system's, TLS 1.2 or later.
QSslConfiguration MailSslConfiguration();
