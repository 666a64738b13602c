/*
 * Builds the mail tests' certificates and runs the SMTP server script. A private CA and two server
 * certificates are made once per program with the openssl command in one temporary folder. Each
 * TestSmtpServer starts the script with its own folder, reads its port from the first output line,
 * and later reads back the messages and envelopes the script leaves there.
 */
#include "support/MailServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

// Output and errors are merged, so on failure the message holds the arguments and everything
// openssl printed. A run that does not finish within 30 seconds counts as a failure, as does a
// nonzero exit code.
bool RunOpenSsl(const QStringList& arguments, QString* error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *error = QStringLiteral("openssl %1: %2").arg(arguments.join(u' '), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

// Writes an extension file with the subject names, a not-a-CA constraint and server-auth usage. It
// then makes a P-256 key and a request for CN=name and signs them with ca.pem and ca.key from the
// same folder, valid for two days. The second openssl step runs only when the first succeeded.
bool MakeServerCert(const QString& dir, const QString& name, const QString& altNames, QString* error)
{
    const QString ext = dir + QStringLiteral("/%1.ext").arg(name);
    QFile f(ext);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QStringLiteral("subjectAltName=%1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
                .arg(altNames)
                .toLatin1());
    f.close();
    const QString key = dir + QStringLiteral("/%1.key").arg(name);
    const QString csr = dir + QStringLiteral("/%1.csr").arg(name);
    return RunOpenSsl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
                       "-out", csr, "-subj", "/CN=" + name},
                      error) &&
           RunOpenSsl({"x509", "-req", "-in", csr, "-CA", dir + "/ca.pem", "-CAkey", dir + "/ca.key",
                       "-CAcreateserial", "-out", dir + QStringLiteral("/%1.pem").arg(name), "-days", "2", "-extfile",
                       ext},
                      error);
}

} // namespace

const TestCertificates& Certificates()
{
    // Static, so the folder and its files last as long as the program and stay usable by every
    // server.
    static QTemporaryDir dir;
    static const TestCertificates certs = [] {
        TestCertificates c;
        const QString d = dir.path();
        // The && chain stops at the first failing step. The paths are then left empty and Error
        // holds that step's message.
        if (RunOpenSsl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                        "-keyout", d + "/ca.key", "-out", d + "/ca.pem", "-days", "2", "-subj", "/CN=Test Mail CA",
                        "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                        "keyUsage=critical,keyCertSign,cRLSign"},
                       &c.Error) &&
            MakeServerCert(d, QStringLiteral("localhost"), QStringLiteral("DNS:localhost,IP:127.0.0.1"), &c.Error) &&
            MakeServerCert(d, QStringLiteral("other.example"), QStringLiteral("DNS:other.example"), &c.Error)) {
            c.CaFile = d + "/ca.pem";
            c.CertFile = d + "/localhost.pem";
            c.KeyFile = d + "/localhost.key";
            c.OtherCertFile = d + "/other.example.pem";
            c.OtherKeyFile = d + "/other.example.key";
        }
        return c;
    }();
    return certs;
}

TestSmtpServer::TestSmtpServer(const QString& mode, bool otherName)
{
    QStringList arguments{QStringLiteral(NEROLT_TEST_SUPPORT_DIR "/smtp_test_server.py"), "--mode", mode, "--dir",
                          Dir.path()};
    // Only the TLS modes are given a certificate. If the certificates could not be made, the
    // script is never started and Error carries the reason.
    if (mode == "implicit" || mode == "starttls") {
        const TestCertificates& c = Certificates();
        if (!c.Error.isEmpty()) {
            Error = c.Error;
            return;
        }
        arguments << "--cert" << (otherName ? c.OtherCertFile : c.CertFile) << "--key"
                  << (otherName ? c.OtherKeyFile : c.KeyFile);
    }
    Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!Process.waitForStarted(10000)) {
        Error = Process.errorString();
        return;
    }
    // The script's first output line is its port. The loop waits up to 10 seconds per read and
    // gives up once the process is no longer running.
    while (!Process.canReadLine() && Process.state() == QProcess::Running)
        if (!Process.waitForReadyRead(10000))
            break;
    // A missing line or one that is not a number gives 0, which is reported as a failed start.
    Port = quint16(Process.readLine().trimmed().toUInt());
    if (Port == 0)
        Error = QStringLiteral("the test SMTP server did not start");
}

TestSmtpServer::~TestSmtpServer()
{
    // Standard input is closed first. The process is killed only if it has not ended within 5
    // seconds.
    Process.closeWriteChannel();
    if (!Process.waitForFinished(5000)) {
        Process.kill();
        Process.waitForFinished(5000);
    }
}

int TestSmtpServer::MessageCount() const
{
    // Each received message is one .eml file in the server's folder.
    return int(QDir(Dir.path()).entryList({"*.eml"}, QDir::Files).size());
}

QByteArray TestSmtpServer::Message(int n) const
{
    // A message number with no file gives an empty array.
    QFile f(Dir.filePath(QString::number(n) + ".eml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonObject TestSmtpServer::Envelope(int n) const
{
    QFile f(Dir.filePath(QString::number(n) + ".json"));
    // A missing file gives an empty object, and so does unreadable JSON, since
    // QJsonDocument::fromJson then yields an empty document.
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}
