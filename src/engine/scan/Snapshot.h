#pragma once

#include "model/ErrorText.h"
#include "model/List.h"
#include "model/MyStringList.h"
#include "model/RunModel.h"
#include "platform/ErrorCodes.h"
#include "platform/FileTime.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The snapshot of a two-way run that looks up orphans: for every directory pair, the names that existed
// on each side at the end of the last run. A one-sided file that the snapshot lists on the other side
// was deleted there since; any other one-sided file is new.
//
// The file (the profile's path with ".lst" added) is text, one value per line, lines ended by CR LF,
// written as UTF-8 with a byte order mark (read back with or without a mark):
//   K, the number of directory records
//   K times: the source row, the number of source names, the names; the destination row, the number
//   of destination names, the names.

// One directory of one side.
class cSnapItem
{
public:
    explicit cSnapItem(const QString& directory) : Directory(directory) {}

    QString Directory;     // the directory row, beginning and ending with "\"
    TMyStringList FileExt; // the names (Filen + Ext), unsorted
};

class cSnapshot
{
public:
    cSnapshot() = default;
    cSnapshot(const cSnapshot&) = delete;
    cSnapshot& operator=(const cSnapshot&) = delete;

    cEraseList<cSnapItem> Src;
    cEraseList<cSnapItem> Dest;

    // Empties both sides.
    void Clear();

    // Loads a snapshot file (a path in the program's form). 0, the system's error code (2 when there is
    // none), or ecSnapshotUntitled. Counts that are not numbers read as 0; a file that ends early is
    // taken as far as it goes. Shows its progress and stops at a cancel.
    // Only a file that nobody else can have written is read: a regular file of one name that belongs
    // to the user or root, that nobody else may write to (OtherWriters.h), reached without a link at its name
    // or one that someone else could have put on its path (GuardedPath.h). Any other gives the code that
    // NotUsedBecause words.
    cErrorCode Read(const QString& fileName);
    // When the file read was last written (UTC), which is the end of the run that wrote it; zero when
    // none was read.
    FileTime WrittenAt() const { return FWrittenAt; }
    // Why a snapshot that Read refused with the code is not used; empty for any other code.
    static QString NotUsedBecause(cErrorCode code);
    // Whether a result of Read or Write is an error of the run: a snapshot that cannot be read or
    // written leaves the next runs unable to pass deletions on. Only a snapshot not written yet (the
    // profile's first run) is no error, and a write left out because the run was cancelled.
    static bool IsRunError(cErrorCode code);
    // Scans both trees again in snapshot mode and writes the file; 0, an error code, 1235 when the run
    // was cancelled (the old file stays). A run in which a folder could not be listed writes nothing
    // and returns the code of that failure: a snapshot without that folder's names would turn its
    // files into deletions at the next run.
    cErrorCode Write(const QString& fileName);

    // The first destination (source) item of the directory, ignoring case, lists the name, ignoring case.
    bool FwExistedBefore(const QString& directory, const QString& name) const;
    bool BwExistedBefore(const QString& directory, const QString& name) const;
    // Some destination (source) item of the directory or of a directory below it lists a name.
    bool ListsBelow(bool destSide, const QString& directory) const;

    // The records from the text of a snapshot file; a cancel stops the loading unless told not to.
    void Load(const QString& text, bool stopAtCancel = true);
    // The lines of a snapshot file for the records held, leaving out pairs without a name.
    QStringList Lines() const;
    // The bytes of a snapshot file for the candidates of a scan: one record per directory row that has
    // a name on either side, names in candidate order.
    static QByteArray BuildFile(const cEraseList<cCandidate>& candidates, const TMyStringList& srcDirectories,
                                const TMyStringList& destDirectories);
    // Writes the lines (the bytes) to the file through a temporary file that replaces it in one step.
    static cErrorCode Save(const QString& fileName, const QStringList& lines);
    static cErrorCode SaveFile(const QString& fileName, const QByteArray& data);

    // A name of one side's directory.
    struct cName
    {
        bool DestSide = false;
        QString Directory;
        QString Name;
    };
    // Takes names out of an existing snapshot file (ignoring case) and writes it again; removed tells
    // how many entries went. A run that removed a file by a failure and writes no new snapshot does
    // this, so that the next run does not read the file as deleted by the user. 0 when there was
    // nothing to take out or no file, else the error of reading or writing it.
    static cErrorCode RemoveNames(const QString& fileName, const std::vector<cName>& names, int& removed);

private:
    // Lookups index the items once: the first item of each directory and its names, case folded.
    struct cIndex
    {
        int Count = -1;
        QHash<QString, int> FirstOf;
        mutable std::vector<std::unique_ptr<QSet<QString>>> Names;
    };
    static bool ExistedBefore(const cEraseList<cSnapItem>& items, cIndex& index, const QString& directory,
                              const QString& name);

    FileTime FWrittenAt;
    mutable cIndex FSrcIndex;
    mutable cIndex FDestIndex;
};

// The snapshot of the current run: created by the run driver in its preparation, freed at the end.
extern std::unique_ptr<cSnapshot> Snapshot;
