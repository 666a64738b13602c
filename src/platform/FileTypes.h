#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// File types and their programs: shared-mime-info for the types, the XDG default-application lookup
// (mimeapps.list, mimeinfo.cache, the MimeType key of installed .desktop files) for the programs, and
// our own type registration in the user's data folder. Paths are native.

// An installed application as its desktop entry describes it.
struct cApplication
{
    QString DesktopId;     // e.g. "org.gnome.Evince.desktop"
    QString DesktopFile;   // where the entry was found
    QString Program;       // absolute path of the program
    QStringList Arguments; // the fixed arguments of its Exec line (field codes left out)
};

// The description of a file's type ("PDF document"), at most 80 characters; empty for a file whose
// type is unknown.
QString FileTypeName(const QString& nativePath);

// The application that opens files of a MIME type (or, failing that, of one of its parent types).
std::optional<cApplication> DefaultApplication(const QString& mimeType);

// The program that opens an existing file by default; empty when there is none.
QString FindExecutableForFile(const QString& nativePath);

// The type of files with an extension (".pdf") and its program, with the results of the registry
// lookup it stands in for: 1 no type for the extension, 2 a type without a program (Description set),
// 3 both (Description and Application set).
int FileAssociation(const QString& ext, QString& description, std::optional<cApplication>& application);

// Registers a file type in the user's data folder: a MIME type "application/x-" + the lower-case
// ProgId with the description and the glob "*" + ext, and a hidden desktop entry ProgId + ".desktop"
// that runs Command for it. Command is the program and its arguments; an argument that is exactly
// "%1" stands for the file. Without Force nothing happens when the extension already has a type.
// The MIME and desktop databases are then updated by their tools when installed. Failures are
// ignored.
void RegisterFileTypeNative(const QString& ext, const QString& progId, const QString& description,
                            const QStringList& command, bool force);

// The MIME type name RegisterFileTypeNative gives a ProgId.
QString RegisteredMimeType(const QString& progId);
