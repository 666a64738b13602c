/*
 * Computes what the key windows show about a typed key and handles the test file: where browsing
 * for it starts, and its decryption through RetrieveFile into a copy that is then opened with its
 * associated program.
 */
#include "engine/transfer/KeyDisplay.h"

#include "engine/streams/Key.h"
#include "engine/transfer/Transfer.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/Names.h"
#include "model/Variables.h"

#include <algorithm>

int KeyTextBits(const QString& Key)
{
    // Example: 32 ASCII characters give 256 bits, and 16 characters with one above U+00FF give 256
    // too.
    return static_cast<int>(Key.size()) * (HasWideChars(Key) ? 16 : 8);
}

QString KeyHashDisplay(const QString& Key)
{
    // KeySize is compared in bits; a key with fewer bits gets no hash text.
    return KeyTextBits(Key) >= KeySize ? HashToText(KeyHash(Key)) : QString();
}

QString TestFileStart(const QString& TestFileName, const QString& DestDrive, const QString& DestDirectory)
{
    const QString file = ExpandVariables(TestFileName);
    if (IsValidPathAndFileName(file))
        return file;
    return ExpandVariables(DestDrive + DestDirectory);
}

bool DecryptTestFile(cParameters& P, const QString& TestFileName, const QString& Caption,
                     const QString& HelpTopic)
{
    const QString file = ExpandVariables(TestFileName);
    // Splits at the last backslash: "\dir\a.bin" gives the folder "\dir" and the name "a.bin".
    // With no backslash, cut is -1, the folder is empty and the name is the whole text.
    const qsizetype cut = file.lastIndexOf(QLatin1Char('\\'));
    std::int64_t size = 0;
    bool canceled = false;
    cErrorCode code = 1;
    QString path;
    RetrieveFile(file.left(std::max<qsizetype>(cut, 0)), QStringLiteral("\\"), file.mid(cut + 1), QString(),
                 size, P, true, canceled, code, path);
    // An empty path means no decoded copy was made.
    if (path.isEmpty())
        return false;
    OpenWithAssociation(MessageOptionsOf(P), Caption, path, false, HelpTopic);
    return true;
}
