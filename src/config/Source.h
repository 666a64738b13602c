#pragma once

#include "model/MyStringList.h"

#include <QString>
#include <QStringList>

// What the source dialog decides without its windows: the texts it opens with, which entries its
// buttons, keys and drops add, toggle or move, and what its OK check offers. Directory entries are
// relative to the drive and begin and end with "\"; a final "*" after a "\" marks "with all
// subdirectories", a "*" or "?" anywhere else is a wildcard of the name.

// Whether a text holds "*" or "?".
bool HasWildcards(const QString& s);
// An entry ending in "\*" without its final "*"; any other entry unchanged (what the directory text
// shows for an entry).
QString DirectoryWithoutMark(const QString& entry);

// The directory text the dialog opens with: the first search directory without its subdirectory mark,
// or "\" when there is none.
QString OpeningDirectoryText(const TMyStringList& searchDirectories);
// The mask text the dialog opens with: the first compare mask, or "*.*".
QString OpeningFileText(const TMyStringList& compareFiles);

// Index of a text in a list box's entries, ignoring case (as a list box looks entries up); -1 if absent.
int IndexOfText(const QStringList& entries, const QString& s);
// Where a text goes in a list box sorted by the locale, ignoring case (after its equals).
int SortedInsertIndex(const QStringList& entries, const QString& s);

// The entry that Add (or Add with subdirectories) puts into a directory list for the directory text;
// empty when the list already holds the directory with or without its mark. A text with wildcards is
// added as it is, also with subdirectories.
QString DirectoryToAdd(const QString& directoryText, bool withSubdirectories, const QStringList& entries);
// Toggle subdirectories: a mark is added to an entry without one (unless it has wildcards) and
// removed when it follows a "\" or when the entry holds a variable.
QString ToggledDirectory(const QString& entry);

// Moving a directory entry onto the other list: whether the target takes it (it does not when it
// holds the directory with or without its mark). The source loses it either way.
bool DirectoryMoveAdds(const QString& entry, const QStringList& target);
// Moving a mask onto another mask list: the target takes it unless it holds that exact text.
bool MaskMoveAdds(const QString& mask, const QStringList& target);

// The mask made for a file row (name and type; with asType "*" and the type), normalised.
QString MaskOfRow(const QString& name, const QString& type, bool asType);
// The mask made from the mask text (with asType "*" and the text's extension), normalised.
QString MaskOfText(const QString& text, bool asType);

// What OK offers when the search list is empty: the directory text with a final subdirectory mark
// taken off, normalised; Yes is possible only without wildcards.
struct cEmptyDirectoriesOffer
{
    QString Directory;
    bool HasWildcards = false;
    // The entry "Yes, with subdirectories" adds.
    QString WithSubdirectories() const { return HasWildcards ? Directory : Directory + u'*'; }
};
cEmptyDirectoriesOffer EmptyDirectoriesOffer(const QString& directoryText);

// A drive or directory field checked at OK: the normalised text to write back, and whether it failed
// (texts with a variable are never checked literally, and stay as typed).
struct cFieldCheck
{
    QString Text;
    bool Failed = false;
};
cFieldCheck CheckDriveField(const QString& text);
cFieldCheck CheckDirectoryField(const QString& text);
