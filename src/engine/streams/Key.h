#pragma once

#include "model/ErrorText.h" // ecKeyFileTooShort
#include "model/KeyHashText.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The encryption key of a destination directory: key texts and the run's key bytes (`TAK`), key
// files, the key hash (a 64-bit check value stored in the profile) and its text form, and the logic
// that makes sure a run has its key.
//
// A key text is what the user types or a key file holds. A text with a character above U+00FF is
// wide: its key characters are the low byte, then the high byte of each UTF-16 unit
// (WideCharsToBytes); a narrow text's characters are its key characters, one per key byte.
//
// The "ANSI code page" that key texts and key files are converted through is Windows-1252: a
// character up to U+00FF is its own byte, the characters 1252 adds in 80..9F map to those bytes, any
// other character becomes "?". Bytes read from a text key file become characters by 1252 and go back
// to the same bytes, so a key file's bytes are its key bytes whatever they are.

constexpr int KeySize = 256;  // bits
constexpr int KeyLength = 32; // bytes, and characters of a key text

// A character above U+00FF.
bool HasWideChars(const QString& S);
// Each UTF-16 unit as two characters: its low byte, then its high byte.
QString WideCharsToBytes(const QString& S);
// The key bytes of a typed key text: the first 32 characters of a narrow text, or of its
// WideCharsToBytes form when it is wide, through the ANSI code page.
QByteArray KeyTextToBytes(const QString& KeyText);

// SHA-1 of a byte string.
class TLbSHA1
{
public:
    using TDigest = std::array<std::uint8_t, 20>;
    void HashString(const QByteArray& S);
    void GetDigest(TDigest& Digest) const { Digest = FDigest; }

private:
    TDigest FDigest{};
};

// The key hash: SHA-1 of the text's first 32 characters (narrow) or first 16 (wide) through the ANSI
// code page; the digest's first 8 bytes read big-endian.
std::int64_t KeyHash(const QString& KeyText);

// The file (a path in the model's form) starts with the bytes FF FE; False when it cannot be read.
bool HasUtf16Bom(const QString& FileName);

// Key text read from a key file: Key in the form that becomes the key bytes, Display as it would be
// typed (empty for a binary file).
struct cKeyFileText
{
    QString Display;
    QString Key;
};
// The most bytes of a key file that are ever looked at.
constexpr int KeyFileHeadSize = 96;
// Reads the key from the first bytes of a key file: binary, UTF-16 with byte order mark, or other
// text (see the .cpp). Key may be shorter than 32 characters: the file is then too short.
cKeyFileText ParseKeyFile(const QByteArray& Head, bool Binary);

// The key settings of a profile (the `cParameters` fields of the same names), DirAesFileName
// unexpanded.
struct cKeySettings
{
    int DirAesStorage = 0; // 0 the profile's DirAesKey, 1 the key file, 2 typed at each run
    QString DirAesKey;
    QString DirAesFileName;
    bool DirAesBinary = false;
    bool DirAesEject = false;
    std::int64_t DirAesHash = 0; // 0: none
};

// What reading and asking for the key needs from the rest of the program.
class cKeyEnvironment
{
public:
    virtual ~cKeyEnvironment() = default;

    // The key file's name with its variables expanded.
    virtual QString ExpandFileName(const QString& FileName) = 0;
    // Reads up to MaxBytes from the start of the file, opened for reading with sharing for everyone.
    // 0, or the Windows error code of the failure.
    virtual cErrorCode ReadFileHead(const QString& FileName, int MaxBytes, QByteArray& Bytes) = 0;
    // A run is in progress (`Running`).
    virtual bool Running() = 0;
    // The profile's `Problem3Message`: problems of group 3 are shown, not answered by default.
    virtual bool Problem3Message() = 0;
    // Logs "DIRKEYNOTREAD" with the key size, the file, the bits found and the code.
    virtual void LogKeyNotRead(int KeyBits, const QString& FileName, int BitsFound, cErrorCode Code) = 0;
    // Shows "DIRKEYNOTREAD" with the same values while Info3Lbl is hidden; True for Yes (retry).
    virtual bool AskRetryKeyNotRead(int KeyBits, const QString& FileName, int BitsFound, cErrorCode Code) = 0;
    // Ejects the drive of the key file (`EjectDrive`; only drive-letter paths).
    virtual void EjectKeyFileDrive(const QString& FileName) = 0;
    // Logs "DIRKEY" with the key size and plays the sound of problem group 3.
    virtual void ReportKeyRequired(int KeyBits) = 0;
    // Logs "DIRKEYMISMATCH" with the key size (a whole key whose hash is not the stored check value)
    // and plays the sound of problem group 3.
    virtual void ReportKeyNotMatching(int KeyBits) = 0;
    // The key dialog `TKeyDlg` (KeySize 256, `KeyEdt` holding Display), shown modally with the main
    // window's status text set, Info3Lbl hidden and TrayCancelItm disabled, all restored afterwards.
    // The typed text on OK, nothing on Cancel. The dialog wipes its own copy.
    virtual std::optional<QString> AskForKey(const QString& Display) = 0;
};

// Reads the key file (asking whether to retry after a failure) and ejects its drive when the
// settings say so. Display and Key are empty on failure.
void ReadKeyFile(const cKeySettings& Settings, cKeyEnvironment& Environment, QString& Display, QString& Key);

// Makes sure TAK holds the 32 key bytes; True when it does not afterwards (no key, or the key entry
// was cancelled), which callers treat as cancelling. A key whose hash differs from a stored
// DirAesHash counts as no key: files are never written or read with another key than the profile's.
bool GetEncryptionKey(const cKeySettings& Settings, QByteArray& TAK, cKeyEnvironment& Environment);
