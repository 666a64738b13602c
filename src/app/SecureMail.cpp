/*
 * Sends a run's log by SMTP. TSecureMailMdl connects the SMTP client's and the REST e-mail
 * helper's signals to handlers that write each exchange line to an optional log callback. While an
 * all-in-one send is active, each completed request starts the next: connect, EHLO or HELO,
 * optional STARTTLS and AUTH, MAIL FROM, RCPT TO, DATA and QUIT. HasEnded, HasSent and FailureText
 * are the state the handlers share and AllInOne resets. FillMailClient loads the client from the
 * log settings or returns why it cannot. WaitForExchange pumps events until the exchange has
 * ended, and ReportMailFailure writes a failure to the standard error and the log.
 */
#include "app/SecureMail.h"

#include "model/Global.h"
#include "model/LogFiles.h"
#include "model/MyStringList.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "platform/Clock.h"
#include "platform/NativePath.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>
#include <exception>
#include <memory>

TSecureMailMdl::TSecureMailMdl(QObject* owner) : QObject(owner)
{
    cSmtpClient* c = &SslSmtpClient;
    connect(c, &cSmtpClient::Command, this, &TSecureMailMdl::SslSmtpClientCommand);
    connect(c, &cSmtpClient::Response, this, &TSecureMailMdl::SslSmtpClientResponse);
    connect(c, &cSmtpClient::Display, this, &TSecureMailMdl::SslSmtpClientDisplay);
    connect(c, &cSmtpClient::RequestDone, this, &TSecureMailMdl::SslSmtpClientRequestDone);
    connect(c, &cSmtpClient::SslHandshakeDone, this, &TSecureMailMdl::SslSmtpClientSslHandshakeDone);
    connect(c, &cSmtpClient::GetNewToken, this, &TSecureMailMdl::SslSmtpClientGetNewToken);
    // A session that closes before QUIT's completion ends the exchange through End, which records
    // the missing send as a failure.
    connect(c, &cSmtpClient::SessionClosed, this, [this] { End(); });
    connect(&IcsRestEmail, &cRestEmail::EmailNewToken, this, &TSecureMailMdl::IcsRestEmailEmailNewToken);
    connect(&IcsRestEmail, &cRestEmail::EmailProg, this, &TSecureMailMdl::IcsRestEmailEmailProg);
    connect(&IcsRestEmail, &cRestEmail::TokenDone, this, &TSecureMailMdl::OnTokenDone);
}

TSecureMailMdl::~TSecureMailMdl() = default;

void TSecureMailMdl::AddLogLine(const QString& line)
{
    // Without a log callback the lines are dropped.
    if (LogMmo)
        LogMmo(line);
}

void TSecureMailMdl::End()
{
    // Both the request path and SessionClosed can reach End; the flag makes ExchangeEnded fire
    // once per exchange.
    if (HasEnded)
        return;
    HasEnded = true;
    // A failure text set earlier is more specific and is kept.
    if (!HasSent && FailureText.isEmpty())
        FailureText = QStringLiteral("The connection was closed before the mail was sent.");
    emit ExchangeEnded();
}

void TSecureMailMdl::AllInOne()
{
    // The flag is cleared first so that QUIT's completion does not drive the sequence. The loop
    // waits for SessionClosed or one second, whichever comes first, and the connection is then
    // aborted either way.
    if (SslSmtpClient.Connected()) {
        AddLogLine(QStringLiteral("Still connected. Closing connection..."));
        FAllInOneFlag = false;
        QEventLoop loop;
        QTimer second;
        second.setSingleShot(true);
        connect(&second, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(&SslSmtpClient, &cSmtpClient::SessionClosed, &loop, &QEventLoop::quit);
        SslSmtpClient.Quit();
        second.start(1000);
        loop.exec();
        SslSmtpClient.Abort();
    }
    // The state is reset before Connect so that the handlers start from a fresh exchange.
    FAllInOneFlag = true;
    FEhloCount = 0;
    HasEnded = false;
    HasSent = false;
    FailureText.clear();
    // Only XOAUTH2 and OAUTHBEARER logins need a token; every other type connects straight away.
    if (SslSmtpClient.AuthType == cSmtpClient::atXOAuth2 || SslSmtpClient.AuthType == cSmtpClient::atOAuthBearer)
        SetupOAuth();
    AddLogLine(QStringLiteral("Connecting to SMTP server..."));
    SslSmtpClient.Connect();
}

void TSecureMailMdl::SetupOAuth()
{
    // Without a client id only a line is logged; the connection is still made.
    if (IcsRestEmail.ClientId.isEmpty()) {
        AddLogLine(QStringLiteral("OAuth2 authentication requires a client application account"));
        return;
    }
    IcsRestEmail.Reset();
    SslSmtpClient.OAuthToken.clear();
    SslSmtpClient.OAuthExpiry = {};
    // A password longer than 32 characters is passed on as the refresh token.
    if (SslSmtpClient.Password.size() > 32)
        IcsRestEmail.RefreshToken = SslSmtpClient.Password;
    const QString host = SslSmtpClient.Host;
    // The provider is picked by a substring of the host name; for other hosts no provider is set
    // here.
    if (host.contains(QStringLiteral("gmail")))
        IcsRestEmail.Provider = cRestEmail::prGoogle;
    else if (host.contains(QStringLiteral("office365")) || host.contains(QStringLiteral("outlook")))
        IcsRestEmail.Provider = cRestEmail::prMicrosoft;
    else
        AddLogLine(QStringLiteral("Cannot use OAuth2 Authentication with this SMTP Server"));
}

void TSecureMailMdl::SslSmtpClientCommand(const QString& text)
{
    AddLogLine(QStringLiteral(">") + text);
}

void TSecureMailMdl::SslSmtpClientResponse(const QString& text)
{
    AddLogLine(QStringLiteral("<") + text);
}

void TSecureMailMdl::SslSmtpClientDisplay(const QString& text)
{
    AddLogLine(text);
}

void TSecureMailMdl::SslSmtpClientRequestDone(int request, int error)
{
    // Codes 0 and 10000 or above are shown as numbers; the rest are shown as the client's error
    // message.
    const QString errorText =
        (error == 0 || error >= 10000) ? QString::number(error) : SslSmtpClient.ErrorMessage();
    AddLogLine(QStringLiteral("RequestDone Rq=%1 Error=%2").arg(request).arg(errorText));
    // Outside an all-in-one send, completions are only logged.
    if (!FAllInOneFlag)
        return;
    // The first error stops the sequence. FailureText keeps an earlier text, else takes the
    // client's message, else "Error n".
    if (error != 0) {
        FAllInOneFlag = false;
        if (FailureText.isEmpty())
            FailureText = SslSmtpClient.ErrorMessage().trimmed();
        if (FailureText.isEmpty())
            FailureText = QStringLiteral("Error %1").arg(error);
        AddLogLine(QStringLiteral("Error, stopped sending mail"));
        End();
        return;
    }
    cSmtpClient& c = SslSmtpClient;
    const bool startTls = c.Tls == cSmtpClient::tlsStartTls;
    const bool authenticate = c.AuthType != cSmtpClient::atNone;
    // With STARTTLS and a login the requests run Connect, Ehlo, StartTls, Ehlo, Auth, MailFrom,
    // RcptTo, Data, Quit.
    switch (request) {
    case cSmtpClient::smtpConnect:
        // STARTTLS needs EHLO even without a login: the log never travels in clear when TLS is asked.
        if (authenticate || startTls)
            c.Ehlo();
        else
            c.Helo();
        break;
    case cSmtpClient::smtpHelo:
    case cSmtpClient::smtpAuth:
        c.MailFrom();
        break;
    case cSmtpClient::smtpMailFrom:
        c.RcptTo();
        break;
    case cSmtpClient::smtpRcptTo:
        c.Data();
        break;
    case cSmtpClient::smtpData:
        c.Quit();
        break;
    case cSmtpClient::smtpQuit:
        AddLogLine(QStringLiteral("Sending mail done."));
        // Only QUIT's completion counts as sent, so a failure at any earlier step leaves HasSent
        // false.
        HasSent = true;
        FAllInOneFlag = false;
        End();
        break;
    case cSmtpClient::smtpEhlo:
        // FEhloCount tells the first EHLO, which starts TLS, from the one repeated after it, which
        // moves on to AUTH or MAIL FROM.
        if (startTls && ++FEhloCount == 1)
            c.StartTls();
        else if (authenticate)
            c.Auth();
        else
            c.MailFrom();
        break;
    case cSmtpClient::smtpStartTls:
        c.Ehlo();
        break;
    default:
        break;
    }
}

void TSecureMailMdl::SslSmtpClientSslHandshakeDone(int error, bool hostNameMatches)
{
    // Nothing is done here for a failed handshake.
    if (error != 0)
        return;
    if (hostNameMatches) {
        AddLogLine(QStringLiteral("! Post connection check ok"));
        return;
    }
    AddLogLine(QStringLiteral("! Post connection check failed - Hostname \"%1\" not found in peer certificate")
                   .arg(SslSmtpClient.Host));
    // A certificate that does not name the host drops the connection.
    SslSmtpClient.Abort();
}

void TSecureMailMdl::SslSmtpClientGetNewToken()
{
    IcsRestEmail.GetNewToken();
}

void TSecureMailMdl::OnTokenDone(bool ok)
{
    if (!ok) {
        AddLogLine(QStringLiteral("Failed to get OAuth2 Bearer Token"));
        // Empty values are handed on so that the client still gets an answer to its token request.
        SslSmtpClient.SetNewToken({}, {});
        return;
    }
    const QString account = IcsRestEmail.Account;
    // The account must appear, ignoring case, inside the user name; an empty account is not
    // checked.
    if (!account.isEmpty() && !SslSmtpClient.UserName.contains(account, Qt::CaseInsensitive)) {
        AddLogLine(QStringLiteral("OAuth2 Token for Wrong Account, Expected: %1, Got: %2")
                       .arg(SslSmtpClient.UserName, account));
        SslSmtpClient.SetNewToken({}, {});
        return;
    }
    AddLogLine(QStringLiteral("Got New OAuth2 Bearer Token OK"));
    SslSmtpClient.SetNewToken(IcsRestEmail.AccessToken, IcsRestEmail.Expiry);
}

void TSecureMailMdl::IcsRestEmailEmailNewToken()
{
    // Without a refresh token the password stays as it was.
    if (IcsRestEmail.RefreshToken.isEmpty())
        return;
    // Kept for this program run only: the log settings keep what the user entered.
    SslSmtpClient.Password = IcsRestEmail.RefreshToken;
    AddLogLine(QStringLiteral("Saved OAuth2 Refresh Token"));
}

void TSecureMailMdl::IcsRestEmailEmailProg(const QString& text)
{
    AddLogLine(text);
}

// --- Filling the client -------------------------------------------------------------------------------

namespace {

QString Formatted(const cMailAddress& a)
{
    // Gives "Name <address>", or the bare address when no name is given.
    return a.Name.isEmpty() ? a.Address : QStringLiteral("%1 <%2>").arg(a.Name, a.Address);
}

} // namespace

QString FillMailClient(TSecureMailMdl& mdl, const cParameters& p, const QString& logFile, QString* toHeader)
{
    const cLogParameters& log = p.Log;
    cSmtpClient& c = mdl.SslSmtpClient;
    const cMailAddress from{OneLine(ExpandVariables(log.lSenderName)).trimmed(),
                            ExpandVariables(log.lSenderAddress).trimmed()};
    const cMailAddress to1{OneLine(ExpandVariables(log.lRecipient1Name)).trimmed(),
                           ExpandVariables(log.lRecipient1Address).trimmed()};
    const cMailAddress to2{OneLine(ExpandVariables(log.lRecipient2Name)).trimmed(),
                           ExpandVariables(log.lRecipient2Address).trimmed()};
    // The second recipient is added only when it has an address.
    QList<cMailAddress> recipients{to1};
    if (!to2.Address.isEmpty())
        recipients << to2;
    // The To text is set before any check, so that a failure reported by the caller can still name
    // the recipients.
    if (toHeader) {
        *toHeader = Formatted(to1);
        if (recipients.size() > 1)
            *toHeader = QStringLiteral("%1, %2").arg(Formatted(to1), Formatted(to2));
    }

    // The checks run in order; the first that fails returns its text, and an empty return means
    // the client is filled.
    const QString server = ExpandVariables(log.lServer).trimmed();
    if (server.isEmpty())
        return QStringLiteral("No SMTP server given.");
    if (from.Address.isEmpty())
        return QStringLiteral("No sender address given.");
    if (to1.Address.isEmpty())
        return QStringLiteral("No recipient address given.");
    const std::pair<const char*, QString> addresses[] = {
        {"sender", from.Address}, {"first recipient", to1.Address}, {"second recipient", to2.Address}};
    // Each address goes through AddressFault; the first fault found is reported with its field's
    // name.
    for (const auto& [field, address] : addresses) {
        const QString fault = AddressFault(address);
        if (!fault.isEmpty())
            return QStringLiteral("The %1's address contains %2.").arg(QLatin1String(field), fault);
    }
    const QString nativeLog = ToNativePath(logFile);
    QFileInfo info(nativeLog);
    // The log must be an existing, readable file under its native path.
    if (logFile.isEmpty() || nativeLog.isEmpty() || !info.isFile() || !info.isReadable())
        return QStringLiteral("The log file \"%1\" cannot be read.").arg(logFile);

    c.Host = server;
    // A port outside 1 to 65535 becomes 465.
    c.Port = (log.lPort >= 1 && log.lPort <= 65535) ? quint16(log.lPort) : quint16(465);
    // Values out of range take the defaults: implicit TLS and LOGIN, never a plain connection.
    c.Tls = (log.lTls >= 0 && log.lTls <= 2) ? log.lTls : int(cSmtpClient::tlsImplicit);
    c.AuthType = (log.lAuth >= 0 && log.lAuth <= 8) ? log.lAuth : int(cSmtpClient::atLogin);
    c.UserName = ExpandVariables(log.lUserName);
    c.Password = ExpandVariables(log.lPassword);
    mdl.IcsRestEmail.ClientId = log.lId;
    mdl.IcsRestEmail.ClientSecret = log.lSecret;

    cMailMessage& m = c.Message;
    // The message is reset so that nothing of an earlier mail stays in it.
    m = cMailMessage();
    m.From = from;
    m.To = recipients;
    m.Subject = OneLine(ExpandVariables(log.lSubject));
    TMyStringList summary;
    p.WriteSummary(&summary);
    // The body is "See attachment.", two empty lines and then the summary lines.
    m.Text = QStringList{QStringLiteral("See attachment."), QString(), QString()};
    for (int i = 0; i < summary.Count(); ++i)
        m.Text << summary[i];
    m.Attachments = QStringList{nativeLog};
    m.Date = Clock().NowLocal();
    const qsizetype at = from.Address.lastIndexOf(u'@');
    const QString domain = at >= 0 ? from.Address.mid(at + 1) : QStringLiteral("localhost");
    m.MessageId = QUuid::createUuid().toByteArray(QUuid::Id128) + "@" + domain.toLatin1();
    return {};
}

void WaitForExchange(const TSecureMailMdl& mdl, int minimumSeconds)
{
    const QDateTime end = Clock().NowUtc().addSecs(minimumSeconds);
    // The loop runs until both the minimum time has passed and the exchange has ended; each pass
    // waits up to 20 ms or until ExchangeEnded.
    while (Clock().NowUtc() < end || !mdl.Ended()) {
        Ui().ProcessMessages();
        QEventLoop wait;
        QTimer slice;
        slice.setSingleShot(true);
        QObject::connect(&slice, &QTimer::timeout, &wait, &QEventLoop::quit);
        QObject::connect(&mdl, &TSecureMailMdl::ExchangeEnded, &wait, &QEventLoop::quit);
        slice.start(20);
        wait.exec();
    }
}

void ReportMailFailure(const QString& caption, const QString& logFile, const QString& toHeader,
                       const QString& reason)
{
    QString text = QStringLiteral("Error sending log to ...");
    if (!toHeader.isEmpty())
        text += u' ' + toHeader;
    text += QStringLiteral(": ") + reason;
    // The standard error line starts with the caption; the same text, without it, is appended to
    // the log file.
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    std::fflush(stderr);
    AppendErrorLine(logFile, text);
}
