#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

// A temporary folder that tests fill with files of given contents, sizes and times.
// Paths given to it are relative, with "/" between the parts; folders are created as needed.
class TempTree
{
public:
    TempTree();
    // Removes the tree by its bytes first: the toolkit's own removal skips names that are not UTF-8.
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // Native path of the root, without a trailing slash.
    QString Root() const { return Dir.path(); }
    // Native path of a relative path.
    QString Path(const QString& relative) const;

    // Writes a file with the given contents; returns its native path.
    QString File(const QString& relative, const QByteArray& contents = {});
    // Writes a file of the given size filled with a repeating pattern.
    QString FileOfSize(const QString& relative, qint64 size, char seed = 'a');
    // Creates a folder (and its parents).
    QString Folder(const QString& relative);
    // Sets the last-write time of an existing file or folder (without following a link).
    void SetTime(const QString& relative, const QDateTime& lastWrite);
    // A symbolic link named `relative` pointing at `target` (taken as is).
    QString Symlink(const QString& relative, const QString& target);
    // A FIFO named `relative`.
    QString Fifo(const QString& relative);

    QByteArray Read(const QString& relative) const;
    bool Exists(const QString& relative) const;

private:
    QTemporaryDir Dir;
};
