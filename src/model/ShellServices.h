#pragma once

#include "platform/ErrorCodes.h"

#include <QString>
#include <QStringList>

// The shell's services on the model's paths: file types, their programs, the program's own file
// types, and shortcuts. File types and programs come from shared-mime-info and the XDG default
// applications; shortcuts are desktop entries.

// The description of the file's type ("PDF document"), at most 80 characters; empty when unknown.
QString GetFileTypeName(const QString& FileName);
// The program that opens the (existing) document by default; empty when there is none.
QString FindExecutableFor(const QString& FileName);
// Registers a file type for the user: files ending in Ext get the type ProgId described as
// Description, opened by Command (a program in double quotes and its arguments, "%1" standing for the
// file). Without Force an extension that already has a type is left alone. Failures are ignored.
void RegisterFileType(const QString& Ext, const QString& ProgId, const QString& Description,
                      const QString& Command, bool Force);
// The type and program of an extension (".pdf"): 1 when the extension has no type; 2 with Description
// set when the type has no program (Command then empty); 3 with both, Command being the program in
// double quotes followed by its fixed arguments.
int GetFileAssociation(const QString& Ext, QString& Description, QString& Command);
// Writes a shortcut that starts Target with Arguments (a command line: blanks separate, double
// quotes group) in WorkingDir. A LinkFile ending in ".lnk" is written with ".desktop" in its place, as
// the desktop recognises shortcuts by that ending; the result is the file written (empty on failure).
// The icon is the one named like the target program: IconIndex has no counterpart here.
QString CreateShellLink(const QString& Target, const QString& WorkingDir, const QString& Arguments,
                        const QString& LinkFile, const QString& Description, int IconIndex);
// The same with the arguments as a list, each reaching the program as it is whatever it holds. LinkFile
// may be in the model's form or native (absolute); on failure the result is empty and *Error says why.
QString CreateShellLink(const QString& Target, const QString& WorkingDir, const QStringList& Arguments,
                        const QString& LinkFile, const QString& Description, int IconIndex,
                        cErrorCode* Error = nullptr);
