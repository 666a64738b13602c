#include "engine/paths/ScanPaths.h"

#include "model/Names.h"

#include <algorithm>
#include <vector>

QString RebaseBase(const QString& base)
{
    QString s = base;
    if (!s.isEmpty()) {
        AddLeadingBackslash(s);
        RemoveTrailingBackslash(s, false);
    }
    return s;
}

QString RebaseDirectory(const QString& dir, const QString& fromBase, const QString& toBase)
{
    const QString from = RebaseBase(fromBase);
    const QString to = RebaseBase(toBase);
    if (from.isEmpty())
        return to + dir;
    // Only whole names: the row must go on with a backslash right after the base.
    if (dir.size() > from.size() && dir.startsWith(from, Qt::CaseInsensitive) && dir[from.size()] == u'\\')
        return to + dir.mid(from.size());
    return QString();
}

void CollectDeepestDirectories(const TMyStringList& dirs, TMyStringList& result)
{
    // Ordered by character codes of the case-folded names, a directory's subdirectories follow it
    // directly, so looking at the next entry is enough.
    struct cEntry
    {
        QString Folded;
        int Index;
    };
    std::vector<cEntry> entries;
    entries.reserve(size_t(dirs.Count()));
    for (int i = 0; i < dirs.Count(); ++i)
        entries.push_back({dirs[i].toCaseFolded(), i});
    std::sort(entries.begin(), entries.end(), [](const cEntry& a, const cEntry& b) {
        const int r = a.Folded.compare(b.Folded);
        return r != 0 ? r < 0 : a.Index < b.Index;
    });
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString& dir = entries[i].Folded;
        if (dir.isEmpty())
            continue;
        const bool last = i + 1 == entries.size();
        if (last || !entries[i + 1].Folded.startsWith(dir))
            result.Add(dirs[entries[i].Index]);
    }
}

bool SameDrive(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
