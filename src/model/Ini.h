#pragma once

#include "platform/ErrorCodes.h"
#include "platform/TextFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The program settings file: sections in square brackets and lines of key = value. Sections and keys
// are found ignoring case and the blanks around them; values are kept as written; lines and
// sections the program does not know are kept as they are. The file is read again whenever it
// changed on disk, and every write replaces it in one step (mode 0600 for a new file).
class cIniFile
{
public:
    cIniFile() = default;
    explicit cIniFile(const QString& nativePath) { Open(nativePath); }

    // Works on the given file from now on (a native path); a missing file reads as empty.
    void Open(const QString& nativePath);
    // Works on no file: every key reads as its default, writes are dropped.
    void Close();
    const QString& Path() const { return FPath; }
    bool IsOpen() const { return !FPath.isEmpty(); }
    // The error code when the file exists but cannot be read whole (too large for the reader,
    // unreadable, a read error) or holds no text (ecInvalidFileFormat: random bytes); 0 otherwise. Such
    // a file is kept as it is: every key reads as its default and every write fails with this code
    // until the file can be read.
    cErrorCode Unreadable();
    // Why every write fails and the file stays as it is: the code of Unreadable, or StoppedOnSymlink
    // for a symbolic link at the file's name (read through, never replaced); 0 when writes are saved.
    cErrorCode Kept();

    bool SectionExists(const QString& section);
    bool ValueExists(const QString& section, const QString& key);
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue);
    // A missing key or a value that is not a number gives the default.
    qint32 ReadInteger(const QString& section, const QString& key, qint32 defaultValue);
    bool ReadBool(const QString& section, const QString& key, bool defaultValue);
    // The keys of a section in file order.
    QStringList ReadSection(const QString& section);
    // The section names in file order.
    QStringList ReadSections();

    // Each write changes the file at once; the result is the error code (0 on success).
    cErrorCode WriteString(const QString& section, const QString& key, const QString& value);
    cErrorCode WriteInteger(const QString& section, const QString& key, qint32 value);
    cErrorCode WriteBool(const QString& section, const QString& key, bool value);
    cErrorCode DeleteKey(const QString& section, const QString& key);
    cErrorCode EraseSection(const QString& section);

    // Groups several writes into one save of the file: the writes between BeginUpdate and EndUpdate
    // change only the copy in memory, EndUpdate saves it.
    void BeginUpdate();
    cErrorCode EndUpdate();

    // What a line of the file can hold: a key without "=", a line break or a NUL that does not begin
    // with "[" or ";"; a section name without "]", a line break or a NUL; a value without a line break
    // or a NUL. Names are taken without the blanks around them.
    static bool IsStorableKey(const QString& key);
    static bool IsStorableSection(const QString& section);
    static bool IsStorableValue(const QString& value);

private:
    struct cLine
    {
        QString Text; // the line as written (for keys: key=value as the program last wrote it)
        QString Key;  // trimmed key, empty for other lines
        QString Value;
        bool IsEntry = false;
    };
    struct cSection
    {
        QString HeaderLine; // "[Name]" as written; empty for the lines before the first section
        QString Name;
        std::vector<cLine> Lines;
    };

    void Refresh();
    void Parse(const QString& text);
    QString Compose() const;
    cErrorCode Save();
    cSection* FindSection(const QString& name);
    cLine* FindEntry(cSection& section, const QString& key);
    cErrorCode Changed();

    QString FPath;
    std::vector<cSection> Sections;
    cTextEncoding Encoding = cTextEncoding::Utf16Le;
    bool Loaded = false;
    cErrorCode ReadError = ec::Success;
    bool LinkAtName = false;
    // What the file looked like when it was loaded, to notice changes by others.
    QDateTime LoadedTime;
    qint64 LoadedSize = -1;
    bool LoadedExists = false;
    int UpdateDepth = 0;
    bool Pending = false;
};
