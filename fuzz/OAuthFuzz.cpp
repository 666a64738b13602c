#include "FuzzSupport.h"

#include "app/OAuthToken.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOAuthOobReplyHandler>

#include <cstring>

// The answers of an OAuth2 provider's token endpoint: a token, a renewed token or an error, as JSON
// (or form-encoded or anything else a provider or a man in the middle sends), read by the sign-in's
// reply handler into the token values; then the account of the token's id_token as the sign-in reads
// it. The first input byte chooses the content type and the HTTP status. Nothing may crash, and an
// account is only ever the text of an "email" claim.

namespace {
// A finished reply that holds the input as its body.
class cReply : public QNetworkReply
{
public:
    cReply(const QByteArray& body, const QByteArray& type, int status) : Body(body)
    {
        setHeader(QNetworkRequest::ContentTypeHeader, type);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setFinished(true);
    }
    void abort() override {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return Body.size() - At + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, Body.size() - At);
        if (n <= 0)
            return -1;
        std::memcpy(data, Body.constData() + At, std::size_t(n));
        At += n;
        return n;
    }

private:
    QByteArray Body;
    qint64 At = 0;
};

void CheckAccount(const QString& idToken)
{
    const QString account = EmailOfIdToken(idToken);
    // The claim is read from the token's second part; it cannot be longer than what it came from.
    FUZZ_CHECK(account.size() <= idToken.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        // The reply handler warns about every malformed answer; that is not what is looked at here.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;
    FuzzInit();
    QByteArray input = InputBytes(data, size);
    const std::uint32_t option = TakeOption(input, 1);
    static const QByteArray types[] = {"application/json", "application/json; charset=utf-8",
                                       "application/x-www-form-urlencoded", "text/plain", "text/html"};
    const QByteArray type = types[option % std::size(types)];
    const int status = (option / std::size(types)) % 2 ? 400 : 200;

    QOAuthOobReplyHandler handler;
    QVariantMap tokens;
    bool received = false;
    QObject::connect(&handler, &QAbstractOAuthReplyHandler::tokensReceived, [&](const QVariantMap& t) {
        tokens = t;
        received = true;
    });
    cReply reply(QByteArray(input.constData(), input.size()), type, status);
    // Public in the base, where the sign-in's flow calls it.
    static_cast<QAbstractOAuthReplyHandler&>(handler).networkReplyFinished(&reply);
    if (received) {
        // What the sign-in takes from a granted answer.
        (void)tokens.value(QStringLiteral("access_token")).toString();
        (void)tokens.value(QStringLiteral("refresh_token")).toString();
        (void)tokens.value(QStringLiteral("expires_in")).toInt();
        (void)tokens.value(QStringLiteral("error")).toString();
        (void)tokens.value(QStringLiteral("error_description")).toString();
        CheckAccount(tokens.value(QStringLiteral("id_token")).toString());
    }
    // The input taken as an id_token itself.
    CheckAccount(QString::fromUtf8(input));
    return 0;
}
