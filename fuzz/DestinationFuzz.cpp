#include "FuzzSupport.h"

#include "engine/streams/AES.h"
#include "engine/streams/CompressedSize.h"
#include "engine/streams/ZLibEx.h"
#include "model/RunModel.h"

#include <memory>
#include <optional>
#include <vector>

// Files of a compressed or encrypted destination: the size header (ReadZlHeader, ReadCompressedSize)
// and the data through TDecryptStream and TZDecompressionStream with a fixed key. The first input byte
// chooses the layers and the size of the reads; the rest is the file. Whatever the file holds:
// - the header gives the size written in it, or the file is reported and -1 comes back;
// - decoding ends with the data or with one of the streams' own errors, the same whatever the size of
//   the reads;
// - decrypted data encrypted again gives the same bytes; decompressed data compressed again decodes to
//   the same data.

namespace {

using Bytes = std::vector<std::uint8_t>;

const QByteArray Key("fuzz key 0123456789abcdef012345", 32);
constexpr std::int64_t ReadSizes[] = {1, 3, 16, 17, 1000, 4096, 65536, 131072 + 5};
constexpr std::size_t MaxPlain = 64 * 1024 * 1024;

struct cLayers
{
    bool Compressed;
    bool Encrypted;
};

// The decoded data, or nothing when one of the streams reported the file as damaged.
std::optional<Bytes> Decode(const Bytes& file, cLayers layers, std::int64_t readSize)
{
    TMemoryStream source(file);
    std::unique_ptr<TDecryptStream> decrypt;
    TStream* top = &source;
    if (layers.Encrypted) {
        decrypt = std::make_unique<TDecryptStream>(*top, Key, 256);
        top = decrypt.get();
    }
    std::unique_ptr<TZDecompressionStream> inflate;
    if (layers.Compressed) {
        inflate = std::make_unique<TZDecompressionStream>(*top);
        top = inflate.get();
    }
    Bytes plain;
    Bytes buffer(static_cast<std::size_t>(readSize));
    try {
        for (;;) {
            const std::int64_t n = top->Read(buffer.data(), readSize);
            FUZZ_CHECK(n >= 0 && n <= readSize);
            if (n == 0)
                break;
            plain.insert(plain.end(), buffer.begin(), buffer.begin() + n);
            FUZZ_CHECK(plain.size() <= MaxPlain);
        }
        // Once ended, the data stays ended.
        FUZZ_CHECK(top->Read(buffer.data(), readSize) == 0);
    } catch (const EZDecompressionError&) {
        return std::nullopt;
    } catch (const EStreamError&) {
        return std::nullopt;
    } catch (const TAESException&) {
        return std::nullopt;
    }
    return plain;
}

Bytes Encode(Bytes plain, cLayers layers)
{
    TMemoryStream dest;
    {
        std::unique_ptr<TEncryptStream> encrypt;
        TStream* top = &dest;
        if (layers.Encrypted) {
            encrypt = std::make_unique<TEncryptStream>(*top, Key, 256);
            top = encrypt.get();
        }
        std::unique_ptr<TZCompressionStream> deflate;
        if (layers.Compressed) {
            deflate = std::make_unique<TZCompressionStream>(*top);
            top = deflate.get();
        }
        top->WriteBuffer(plain.data(), static_cast<std::int64_t>(plain.size()));
        if (deflate)
            deflate->Finish();
        if (encrypt)
            encrypt->Finish();
    }
    return dest.Bytes();
}

void CheckHeader(const QByteArray& file)
{
    const QString native = WriteScratch(QStringLiteral("file.bin"), file);
    std::int64_t size = 0;
    cErrorCode code = 0;
    const cZlHeader header = ReadZlHeader(native, size, code);
    const bool marked = file.size() >= 10 && file.startsWith("ZL");
    FUZZ_CHECK(header == (marked ? cZlHeader::Read : cZlHeader::NoMarker) || header == cZlHeader::Failed);
    if (header == cZlHeader::Read) {
        std::uint64_t expected = 0;
        for (int i = 0; i < 4; ++i) {
            expected |= std::uint64_t(std::uint8_t(file[2 + i])) << (32 + 8 * i);
            expected |= std::uint64_t(std::uint8_t(file[6 + i])) << (8 * i);
        }
        FUZZ_CHECK(size == std::int64_t(expected));
    }
    if (header == cZlHeader::Failed)
        FUZZ_CHECK(code != 0);

    // The run's reading: a size, or -1 after the problem was reported and counted.
    RunCounters = cRunCounters{};
    Canceled = false;
    const std::int64_t read = ReadCompressedSize(ScratchModelPath(QStringLiteral("file.bin")));
    if (header == cZlHeader::Read && size >= 0) {
        FUZZ_CHECK(read == size);
    } else {
        FUZZ_CHECK(read == -1);
        FUZZ_CHECK(RunCounters.Errors == 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInit();
    QByteArray input = InputBytes(data, size);
    const std::uint32_t option = TakeOption(input, 1);
    const cLayers layers{(option & 1) != 0 || (option & 2) == 0, (option & 2) != 0};
    const std::int64_t readSize = ReadSizes[(option >> 2) % std::size(ReadSizes)];
    const std::int64_t otherSize = ReadSizes[(option >> 5) % std::size(ReadSizes)];

    CheckHeader(input);

    const Bytes body = input.startsWith("ZL") && input.size() >= 10 ? Bytes(input.begin() + 10, input.end())
                                                                    : Bytes(input.begin(), input.end());
    const std::optional<Bytes> plain = Decode(body, layers, readSize);
    FUZZ_CHECK(Decode(body, layers, otherSize) == plain);
    if (!plain)
        return 0;
    const Bytes encoded = Encode(*plain, layers);
    if (!layers.Compressed)
        FUZZ_CHECK(encoded == body);
    FUZZ_CHECK(Decode(encoded, layers, readSize) == plain);
    return 0;
}
