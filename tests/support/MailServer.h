#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// What the mail tests run against: certificates made with the openssl command (a private CA, a
// certificate for localhost and 127.0.0.1, one for another name) and the local SMTP server script.

struct TestCertificates
{
    QString CaFile;    // the CA in PEM, to be trusted through SSL_CERT_FILE
    QString CertFile;  // localhost, 127.0.0.1
    QString KeyFile;
    QString OtherCertFile; // other.example only
    QString OtherKeyFile;
    QString Error;     // why they could not be made
};
// Made once per test program.
const TestCertificates& Certificates();

// The account the server knows.
inline const QString TestMailUser = QStringLiteral("mailuser@example.com");
inline const QString TestMailPassword = QStringLiteral("pa$$ word-42");
inline const QString TestBearerToken = QStringLiteral("good-bearer-token");

class TestSmtpServer
{
public:
    // Mode: "none", "implicit", "starttls" or "nostarttls". OtherName: the certificate for another name.
    explicit TestSmtpServer(const QString& mode, bool otherName = false);
    ~TestSmtpServer();
    TestSmtpServer(const TestSmtpServer&) = delete;
    TestSmtpServer& operator=(const TestSmtpServer&) = delete;

    quint16 Port = 0;
    QString Error;

    int MessageCount() const;
    // Message N (from 1): the raw message and its envelope.
    QByteArray Message(int n) const;
    QJsonObject Envelope(int n) const;

private:
    QTemporaryDir Dir;
    QProcess Process;
};
