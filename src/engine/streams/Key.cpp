/*
 * Turns key texts and key files into the 32 key bytes of a run and checks them against the
 * profile's stored hash. ParseKeyFile and ReadKeyFile get a key text from a file, and
 * GetEncryptionKey chooses the source from the settings. When the key is missing or wrong,
 * GetEncryptionKey asks through cKeyEnvironment, and only a usable key fills TAK. AnsiBytes turns
 * texts into bytes, and KeyHash hashes those same bytes with SHA-1. Temporary copies of key
 * material are wiped after use.
 */
#include "engine/streams/Key.h"

#include "platform/NativePath.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QStringView>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace {

QByteArray AnsiBytes(QStringView text)
{
    // Each character gives exactly one byte, so the byte count equals the character count; "é"
    // (U+00E9) gives 0xE9.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = Windows1252Byte(text[i]);
    return bytes;
}

// Key material does not outlive its use: overwritten with $AA, then emptied.
void Wipe(QString& s)
{
    s.fill(QChar(0xAA));
    s.clear();
}

void Wipe(QByteArray& b)
{
    b.fill('\xAA');
    b.clear();
}

bool IsSkippedKeyFileUnit(char16_t u)
{
    return u == 0 || u == 10 || u == 13;
}

QString KeyFromUtf16(const QByteArray& head)
{
    // The 48 bytes after the byte order mark, as 24 units.
    const qsizetype units = std::min<qsizetype>(head.size() - 2, 48) / 2;
    QString text;
    for (qsizetype i = 0; i < units && text.size() < KeyLength / 2; ++i) {
        // The units after FF FE are little-endian, so the bytes 41 00 give U+0041.
        const auto lo = static_cast<std::uint8_t>(head[2 + 2 * i]);
        const auto hi = static_cast<std::uint8_t>(head[3 + 2 * i]);
        const auto u = static_cast<char16_t>(lo | (hi << 8));
        if (!IsSkippedKeyFileUnit(u))
            text.append(QChar(u));
    }
    return text;
}

QString KeyFromAnsiText(const QByteArray& head)
{
    QString text;
    const qsizetype count = std::min<qsizetype>(head.size(), KeyFileHeadSize);
    // Skipped bytes do not count toward the 32, so a file with line breaks still yields a whole
    // key if its 96 bytes hold 32 other bytes.
    for (qsizetype i = 0; i < count && text.size() < KeyLength; ++i) {
        const auto b = static_cast<std::uint8_t>(head[i]);
        if (!IsSkippedKeyFileUnit(b))
            text.append(Windows1252Char(b));
    }
    return text;
}

bool IsUsableKey(const QString& text, const QString& display, std::int64_t storedHash)
{
    if (text.size() < KeyLength)
        return false;
    // A stored hash of 0 accepts any whole key. Otherwise the hash is taken of the Display form
    // when there is one, and of the key text for a binary key file, whose Display is empty.
    return storedHash == 0 || KeyHash(display.isEmpty() ? text : display) == storedHash;
}

} // namespace

bool HasWideChars(const QString& S)
{
    for (QChar c : S)
        if (c.unicode() > 0xFF)
            return true;
    return false;
}

QString WideCharsToBytes(const QString& S)
{
    // Example: "€" (U+20AC) becomes the two characters U+00AC and U+0020, so the length doubles.
    QString bytes(S.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < S.size(); ++i) {
        const char16_t u = S[i].unicode();
        bytes[2 * i] = QChar(u & 0xFF);
        bytes[2 * i + 1] = QChar(u >> 8);
    }
    return bytes;
}

QByteArray KeyTextToBytes(const QString& KeyText)
{
    // A narrow text gives its first 32 characters. A wide text gives only its first 16, whose
    // WideCharsToBytes form is 32 characters, each at most U+00FF and so its own byte.
    if (!HasWideChars(KeyText))
        return AnsiBytes(QStringView(KeyText).left(KeyLength));
    QString chars = WideCharsToBytes(KeyText.left(KeyLength / 2));
    QByteArray bytes = AnsiBytes(chars);
    Wipe(chars);
    return bytes;
}

void TLbSHA1::HashString(const QByteArray& S)
{
    unsigned int length = 0;
    // SHA-1 always yields 20 bytes; any failure or other length raises instead of producing a hash
    // that could never match.
    if (EVP_Digest(S.constData(), static_cast<std::size_t>(S.size()), FDigest.data(), &length, EVP_sha1(),
                   nullptr) != 1 ||
        length != FDigest.size())
        throw std::runtime_error("SHA-1 is not available");
}

std::int64_t KeyHash(const QString& KeyText)
{
    // The cut matches KeyTextToBytes, but the characters themselves go through the code page, not
    // their WideCharsToBytes form. So a wide character outside Windows-1252 hashes as "?".
    const qsizetype characters = HasWideChars(KeyText) ? KeyLength / 2 : KeyLength;
    QByteArray bytes = AnsiBytes(QStringView(KeyText).left(characters));
    TLbSHA1 sha;
    sha.HashString(bytes);
    Wipe(bytes);
    TLbSHA1::TDigest digest;
    sha.GetDigest(digest);
    std::uint64_t value = 0;
    // The first eight digest bytes are read big-endian: 01 02 .. 08 gives 0x0102030405060708. A
    // digest whose first byte is 0x80 or above gives a negative value.
    for (int i = 0; i < 8; ++i)
        value = value << 8 | digest[i];
    return static_cast<std::int64_t>(value);
}

bool HasUtf16Bom(const QString& FileName)
{
    const QString native = ToNativePath(FileName);
    // A path that cannot be converted counts as a file without the mark.
    if (native.isEmpty())
        return false;
    QFile file(native);
    // Only two bytes are read, so a file shorter than that gives false.
    return file.open(QIODevice::ReadOnly) && file.read(2) == QByteArrayLiteral("\xFF\xFE");
}

// Binary: the first 32 bytes, each the key character of its code.
// UTF-16 (FF FE): the 48 bytes after the mark as 24 units, without units 0, 10 and 13; the first 16
// are typed text, their WideCharsToBytes form the key (also when none of them is wide).
// Other text: the first 96 bytes without bytes 0, 10 and 13, as ANSI characters; the first 32.
cKeyFileText ParseKeyFile(const QByteArray& Head, bool Binary)
{
    cKeyFileText result;
    if (Binary) {
        const qsizetype count = std::min<qsizetype>(Head.size(), KeyLength);
        result.Key.resize(count);
        for (qsizetype i = 0; i < count; ++i)
            result.Key[i] = QChar(static_cast<std::uint8_t>(Head[i]));
    } else if (Head.startsWith("\xFF\xFE")) {
        result.Display = KeyFromUtf16(Head);
        // Doubling the 16 typed units gives the 32 key characters.
        result.Key = WideCharsToBytes(result.Display);
    } else {
        result.Display = KeyFromAnsiText(Head);
        result.Key = result.Display;
    }
    return result;
}

void ReadKeyFile(const cKeySettings& Settings, cKeyEnvironment& Environment, QString& Display, QString& Key)
{
    QString fileName;
    // Each attempt starts from cleared outputs and expands the file name again, so a retry reads
    // the file afresh.
    for (;;) {
        Display.clear();
        Key.clear();
        fileName = Environment.ExpandFileName(Settings.DirAesFileName);
        QByteArray head;
        cErrorCode code = Environment.ReadFileHead(fileName, KeyFileHeadSize, head);
        int bitsFound = 0;
        if (code == 0) {
            cKeyFileText read = ParseKeyFile(head, Settings.DirAesBinary);
            Wipe(head);
            if (read.Key.size() >= KeyLength) {
                Display = read.Display;
                Key = read.Key;
                break;
            }
            // Example: a file yielding 20 characters is reported as 160 bits found, with
            // ecKeyFileTooShort.
            bitsFound = static_cast<int>(read.Key.size() * 8);
            code = ecKeyFileTooShort;
            Wipe(read.Display);
            Wipe(read.Key);
        }
        Wipe(head);
        // The failure is logged only during a run, but the retry question is asked either way. No
        // leaves Display and Key empty.
        if (Environment.Running())
            Environment.LogKeyNotRead(KeySize, fileName, bitsFound, code);
        if (!Environment.AskRetryKeyNotRead(KeySize, fileName, bitsFound, code))
            break;
    }
    // The drive is ejected after success and after giving up alike.
    if (Settings.DirAesEject)
        Environment.EjectKeyFileDrive(fileName);
}

bool GetEncryptionKey(const cKeySettings& Settings, QByteArray& TAK, cKeyEnvironment& Environment)
{
    // A TAK that already holds 32 bytes is kept without reading or asking; false means the key is
    // present.
    if (TAK.size() >= KeyLength)
        return false;

    QString display;
    QString text;
    if (Settings.DirAesStorage == 0) {
        display = Settings.DirAesKey;
        // Storage 2 matches neither branch and leaves both texts empty, so it goes straight to
        // asking.
        text = HasWideChars(display) ? WideCharsToBytes(display) : display;
    } else if (Settings.DirAesStorage == 1) {
        ReadKeyFile(Settings, Environment, display, text);
    }

    bool usable = IsUsableKey(text, display, Settings.DirAesHash);
    if (!usable) {
        // A whole key that is not the destination's is another fault than a missing one.
        if (text.size() >= KeyLength)
            Environment.ReportKeyNotMatching(KeySize);
        else
            Environment.ReportKeyRequired(KeySize);
        const bool binaryFile = Settings.DirAesStorage == 1 && Settings.DirAesBinary;
        // A binary key cannot be typed, so it is never asked for. Asking also needs a run in
        // progress and Problem3Message.
        if (Environment.Problem3Message() && Environment.Running() && !binaryFile) {
            std::optional<QString> typed = Environment.AskForKey(display);
            if (typed) {
                Wipe(display);
                Wipe(text);
                display = *typed;
                text = HasWideChars(display) ? WideCharsToBytes(display) : display;
                Wipe(*typed);
                usable = IsUsableKey(text, display, Settings.DirAesHash);
            }
        }
    }

    // A key that is missing, short or not the profile's never becomes the run's key: TAK stays empty,
    // so the next call asks again and nothing can be encrypted with it.
    Wipe(TAK);
    // Only the first 32 characters go through the code page; a wide text's doubled form may be
    // longer.
    if (usable)
        TAK = AnsiBytes(QStringView(text).left(KeyLength));
    Wipe(display);
    Wipe(text);
    return !usable;
}
