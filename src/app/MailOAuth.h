#pragma once

#include "app/OAuthToken.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QOAuth2AuthorizationCodeFlow;
class QOAuthHttpServerReplyHandler;

// The OAuth2 sign-in of the log e-mail: a browser login with the authorisation code and PKCE, answered
// on a port of 127.0.0.1, or the renewal of a refresh token, ending in a bearer token for SMTP.
class cRestEmail : public QObject
{
    Q_OBJECT
public:
    enum cProvider
    {
        prNone,
        prGoogle,
        prMicrosoft,
    };
    struct cEndpoints
    {
        QUrl Authorize;
        QUrl Token;
        QString Scope;
    };
    // The providers' addresses; tests put their own in place.
    static cEndpoints EndpointsOf(cProvider provider);
    static void SetEndpoints(cProvider provider, const cEndpoints& endpoints);
    static void ResetEndpoints();

    explicit cRestEmail(QObject* parent = nullptr);
    ~cRestEmail() override;

    QString ClientId;
    QString ClientSecret;
    cProvider Provider = prNone;
    QString RefreshToken;
    // How long a browser login may take.
    int LoginTimeoutMs = 30000;

    // What the last successful request gave.
    QString AccessToken;
    QDateTime Expiry;
    // The account the token belongs to (the "email" claim of an id_token), when the provider said.
    QString Account;

    // Forgets tokens and provider; keeps the client id and secret.
    void Reset();
    // Asks for a new token: with a refresh token by renewing it, else by a browser login.
    // Ends with TokenDone.
    void GetNewToken();

signals:
    void TokenDone(bool ok);
    // The provider sent a new refresh token (now in RefreshToken).
    void EmailNewToken();
    // Progress to show in the mail log.
    void EmailProg(const QString& text);

private:
    void Done(bool ok, const QString& reason);
    void OnGranted();

    std::unique_ptr<QNetworkAccessManager> Network;
    std::unique_ptr<QOAuthHttpServerReplyHandler> ReplyHandler;
    std::unique_ptr<QOAuth2AuthorizationCodeFlow> Flow;
    QByteArray Verifier;
    QTimer Timeout;
    bool Pending = false;
};
