// The log e-mail against python3's smtplib: both send the same 50 MiB log as an attachment over
// STARTTLS with PLAIN to the local test server, in the same run. Reports both times, their ratio and
// the longest stall of the event loop while our client sends (a timer of 10 ms that should keep
// firing). Goal: at most 1.25 x smtplib's time, no stall over 50 ms.

#include "app/SecureMail.h"
#include "model/Global.h"
#include "platform/NativePath.h"
#include "support/MailServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>
#include <QRandomGenerator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// The script is timed from building the message to quitting the session, and it prints those
// seconds on standard output, which main parses. Its six arguments are host, port, log path, CA
// file, user and password, in that order.
const char* SmtplibScript = R"(
import smtplib, ssl, sys, time
from email.message import EmailMessage
host, port, path, ca, user, password = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6]
start = time.monotonic()
m = EmailMessage()
m["From"] = "backup@example.com"
m["To"] = "admin@example.com"
m["Subject"] = "Nerolt log"
m.set_content("See attachment.\n\n\nSummary:")
with open(path, "rb") as f:
    m.add_attachment(f.read(), maintype="application", subtype="octet-stream", filename="Run.log")
s = smtplib.SMTP(host, port)
s.starttls(context=ssl.create_default_context(cafile=ca))
s.login(user, password)
s.send_message(m)
s.quit()
print(time.monotonic() - start)
)";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The log is 52,428,800 bytes (50 MiB).
    const qint64 size = 50LL * 1024 * 1024;
    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("Run.log"));
    {
        QFile f(logPath);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray line;
        // Writing stops once the count reaches the size, so the file ends at 50 MiB or one line
        // past it. Each line holds its byte offset and a random number, so the lines differ from
        // one another.
        for (qint64 written = 0; written < size; written += line.size()) {
            line = QStringLiteral("%1 Copied forward C:\\Data\\file%2.txt\r\n")
                       .arg(written)
                       .arg(QRandomGenerator::global()->generate())
                       .toUtf8();
            f.write(line);
        }
    }
    const TestCertificates& certs = Certificates();
    if (!certs.Error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(certs.Error));
        return 1;
    }
    // Pointing the OpenSSL default CA file at the test CA lets the TLS handshake against the local
    // server verify.
    qputenv("SSL_CERT_FILE", certs.CaFile.toLocal8Bit());
    TestSmtpServer server(QStringLiteral("starttls"));
    if (!server.Error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.Error));
        return 1;
    }

    // Ours.
    cParameters p;
    p.Log.lSenderAddress = QStringLiteral("backup@example.com");
    p.Log.lRecipient1Address = QStringLiteral("admin@example.com");
    p.Log.lSubject = QStringLiteral("Nerolt log");
    p.Log.lServer = QStringLiteral("127.0.0.1");
    p.Log.lPort = server.Port;
    p.Log.lTls = 2;
    p.Log.lAuth = 1;
    p.Log.lUserName = TestMailUser;
    p.Log.lPassword = TestMailPassword;
    TSecureMailMdl mdl;
    QStringList lines;
    // The client's log lines are collected here; the run counts as sent only if they include
    // "Sending mail done.".
    mdl.LogMmo = [&](const QString& line) { lines << line; };
    const QString fault = FillMailClient(mdl, p, FromNativePath(logPath), nullptr);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(fault));
        return 1;
    }
    QElapsedTimer gap;
    qint64 longestStall = 0;
    QTimer ticker;
    // Each tick restarts gap and keeps the longest interval between ticks seen so far. At 10 ms
    // per tick, a blocked event loop shows up as a longer interval, such as 80 ms for a 70 ms
    // block.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, gap.restart());
    });
    QEventLoop loop;
    // The connection is made before AllInOne starts, so that the end of the exchange quits the
    // loop that exec then waits in.
    QObject::connect(&mdl, &TSecureMailMdl::ExchangeEnded, &loop, &QEventLoop::quit);
    QElapsedTimer ours;
    ours.start();
    // Starting gap together with the ticker means the first tick measures from the start of the
    // send.
    gap.start();
    ticker.start(10);
    mdl.AllInOne();
    loop.exec();
    const double oursSeconds = ours.nsecsElapsed() / 1e9;
    ticker.stop();
    if (!lines.contains(QStringLiteral("Sending mail done."))) {
        std::fprintf(stderr, "%s\n", qPrintable(lines.join(u'\n')));
        return 1;
    }

    // smtplib.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(SmtplibScript), QStringLiteral("127.0.0.1"),
                  QString::number(server.Port), logPath, certs.CaFile, TestMailUser, TestMailPassword});
    // The script gets ten minutes (600,000 ms) to finish; a timeout or a nonzero exit ends the
    // bench with smtplib's error output.
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "smtplib: %s\n", python.readAllStandardError().constData());
        return 1;
    }
    const double theirs = python.readAllStandardOutput().trimmed().toDouble();
    std::printf("log of %lld MiB over STARTTLS\n", size / (1024 * 1024));
    std::printf("ours:    %.3f s\n", oursSeconds);
    std::printf("smtplib: %.3f s\n", theirs);
    // A ratio above 1 means our client took longer than smtplib, for example 6.0 s against 5.0 s
    // gives 1.20.
    std::printf("ratio:   %.2f (goal <= 1.25)\n", oursSeconds / theirs);
    std::printf("longest event-loop stall: %lld ms (goal <= 50)\n", longestStall);
    std::printf("messages received: %d\n", server.MessageCount());
    return 0;
}
