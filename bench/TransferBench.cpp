// Throughput of the copy routine on whole files, next to the tools a user would otherwise use on the
// same bytes: `cp` for a plain copy, zlib level 9 alone (read, deflate, write in the same blocks) for a
// compressed copy, `openssl enc -aes-256-cbc` for an encrypted one.
//
//   nerolt_transfer_bench [--runs N] DIR [OUT]
//
// DIR: a folder of files, for example the "big-files" tree of make-tree.sh
// (/work/shared/perf/make-tree.sh gen DIR --preset big-files). OUT: where the copies go (default: a
// temporary folder beside DIR, on the same file system). Each measurement copies every file of DIR
// once; the runs of all methods take turns and the best run of each counts (warm cache).

#include "engine/transfer/TransferCore.h"

#include "RawDeflate.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QByteArray Key(32, '\x5A');
const char* KeyHex = "5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A";
const char* IvHex = "00000000000000000000000000000000";

struct cMethod
{
    const char* Name;
    // Copies every source file into Out; false on failure.
    std::function<bool(const QStringList& files, const QString& out)> Run;
};

double Seconds(const std::function<bool()>& work, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QString Target(const QString& out, const QString& file)
{
    return out + QLatin1Char('/') + QFileInfo(file).fileName();
}

bool RunTransfer(const QStringList& files, const QString& out, int zlib, int aes, bool safeCopy)
{
    for (const QString& file : files) {
        std::int64_t size = QFileInfo(file).size();
        if (TransferNativeFile(file, Target(out, file), size, zlib, aes, Key, 256, safeCopy, true, true,
                               {}) != 0)
            return false;
    }
    return true;
}

bool RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool RunCp(const QStringList& files, const QString& out)
{
    return RunProgram(QStringLiteral("cp"), QStringList(files) << out);
}

bool RunOpenSsl(const QStringList& files, const QString& out)
{
    for (const QString& file : files)
        if (!RunProgram(QStringLiteral("openssl"), {"enc", "-aes-256-cbc", "-K", KeyHex, "-iv", IvHex, "-in",
                                                    file, "-out", Target(out, file)}))
            return false;
    return true;
}

// zlib level 9 on its own: the file read in the copy routine's blocks, deflated, written in 128 KiB
// pieces, nothing else.
bool RunZlib(const QStringList& files, const QString& out)
{
    std::vector<Bytef> in(CopyBlockSize);
    for (const QString& file : files) {
        const int src = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        const int dst =
            ::open(QFile::encodeName(Target(out, file)).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (src < 0 || dst < 0)
            return false;
        bool ok = true;
        {
            cRawDeflate z([&](const Bytef* piece, std::size_t n) {
                ok = ok && ::write(dst, piece, n) == static_cast<ssize_t>(n);
            });
            for (ssize_t n; (n = ::read(src, in.data(), in.size())) > 0;)
                z.Write(in.data(), static_cast<std::size_t>(n));
            z.Finish();
        }
        ::close(src);
        ::close(dst);
        if (!ok)
            return false;
    }
    return true;
}

void Clear(const QString& out)
{
    QDir dir(out);
    for (const QString& name : dir.entryList(QDir::Files))
        dir.remove(name);
    ::sync();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 3;
    if (args.size() >= 2 && args[0] == "--runs") {
        runs = std::max(1, args[1].toInt());
        args = args.mid(2);
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: nerolt_transfer_bench [--runs N] DIR [OUT]\n");
        return 2;
    }
    QStringList files;
    qint64 bytes = 0;
    for (QDirIterator it(args[0], QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        files << it.next();
        bytes += QFileInfo(files.back()).size();
    }
    files.sort();
    std::unique_ptr<QTemporaryDir> temp;
    QString out = args.size() > 1 ? args[1] : QString();
    if (out.isEmpty()) {
        temp = std::make_unique<QTemporaryDir>(QFileInfo(args[0]).absolutePath() + "/transfer-bench-XXXXXX");
        out = temp->path();
    }
    QDir().mkpath(out);

    const std::vector<cMethod> methods = {
        {"cp", RunCp},
        {"TransferFile plain", [](auto& f, auto& o) { return RunTransfer(f, o, ZlibNone, AesNone, false); }},
        {"TransferFile plain, safe copy",
         [](auto& f, auto& o) { return RunTransfer(f, o, ZlibNone, AesNone, true); }},
        {"zlib level 9 alone", RunZlib},
        {"TransferFile compressed",
         [](auto& f, auto& o) { return RunTransfer(f, o, ZlibCompress, AesNone, false); }},
        {"openssl enc -aes-256-cbc", RunOpenSsl},
        {"TransferFile encrypted",
         [](auto& f, auto& o) { return RunTransfer(f, o, ZlibNone, AesEncrypt, false); }},
        {"TransferFile compressed+encrypted",
         [](auto& f, auto& o) { return RunTransfer(f, o, ZlibCompress, AesEncrypt, false); }},
    };
    std::map<const char*, double> best;
    for (int run = 0; run < runs; ++run)
        for (const cMethod& m : methods) {
            Clear(out);
            bool ok = false;
            const double s = Seconds([&] { return m.Run(files, out); }, ok);
            if (!ok) {
                std::fprintf(stderr, "%s failed\n", m.Name);
                return 1;
            }
            best[m.Name] = run == 0 ? s : std::min(best[m.Name], s);
        }
    Clear(out);

    const auto rate = [&](const char* name) { return bytes / 1e6 / best[name]; };
    std::printf("%d files, %.1f MB, best of %d runs\n\n", int(files.size()), bytes / 1e6, runs);
    for (const cMethod& m : methods)
        std::printf("%-36s %9.1f MB/s\n", m.Name, rate(m.Name));
    std::printf("\nplain / cp                          %6.2f\n", rate("TransferFile plain") / rate("cp"));
    std::printf("compressed / zlib alone             %6.2f\n",
                rate("TransferFile compressed") / rate("zlib level 9 alone"));
    std::printf("encrypted / openssl                 %6.2f\n",
                rate("TransferFile encrypted") / rate("openssl enc -aes-256-cbc"));
    return 0;
}
