/*
 * Builds the run's root pairs from the search entries in Parameters: each entry, or a pattern's
 * base directory, gets a trailing backslash, is moved from the common directory onto the actual
 * destination, and takes each side's drive. NativePairRoots and PairRootOf build the pairs again
 * on every call.
 */
#include "engine/paths/PairRoots.h"

#include "engine/paths/Masks.h"
#include "engine/paths/ScanPaths.h"
#include "engine/paths/TransferPaths.h"
#include "model/Global.h"

namespace {
QString WithBackslash(const QString& path)
{
    return path.endsWith(QLatin1Char('\\')) ? path : path + QLatin1Char('\\');
}
} // namespace

std::vector<cPairRoot> PairRoots()
{
    const cParameters& p = Parameters;
    std::vector<cPairRoot> roots;
    for (int i = 0; i < p.SearchDirectories0.Count(); ++i) {
        const QString& entry = p.SearchDirectories0.Strings(i);
        const QString base = HasWildcards(entry) ? PatternBaseDirectory(entry) : entry;
        // RebaseDirectory gives an empty row when the base lies outside CommonDirectory, so such
        // entries are skipped.
        const QString dest = RebaseDirectory(WithBackslash(base), p.CommonDirectory, p.ActualDestDirectory);
        if (base.isEmpty() || dest.isEmpty())
            continue;
        roots.push_back({p.SrcDrive0 + WithBackslash(base), p.DestDrive0 + dest});
    }
    return roots;
}

QStringList NativePairRoots()
{
    QStringList native;
    for (const cPairRoot& r : PairRoots())
        for (const QString& side : {r.Src, r.Dest}) {
            cErrorCode code = 0;
            const QString n = NativeFilePath(side, code);
            // Sides that fail to convert are dropped, not reported.
            if (code == 0 && !n.isEmpty())
                native.append(n);
        }
    return native;
}

QString PairRootOf(const QString& path)
{
    // With backslashes on both path and root, "D:\DataOld\" cannot match root "D:\Data\"; the
    // longest matching side wins.
    const QString full = WithBackslash(path);
    QString best;
    for (const cPairRoot& r : PairRoots())
        for (const QString& side : {r.Src, r.Dest})
            if (side.size() > best.size() && full.startsWith(side, Qt::CaseInsensitive))
                best = side;
    return best;
}
