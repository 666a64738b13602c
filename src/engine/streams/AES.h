#pragma once

#include "engine/streams/Stream.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>

// AES and the chaining mode of encrypted destination files, with the two one-way streams that put it
// between the copy routine and a file.
//
// The mode is a CBC variant that never lengthens the data (E/D: AES block encryption/decryption):
//   start:        IV = E(0 .. 0), CV = IV
//   whole block:  C = E(P xor CV), CV = C            (decrypting: P = D(C) xor CV, CV = C)
//   short tail:   CV = E(CV), out = in xor CV[0 .. r) (the same in both directions)
// The chaining value carries over from one call to the next, so the bytes of a file depend on how it
// is cut into calls unless every call but the last covers whole blocks. The streams below take care
// of that themselves: what they write or read depends on the data only.
//
// The block cipher is OpenSSL's (hardware AES where the processor has it); the whole blocks of a call
// go through OpenSSL's CBC in one pass, in place.

// The error class of the cipher and of both streams.
class TAESException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

using TAESBlock = std::array<std::uint8_t, 16>;

class TAES
{
public:
    // A cleared cipher.
    TAES();
    ~TAES();
    TAES(const TAES&) = delete;
    TAES& operator=(const TAES&) = delete;

    static constexpr int GetMaxKeySize() { return 256; }

    // Size is the key size in bits: above 0, a multiple of 4, at most 256, else "Invalid key size".
    // Size div 8 bytes of Key are used, followed by zero bytes up to 16, 24 or 32 (AES-128 up to
    // 16 bytes, AES-192 up to 24, AES-256 above).
    void Init(const void* Key, int Size);
    // Back to the start of the chain.
    void Reset();
    // Forgets the key: zero round keys, 0 rounds, IV and CV all $FF, not initialised.
    void Burn();

    // The chaining mode over Size bytes. In and Out are the same buffer or do not overlap.
    void Encrypt(const void* In, void* Out, std::int64_t Size);
    void Decrypt(const void* In, void* Out, std::int64_t Size);
    // One block, no chaining.
    void EncryptECB(const void* In, void* Out);
    void DecryptECB(const void* In, void* Out);

    bool Initialized() const { return FInitialized; }
    unsigned NumRounds() const { return FNumRounds; }
    const TAESBlock& IV() const { return FIV; }
    const TAESBlock& CV() const { return FCV; }

private:
    struct cContext;

    void RequireInitialized() const;
    cContext& Context(std::unique_ptr<cContext>& context, bool chained, bool encrypt);
    // Encrypt and Decrypt: the whole blocks through the chained cipher, then the tail.
    void Chain(const void* In, void* Out, std::int64_t Size, bool encrypt);
    void EncryptTail(const std::uint8_t* in, std::uint8_t* out, std::int64_t count);

    // The key, kept for the contexts made on first use; wiped by Burn.
    std::array<std::uint8_t, 32> FKey{};
    int FKeyBytes = 0;
    TAESBlock FIV{};
    TAESBlock FCV{};
    bool FInitialized = false;
    unsigned FNumRounds = 0;
    // OpenSSL keeps the expanded round keys in these; each is made the first time it is needed.
    std::unique_ptr<cContext> FEncryptBlock;
    std::unique_ptr<cContext> FDecryptBlock;
    std::unique_ptr<cContext> FEncryptChain;
    std::unique_ptr<cContext> FDecryptChain;
};

// Encrypts what is written to it into Stream (not owned).
//
// Write encrypts the whole blocks of the caller's buffer in place and passes them on in one call;
// bytes short of a whole block are held back (at most 15) and joined with the next Write, so the
// output does not depend on how the data is cut into calls. Finish encrypts and writes the held-back
// tail. A short write of Stream raises EWriteError; Stream's own exceptions pass through unchanged.
class TEncryptStream : public TStream
{
public:
    // Raises TAESException "Invalid key size" for an invalid KeySizeBits. Key bytes beyond the given
    // ones count as zero. Nothing is written yet.
    TEncryptStream(TStream& Stream, const QByteArray& Key, int KeySizeBits);
    // Finishes the stream unless Finish was called or a Write failed; errors are lost there, so the
    // copy routine calls Finish itself.
    ~TEncryptStream() override;

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

    // Writes the last partial block. Call once after the last Write, before Stream is closed.
    void Finish();

private:
    TStream& FStream;
    std::unique_ptr<TAES> FCipher;
    TAESBlock FTail{};
    int FTailCount = 0;
    bool FFinished = false;
    bool FFailed = false;
};

// Decrypts what is read from Stream (not owned).
//
// Read fills the request from Stream (several reads of Stream if it delivers less), so only the true
// end of the data is decrypted as a short tail, whatever the sizes asked for. Stream's exceptions
// pass through unchanged.
class TDecryptStream : public TStream
{
public:
    TDecryptStream(TStream& Stream, const QByteArray& Key, int KeySizeBits);
    ~TDecryptStream() override;

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

private:
    std::int64_t Fill(std::uint8_t* buffer, std::int64_t count);

    TStream& FStream;
    std::unique_ptr<TAES> FCipher;
    // Plain bytes of a block decrypted ahead for a request that ended inside it.
    TAESBlock FPending{};
    int FPendingPos = 0;
    int FPendingCount = 0;
    bool FEnded = false;
};
