/*
 * Loads a file for the log viewer and saves it back. Both directions first turn the program's path
 * into a native one through NativeOf. Reading decodes the bytes and folds every line end to LF.
 * Writing restores CR LF and replaces the file atomically with UTF-16LE.
 */
#include "app/LogViewText.h"

#include "model/ErrorText.h"
#include "platform/GuardedPath.h"
#include "platform/NativePath.h"
#include "platform/SecureFile.h"
#include "platform/TextFile.h"

namespace {
// The native path, or the reason why there is none.
bool NativeOf(const QString& fileName, QString& native, QString& error)
{
    cErrorCode code = 0;
    native = ToNativePath(fileName, &code);
    if (!native.isEmpty() && code == 0)
        return true;
    // A path that converts to an empty string without an error code still fails, and is reported
    // as path not found.
    error = ErrorCodeToText(code != 0 ? code : ec::PathNotFound);
    return false;
}
} // namespace

bool ReadViewedText(const QString& fileName, QString& text, QString& error, bool runLog)
{
    QString native;
    if (!NativeOf(fileName, native, error))
        return false;
    QByteArray bytes;
    // Only the run log goes through the trust checks; any other file is read plainly, and both are
    // capped at MaxViewedFileSize.
    const cErrorCode code = runLog ? ReadTrustedFile(native, cFileTrust{}, bytes, MaxViewedFileSize)
                                   : ReadWholeFile(native, bytes, MaxViewedFileSize);
    if (code != 0) {
        error = code == ec::FileTooLarge ? QStringLiteral("The file is larger than 512 MB.")
                                         : ErrorCodeToText(code);
        return false;
    }
    QString decoded = DecodeText(bytes);
    // Frees the raw bytes before the pass, so the file's contents are not held twice at once.
    bytes = QByteArray();
    // One pass: CR LF and a lone CR end a line as LF does.
    qsizetype out = 0;
    const qsizetype n = decoded.size();
    QChar* d = decoded.data();
    // Compacts in place: out never passes i, so a write never overtakes an unread character;
    // "a\r\nb\rc" becomes "a\nb\nc".
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = d[i];
        if (c == u'\r') {
            d[out++] = u'\n';
            if (i + 1 < n && d[i + 1] == u'\n')
                ++i;
        } else {
            d[out++] = c;
        }
    }
    decoded.truncate(out);
    text = std::move(decoded);
    return true;
}

QString WithCrLf(const QString& text)
{
    QString out;
    // Reserves room for about one added CR per 32 characters plus some slack; if more are needed,
    // the string just grows.
    out.reserve(text.size() + text.size() / 32 + 16);
    for (const QChar c : text) {
        if (c == u'\n' || c == QChar::ParagraphSeparator)
            out += QStringLiteral("\r\n");
        else
            out += c;
    }
    return out;
}

bool WriteViewedText(const QString& fileName, const QString& text, QString& error)
{
    QString native;
    if (!NativeOf(fileName, native, error))
        return false;
    if (const cErrorCode code =
            SaveFileAtomically(native, EncodeText(WithCrLf(text), cTextEncoding::Utf16Le));
        code != 0) {
        error = ErrorCodeToText(code);
        return false;
    }
    return true;
}
