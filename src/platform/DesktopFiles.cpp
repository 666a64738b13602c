/*
 * Builds and reads freedesktop desktop entries, whose Exec values carry two layers: the file's
 * string escapes around the Exec quoting. DesktopExecValue quotes each argument and applies the
 * string escapes last; ParseDesktopExec undoes them in reverse order, then splits on unquoted
 * blanks, turning field codes into a placeholder that AppendArgument replaces with files. The
 * writers commit the entry text through a save file, and ReadDesktopEntry returns the main group's
 * untranslated keys.
 */
#include "platform/DesktopFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>

namespace {

// Marks where a field code stood in an argument being parsed; the code letters are kept in order
// in a separate string and matched to placeholders one by one.
const QChar FieldPlaceholder(0xFFFF); // a non-character: never part of a real argument

// For example a$b%c becomes "a\$b%%c".
QString QuoteExecArgument(const QString& arg)
{
    QString quoted;
    quoted.reserve(arg.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        } else if (c == QLatin1Char('%')) {
            quoted += QLatin1Char('%');
        }
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

bool IsArgumentBreak(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool IsQuotedEscape(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\');
}

// Turns the field codes of one argument into files: a lone %f/%u gives the first file, a lone %F/%U
// every file, any other lone code nothing; a code inside a longer argument gives the first file for
// %f/%u and nothing otherwise.
void AppendArgument(QStringList& args, const QString& text, const QString& codes, const QStringList& files)
{
    // A lone code is one placeholder with one code letter; %F and %U add every file as separate
    // arguments, and other codes such as %i drop the argument.
    if (text == FieldPlaceholder) {
        const QChar code = codes.at(0);
        if (code == QLatin1Char('f') || code == QLatin1Char('u')) {
            if (!files.isEmpty()) {
                args << files.first();
            }
        } else if (code == QLatin1Char('F') || code == QLatin1Char('U')) {
            args << files;
        }
        return;
    }
    QString arg;
    int next = 0;
    for (const QChar c : text) {
        if (c != FieldPlaceholder) {
            arg += c;
            continue;
        }
        // Inside a longer argument the code's case is ignored, so an embedded %F gives only the
        // first file; with no files the placeholder just disappears.
        const QChar code = codes.at(next++).toLower();
        if ((code == QLatin1Char('f') || code == QLatin1Char('u')) && !files.isEmpty()) {
            arg += files.first();
        }
    }
    args << arg;
}

} // namespace

QString DesktopEscape(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\')) {
            escaped += QLatin1String("\\\\");
        } else if (c == QLatin1Char('\n')) {
            escaped += QLatin1String("\\n");
        } else if (c == QLatin1Char('\t')) {
            escaped += QLatin1String("\\t");
        } else if (c == QLatin1Char('\r')) {
            escaped += QLatin1String("\\r");
        } else if (c == QLatin1Char(' ') && i == 0) {
            escaped += QLatin1String("\\s"); // a leading blank would be taken for padding
        } else {
            escaped += c;
        }
    }
    return escaped;
}

QString DesktopUnescape(const QString& value)
{
    QString plain;
    plain.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            plain += c;
            continue;
        }
        const QChar next = value.at(i + 1);
        switch (next.unicode()) {
        case 's':
            plain += QLatin1Char(' ');
            break;
        case 'n':
            plain += QLatin1Char('\n');
            break;
        case 't':
            plain += QLatin1Char('\t');
            break;
        case 'r':
            plain += QLatin1Char('\r');
            break;
        case '\\':
            plain += QLatin1Char('\\');
            break;
        default:
            // Not a string escape: keep it for the next level (Exec quoting) to read.
            plain += c;
            plain += next;
        }
        // Steps over the escaped character, so the three characters \\n give a backslash and n,
        // not a backslash and a newline.
        ++i;
    }
    return plain;
}

QString DesktopExecValue(const QStringList& argv, const QStringList& fieldCodes)
{
    QStringList parts;
    for (const QString& arg : argv) {
        // The joined line then gets the string escapes, which double every backslash the quoting
        // added.
        parts << (fieldCodes.contains(arg) ? arg : QuoteExecArgument(arg));
    }
    return DesktopEscape(parts.join(QLatin1Char(' ')));
}

QStringList ParseDesktopExec(const QString& value, bool* ok, const QStringList& files)
{
    // Escapes DesktopUnescape does not know, such as \$, survive for the quoting rules below.
    const QString s = DesktopUnescape(value);
    QStringList args;
    QString current;
    QString codes;
    bool inArgument = false;
    bool quoted = false;
    // An argument ends only once a character was seen, so runs of blanks add nothing while ""
    // still adds one empty argument.
    const auto finish = [&] {
        if (inArgument) {
            AppendArgument(args, current, codes, files);
        }
        current.clear();
        codes.clear();
        inArgument = false;
    };
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!quoted && IsArgumentBreak(c)) {
            finish();
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char('\\') && i + 1 < s.size() && (!quoted || IsQuotedEscape(s.at(i + 1)))) {
            current += s.at(++i);
        } else if (c == QLatin1Char('%') && i + 1 < s.size()) {
            const QChar next = s.at(++i);
            if (next == QLatin1Char('%')) {
                current += next;
            } else {
                current += FieldPlaceholder;
                codes += next;
            }
        } else {
            current += c;
        }
    }
    // An unclosed quote rejects the whole value.
    if (quoted) {
        if (ok) {
            *ok = false;
        }
        return {};
    }
    finish();
    if (ok) {
        *ok = true;
    }
    return args;
}

QString DesktopLinkText(const cDesktopLink& link)
{
    // Exec gets no field codes, so every argument of the command is quoted and runs as given.
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + DesktopEscape(link.Name) + QLatin1Char('\n');
    if (!link.Comment.isEmpty()) {
        text += QStringLiteral("Comment=") + DesktopEscape(link.Comment) + QLatin1Char('\n');
    }
    text += QStringLiteral("Exec=") + DesktopExecValue(link.Command) + QLatin1Char('\n');
    if (!link.WorkingDirectory.isEmpty()) {
        text += QStringLiteral("Path=") + DesktopEscape(link.WorkingDirectory) + QLatin1Char('\n');
    }
    if (!link.Icon.isEmpty()) {
        text += QStringLiteral("Icon=") + DesktopEscape(link.Icon) + QLatin1Char('\n');
    }
    text += QStringLiteral("Terminal=false\n");
    return text;
}

namespace {
cErrorCode WriteEntryFile(const QString& nativePath, const QString& text)
{
    // QSaveFile writes a temporary file and renames it over the target on commit, so a file
    // already there is replaced whole or left untouched.
    QSaveFile file(nativePath);
    if (!file.open(QIODevice::WriteOnly)) {
        const cErrorCode code = ErrnoToErrorCode(errno);
        return code != 0 ? code : ec::CannotMake;
    }
    file.write(text.toUtf8());
    // Mode 0755: owner read, write and execute, group and others read and execute; Link entries
    // get it too.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::ExeOther);
    // Write errors surface here: commit fails and discards the temporary file when an earlier
    // write failed.
    if (!file.commit()) {
        return ec::WriteFault;
    }
    return ec::Success;
}
} // namespace

cErrorCode WriteDesktopLink(const QString& nativePath, const cDesktopLink& link)
{
    return WriteEntryFile(nativePath, DesktopLinkText(link));
}

QString DesktopUrlLinkText(const QString& name, const QString& url, const QString& icon)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Link\nVersion=1.0\n");
    text += QStringLiteral("Name=") + DesktopEscape(name) + QLatin1Char('\n');
    text += QStringLiteral("URL=") + DesktopEscape(url) + QLatin1Char('\n');
    if (!icon.isEmpty()) {
        text += QStringLiteral("Icon=") + DesktopEscape(icon) + QLatin1Char('\n');
    }
    return text;
}

cErrorCode WriteDesktopUrlLink(const QString& nativePath, const QString& name, const QString& url,
                               const QString& icon)
{
    return WriteEntryFile(nativePath, DesktopUrlLinkText(name, url, icon));
}

QString DesktopFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty()) {
        return folder;
    }
    // An empty location is passed through so callers can test for it; otherwise a slash is
    // appended unless one is already there.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QMap<QString, QString> ReadDesktopEntry(const QString& nativePath)
{
    QMap<QString, QString> keys;
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return keys;
    }
    bool inEntry = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        // Trimming drops carriage returns and indentation, so CRLF files are read the same.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            // Every header switches the state, so keys are read only up to the next header; a
            // second [Desktop Entry] group is read too.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line with no "=" or an empty key is skipped.
        if (!inEntry || eq <= 0) {
            continue;
        }
        const QString key = line.left(eq).trimmed();
        // Localized keys such as Name[fr] are skipped, and the first occurrence of a key wins over
        // later duplicates.
        if (!key.contains(QLatin1Char('[')) && !keys.contains(key)) {
            keys.insert(key, line.mid(eq + 1).trimmed());
        }
    }
    return keys;
}
