/*
 * Obtains an OAuth2 access token for sending mail. EndpointsOf gives a provider's authorize URL,
 * token URL and scope, unless SetEndpoints stored an override in a process-wide map. GetNewToken
 * builds a network manager, a local reply server and an authorization-code flow with PKCE. It then
 * either refreshes a stored refresh token or starts a browser login. Every outcome, the timeout
 * included, goes through Done, which ends the attempt once and emits TokenDone.
 */
#include "app/MailOAuth.h"

#include "app/MailAuth.h"

#include "platform/Launch.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>

#include <map>

namespace {

std::map<cRestEmail::cProvider, cRestEmail::cEndpoints>& EndpointOverrides()
{
    // Function-local static: shared by every cRestEmail and kept until ResetEndpoints clears it.
    static std::map<cRestEmail::cProvider, cRestEmail::cEndpoints> overrides;
    return overrides;
}

QByteArray Base64Url(const QByteArray& b)
{
    // URL-safe alphabet without padding, the form the PKCE values are sent in.
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

cRestEmail::cEndpoints cRestEmail::EndpointsOf(cProvider provider)
{
    const auto o = EndpointOverrides().find(provider);
    if (o != EndpointOverrides().end())
        return o->second;
    switch (provider) {
    case prGoogle:
        return {QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")),
                QUrl(QStringLiteral("https://oauth2.googleapis.com/token")),
                QStringLiteral("https://mail.google.com/")};
    case prMicrosoft:
        return {QUrl(QStringLiteral("https://login.microsoftonline.com/consumers/oauth2/v2.0/authorize")),
                QUrl(QStringLiteral("https://login.microsoftonline.com/consumers/oauth2/v2.0/token")),
                QStringLiteral("https://outlook.office.com/SMTP.Send offline_access")};
    case prNone:
        break;
    }
    return {};
}

void cRestEmail::SetEndpoints(cProvider provider, const cEndpoints& endpoints)
{
    EndpointOverrides()[provider] = endpoints;
}

void cRestEmail::ResetEndpoints()
{
    EndpointOverrides().clear();
}

cRestEmail::cRestEmail(QObject* parent) : QObject(parent)
{
    Timeout.setSingleShot(true);
    // Single-shot and started by GetNewToken; Done stops it, and a late firing is ignored through
    // Done's Pending check.
    connect(&Timeout, &QTimer::timeout, this, [this] { Done(false, QStringLiteral("OAuth2 login timed out")); });
}

cRestEmail::~cRestEmail() = default;

void cRestEmail::Reset()
{
    // Also clears the stored tokens and account, so the next GetNewToken starts a browser login; a
    // running attempt is dropped without TokenDone.
    Timeout.stop();
    Pending = false;
    Flow.reset();
    ReplyHandler.reset();
    Network.reset();
    Provider = prNone;
    RefreshToken.clear();
    AccessToken.clear();
    Expiry = {};
    Account.clear();
}

void cRestEmail::Done(bool ok, const QString& reason)
{
    // Only the first of timeout, error, failure or grant reaches the signals; later calls return
    // here.
    if (!Pending)
        return;
    Pending = false;
    Timeout.stop();
    if (!reason.isEmpty())
        emit EmailProg(reason);
    // The flow may be inside its own signal: it goes once control is back in the event loop.
    if (Flow)
        Flow.release()->deleteLater();
    if (ReplyHandler)
        ReplyHandler.release()->deleteLater();
    if (Network)
        Network.release()->deleteLater();
    emit TokenDone(ok);
}

void cRestEmail::GetNewToken()
{
    // A second call while an attempt runs does nothing.
    if (Pending)
        return;
    const cEndpoints endpoints = EndpointsOf(Provider);
    // Pending is set before the checks, so the Done call below still emits TokenDone(false) rather
    // than returning early.
    Pending = true;
    if (Provider == prNone || ClientId.isEmpty() || !endpoints.Token.isValid()) {
        Done(false, QString());
        return;
    }
    Network = std::make_unique<QNetworkAccessManager>();
    // Port 0 lets the system pick a free local port for the redirect.
    ReplyHandler = std::make_unique<QOAuthHttpServerReplyHandler>(QHostAddress(QHostAddress::LocalHost), 0);
    Flow = std::make_unique<QOAuth2AuthorizationCodeFlow>();
    Flow->setNetworkAccessManager(Network.get());
    Flow->setReplyHandler(ReplyHandler.get());
    Flow->setAuthorizationUrl(endpoints.Authorize);
    Flow->setAccessTokenUrl(endpoints.Token);
    Flow->setScope(endpoints.Scope);
    Flow->setClientIdentifier(ClientId);
    Flow->setClientIdentifierSharedKey(ClientSecret);

    // A new verifier per attempt: 32 random bytes give 43 URL-safe base64 characters.
    Verifier = Base64Url(SecureRandomBytes(32));
    Flow->setModifyParametersFunction([this](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* p) {
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
            // The authorization request carries only the SHA-256 of the verifier; the verifier
            // itself goes with the code exchange.
            p->insert(QStringLiteral("code_challenge"),
                      Base64Url(QCryptographicHash::hash(Verifier, QCryptographicHash::Sha256)));
            p->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
            p->insert(QStringLiteral("code_verifier"), Verifier);
            // The flow encodes these values once more than the providers accept.
            for (const QString& key : {QStringLiteral("code"), QStringLiteral("redirect_uri")}) {
                if (p->contains(key)) {
                    const QString value = QUrl::fromPercentEncoding(p->value(key).toByteArray());
                    p->remove(key);
                    p->insert(key, value);
                }
            }
        } else if (stage == QAbstractOAuth::Stage::RefreshingAccessToken) {
            // The refresh request is sent without a redirect URI.
            p->remove(QStringLiteral("redirect_uri"));
        }
    });
    connect(Flow.get(), &QOAuth2AuthorizationCodeFlow::authorizeWithBrowser, this, [this](const QUrl& url) {
        emit EmailProg(QStringLiteral("Opening the browser for the OAuth2 login"));
        // A non-zero result from the launcher fails the attempt at once instead of waiting for the
        // timeout.
        if (Launcher().OpenDefault(url.toString(QUrl::FullyEncoded)) != 0)
            Done(false, QStringLiteral("Cannot open the browser for the OAuth2 login"));
    });
    connect(Flow.get(), &QOAuth2AuthorizationCodeFlow::granted, this, &cRestEmail::OnGranted);
    connect(Flow.get(), &QOAuth2AuthorizationCodeFlow::requestFailed, this,
            [this](QAbstractOAuth::Error) { Done(false, QStringLiteral("OAuth2 request failed")); });
    connect(Flow.get(), &QOAuth2AuthorizationCodeFlow::error, this,
            [this](const QString& error, const QString& description, const QUrl&) {
                Done(false, QStringLiteral("OAuth2 error: %1 %2").arg(error, description).trimmed());
            });
    // Any failed network reply ends the attempt, with the reply's own error text.
    connect(Network.get(), &QNetworkAccessManager::finished, this, [this](QNetworkReply* reply) {
        if (reply->error() != QNetworkReply::NoError)
            Done(false, QStringLiteral("OAuth2 token request failed: %1").arg(reply->errorString()));
    });
    // The same timeout applies to a refresh and to a browser login.
    Timeout.start(LoginTimeoutMs);
    if (!RefreshToken.isEmpty()) {
        emit EmailProg(QStringLiteral("Refreshing the OAuth2 token"));
        Flow->setRefreshToken(RefreshToken);
        Flow->refreshAccessToken();
    } else {
        Flow->grant();
    }
}

void cRestEmail::OnGranted()
{
    // Ignores a grant that arrives after the attempt has ended.
    if (!Pending || !Flow)
        return;
    AccessToken = Flow->token();
    Expiry = Flow->expirationAt();
    const QVariantMap extra = Flow->extraTokens();
    // The account is taken from the id token among the extra tokens.
    Account = EmailOfIdToken(extra.value(QStringLiteral("id_token")).toString());
    const QString refresh = Flow->refreshToken();
    // Only a non-empty refresh token that differs from the stored one replaces it.
    const bool newRefresh = !refresh.isEmpty() && refresh != RefreshToken;
    if (newRefresh)
        RefreshToken = refresh;
    if (AccessToken.isEmpty()) {
        Done(false, QStringLiteral("OAuth2 answer without an access token"));
        return;
    }
    // EmailNewToken is emitted only once the access token is known to be non-empty.
    if (newRefresh)
        emit EmailNewToken();
    Done(true, QString());
}
