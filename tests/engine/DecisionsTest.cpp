/*
 * Tests how cDecider chooses the flags for one entry from the run direction, the mask category,
 * the orphan mode, which sides exist and which is newer. FakeServices stands in for the snapshot
 * and security queries. It records how often each is asked, and its SnapshotHit answer lets a row
 * choose the snapshot's reply. The Table test builds fresh settings and a fresh fake for each row.
 * Later tests check one aspect each: properties, size factor, double modification and when the
 * snapshot is consulted.
 */
#include "engine/scan/Decisions.h"

#include <gtest/gtest.h>

namespace {

// Ten million ticks make one second, so one tick is 100 ns; Old is a fixed base time and New lies
// one hour (3600 seconds) after it.
constexpr std::uint64_t Second = 10'000'000;
constexpr std::uint64_t Old = 133'000'000'000'000'000ULL;
constexpr std::uint64_t New = Old + 3600 * Second;

// Answers every decision query from public fields and counts the calls, so a test can both steer
// the decider and check how often it asked.
class FakeServices : public cDecisionServices
{
public:
    bool SnapshotHit = false;
    bool SecurityDiffer = false;
    int Lookups = 0;
    int SecurityReads = 0;

    // The expectations pin which directory each lookup uses: the forward query gets the
    // destination directory, the backward one the source directory, each with the bare name.
    bool FwExistedBefore(const QString& destDir, const QString& name) override
    {
        ++Lookups;
        EXPECT_EQ(destDir, QStringLiteral("\\B\\"));
        EXPECT_EQ(name, QStringLiteral("f.txt"));
        return SnapshotHit;
    }
    bool BwExistedBefore(const QString& srcDir, const QString& name) override
    {
        ++Lookups;
        EXPECT_EQ(srcDir, QStringLiteral("\\A\\"));
        EXPECT_EQ(name, QStringLiteral("f.txt"));
        return SnapshotHit;
    }
    // Ignores its arguments and gives the same SnapshotHit answer, so an Enforce row's Hit drives
    // this query as well.
    bool SnapshotListsBelow(bool, const QString&) override { return SnapshotHit; }
    bool SecurityDiffers(const QString&, const QString&, const QString&, const QString&) override
    {
        ++SecurityReads;
        return SecurityDiffer;
    }
};

// Which sides a run may change; Settings maps Dest to one-way forward, Src to one-way backward,
// Both to two-way and Neither to no changes.
enum class Touch
{
    Neither,
    Dest,
    Both,
    Src
};

// Which sides exist and which is newer.
enum class Sit
{
    SrcOnly,
    DestOnly,
    SrcNewer,
    DestNewer,
    Equal
};

// Builds one existing side; every test side has the same size and attributes unless a case
// overrides them, so only the time tells the sides apart.
cFileInfo Side(std::uint64_t time, std::int64_t size = 100, std::uint32_t attributes = 0x20)
{
    cFileInfo info;
    info.LastWriteTime = time;
    info.Size = size;
    info.Attributes = attributes;
    return info;
}

// Cmp is the comparison the decider is given: 1 when the source is newer or alone, -1 when the
// destination is newer or alone, 0 when equal. A missing side is a default cFileInfo.
struct Sides
{
    cFileInfo Src;
    cFileInfo Dest;
    int Cmp;
};

Sides Make(Sit sit)
{
    switch (sit) {
    case Sit::SrcOnly:
        return {Side(New), cFileInfo(), 1};
    case Sit::DestOnly:
        return {cFileInfo(), Side(New), -1};
    case Sit::SrcNewer:
        return {Side(New), Side(Old), 1};
    case Sit::DestNewer:
        return {Side(Old), Side(New), -1};
    case Sit::Equal:
        break;
    }
    // Reached by Sit::Equal, and by any value not handled above: both sides get the same old time,
    // size and attributes.
    return {Side(Old), Side(Old), 0};
}

// All five orphan modes get the same value, so a row tests one mode whichever of D1, D2, B, S1 or
// S2 the decider consults for that direction.
cDecisionSettings Settings(Touch touch, cOrphanMode mode, bool listSkip, bool enforceBackward)
{
    cDecisionSettings s;
    s.TouchSrc = touch == Touch::Both || touch == Touch::Src;
    s.TouchDest = touch == Touch::Both || touch == Touch::Dest;
    s.OrphanModeD1 = s.OrphanModeD2 = s.OrphanModeB = s.OrphanModeS1 = s.OrphanModeS2 = mode;
    s.ListSkip = listSkip;
    s.EnforceBackward = enforceBackward;
    return s;
}

const QString SrcDir = QStringLiteral("\\A\\");
const QString DestDir = QStringLiteral("\\B\\");
const QString Name = QStringLiteral("f.txt");

constexpr std::uint16_t None = 0; // not listed
// Every expected listing except a bare cfDelete carries cfContents, because each of these moves or
// removes the file's data.
constexpr std::uint16_t F = cfForward | cfContents;
constexpr std::uint16_t S = cfSkip | cfContents;
constexpr std::uint16_t D = cfDelete | cfContents;
constexpr std::uint16_t B = cfBackward | cfContents;

} // namespace

TEST(Decisions, Table)
{
    using C = cMaskCategory;
    // Expected None means Decide must return false; any other value is the exact flag word it must
    // write.
    struct Row
    {
        Touch T;
        C Category;
        cOrphanMode Mode;
        Sit Situation;
        bool ListSkip;
        bool Hit; // the snapshot lists the orphan on the other side; with EnforceBackward for enforce rows
        std::uint16_t Expected;
    };
    const Row rows[] = {
        // One-way forward: source orphans and pairs follow D1, destination orphans D2.
        {Touch::Dest, C::Compare, omForward, Sit::SrcOnly, false, false, F},
        {Touch::Dest, C::Compare, omSkip, Sit::SrcOnly, false, false, None},
        {Touch::Dest, C::Compare, omSkip, Sit::SrcOnly, true, false, S},
        {Touch::Dest, C::Compare, omOnly, Sit::SrcOnly, false, false, F},
        {Touch::Dest, C::Compare, omSkip, Sit::DestOnly, false, false, None},
        {Touch::Dest, C::Compare, omSkip, Sit::DestOnly, true, false, S},
        {Touch::Dest, C::Compare, omDelete, Sit::DestOnly, false, false, D},
        // A mode that would change the source of a one-way forward run skips instead.
        {Touch::Dest, C::Compare, omForward, Sit::DestOnly, false, false, None},
        {Touch::Dest, C::Compare, omForward, Sit::DestOnly, true, false, S},
        {Touch::Dest, C::Compare, omForward, Sit::SrcNewer, false, false, F},
        {Touch::Dest, C::Compare, omOnly, Sit::SrcNewer, false, false, None},
        {Touch::Dest, C::Compare, omOnly, Sit::SrcNewer, true, false, S},
        {Touch::Dest, C::Compare, omForward, Sit::DestNewer, true, false, None},
        {Touch::Dest, C::Compare, omForward, Sit::Equal, true, false, None},
        // Two-way: everything follows B.
        {Touch::Both, C::Compare, omForwardBackward, Sit::SrcOnly, false, false, F},
        {Touch::Both, C::Compare, omSkip, Sit::SrcOnly, false, false, None},
        {Touch::Both, C::Compare, omSkip, Sit::SrcOnly, true, false, S},
        {Touch::Both, C::Compare, omDelete, Sit::SrcOnly, false, false, D},
        {Touch::Both, C::Compare, omLookup, Sit::SrcOnly, false, true, D},
        {Touch::Both, C::Compare, omLookup, Sit::SrcOnly, false, false, F},
        {Touch::Both, C::Compare, omOnly, Sit::SrcOnly, false, false, F},
        {Touch::Both, C::Compare, omForwardBackward, Sit::DestOnly, false, false, B},
        {Touch::Both, C::Compare, omSkip, Sit::DestOnly, true, false, S},
        {Touch::Both, C::Compare, omDelete, Sit::DestOnly, false, false, D},
        {Touch::Both, C::Compare, omLookup, Sit::DestOnly, false, true, D},
        {Touch::Both, C::Compare, omLookup, Sit::DestOnly, false, false, B},
        {Touch::Both, C::Compare, omForwardBackward, Sit::SrcNewer, false, false, F},
        {Touch::Both, C::Compare, omLookup, Sit::SrcNewer, false, true, F},
        {Touch::Both, C::Compare, omOnly, Sit::SrcNewer, false, false, None},
        {Touch::Both, C::Compare, omOnly, Sit::SrcNewer, true, false, S},
        {Touch::Both, C::Compare, omForwardBackward, Sit::DestNewer, false, false, B},
        {Touch::Both, C::Compare, omOnly, Sit::DestNewer, true, false, S},
        {Touch::Both, C::Compare, omForwardBackward, Sit::Equal, true, false, None},
        // One-way backward: destination orphans and pairs follow S1, source orphans S2.
        {Touch::Src, C::Compare, omSkip, Sit::SrcOnly, false, false, None},
        {Touch::Src, C::Compare, omSkip, Sit::SrcOnly, true, false, S},
        {Touch::Src, C::Compare, omDelete, Sit::SrcOnly, false, false, D},
        {Touch::Src, C::Compare, omBackward, Sit::SrcOnly, false, false,
         None}, // would change the destination
        {Touch::Src, C::Compare, omBackward, Sit::DestOnly, false, false, B},
        {Touch::Src, C::Compare, omOnly, Sit::DestOnly, false, false, B},
        {Touch::Src, C::Compare, omSkip, Sit::DestOnly, true, false, S},
        {Touch::Src, C::Compare, omDelete, Sit::DestOnly, false, false, B}, // S1 offers no Delete
        {Touch::Src, C::Compare, omBackward, Sit::SrcNewer, true, false, None},
        {Touch::Src, C::Compare, omBackward, Sit::DestNewer, false, false, B},
        {Touch::Src, C::Compare, omOnly, Sit::DestNewer, false, false, None},
        {Touch::Src, C::Compare, omOnly, Sit::DestNewer, true, false, S},
        // Neither side may change: nothing but Skip.
        {Touch::Neither, C::Compare, omForward, Sit::SrcOnly, false, false, None},
        {Touch::Neither, C::Compare, omForward, Sit::SrcOnly, true, false, S},
        {Touch::Neither, C::Compare, omDelete, Sit::DestOnly, true, false, S},
        {Touch::Neither, C::Compare, omForward, Sit::SrcNewer, true, false, None},
        // Enforce: always Forward while the source exists, also over a newer destination.
        {Touch::Dest, C::Enforce, omSkip, Sit::SrcOnly, false, false, F},
        {Touch::Dest, C::Enforce, omSkip, Sit::SrcNewer, false, false, F},
        {Touch::Dest, C::Enforce, omSkip, Sit::DestNewer, false, false, F},
        {Touch::Dest, C::Enforce, omSkip, Sit::Equal, true, false, None},
        {Touch::Dest, C::Enforce, omSkip, Sit::DestOnly, true, false, None},
        {Touch::Dest, C::Enforce, omSkip, Sit::DestOnly, false, true, cfDelete}, // EnforceBackward
        {Touch::Both, C::Enforce, omLookup, Sit::DestNewer, false, false, F},
        // Delete: every entry, without copying anything.
        {Touch::Both, C::Delete, omForwardBackward, Sit::SrcOnly, false, false, cfDelete},
        {Touch::Both, C::Delete, omForwardBackward, Sit::DestOnly, false, false, cfDelete},
        {Touch::Both, C::Delete, omForwardBackward, Sit::SrcNewer, false, false, cfDelete},
        {Touch::Both, C::Delete, omForwardBackward, Sit::DestNewer, false, false, cfDelete},
        {Touch::Both, C::Delete, omForwardBackward, Sit::Equal, false, false, cfDelete},
    };
    int n = 0;
    for (const Row& row : rows) {
        // Hit has two uses. For Compare rows it is only the snapshot's answer. For Enforce rows it
        // also switches on EnforceBackward, which is why the enforce DestOnly row with Hit expects
        // a bare cfDelete.
        const bool enforceBackward = row.Category == C::Enforce && row.Hit;
        // A new fake per row keeps one row's snapshot answer and counters from leaking into the
        // next.
        FakeServices services;
        services.SnapshotHit = row.Hit;
        const cDecider decider(Settings(row.T, row.Mode, row.ListSkip, enforceBackward), services);
        const Sides sides = Make(row.Situation);
        // Prefilled with all bits set, so a listed result only matches Expected if Decide writes
        // the whole word rather than OR-ing bits in.
        std::uint16_t flags = 0xFFFF;
        // The final false is the same argument that IdenticalPairIsListedOnlyForWhatDiffers sets
        // to true for the snapshot's scan; every table row leaves it false.
        const bool listed = decider.Decide(row.Category, {SrcDir, DestDir, Name, sides.Src, sides.Dest},
                                           sides.Cmp, false, flags);
        // n goes into each message so a failure names the row by its place in the table.
        EXPECT_EQ(listed, row.Expected != None) << "row " << n;
        if (listed) {
            EXPECT_EQ(flags, row.Expected) << "row " << n;
        }
        ++n;
    }
}

TEST(Decisions, IdenticalPairIsListedOnlyForWhatDiffers)
{
    FakeServices services;
    // ListSkip is on, so the first expectation shows that an identical pair stays unlisted even
    // where skips would be listed; CompareProperties turns on the attribute and security checks.
    cDecisionSettings s = Settings(Touch::Dest, omForward, true, false);
    s.CompareProperties = true;
    const cDecider decider(s, services);
    // flags carries over between the calls below, so each exact expectation also shows that a
    // listed result replaces the previous word entirely.
    std::uint16_t flags = 0;

    cFileInfo src = Side(Old, 100);
    cFileInfo dest = Side(Old, 100);
    EXPECT_FALSE(decider.DecideCompareSourceNewer({SrcDir, DestDir, Name, src, dest}, 0, false, flags));
    // The identical pair triggers exactly one security query, so security is compared even when
    // times, sizes and attributes all match.
    EXPECT_EQ(services.SecurityReads, 1);

    // Other sizes at equal times: Forward with the mark and the content, whatever the size option.
    dest.Size = 101;
    ASSERT_TRUE(decider.DecideCompareSourceNewer({SrcDir, DestDir, Name, src, dest}, 0, false, flags));
    EXPECT_EQ(flags, cfForward | cfSizeDifference | cfContents);

    // Other attributes only: properties are transferred, the content is not.
    dest.Size = 100;
    dest.Attributes = 0x21;
    ASSERT_TRUE(decider.DecideCompareSourceNewer({SrcDir, DestDir, Name, src, dest}, 0, false, flags));
    EXPECT_EQ(flags, cfForward | cfDifferentProperties);

    // Other owner or permissions: the same.
    dest.Attributes = 0x20;
    services.SecurityDiffer = true;
    ASSERT_TRUE(decider.DecideCompareSourceNewer({SrcDir, DestDir, Name, src, dest}, 0, false, flags));
    EXPECT_EQ(flags, cfForward | cfDifferentProperties);

    // The snapshot's scan lists identical pairs too.
    services.SecurityDiffer = false;
    // With the last argument true, a pair that matches in everything (SecurityDiffer was just
    // reset) is listed as a plain Forward with contents.
    ASSERT_TRUE(decider.DecideCompareSourceNewer({SrcDir, DestDir, Name, src, dest}, 0, true, flags));
    EXPECT_EQ(flags, cfForward | cfContents);
}

TEST(Decisions, SizeDifferenceByFactor)
{
    FakeServices services;
    cDecisionSettings s = Settings(Touch::Both, omForwardBackward, false, false);
    // With the factor 10, a pair is marked only when the larger size is more than ten times the
    // smaller: 100 against 1001 is marked, 100 against 1000 is not.
    s.SizeDifferencesCompare = true;
    s.SizeDifferencesFactor = 10;
    const cDecider decider(s, services);
    struct Case
    {
        std::int64_t SrcSize;
        std::int64_t DestSize;
        bool SrcNewer;
        bool Suspicious;
    };
    // The mark does not depend on which side is newer. 0 against 1 is marked because any size
    // beats ten times zero. The INT64_MAX cases would overflow if the smaller size were simply
    // multiplied by 10 (INT64_MAX / 2 * 10), so they check the comparison near the top of the
    // range.
    const Case cases[] = {
        {100, 1001, true, true},    {100, 1000, true, false},
        {1001, 100, false, true},   {1000, 100, false, false},
        {0, 1, true, true},         {INT64_MAX, INT64_MAX / 2, true, false},
        {INT64_MAX, 0, true, true}, {INT64_MAX / 3, INT64_MAX, false, false},
    };
    for (const Case& c : cases) {
        const cFileInfo src = Side(c.SrcNewer ? New : Old, c.SrcSize);
        const cFileInfo dest = Side(c.SrcNewer ? Old : New, c.DestSize);
        std::uint16_t flags = 0;
        ASSERT_TRUE(decider.Decide(cMaskCategory::Compare, {SrcDir, DestDir, Name, src, dest},
                                   c.SrcNewer ? 1 : -1, false, flags));
        EXPECT_EQ((flags & cfSizeDifference) != 0, c.Suspicious) << c.SrcSize << " " << c.DestSize;
    }
    // Without the option only equal times with other sizes are marked.
    s.SizeDifferencesCompare = false;
    // 100 against 5000 is a fiftyfold difference, yet without the option only the time decides and
    // no size mark appears.
    const cDecider plain(s, services);
    const cFileInfo src = Side(New, 100);
    const cFileInfo dest = Side(Old, 5000);
    std::uint16_t flags = 0;
    ASSERT_TRUE(plain.Decide(cMaskCategory::Compare, {SrcDir, DestDir, Name, src, dest}, 1, false, flags));
    EXPECT_EQ(flags, cfForward | cfContents);
}

TEST(Decisions, DoubleModificationByTheOtherSidesTime)
{
    FakeServices services;
    cDecisionSettings s = Settings(Touch::Both, omForwardBackward, false, false);
    // A side counts as modified again when its time is at or after LastRun; the first case puts
    // the destination's time exactly on LastRun and expects the mark.
    s.LastRun = Old + 10 * Second;
    const cDecider decider(s, services);
    std::uint16_t flags = 0;

    // Source newer: the destination changed after the last run as well.
    cFileInfo src = Side(New);
    cFileInfo dest = Side(Old + 10 * Second);
    ASSERT_TRUE(decider.Decide(cMaskCategory::Compare, {SrcDir, DestDir, Name, src, dest}, 1, false, flags));
    EXPECT_EQ(flags, cfForward | cfDoubleModification | cfContents);
    // Old lies before LastRun, so the destination is unchanged since the last run and only the
    // plain Forward remains.
    dest.LastWriteTime = Old;
    ASSERT_TRUE(decider.Decide(cMaskCategory::Compare, {SrcDir, DestDir, Name, src, dest}, 1, false, flags));
    EXPECT_EQ(flags, cfForward | cfContents);

    // Destination newer: judged by the source's time.
    src = Side(Old + 20 * Second);
    dest = Side(New);
    ASSERT_TRUE(decider.Decide(cMaskCategory::Compare, {SrcDir, DestDir, Name, src, dest}, -1, false, flags));
    EXPECT_EQ(flags, cfBackward | cfDoubleModification | cfContents);
    // The Delete category keeps the double-modification mark but drops cfContents, as in the Table
    // test's Delete rows.
    ASSERT_TRUE(decider.Decide(cMaskCategory::Delete, {SrcDir, DestDir, Name, src, dest}, -1, false, flags));
    EXPECT_EQ(flags, cfDelete | cfDoubleModification);

    // No last run: never marked.
    s.LastRun = 0;
    const cDecider first(s, services);
    ASSERT_TRUE(first.Decide(cMaskCategory::Compare, {SrcDir, DestDir, Name, src, dest}, -1, false, flags));
    EXPECT_EQ(flags, cfBackward | cfContents);
}

TEST(Decisions, SnapshotIsAskedOnlyForOrphansInLookupMode)
{
    FakeServices services;
    const cDecider decider(Settings(Touch::Both, omLookup, false, false), services);
    const Sides pair = Make(Sit::SrcNewer);
    std::uint16_t flags = 0;
    // A pair that exists on both sides is decided by time alone; even in Lookup mode it must not
    // cost a snapshot lookup.
    decider.Decide(cMaskCategory::Compare, {SrcDir, DestDir, Name, pair.Src, pair.Dest}, 1, false, flags);
    EXPECT_EQ(services.Lookups, 0);
    const Sides orphan = Make(Sit::DestOnly);
    decider.Decide(cMaskCategory::Compare, {SrcDir, DestDir, Name, orphan.Src, orphan.Dest}, -1, false,
                   flags);
    EXPECT_EQ(services.Lookups, 1);
}
