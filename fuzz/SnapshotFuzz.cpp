#include "FuzzSupport.h"

#include "engine/scan/Snapshot.h"
#include "model/RunModel.h"

#include <QFile>

// The snapshot file (cSnapshot::Read). Whatever the file holds, reading it never crashes or hangs;
// the records read, saved and read again are the same records; and every name of a directory's first
// record is found by the lookups of the run.

namespace {

QStringList LinesOf(const cSnapshot& s)
{
    QStringList lines;
    lines << QString::number(s.Src.Count());
    const auto side = [&lines](const cSnapItem& item) {
        lines << item.Directory << QString::number(item.FileExt.Count());
        for (int i = 0; i < item.FileExt.Count(); ++i)
            lines << item.FileExt[i];
    };
    for (int k = 0; k < s.Src.Count(); ++k) {
        side(*s.Src[k]);
        if (k < s.Dest.Count())
            side(*s.Dest[k]);
    }
    return lines;
}

bool SameSide(const cEraseList<cSnapItem>& a, const cEraseList<cSnapItem>& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        if (a[i]->Directory != b[i]->Directory || !(a[i]->FileExt == b[i]->FileExt))
            return false;
    }
    return true;
}

// The lookups find every name of the first record of each directory.
void CheckLookups(const cSnapshot& s)
{
    QSet<QString> seenSrc;
    QSet<QString> seenDest;
    for (int i = 0; i < s.Dest.Count(); ++i) {
        const cSnapItem& item = *s.Dest[i];
        if (seenDest.contains(item.Directory.toCaseFolded()))
            continue;
        seenDest.insert(item.Directory.toCaseFolded());
        for (int j = 0; j < item.FileExt.Count(); ++j)
            FUZZ_CHECK(s.FwExistedBefore(item.Directory, item.FileExt[j]));
    }
    for (int i = 0; i < s.Src.Count(); ++i) {
        const cSnapItem& item = *s.Src[i];
        if (seenSrc.contains(item.Directory.toCaseFolded()))
            continue;
        seenSrc.insert(item.Directory.toCaseFolded());
        for (int j = 0; j < item.FileExt.Count(); ++j)
            FUZZ_CHECK(s.BwExistedBefore(item.Directory, item.FileExt[j]));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInit();
    Canceled = false;
    WriteScratch(QStringLiteral("input.lst"), InputBytes(data, size));

    cSnapshot first;
    FUZZ_CHECK(first.Read(ScratchModelPath(QStringLiteral("input.lst"))) == 0);
    FUZZ_CHECK(first.Dest.Count() <= first.Src.Count() && first.Src.Count() - first.Dest.Count() <= 1);
    CheckLookups(first);

    const QString saved = ScratchModelPath(QStringLiteral("saved.lst"));
    FUZZ_CHECK(cSnapshot::Save(saved, LinesOf(first)) == 0);
    cSnapshot second;
    FUZZ_CHECK(second.Read(saved) == 0);
    FUZZ_CHECK(SameSide(first.Src, second.Src));
    FUZZ_CHECK(SameSide(first.Dest, second.Dest));
    return 0;
}
