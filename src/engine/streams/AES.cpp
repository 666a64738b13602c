/*
 * Puts the program's AES cipher on OpenSSL and builds write-only encrypting and read-only
 * decrypting streams on top of it. TAES keeps a key padded to 16, 24 or 32 bytes and creates each
 * of its four EVP contexts (block encrypt, block decrypt, chained encrypt, chained decrypt) on
 * first use. Encrypt and Decrypt run CBC over whole blocks, XOR a short tail with the encrypted
 * chaining value and carry FCV across calls, so successive calls form one stream. TEncryptStream
 * holds a partial block between writes until Finish. TDecryptStream decrypts one block ahead when
 * a request ends inside a block. Init must precede every cipher call; Burn undoes it.
 */
#include "engine/streams/AES.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int64_t BlockSize = 16;
// The largest piece handed to OpenSSL at once (its counts are int); a multiple of the block size.
constexpr std::int64_t MaxPiece = std::int64_t(1) << 30;

// Fetched once: an implicit fetch on every context would cost more than the key expansion itself.
const EVP_CIPHER* CipherFor(int keyBytes, bool chained)
{
    // Filled once on first call; a name OpenSSL cannot fetch stays null and throws each time that
    // cipher is asked for.
    static const std::array<EVP_CIPHER*, 6> ciphers = [] {
        const char* names[6] = {"AES-128-ECB", "AES-192-ECB", "AES-256-ECB",
                                "AES-128-CBC", "AES-192-CBC", "AES-256-CBC"};
        std::array<EVP_CIPHER*, 6> fetched{};
        for (int i = 0; i < 6; ++i)
            fetched[i] = EVP_CIPHER_fetch(nullptr, names[i], nullptr);
        return fetched;
    }();
    // 16 bytes gives 0, 24 gives 1, any other size gives 2, and chained adds 3; a 32-byte CBC
    // cipher is index 5.
    const int index = (keyBytes == 16 ? 0 : keyBytes == 24 ? 1 : 2) + (chained ? 3 : 0);
    if (ciphers[index] == nullptr)
        throw TAESException("AES is not available");
    return ciphers[index];
}

} // namespace

struct TAES::cContext
{
    // May be null when allocation fails; Context checks it before use.
    EVP_CIPHER_CTX* Ctx = EVP_CIPHER_CTX_new();
    ~cContext() { EVP_CIPHER_CTX_free(Ctx); } // clears the round keys

    void SetIV(const TAESBlock& iv)
    {
        // Null cipher and key with -1 for the direction keep the context's key and mode and only
        // load the new IV.
        if (EVP_CipherInit_ex2(Ctx, nullptr, nullptr, iv.data(), -1, nullptr) != 1)
            throw TAESException("AES cipher failure");
    }

    void Update(const std::uint8_t* in, std::uint8_t* out, std::int64_t count)
    {
        while (count > 0) {
            // Pieces of at most 2^30 bytes; with padding off, a piece of whole blocks comes out
            // the same size, and anything else throws.
            const int piece = static_cast<int>(std::min(count, MaxPiece));
            int produced = 0;
            if (EVP_CipherUpdate(Ctx, out, &produced, in, piece) != 1 || produced != piece)
                throw TAESException("AES cipher failure");
            in += piece;
            out += piece;
            count -= piece;
        }
    }
};

TAES::TAES()
{
    // Starts cleared and not initialized.
    Burn();
}

TAES::~TAES()
{
    if (FInitialized)
        Burn();
    OPENSSL_cleanse(FKey.data(), FKey.size());
}

void TAES::Init(const void* Key, int Size)
{
    if (FInitialized)
        Burn();
    // Size is in bits. It must be positive, a multiple of 4 and no more than GetMaxKeySize; for
    // example, 160 bits gives 20 key bytes, padded with zeros to a 24-byte key and 12 rounds.
    if (Size <= 0 || Size % 4 != 0 || Size > GetMaxKeySize())
        throw TAESException("Invalid key size");
    const int given = Size / 8;
    FKeyBytes = given <= 16 ? 16 : given <= 24 ? 24 : 32;
    FNumRounds = FKeyBytes == 16 ? 10 : FKeyBytes == 24 ? 12 : 14;
    FKey.fill(0);
    if (given > 0)
        std::memcpy(FKey.data(), Key, static_cast<std::size_t>(given));
    FInitialized = true;
    // The IV is the zero block encrypted under the key; if that fails, Burn leaves the object
    // uninitialized rather than half set up.
    try {
        FIV.fill(0);
        EncryptECB(FIV.data(), FIV.data());
        FCV = FIV;
    } catch (...) {
        Burn();
        throw;
    }
}

void TAES::Reset()
{
    RequireInitialized();
    // Chaining starts again from the IV, so the next call behaves like the first after Init.
    FCV = FIV;
}

void TAES::Burn()
{
    // Dropping the contexts frees their round keys; the key is wiped and IV and chaining value are
    // set to 0xFF.
    FEncryptBlock.reset();
    FDecryptBlock.reset();
    FEncryptChain.reset();
    FDecryptChain.reset();
    OPENSSL_cleanse(FKey.data(), FKey.size());
    FKeyBytes = 0;
    FNumRounds = 0;
    FIV.fill(0xFF);
    FCV.fill(0xFF);
    FInitialized = false;
}

void TAES::RequireInitialized() const
{
    if (!FInitialized)
        throw TAESException("Cipher not initialized");
}

TAES::cContext& TAES::Context(std::unique_ptr<cContext>& context, bool chained, bool encrypt)
{
    if (!context) {
        auto made = std::make_unique<cContext>();
        // A context is keyed once when created, with padding off; later calls only change its IV.
        if (made->Ctx == nullptr ||
            EVP_CipherInit_ex2(made->Ctx, CipherFor(FKeyBytes, chained), FKey.data(), nullptr,
                               encrypt ? 1 : 0, nullptr) != 1 ||
            EVP_CIPHER_CTX_set_padding(made->Ctx, 0) != 1)
            throw TAESException("AES cipher failure");
        context = std::move(made);
    }
    return *context;
}

void TAES::EncryptTail(const std::uint8_t* in, std::uint8_t* out, std::int64_t count)
{
    // FCV is replaced by its own encryption and the tail is XORed with its first bytes; the tail
    // is always shorter than a block, and the next call chains from the new FCV.
    EncryptECB(FCV.data(), FCV.data());
    for (std::int64_t i = 0; i < count; ++i)
        out[i] = in[i] ^ FCV[static_cast<std::size_t>(i)];
}

void TAES::Encrypt(const void* In, void* Out, std::int64_t Size)
{
    Chain(In, Out, Size, true);
}

void TAES::Decrypt(const void* In, void* Out, std::int64_t Size)
{
    Chain(In, Out, Size, false);
}

void TAES::Chain(const void* In, void* Out, std::int64_t Size, bool encrypt)
{
    RequireInitialized();
    if (Size <= 0)
        return;
    const auto* in = static_cast<const std::uint8_t*>(In);
    auto* out = static_cast<std::uint8_t*>(Out);
    // Size rounded down to whole blocks: 37 bytes give 32 chained and a 5-byte tail.
    const std::int64_t whole = Size & ~(BlockSize - 1);
    if (whole > 0) {
        // The next chaining value is the last cipher block: the input's when decrypting (kept before an
        // in-place pass overwrites it), the output's when encrypting.
        TAESBlock last;
        if (!encrypt)
            std::memcpy(last.data(), in + whole - BlockSize, BlockSize);
        cContext& chain = Context(encrypt ? FEncryptChain : FDecryptChain, true, encrypt);
        chain.SetIV(FCV);
        // In and Out may be the same buffer.
        chain.Update(in, out, whole);
        if (encrypt)
            std::memcpy(last.data(), out + whole - BlockSize, BlockSize);
        FCV = last;
    }
    // A tail shorter than a block is the same stream in both directions.
    if (Size > whole)
        EncryptTail(in + whole, out + whole, Size - whole);
}

void TAES::EncryptECB(const void* In, void* Out)
{
    RequireInitialized();
    // One block through the block context; FCV and the chained contexts are untouched.
    Context(FEncryptBlock, false, true)
        .Update(static_cast<const std::uint8_t*>(In), static_cast<std::uint8_t*>(Out), BlockSize);
}

void TAES::DecryptECB(const void* In, void* Out)
{
    RequireInitialized();
    Context(FDecryptBlock, false, false)
        .Update(static_cast<const std::uint8_t*>(In), static_cast<std::uint8_t*>(Out), BlockSize);
}

// --- Streams ----------------------------------------------------------------------------------------

namespace {

std::unique_ptr<TAES> MakeCipher(const QByteArray& key, int keySizeBits)
{
    // The cipher reads keySizeBits / 8 bytes; a shorter key is padded with zeros, never over-read.
    std::array<std::uint8_t, 32> bytes{};
    // At most 32 key bytes are copied; the rest stays zero.
    std::memcpy(bytes.data(), key.constData(), std::min<std::size_t>(bytes.size(), key.size()));
    auto cipher = std::make_unique<TAES>();
    try {
        cipher->Init(bytes.data(), keySizeBits);
    } catch (...) {
        OPENSSL_cleanse(bytes.data(), bytes.size());
        throw;
    }
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return cipher;
}

} // namespace

TEncryptStream::TEncryptStream(TStream& Stream, const QByteArray& Key, int KeySizeBits)
    : FStream(Stream), FCipher(MakeCipher(Key, KeySizeBits))
{
}

TEncryptStream::~TEncryptStream()
{
    // No finish after a failed Write, since the output already written is incomplete.
    if (!FFinished && !FFailed) {
        try {
            Finish();
        } catch (...) {
            // A destructor cannot report; callers that need the outcome call Finish.
        }
    }
    // The held plaintext is wiped whether or not it was written.
    OPENSSL_cleanse(FTail.data(), FTail.size());
}

std::int64_t TEncryptStream::Read(void*, std::int64_t)
{
    // The stream only writes.
    throw TAESException("TEncryptStream.Read must not be called.");
}

std::int64_t TEncryptStream::Seek(std::int64_t, TSeekOrigin)
{
    throw TAESException("TEncryptStream.Seek must not be called.");
}

std::int64_t TEncryptStream::Write(void* Buffer, std::int64_t Count)
{
    if (Count <= 0)
        return 0;
    try {
        auto* p = static_cast<std::uint8_t*>(Buffer);
        std::int64_t left = Count;
        // Completes the held partial block first; with 10 bytes held and a 3-byte write it holds
        // 13 and returns without writing to the stream.
        if (FTailCount > 0) {
            const std::int64_t take = std::min<std::int64_t>(BlockSize - FTailCount, left);
            std::memcpy(FTail.data() + FTailCount, p, static_cast<std::size_t>(take));
            FTailCount += static_cast<int>(take);
            p += take;
            left -= take;
            if (FTailCount < BlockSize)
                return Count;
            FCipher->Encrypt(FTail.data(), FTail.data(), BlockSize);
            FStream.WriteBuffer(FTail.data(), BlockSize);
            FTailCount = 0;
        }
        const std::int64_t whole = left & ~(BlockSize - 1);
        if (whole > 0) {
            // Encrypts the caller's buffer in place, so it holds ciphertext afterwards.
            FCipher->Encrypt(p, p, whole);
            FStream.WriteBuffer(p, whole);
        }
        // Fewer than 16 bytes remain, and they are held for the next write or Finish.
        FTailCount = static_cast<int>(left - whole);
        std::memcpy(FTail.data(), p + whole, static_cast<std::size_t>(FTailCount));
        return Count;
    } catch (...) {
        // Marks the stream so that the destructor does not try to finish it.
        FFailed = true;
        throw;
    }
}

void TEncryptStream::Finish()
{
    if (FFinished)
        return;
    // Set before writing, so a failing write still leaves the stream finished and a second Finish
    // does nothing.
    FFinished = true;
    if (FTailCount > 0) {
        // Fewer than a block, so Encrypt handles it only by its tail path.
        FCipher->Encrypt(FTail.data(), FTail.data(), FTailCount);
        const int count = FTailCount;
        FTailCount = 0;
        FStream.WriteBuffer(FTail.data(), count);
    }
}

TDecryptStream::TDecryptStream(TStream& Stream, const QByteArray& Key, int KeySizeBits)
    : FStream(Stream), FCipher(MakeCipher(Key, KeySizeBits))
{
}

TDecryptStream::~TDecryptStream()
{
    OPENSSL_cleanse(FPending.data(), FPending.size());
}

std::int64_t TDecryptStream::Write(void*, std::int64_t)
{
    // The stream only reads.
    throw TAESException("TDecryptStream.Write must not be called.");
}

std::int64_t TDecryptStream::Seek(std::int64_t, TSeekOrigin)
{
    throw TAESException("TDecryptStream.Seek must not be called.");
}

std::int64_t TDecryptStream::Fill(std::uint8_t* buffer, std::int64_t count)
{
    std::int64_t got = 0;
    while (got < count) {
        // Reads until count bytes are in or the source returns 0, which marks the end; a negative
        // result throws.
        const std::int64_t n = FStream.Read(buffer + got, count - got);
        if (n < 0)
            throw EReadError("Stream read error");
        if (n == 0) {
            FEnded = true;
            break;
        }
        got += n;
    }
    return got;
}

std::int64_t TDecryptStream::Read(void* Buffer, std::int64_t Count)
{
    if (Count <= 0)
        return 0;
    auto* p = static_cast<std::uint8_t*>(Buffer);
    std::int64_t done = 0;
    // Bytes left over from a block decrypted ahead are served first.
    if (FPendingCount > 0) {
        const int take = static_cast<int>(std::min<std::int64_t>(FPendingCount, Count));
        std::memcpy(p, FPending.data() + FPendingPos, static_cast<std::size_t>(take));
        FPendingPos += take;
        FPendingCount -= take;
        done = take;
    }
    // Once the end is reached, only held bytes are returned, and 0 when none are left.
    if (done == Count || FEnded)
        return done;

    // Whole blocks straight into the caller's buffer; decrypting them is the same whether more
    // follows or not. A short count here is the end of the data, decrypted with its tail.
    const std::int64_t wanted = Count - done;
    const std::int64_t whole = wanted & ~(BlockSize - 1);
    if (whole > 0) {
        const std::int64_t got = Fill(p + done, whole);
        // Decrypting a short count also decrypts its tail.
        FCipher->Decrypt(p + done, p + done, got);
        done += got;
        if (got < whole)
            return done;
    }
    // A request ending inside a block: decrypt that block ahead and keep what is not asked for.
    const std::int64_t rest = wanted - whole;
    if (rest > 0) {
        // With nothing held and a 20-byte request, 16 bytes go straight into the buffer; then one
        // more block is read and decrypted here, 4 bytes of it are returned and 12 are held from
        // position 4.
        const std::int64_t got = Fill(FPending.data(), BlockSize);
        FCipher->Decrypt(FPending.data(), FPending.data(), got);
        const int take = static_cast<int>(std::min(rest, got));
        std::memcpy(p + done, FPending.data(), static_cast<std::size_t>(take));
        done += take;
        FPendingPos = take;
        FPendingCount = static_cast<int>(got) - take;
    }
    return done;
}
