#pragma once

#include "engine/streams/Stream.h"

#include <openssl/evp.h>

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

// Helpers shared by the stream tests: byte vectors, odd underlying streams, and the chaining mode
// of encrypted files computed block by block from its definition with OpenSSL's raw AES.

using Bytes = std::vector<std::uint8_t>;

inline Bytes FromHex(const char* hex)
{
    Bytes out;
    for (const char* p = hex; p[0] && p[1];) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

inline Bytes FromText(const char* text)
{
    return Bytes(text, text + std::strlen(text));
}

inline QByteArray ToQ(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

// Half compressible words, half random bytes, reproducible.
inline Bytes MakeData(std::size_t size, unsigned seed = 7)
{
    static const char* words[] = {"alpha ", "beta ", "gamma ", "delta\r\n", "file ", "copy ", "sync "};
    std::mt19937 rng(seed);
    Bytes out;
    out.reserve(size);
    while (out.size() < size / 2) {
        const char* w = words[rng() % 7];
        out.insert(out.end(), w, w + std::strlen(w));
    }
    while (out.size() < size)
        out.push_back(static_cast<std::uint8_t>(rng()));
    out.resize(size);
    return out;
}

// Delivers at most Chunk bytes per Read.
class TChunkedStream : public TMemoryStream
{
public:
    TChunkedStream(std::vector<std::uint8_t> bytes, std::int64_t chunk)
        : TMemoryStream(std::move(bytes)), Chunk(chunk)
    {
    }
    std::int64_t Read(void* Buffer, std::int64_t Count) override
    {
        return TMemoryStream::Read(Buffer, std::min(Count, Chunk));
    }
    std::int64_t Chunk;
};

// Records the size of every Write.
class TRecordingStream : public TMemoryStream
{
public:
    std::int64_t Write(void* Buffer, std::int64_t Count) override
    {
        WriteSizes.push_back(Count);
        return TMemoryStream::Write(Buffer, Count);
    }
    std::vector<std::int64_t> WriteSizes;
};

// Fails every Write after the first OkWrites with a stream error carrying Code, or takes only half
// when Short is set.
class TFailingStream : public TMemoryStream
{
public:
    TFailingStream(int okWrites, cErrorCode code, bool shortWrite = false)
        : OkWrites(okWrites), Code(code), Short(shortWrite)
    {
    }
    std::int64_t Write(void* Buffer, std::int64_t Count) override
    {
        if (OkWrites-- > 0)
            return TMemoryStream::Write(Buffer, Count);
        if (Short)
            return TMemoryStream::Write(Buffer, Count / 2);
        throw EStreamError("disk full", Code);
    }
    std::int64_t Read(void*, std::int64_t) override { throw EReadError("unreadable", Code); }
    int OkWrites;
    cErrorCode Code;
    bool Short;
};

// One raw AES block (ECB) with a key of 16, 24 or 32 bytes.
inline Bytes RawAes(const Bytes& key, const Bytes& block, bool encrypt = true)
{
    const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_ecb()
                               : key.size() == 24 ? EVP_aes_192_ecb()
                                                  : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), nullptr, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(16);
    int n = 0;
    EVP_CipherUpdate(ctx, out.data(), &n, block.data(), 16);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// The file mode from its definition, one block at a time: IV = E(0); C = E(P xor CV), CV = C; a short
// tail is xored with CV = E(CV).
inline Bytes ReferenceEncrypt(const Bytes& key, const Bytes& plain)
{
    Bytes cv = RawAes(key, Bytes(16, 0));
    Bytes out;
    std::size_t i = 0;
    for (; i + 16 <= plain.size(); i += 16) {
        Bytes block(16);
        for (int j = 0; j < 16; ++j)
            block[j] = plain[i + j] ^ cv[j];
        cv = RawAes(key, block);
        out.insert(out.end(), cv.begin(), cv.end());
    }
    if (i < plain.size()) {
        cv = RawAes(key, cv);
        for (std::size_t j = 0; i + j < plain.size(); ++j)
            out.push_back(plain[i + j] ^ cv[j]);
    }
    return out;
}
