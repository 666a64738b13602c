#include "FuzzSupport.h"

#include "engine/streams/Key.h"

// Key files (ParseKeyFile, ReadKeyFile, GetEncryptionKey) and the key hash text. The first input byte
// says whether the file is binary; the rest is the head of the key file. Whatever the file holds:
// - a binary file's key bytes are its first 32 bytes;
// - a text file's key bytes are its first 32 bytes other than 0, 10 and 13 (within the first 96);
// - a UTF-16 file's key is the WideCharsToBytes form of its first 16 units other than 0, 10 and 13;
// - a file too short for a key gives no key;
// - hash texts read back to the value they were written from.

namespace {

class cFuzzKeyEnvironment : public cKeyEnvironment
{
public:
    explicit cFuzzKeyEnvironment(const QByteArray& head) : Head(head) {}

    QString ExpandFileName(const QString& FileName) override { return FileName; }
    cErrorCode ReadFileHead(const QString&, int MaxBytes, QByteArray& Bytes) override
    {
        Bytes = Head.left(MaxBytes);
        return 0;
    }
    bool Running() override { return false; }
    bool Problem3Message() override { return false; }
    void LogKeyNotRead(int, const QString&, int, cErrorCode) override {}
    bool AskRetryKeyNotRead(int, const QString&, int, cErrorCode) override { return false; }
    void EjectKeyFileDrive(const QString&) override {}
    void ReportKeyRequired(int) override { ++Reported; }
    std::optional<QString> AskForKey(const QString&) override { return std::nullopt; }

    QByteArray Head;
    int Reported = 0;
};

bool Skipped(std::uint8_t b)
{
    return b == 0 || b == 10 || b == 13;
}

// The key bytes the file should give; fewer than 32 when it is too short.
QByteArray ExpectedKey(const QByteArray& head, bool binary)
{
    if (binary)
        return head.left(KeyLength);
    QByteArray key;
    if (head.startsWith("\xFF\xFE")) {
        const QByteArray units = head.mid(2, 48);
        for (qsizetype i = 0; i + 1 < units.size() && key.size() < KeyLength; i += 2) {
            const auto lo = std::uint8_t(units[i]);
            const auto hi = std::uint8_t(units[i + 1]);
            if ((lo | hi << 8) == 0 || (hi == 0 && (lo == 10 || lo == 13)))
                continue;
            key.append(char(lo));
            key.append(char(hi));
        }
        return key;
    }
    for (qsizetype i = 0; i < std::min<qsizetype>(head.size(), KeyFileHeadSize) && key.size() < KeyLength;
         ++i)
        if (!Skipped(std::uint8_t(head[i])))
            key.append(head[i]);
    return key;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInit();
    QByteArray input = InputBytes(data, size);
    const bool binary = (TakeOption(input, 1) & 1) != 0;
    const QByteArray head = input.left(KeyFileHeadSize);

    const cKeyFileText parsed = ParseKeyFile(head, binary);
    FUZZ_CHECK(parsed.Key.size() <= KeyLength);
    FUZZ_CHECK(binary ? parsed.Display.isEmpty() : parsed.Display.size() <= KeyLength);

    const QByteArray expected = ExpectedKey(head, binary);
    cKeySettings settings;
    settings.DirAesStorage = 1;
    settings.DirAesBinary = binary;
    settings.DirAesFileName = QStringLiteral("C:\\key");
    settings.DirAesEject = false;
    cFuzzKeyEnvironment environment(input);
    QByteArray tak;
    const bool missing = GetEncryptionKey(settings, tak, environment);
    if (expected.size() < KeyLength) {
        FUZZ_CHECK(missing && tak.isEmpty() && environment.Reported == 1);
    } else {
        FUZZ_CHECK(!missing && environment.Reported == 0);
        FUZZ_CHECK(tak == expected);
        // The same key typed (or stored in the profile) passes the check of its own hash.
        settings.DirAesHash = KeyHash(parsed.Display.isEmpty() ? parsed.Key : parsed.Display);
        QByteArray again;
        FUZZ_CHECK(!GetEncryptionKey(settings, again, environment) && again == expected);
    }

    // Hash texts: any 64-bit value and back; any text of 19 characters reads without harm.
    std::int64_t value = 0;
    for (int i = 0; i < 8 && i < input.size(); ++i)
        value = value << 8 | std::uint8_t(input[i]);
    FUZZ_CHECK(TextToHash(HashToText(value)) == value);
    FUZZ_CHECK(HashToText(value).size() == 19);
    TextToHash(InputUtf16(input).left(19));
    return 0;
}
