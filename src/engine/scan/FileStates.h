#pragma once

#include "platform/ErrorCodes.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <memory>

template <class T> class cEraseList;
class cCandidate;
class TMyStringList;

// What each file of each side carried (size and last-write time, UTC) at the end of the last two-way
// run that wrote its snapshot. A file changed since the last run when it differs from that; a file the
// last run did not see counts as changed. No clock decides it: a clock that was ahead or behind, an
// edit that carries an old time, a file dated in the future judge nothing by themselves.
//
// Kept with the job's run state (".states"). A file is known by a 64-bit digest of its directory row and
// name, case folded as names pair, so the record costs a few bytes per file and no name is held in
// memory. The file: a line "Nerolt7 file states 1", a line with the source and the destination drive
// (percent encoded), a line with the number of source and of destination entries, then the entries,
// 24 bytes each (digest, size, time; little endian), each side sorted by digest.
class cFileStates
{
public:
    enum class cChange : std::uint8_t
    {
        Unknown, // no record of the last run is held: the caller judges as it did before there was one
        Changed,
        Unchanged,
    };

    // Whether a record for the drives is held.
    bool Held() const { return FHeld; }
    // A side's file now, against what the last run left: the directory row and name as the scan has
    // them, the size, and the last-write time in UTC.
    cChange Judge(bool destSide, const QString& directory, const QString& name, std::int64_t size,
                  std::uint64_t utcTime) const;

    enum class cParsed : std::uint8_t
    {
        Held,
        OtherDrives, // a record of other trees: nothing held
        Damaged,     // not such a record, or cut short: nothing held
    };
    // Takes the record from the bytes of its file, for a run between these drives.
    cParsed Parse(const QByteArray& data, const QString& srcDrive, const QString& destDrive);
    void Clear();

    // The record for the candidates of a scan (each existing side of each, by its directory row).
    // Times are turned into UTC with useUtc as the run's times are.
    static QByteArray Format(const cEraseList<cCandidate>& candidates, const TMyStringList& srcDirectories,
                             const TMyStringList& destDirectories, const QString& srcDrive,
                             const QString& destDrive, bool useUtc);

    // The digest of a directory row and a name.
    static std::uint64_t KeyOf(QStringView directory, QStringView name);

private:
    bool FHeld = false;
    // The record's bytes, and where each side's entries lie in them.
    QByteArray FData;
    const char* FEntries[2] = {};
    std::size_t FCount[2] = {};
    // The digest of the last directory row asked for, which the scan asks for file after file.
    mutable QString FLastDirectory[2];
    mutable std::uint64_t FLastDirectoryState[2] = {};
};

// The record of the current run: read by the run driver with the snapshot, freed when the scan is done.
extern std::unique_ptr<cFileStates> FileStates;
