#pragma once

#include "app/MailOAuth.h"
#include "app/SmtpClient.h"

#include <QObject>
#include <QString>

#include <functional>

class cParameters;

// The log e-mail's non-visual module: the SMTP client, its TLS settings and the OAuth2 sign-in, and
// the chain of requests that takes one message from connecting to QUIT. Every step is written to the
// mail log through LogMmo.
class TSecureMailMdl : public QObject
{
    Q_OBJECT
public:
    explicit TSecureMailMdl(QObject* owner = nullptr);
    ~TSecureMailMdl() override;

    cSmtpClient SslSmtpClient;
    cRestEmail IcsRestEmail;
    // Where the mail log's lines go (the current "Mail Log" window); nothing when empty.
    std::function<void(const QString&)> LogMmo;
    // The request chain is active.
    bool FAllInOneFlag = false;
    // EHLO requests completed in this exchange.
    int FEhloCount = 0;

    // Starts an exchange with the values already set on the client.
    void AllInOne();
    void SetupOAuth();
    void AddLogLine(const QString& line);
    // The exchange has ended: done, stopped by an error, or the connection closed.
    bool Ended() const { return HasEnded; }
    // The exchange ended with the mail sent (the server accepted it and the session was quit).
    bool Sent() const { return HasSent; }
    // Why the last exchange did not send the mail: the first error it met; empty while none is known.
    QString Failure() const { return FailureText; }

    // The handlers of the client and of the sign-in.
    void SslSmtpClientCommand(const QString& text);
    void SslSmtpClientResponse(const QString& text);
    void SslSmtpClientDisplay(const QString& text);
    void SslSmtpClientRequestDone(int request, int error);
    void SslSmtpClientSslHandshakeDone(int error, bool hostNameMatches);
    void SslSmtpClientGetNewToken();
    void IcsRestEmailEmailNewToken();
    void IcsRestEmailEmailProg(const QString& text);

signals:
    void ExchangeEnded();

private:
    void End();
    void OnTokenDone(bool ok);

    bool HasEnded = true;
    bool HasSent = false;
    QString FailureText;
};

// Fills the module's client for one send from the log settings: server, port, TLS, login, sender,
// recipients, subject, the summary text and the run's log file (LogFile, the program's form).
// Returns why nothing can be sent, or an empty text. ToHeader receives the To header's text.
QString FillMailClient(TSecureMailMdl& mdl, const cParameters& p, const QString& logFile, QString* toHeader);
// A log e-mail that was not sent is never a silent success: the failure goes to the standard error
// and is appended to the run's log file (LogFile, the program's form; nothing when empty) after the
// run's block, as a line of the log's own error form. A log that cannot be appended to is passed over.
void ReportMailFailure(const QString& caption, const QString& logFile, const QString& toHeader,
                       const QString& reason);
// Serves events for at least MinimumSeconds (by the program's clock) and then until the exchange has
// ended, without keeping a processor busy.
void WaitForExchange(const TSecureMailMdl& mdl, int minimumSeconds);
