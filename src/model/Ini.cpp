#include "model/Ini.h"

#include "model/ErrorText.h"
#include "model/FileTrust.h"
#include "platform/GuardedPath.h"
#include "platform/SecureFile.h"

#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {
QString TrimBlanks(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t'))
        ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
        --e;
    return s.mid(b, e - b);
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Decimal, with an optional sign and blanks around it; false for anything else or a value beyond
// 32 bits.
bool ParseInteger(const QString& text, qint32& value)
{
    bool ok = false;
    const qint64 v = TrimBlanks(text).toLongLong(&ok, 10);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<qint32>(v);
    return true;
}
} // namespace

void cIniFile::Open(const QString& nativePath)
{
    FPath = nativePath;
    Sections.clear();
    ReadError = ec::Success;
    Loaded = false;
    Pending = false;
    UpdateDepth = 0;
}

void cIniFile::Close()
{
    Open(QString());
}

namespace {
// A name without the blanks around it that is not empty and holds neither a line break, a NUL nor
// the one character that ends it on its line.
bool IsStorableLineName(const QString& t, char16_t end)
{
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c == end || c == u'\r' || c == u'\n' || c == QChar(0))
            return false;
    return true;
}
} // namespace

bool cIniFile::IsStorableKey(const QString& key)
{
    // A line that starts with "[" is a section header and one with ";" a comment; the first "=" ends
    // the key. Brackets anywhere else are plain characters (a profile named "Photos [USB].nrp").
    const QString t = TrimBlanks(key);
    return IsStorableLineName(t, u'=') && !t.startsWith(u'[') && !t.startsWith(u';');
}

bool cIniFile::IsStorableSection(const QString& section)
{
    // The header's name ends at the first "]".
    return IsStorableLineName(TrimBlanks(section), u']');
}

bool cIniFile::IsStorableValue(const QString& value)
{
    for (const QChar c : value)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            return false;
    return true;
}

namespace {
// Random bytes decode as Windows-1252 as well; a settings file never holds control characters other
// than the line ends, tabs, form feeds and an old end-of-file mark, nor unpaired surrogates.
bool HoldsText(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f' && u != 0x1A)
            return false;
        if (u >= 0x7F && u < 0xA0)
            return false;
        if (c.isHighSurrogate()) {
            if (i + 1 >= n || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}
} // namespace

namespace {
// The part of the file looked at before the rest is read: random bytes show a control character within
// the first few, so a file that is not a settings file is known without reading megabytes first.
constexpr qsizetype SniffSize = 64 * 1024;

// Whether the start of a file may begin a settings file: no control character other than those
// HoldsText allows. Bytes below 0x20 mean the same in UTF-8 and Windows-1252, so the test needs no
// decoding, and a multi-byte character cut off at the block's end cannot mislead it.
bool StartHoldsText(const QByteArray& start)
{
    const auto allowed = [](char16_t u) {
        return u >= 0x20 || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f' || u == 0x1A;
    };
    const bool le = start.startsWith("\xFF\xFE");
    if (le || start.startsWith("\xFE\xFF")) {
        const auto* p = reinterpret_cast<const unsigned char*>(start.constData());
        for (qsizetype i = 2; i + 1 < start.size(); i += 2) {
            const char16_t u = le ? char16_t(p[i] | p[i + 1] << 8) : char16_t(p[i] << 8 | p[i + 1]);
            if (!allowed(u))
                return false;
        }
        return true;
    }
    for (const char c : start)
        if (!allowed(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Reads the settings file: never another user's that others could have put there (NotOwnFile), and
// one that does not begin as text is refused after its first block.
cErrorCode ReadSettingsBytes(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    cDistrust why;
    cFd fd(-1);
    if (const cErrorCode code = OpenInstructionFile(path, fd, cForeignFiles::Refuse, why))
        return code;
    QByteArray start(SniffSize, Qt::Uninitialized);
    ssize_t n;
    do
        n = ::pread(fd.Get(), start.data(), size_t(start.size()), 0);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return ErrnoToErrorCode(errno);
    start.truncate(n);
    if (!StartHoldsText(start))
        return ecInvalidFileFormat;
    return ReadWholeDescriptor(fd.Get(), bytes, MaxSettingsFileSize);
}
} // namespace

void cIniFile::Refresh()
{
    if (FPath.isEmpty() || Pending)
        return;
    // A new QFileInfo holds nothing yet; with its cache the questions below cost a stat and an lstat.
    const QFileInfo info(FPath);
    const bool exists = info.exists();
    const qint64 size = exists ? info.size() : -1;
    const QDateTime time = exists ? info.lastModified() : QDateTime();
    const bool link = info.isSymLink();
    if (Loaded && exists == LoadedExists && size == LoadedSize && time == LoadedTime && link == LinkAtName)
        return;
    Sections.clear();
    Encoding = cTextEncoding::Utf16Le;
    LinkAtName = link;
    QByteArray bytes;
    ReadError = exists ? ReadSettingsBytes(FPath, bytes) : ec::Success;
    if (exists && ReadError == ec::Success) {
        const QString text = DecodeText(bytes, &Encoding);
        // Not a settings file: written over, whatever it is would be lost.
        if (HoldsText(text))
            Parse(text);
        else
            ReadError = ecInvalidFileFormat;
    }
    Loaded = true;
    LoadedExists = exists;
    LoadedSize = size;
    LoadedTime = time;
}

void cIniFile::Parse(const QString& text)
{
    Sections.push_back(cSection{});
    // Lines end at CR LF, CR or LF; one pass over the text (replacing the line ends first moves the rest
    // of the text again for every batch of them: time that grows with the square of the size).
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QString line = text.mid(start, end - start);
        start = end + (end + 1 < n && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
        const QString trimmed = TrimBlanks(line);
        if (trimmed.startsWith(u'[')) {
            cSection section;
            section.HeaderLine = line;
            const qsizetype close = trimmed.indexOf(u']');
            section.Name = TrimBlanks(trimmed.mid(1, close < 0 ? -1 : close - 1));
            Sections.push_back(std::move(section));
            continue;
        }
        cLine entry;
        entry.Text = line;
        const qsizetype eq = trimmed.indexOf(u'=');
        if (eq > 0 && !trimmed.startsWith(u';')) {
            entry.Key = TrimBlanks(trimmed.left(eq));
            entry.Value = TrimBlanks(trimmed.mid(eq + 1));
            entry.IsEntry = !entry.Key.isEmpty();
        }
        Sections.back().Lines.push_back(std::move(entry));
    }
}

QString cIniFile::Compose() const
{
    QString text;
    for (const cSection& section : Sections) {
        if (!section.HeaderLine.isEmpty())
            text += section.HeaderLine + QStringLiteral("\r\n");
        for (const cLine& line : section.Lines)
            text += line.Text + QStringLiteral("\r\n");
    }
    return text;
}

cErrorCode cIniFile::Save()
{
    if (FPath.isEmpty())
        return ec::FileNotFound;
    // What is in memory is not the file: writing it would replace the user's settings with defaults.
    // A link is the user's own arrangement: it is never replaced, nor written through.
    if (const cErrorCode code = ReadError != ec::Success ? ReadError
                                : LinkAtName             ? ec::StoppedOnSymlink
                                                         : 0) {
        Loaded = false;
        return code;
    }
    // A file that another user put at the name since it was read is not replaced either: in a folder
    // that others may write, what we put there would not stay ours.
    cFd current(-1);
    cFileOrigin origin;
    if (OpenFileToRead(FPath, current, origin) == ec::Success && origin.Foreign()) {
        Loaded = false;
        return ec::NotOwnFile;
    }
    const cErrorCode code = SaveFileAtomically(FPath, EncodeText(Compose(), Encoding));
    // After a failure what is on disk counts: read again next time. After success memory holds what
    // the file holds (values as a read gives them): only its stamp is taken, a large file is not read
    // again after every save.
    Loaded = false;
    if (code != ec::Success)
        return code;
    const QFileInfo info(FPath);
    if (info.exists() && !info.isSymLink()) {
        if (Encoding == cTextEncoding::Windows1252)
            Encoding = cTextEncoding::Utf16Le; // as EncodeText wrote it
        Loaded = true;
        LoadedExists = true;
        LoadedSize = info.size();
        LoadedTime = info.lastModified();
        LinkAtName = false;
    }
    return code;
}

cErrorCode cIniFile::Changed()
{
    if (UpdateDepth > 0) {
        Pending = true;
        return ec::Success;
    }
    return Save();
}

cIniFile::cSection* cIniFile::FindSection(const QString& name)
{
    const QString wanted = TrimBlanks(name);
    for (cSection& section : Sections)
        if (!section.HeaderLine.isEmpty() && SameName(section.Name, wanted))
            return &section;
    return nullptr;
}

cIniFile::cLine* cIniFile::FindEntry(cSection& section, const QString& key)
{
    const QString wanted = TrimBlanks(key);
    for (cLine& line : section.Lines)
        if (line.IsEntry && SameName(line.Key, wanted))
            return &line;
    return nullptr;
}

cErrorCode cIniFile::Unreadable()
{
    Refresh();
    return ReadError;
}

cErrorCode cIniFile::Kept()
{
    Refresh();
    return ReadError != ec::Success ? ReadError : LinkAtName ? ec::StoppedOnSymlink : ec::Success;
}

bool cIniFile::SectionExists(const QString& section)
{
    Refresh();
    return FindSection(section) != nullptr;
}

bool cIniFile::ValueExists(const QString& section, const QString& key)
{
    Refresh();
    cSection* s = FindSection(section);
    return s && FindEntry(*s, key);
}

QString cIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue)
{
    Refresh();
    cSection* s = FindSection(section);
    const cLine* line = s ? FindEntry(*s, key) : nullptr;
    return line ? line->Value : defaultValue;
}

qint32 cIniFile::ReadInteger(const QString& section, const QString& key, qint32 defaultValue)
{
    qint32 value = 0;
    return ParseInteger(ReadString(section, key, QString()), value) ? value : defaultValue;
}

bool cIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue)
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList cIniFile::ReadSection(const QString& section)
{
    Refresh();
    QStringList keys;
    if (cSection* s = FindSection(section))
        for (const cLine& line : s->Lines)
            if (line.IsEntry)
                keys.append(line.Key);
    return keys;
}

QStringList cIniFile::ReadSections()
{
    Refresh();
    QStringList names;
    for (const cSection& section : Sections)
        if (!section.HeaderLine.isEmpty())
            names.append(section.Name);
    return names;
}

cErrorCode cIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    if (FPath.isEmpty())
        return ec::FileNotFound;
    if (!IsStorableSection(section) || !IsStorableKey(key) || !IsStorableValue(value))
        return ec::InvalidParameter;
    Refresh();
    if (Sections.empty())
        Sections.push_back(cSection{});
    cSection* s = FindSection(section);
    if (!s) {
        cSection added;
        added.Name = TrimBlanks(section);
        added.HeaderLine = QLatin1Char('[') + added.Name + QLatin1Char(']');
        Sections.push_back(std::move(added));
        s = &Sections.back();
    }
    const QString text = TrimBlanks(key) + QLatin1Char('=') + value;
    // Kept as a read of the file gives it back.
    const QString read = TrimBlanks(value);
    if (cLine* line = FindEntry(*s, key)) {
        if (line->Value == read)
            return ec::Success;
        line->Text = line->Key + QLatin1Char('=') + value;
        line->Value = read;
    } else {
        // After the section's last entry, so that blank lines and comments at its end stay there.
        auto at = s->Lines.end();
        for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it)
            if (it->IsEntry)
                at = it + 1;
        if (at == s->Lines.end()) {
            at = s->Lines.begin();
            for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it)
                if (!TrimBlanks(it->Text).isEmpty())
                    at = it + 1;
        }
        s->Lines.insert(at, cLine{text, TrimBlanks(key), read, true});
    }
    return Changed();
}

cErrorCode cIniFile::WriteInteger(const QString& section, const QString& key, qint32 value)
{
    return WriteString(section, key, QString::number(value));
}

cErrorCode cIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

cErrorCode cIniFile::DeleteKey(const QString& section, const QString& key)
{
    if (FPath.isEmpty())
        return ec::FileNotFound;
    Refresh();
    cSection* s = FindSection(section);
    if (!s)
        return ec::Success;
    const auto before = s->Lines.size();
    std::erase_if(s->Lines, [&](const cLine& l) { return l.IsEntry && SameName(l.Key, TrimBlanks(key)); });
    return s->Lines.size() == before ? ec::Success : Changed();
}

cErrorCode cIniFile::EraseSection(const QString& section)
{
    if (FPath.isEmpty())
        return ec::FileNotFound;
    Refresh();
    const auto before = Sections.size();
    const QString wanted = TrimBlanks(section);
    std::erase_if(Sections,
                  [&](const cSection& s) { return !s.HeaderLine.isEmpty() && SameName(s.Name, wanted); });
    return Sections.size() == before ? ec::Success : Changed();
}

void cIniFile::BeginUpdate()
{
    if (UpdateDepth++ == 0)
        Refresh();
}

cErrorCode cIniFile::EndUpdate()
{
    if (UpdateDepth == 0 || --UpdateDepth > 0)
        return ec::Success;
    if (!Pending)
        return ec::Success;
    Pending = false;
    return Save();
}
