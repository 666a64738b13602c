/*
 * Parses Linux mount descriptions: mountinfo lines into cMountEntry records, fstab mount points,
 * and the Where value of a mount unit. All of them undo the octal escapes these formats use in
 * names. cMountInfoText serves one mountinfo text and adds device facts looked up by each entry's
 * source. After SetText it reports a change until Mounts is read again. UnmountedMountPointAt
 * compares the configured mount points with the mounted ones to find a configured but unmounted
 * point above a path.
 */
#include "platform/MountTable.h"

#include <QDir>
#include <QList>
#include <QSet>

#include <utility>

namespace {

// mountinfo writes space, tab, newline and backslash in names as \ooo.
QString Unescape(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // A backslash needs three characters after it. A backslash nearer the end is kept as a
        // literal character.
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int code = digits.toInt(&ok, 8);
            // For example, "\040" gives 32, a space. "\777" is rejected by the 256 bound, and
            // non-octal digits fail toInt; in both cases the backslash stays literal.
            if (ok && digits.size() == 3 && code < 256) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    // Bytes are collected first and decoded as UTF-8 only at the end, so an escaped byte can be
    // part of a multi-byte character.
    return QString::fromUtf8(out);
}

QString CleanMountPoint(const QString& path)
{
    // cleanPath drops trailing slashes and "." and ".." parts, for example "/mnt/data/" becomes
    // "/mnt/data". This lets points from different sources compare equal.
    return QDir::cleanPath(path);
}

bool ParseDevice(const QByteArray& field, cMountEntry& e)
{
    const qsizetype colon = field.indexOf(':');
    if (colon < 0)
        return false;
    bool ok1 = false;
    bool ok2 = false;
    e.Major = field.left(colon).toUInt(&ok1);
    e.Minor = field.mid(colon + 1).toUInt(&ok2);
    // Both halves must be plain unsigned numbers: "8:1" gives major 8 and minor 1, while "8" or
    // "8:x" rejects the line.
    return ok1 && ok2;
}

// One line: id parent major:minor root mount-point options [optional fields] - type source super-options
bool ParseLine(const QByteArray& line, cMountEntry& e)
{
    const QList<QByteArray> f = line.split(' ');
    qsizetype dash = -1;
    // The search starts at field 6, after the six fixed fields, and the first "-" found is the
    // separator.
    for (qsizetype i = 6; i < f.size(); ++i) {
        if (f[i] == "-") {
            dash = i;
            break;
        }
    }
    // A line needs its fixed fields, the dash, and at least the type and source after the dash.
    // The super options may be missing.
    if (f.size() < 6 || dash < 0 || dash + 2 >= f.size())
        return false;
    if (!ParseDevice(f[2], e))
        return false;
    // Field 3 is the root inside the filesystem; field 4, stored in Root, is the mount point.
    e.FsRoot = Unescape(f[3]);
    e.Root = Unescape(f[4]);
    e.FsType = Unescape(f[dash + 1]);
    e.Source = Unescape(f[dash + 2]);
    e.SuperOptions = dash + 3 < f.size() ? Unescape(f[dash + 3]) : QString();
    // An entry with an empty mount point is dropped.
    return !e.Root.isEmpty();
}

} // namespace

std::vector<cMountEntry> ParseMountInfo(const QByteArray& text)
{
    std::vector<cMountEntry> entries;
    for (const QByteArray& raw : text.split('\n')) {
        // Trimming removes a trailing carriage return and turns blank lines into empty ones, which
        // are skipped.
        const QByteArray line = raw.trimmed();
        cMountEntry e;
        if (!line.isEmpty() && ParseLine(line, e))
            entries.push_back(std::move(e));
    }
    return entries;
}

cMountInfoText::cMountInfoText(QByteArray text, QHash<QString, cDeviceFacts> facts, QString gvfsFolder)
    : Text(std::move(text)), Facts(std::move(facts)), Gvfs(std::move(gvfsFolder))
{
}

void cMountInfoText::SetText(QByteArray text)
{
    Text = std::move(text);
    // The text is not compared with the old one: any SetText marks a change.
    Dirty = true;
}

std::vector<cMountEntry> cMountInfoText::Mounts()
{
    // Reading the mounts clears the change flag, so Changed is true only between a SetText and the
    // next Mounts.
    Dirty = false;
    std::vector<cMountEntry> entries = ParseMountInfo(Text);
    for (cMountEntry& e : entries) {
        // Facts are found by the source field. An entry with an unknown source keeps the default
        // uuid, label and removable values.
        const auto it = Facts.constFind(e.Source);
        if (it == Facts.constEnd())
            continue;
        e.Uuid = it->Uuid;
        e.Label = it->Label;
        e.Removable = it->Removable;
    }
    return entries;
}

bool cMountInfoText::Changed()
{
    return Dirty;
}

QStringList ParseFstabMountPoints(const QByteArray& text)
{
    QStringList points;
    for (const QByteArray& raw : text.split('\n')) {
        // simplified folds tabs and runs of blanks into single spaces, so each column becomes one
        // field.
        const QByteArray line = raw.simplified();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 2)
            continue;
        const QString where = Unescape(f[1]);
        const bool swap = f.size() > 2 && f[2] == "swap";
        // Swap entries and points that are not absolute paths, such as "none", are skipped.
        if (swap || !where.startsWith(u'/'))
            continue;
        points << CleanMountPoint(where);
    }
    return points;
}

QString ParseMountUnitWhere(const QByteArray& text)
{
    bool inMount = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            // Only keys inside the [Mount] section count. Any other section header turns matching
            // off.
            inMount = line == "[Mount]";
            continue;
        }
        if (!inMount || !line.startsWith("Where"))
            continue;
        const qsizetype eq = line.indexOf('=');
        // The key before "=" must be exactly Where, so a key such as "WhereFoo" does not match.
        if (eq < 0 || line.left(eq).trimmed() != "Where")
            continue;
        const QString where = QString::fromUtf8(line.mid(eq + 1).trimmed());
        // The first Where decides the result. A relative value gives an empty result without
        // looking further.
        return where.startsWith(u'/') ? CleanMountPoint(where) : QString();
    }
    return {};
}

QString UnmountedMountPointAt(const QString& nativePath, const QStringList& configured,
                              const std::vector<cMountEntry>& mounted)
{
    // An empty configuration or a relative path gives an empty result.
    if (configured.isEmpty() || !nativePath.startsWith(u'/'))
        return {};
    const QSet<QString> listed(configured.begin(), configured.end());
    QSet<QString> active;
    for (const cMountEntry& e : mounted)
        active.insert(CleanMountPoint(e.Root));
    QString path = CleanMountPoint(nativePath);
    // Walks from the cleaned path up to "/" and returns the deepest configured point that is not
    // mounted. For example, for "/mnt/nas/x" with "/mnt/nas" configured but not mounted, it checks
    // "/mnt/nas/x" and then returns "/mnt/nas".
    for (;;) {
        if (listed.contains(path) && !active.contains(path))
            return path;
        if (path == QLatin1String("/"))
            return {};
        const qsizetype slash = path.lastIndexOf(u'/');
        // A slash at index 0 or no slash at all means the parent is "/", for example "/mnt"
        // becomes "/".
        path = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    }
}
