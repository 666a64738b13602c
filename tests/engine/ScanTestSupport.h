#pragma once

#include "engine/scan/Scan.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A scan's hooks that record what the scan reports, list through the real file system unless a
// directory is told to fail, and answer the services with set values.
class RecordingScanHooks : public cScanHooks
{
public:
    std::map<QString, cErrorCode> FailListing; // drive + directory row -> the code the listing fails with
    std::function<std::int64_t(const QString&)> CompressedSize = [](const QString&) {
        return std::int64_t(-1);
    };
    // Called on the listing thread after a folder was listed (drive + directory row).
    std::function<void(const QString&)> AfterListing;
    // Called on the scan's thread when a pair is searched, with the source folder (drive + row).
    std::function<void(const QString&)> WhenSearching;
    QStringList Events;

    // Runs on the listing threads: reads only what the test set before the scan.
    cErrorCode ListDirectory(const cListingRequest& request, std::vector<cDirEntry>& entries) const override
    {
        const auto failure = FailListing.find(request.Drive + request.Dir);
        if (failure != FailListing.end())
            return failure->second;
        const cErrorCode code = cScanHooks::ListDirectory(request, entries);
        if (AfterListing)
            AfterListing(request.Drive + request.Dir);
        return code;
    }
    void Searching(const QString& srcPath, const QString& destPath) override
    {
        Events << "SEARCHING " + srcPath + " " + destPath;
        if (WhenSearching)
            WhenSearching(srcPath);
    }
    void ProgressStart(int maximum) override { Events << QStringLiteral("PROGRESS 0/%1").arg(maximum); }
    void ProgressStep(int position) override { Events << QStringLiteral("PROGRESS %1").arg(position); }
    void ProgressEnd() override { Events << QStringLiteral("PROGRESS END"); }
    void ShortenPathsWrong(const QString& dir, const QString& from) override
    {
        Events << "SHORTENPATHSWRONG " + dir + " " + from;
    }
    void DirectoryCountNotMatched(int srcCount, int destCount) override
    {
        Events << QStringLiteral("DIRECTORYCOUNTNOTMATCHED %1 %2").arg(srcCount).arg(destCount);
    }
    void DirectoryNotListed(const QString& path, cErrorCode code) override
    {
        Events << QStringLiteral("NOTLISTED %1 %2").arg(path).arg(code);
    }
    void CaseTwin(const QString& path, const QString& keptName) override
    {
        Events << "TWIN " + path + " " + keptName;
    }
    void RootMissing(const QString& path) override { Events << "ROOTMISSING " + path; }
    void DeletionsHeldBack(const QString& path, int count) override
    {
        Events << QStringLiteral("HELDBACK %1 %2").arg(path).arg(count);
    }
    void MissingRootKept(const QString& path, int count) override
    {
        Events << QStringLiteral("KEPT %1 %2").arg(path).arg(count);
    }
    void LeftOut(const QString& path, cLeftOut why) override
    {
        static const char* const Why[] = {"LINK", "SPECIAL", "BADNAME"};
        Events << QString::fromLatin1(Why[int(why)]) + " " + path;
    }
    void CheckDrivesAlive() override { Events << QStringLiteral("ALIVE"); }
    std::int64_t ReadCompressedSize(const QString& path) override
    {
        Events << "ZLIB " + path;
        return CompressedSize(path);
    }
    void AskInvalidStamp(const QString& dir, const QString& name, std::uint64_t stamp) override
    {
        Events << QStringLiteral("INVALIDSTAMP %1 %2 %3").arg(dir, name).arg(stamp);
        ++RunCounters.Errors;
    }

    // The recorded events that start with a prefix.
    QStringList Only(const QString& prefix) const
    {
        QStringList result;
        for (const QString& e : Events) {
            if (e.startsWith(prefix))
                result << e;
        }
        return result;
    }
};

// Decision services without a snapshot and with equal security.
class NoDecisionServices : public cDecisionServices
{
public:
    bool FwExistedBefore(const QString&, const QString&) override { return false; }
    bool BwExistedBefore(const QString&, const QString&) override { return false; }
    bool SnapshotListsBelow(bool, const QString&) override { return false; }
    bool SecurityDiffers(const QString&, const QString&, const QString&, const QString&) override
    {
        return false;
    }
};

// The lists a scan fills.
struct ScanResult
{
    TMyStringList SrcDirectories;
    TMyStringList DestDirectories;
    TMyStringList TransferDirs;
    cEraseList<cCandidate> Candidates;

    cScanOutput Output() { return {SrcDirectories, DestDirectories, TransferDirs, Candidates}; }

    // "row-directory name flags" per candidate, flags in hexadecimal, sorted.
    QStringList Describe() const
    {
        QStringList lines;
        for (const auto& c : Candidates)
            lines << QStringLiteral("%1%2 %3")
                         .arg(SrcDirectories[c->Index], c->Filen + c->Ext)
                         .arg(c->Flags, 0, 16);
        lines.sort();
        return lines;
    }
};

// A fixed time for test files, and the same plus some seconds.
inline QDateTime TestTime(int seconds = 0)
{
    return QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC).addSecs(seconds);
}
