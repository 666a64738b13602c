// Throughput of the compression and encryption streams next to zlib and OpenSSL used directly, on the
// same bytes and in the copy routine's 32 MiB blocks.
//
//   nerolt_streams_bench [--mb N] [DIR]
//
// DIR: read the files of a folder (for example a "big-files" tree of make-tree.sh) up to N MB
// (default 256); without DIR, N MB are generated, half compressible text, half random bytes.
// Direct and ours run in turns; compression passes keep the better of two runs, the others the best
// of five.

#include "engine/streams/AES.h"
#include "engine/streams/ZLibEx.h"

#include "RawDeflate.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::int64_t Block = 32 * 1024 * 1024;
const QByteArray Key(32, '\x5A');

class TNullStream : public TStream
{
public:
    std::int64_t Read(void*, std::int64_t) override { return 0; }
    std::int64_t Write(void*, std::int64_t Count) override
    {
        Written += Count;
        return Count;
    }
    std::int64_t Seek(std::int64_t, TSeekOrigin) override { return 0; }
    std::int64_t Written = 0;
};

Bytes Generate(std::size_t size)
{
    static const char* words[] = {"the ",     "file ",        "backup ", "of ",      "and ", "directory ",
                                  "profile ", "destination ", "source ", "copy\r\n", "7 ",   "2024-05-01 "};
    std::mt19937_64 rng(20261214);
    Bytes data;
    data.reserve(size);
    // Alternate 8 MiB of words and 8 MiB of random bytes.
    while (data.size() < size) {
        const std::size_t end = std::min(size, data.size() + 8 * 1024 * 1024);
        while (data.size() < end) {
            const char* w = words[rng() % 12];
            data.insert(data.end(), w, w + std::strlen(w));
        }
        const std::size_t end2 = std::min(size, data.size() + 8 * 1024 * 1024);
        while (data.size() + 8 <= end2) {
            const std::uint64_t r = rng();
            data.insert(data.end(), reinterpret_cast<const std::uint8_t*>(&r),
                        reinterpret_cast<const std::uint8_t*>(&r) + 8);
        }
    }
    data.resize(size);
    return data;
}

Bytes ReadTree(const QString& dir, std::size_t limit)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    // Round robin over the extensions, so that a "big-files" tree gives text and random files alike.
    std::map<QString, QStringList> byKind;
    for (const QString& name : files)
        byKind[QFileInfo(name).suffix()] << name;
    QStringList order;
    for (qsizetype i = 0; order.size() < files.size(); ++i)
        for (const auto& [suffix, kind] : byKind)
            if (i < kind.size())
                order << kind[i];
    Bytes data;
    for (const QString& name : order) {
        if (data.size() >= limit)
            break;
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray b = f.readAll();
        data.insert(data.end(), b.begin(), b.end());
    }
    data.resize(std::min(data.size(), limit));
    return data;
}

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The copy routine's loop: each block is first "read" into the block buffer.
void ForEachBlock(const Bytes& data, Bytes& buffer, const std::function<void(std::uint8_t*, std::int64_t)>& f)
{
    for (std::size_t at = 0; at < data.size(); at += Block) {
        const std::int64_t n = std::min<std::int64_t>(Block, static_cast<std::int64_t>(data.size() - at));
        std::memcpy(buffer.data(), data.data() + at, static_cast<std::size_t>(n));
        f(buffer.data(), n);
    }
}

// Keep: the compressed bytes are kept (not while timing: growing a vector costs as much as deflate's
// own work on fast data).
Bytes RawDeflate(const Bytes& data, Bytes& buffer, bool keep)
{
    Bytes out;
    cRawDeflate z([&](const Bytef* piece, std::size_t n) {
        if (keep)
            out.insert(out.end(), piece, piece + n);
    });
    ForEachBlock(data, buffer,
                 [&](std::uint8_t* p, std::int64_t n) { z.Write(p, static_cast<std::size_t>(n)); });
    z.Finish();
    return out;
}

void RawInflate(const Bytes& packed, Bytes& buffer)
{
    z_stream z{};
    inflateInit(&z);
    std::size_t at = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(Block);
        while (z.avail_out > 0 && rc != Z_STREAM_END) {
            if (z.avail_in == 0) {
                z.next_in = const_cast<Bytef*>(packed.data() + at);
                z.avail_in = static_cast<uInt>(std::min<std::size_t>(131072, packed.size() - at));
                at += z.avail_in;
            }
            rc = inflate(&z, Z_NO_FLUSH);
            if (rc < 0)
                std::abort();
        }
    }
    inflateEnd(&z);
}

void RawAesCbc(const Bytes& data, Bytes& buffer, bool encrypt)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const unsigned char iv[16] = {};
    EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr,
                      reinterpret_cast<const unsigned char*>(Key.constData()), iv, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    ForEachBlock(data, buffer, [&](std::uint8_t* p, std::int64_t n) {
        int out = 0;
        EVP_CipherUpdate(ctx, p, &out, p, static_cast<int>(n & ~std::int64_t(15)));
    });
    EVP_CIPHER_CTX_free(ctx);
}

void Report(const char* what, std::size_t bytes, double seconds, double baseline = 0)
{
    const double mbs = static_cast<double>(bytes) / 1e6 / seconds;
    if (baseline > 0)
        std::printf("  %-44s %9.1f MB/s  %5.1f%% of direct\n", what, mbs, 100.0 * mbs / baseline);
    else
        std::printf("  %-44s %9.1f MB/s\n", what, mbs);
}

// Runs the direct version and ours in turns and keeps the best time of each, so that a change of
// load on the machine touches both alike.
std::pair<double, double> BestOfPair(int runs, const std::function<void()>& direct,
                                     const std::function<void()>& ours)
{
    double bestDirect = 1e30;
    double bestOurs = 1e30;
    for (int i = 0; i < runs; ++i) {
        bestDirect = std::min(bestDirect, Seconds(direct));
        bestOurs = std::min(bestOurs, Seconds(ours));
    }
    return {bestDirect, bestOurs};
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t mb = 256;
    QString dir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mb") == 0 && i + 1 < argc)
            mb = static_cast<std::size_t>(std::atol(argv[++i]));
        else
            dir = QString::fromLocal8Bit(argv[i]);
    }
    const Bytes data = dir.isEmpty() ? Generate(mb * 1000000) : ReadTree(dir, mb * 1000000);
    Bytes buffer(Block);
    std::printf("%zu bytes (%s), blocks of 32 MiB, MB = 10^6 bytes\n", data.size(),
                dir.isEmpty() ? "generated" : qPrintable(dir));

    const double megabytes = static_cast<double>(data.size()) / 1e6;

    // Compression, level 9.
    const auto [tRawZip, tZip] = BestOfPair(
        2, [&] { RawDeflate(data, buffer, false); },
        [&] {
            TNullStream sink;
            auto z = std::make_unique<TZCompressionStream>(sink, zcMax);
            ForEachBlock(data, buffer, [&](std::uint8_t* p, std::int64_t n) { z->Write(p, n); });
            z->Finish();
        });
    const Bytes packed = RawDeflate(data, buffer, true);
    std::printf("compression (ratio %.2f)\n",
                static_cast<double>(data.size()) / static_cast<double>(packed.size()));
    Report("zlib deflate level 9, direct", data.size(), tRawZip);
    Report("TZCompressionStream zcMax", data.size(), tZip, megabytes / tRawZip);

    TMemoryStream packedSource(packed); // made once: a fresh copy per run would time page faults
    const auto [tRawUnzip, tUnzip] = BestOfPair(
        5, [&] { RawInflate(packed, buffer); },
        [&] {
            packedSource.Seek(0, TSeekOrigin::soBeginning);
            TZDecompressionStream z(packedSource);
            while (z.Read(buffer.data(), Block) > 0) {
            }
        });
    Report("zlib inflate, direct", data.size(), tRawUnzip);
    Report("TZDecompressionStream", data.size(), tUnzip, megabytes / tRawUnzip);

    // Encryption, AES-256. Both sides copy each block into the block buffer first, as a read would.
    std::printf("encryption, AES-256\n");
    const auto [tRawEnc, tEnc] = BestOfPair(
        5, [&] { RawAesCbc(data, buffer, true); },
        [&] {
            TNullStream sink;
            TEncryptStream enc(sink, Key, 256);
            ForEachBlock(data, buffer, [&](std::uint8_t* p, std::int64_t n) { enc.Write(p, n); });
            enc.Finish();
        });
    Report("OpenSSL EVP AES-256-CBC encrypt, direct", data.size(), tRawEnc);
    Report("TEncryptStream", data.size(), tEnc, megabytes / tRawEnc);
    TMemoryStream source(data);
    const auto [tRawDec, tDec] = BestOfPair(
        5, [&] { RawAesCbc(data, buffer, false); },
        [&] {
            source.Seek(0, TSeekOrigin::soBeginning);
            TDecryptStream dec(source, Key, 256);
            while (dec.Read(buffer.data(), Block) > 0) {
            }
        });
    Report("OpenSSL EVP AES-256-CBC decrypt, direct", data.size(), tRawDec);
    Report("TDecryptStream", data.size(), tDec, megabytes / tRawDec);

    // Both: compression over encryption, against deflate alone plus AES over the compressed bytes.
    std::printf("compression and encryption\n");
    const auto [tRawBoth, tBoth] = BestOfPair(
        2,
        [&] {
            RawDeflate(data, buffer, false);
            RawAesCbc(packed, buffer, true);
        },
        [&] {
            TNullStream sink;
            auto enc = std::make_unique<TEncryptStream>(sink, Key, 256);
            auto z = std::make_unique<TZCompressionStream>(*enc, zcMax);
            ForEachBlock(data, buffer, [&](std::uint8_t* p, std::int64_t n) { z->Write(p, n); });
            z->Finish();
            enc->Finish();
        });
    Report("deflate 9, then AES over its output, direct", data.size(), tRawBoth);
    Report("TZCompressionStream over TEncryptStream", data.size(), tBoth, megabytes / tRawBoth);
    return 0;
}
